// Messages: Perform, change notifications, posting through the handle table.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>

#include "Fixtures.h"
#include "common/QtInput.h"
#include "winapi/WinApi.h"

using namespace vcl;
using coretest::Host;

namespace {

// Logs three change notifications with their WParam, in arrival order, and still hands each
// message to the base so that normal handling goes on. The filter keeps the test's own Perform
// calls, such as CM_HITTEST, out of the log.
class Listener : public TGraphicControl {
public:
    using TGraphicControl::TGraphicControl;
    std::vector<std::pair<UINT, WPARAM>> Seen;
protected:
    void WndProc(TMessage& M) override {
        if (M.Msg == CM_VISIBLECHANGED || M.Msg == CM_COLORCHANGED || M.Msg == CM_TEXTCHANGED) Seen.push_back({M.Msg, M.WParam});
        TGraphicControl::WndProc(M);
    }
};

TEST(Messages, BaseAnswersAndChangeNotificationsOnlyOnRealChanges) {
    TWinControl Parent(nullptr);
    auto* L = new Listener(&Parent);
    L->SetParent(&Parent);
    // Perform returns the handler's result directly. The last of these three numbers stands for a
    // message that no class here handles, and it must answer 0.
    EXPECT_EQ(L->Perform(CM_HITTEST, 0, 0), HTCLIENT);
    EXPECT_EQ(L->Perform(WM_GETDLGCODE), 0);
    EXPECT_EQ(L->Perform(0x1234), 0);
    // The control is already visible, so this call logs nothing. The first entry comes from the
    // first SetVisible(false), and its repeat adds none.
    L->SetVisible(true);
    L->SetVisible(false);
    L->SetVisible(false);
    L->SetColor(L->Color());
    L->SetColor(clRed);
    L->SetColor(clRed);
    L->SetCaption("a");
    using P = std::pair<UINT, WPARAM>;
    EXPECT_EQ(L->Seen, (std::vector<P>{{CM_VISIBLECHANGED, 0}, {CM_COLORCHANGED, 0}, {CM_TEXTCHANGED, 0}}));
    L->Seen.clear();
    L->SetVisible(true);
    // WParam carries the new visibility: 0 was logged on hiding, 1 on showing.
    EXPECT_EQ(L->Seen, (std::vector<P>{{CM_VISIBLECHANGED, 1}}));
}

TEST(Messages, PostedMessagesArriveInOrderAfterThePosterReturns) {
    Host H(nullptr);
    winapi::HWND Wnd = H.Handle();
    EXPECT_TRUE(winapi::IsWindow(Wnd));
    EXPECT_TRUE(winapi::PostMessage(Wnd, WM_APP + 1, 10, 0));
    EXPECT_TRUE(winapi::PostMessage(Wnd, WM_APP + 2, 20, 0));
    // Must be checked before the loop runs: posting only queues, so nothing may have reached the
    // window yet.
    EXPECT_TRUE(H.Messages.empty());
    dztest::ProcessMessages();
    ASSERT_EQ(H.Messages.size(), 2u);
    EXPECT_EQ(H.Messages[0].Msg, WM_APP + 1);
    EXPECT_EQ(H.Messages[0].WParam, 10u);
    EXPECT_EQ(H.Messages[1].Msg, WM_APP + 2);
    // SendMessage delivers before it returns, so the third message is there without another
    // ProcessMessages.
    EXPECT_EQ(winapi::SendMessage(Wnd, WM_APP + 3, 0, 0), 0);
    EXPECT_EQ(H.Messages.size(), 3u);
}

TEST(Messages, PostsToUnknownOrDestroyedWindowsAreDropped) {
    EXPECT_FALSE(winapi::PostMessage(nullptr, WM_APP, 0, 0));
    EXPECT_FALSE(winapi::PostMessage(reinterpret_cast<winapi::HWND>(std::uintptr_t(0xDEAD)), WM_APP, 0, 0));
    auto* Gone = new Host(nullptr);
    // The handle is read while the control exists, since the pointer can't be used after Free.
    winapi::HWND Wnd = Gone->Handle();
    // True here means only that the message was queued; the window is destroyed before it can be
    // delivered.
    EXPECT_TRUE(winapi::PostMessage(Wnd, WM_APP, 0, 0));
    Free(Gone);
    EXPECT_FALSE(winapi::IsWindow(Wnd));
    EXPECT_FALSE(winapi::PostMessage(Wnd, WM_APP, 0, 0));
    dztest::ProcessMessages();  // the queued message finds no window and is dropped
    // A new window never gets the old handle.
    Host Fresh(nullptr);
    EXPECT_NE(Fresh.Handle(), Wnd);
}

// Posts a follow-up from inside a handler and dispatches it re-entrantly.
class Chain : public TWinControl {
public:
    using TWinControl::TWinControl;
    std::vector<UINT> Order;
protected:
    // WM_APP is logged on both sides of the nested ProcessMessages, so whatever the inner call
    // delivers lands between the two entries.
    void WndProc(TMessage& M) override {
        if (M.Msg == WM_APP) {
            Order.push_back(M.Msg);
            winapi::PostMessage(Handle(), WM_APP + 1, 0, 0);
            Application->ProcessMessages();
            Order.push_back(M.Msg);
            return;
        }
        if (M.Msg == WM_APP + 1) {
            Order.push_back(M.Msg);
            return;
        }
        TWinControl::WndProc(M);
    }
};

TEST(Messages, ProcessMessagesIsReentrant) {
    Chain C(nullptr);
    winapi::PostMessage(C.Handle(), WM_APP, 0, 0);
    Application->ProcessMessages();
    EXPECT_EQ(C.Order, (std::vector<UINT>{WM_APP, WM_APP + 1, WM_APP}));
}

// Counts the events of user types that Qt delivers to objects other than widgets.
class UserEventCounter : public QObject {
public:
    int Count = 0;
    // Installed on the application object, the filter sees events for other objects too. Returning
    // false lets each one continue to its receiver, so counting doesn't disturb delivery.
    bool eventFilter(QObject* AReceiver, QEvent* AEvent) override {
        if (AEvent->type() >= QEvent::User && !AReceiver->isWidgetType()) ++Count;
        return false;
    }
};

TEST(Messages, ABurstOfPostedMessagesIsOneEventOfTheLoop) {
    Host H(nullptr);
    // Drains what creating the window may have queued, so that the count covers the burst alone.
    dztest::ProcessMessages();
    UserEventCounter Counter;
    QCoreApplication::instance()->installEventFilter(&Counter);
    for (int I = 0; I < 1000; ++I) winapi::PostMessage(H.Handle(), WM_APP, WPARAM(I), 0);
    dztest::ProcessMessages();
    QCoreApplication::instance()->removeEventFilter(&Counter);
    ASSERT_EQ(H.Messages.size(), 1000u);
    // WParam holds the posting index, so this shows that sharing one event neither loses nor
    // reorders messages.
    for (int I = 0; I < 1000; ++I) EXPECT_EQ(H.Messages[I].WParam, WPARAM(I));
    // An event dispatcher may wake the loop for each event posted to it.
    EXPECT_EQ(Counter.Count, 1);
}

// Message 1 posts message 3; in the second case it also pumps the loop.
class Poster : public TWinControl {
public:
    using TWinControl::TWinControl;
    bool Pump = false;
    std::vector<std::string> Order;
protected:
    void WndProc(TMessage& M) override {
        if (M.Msg != WM_APP) {
            TWinControl::WndProc(M);
            return;
        }
        Order.push_back(std::to_string(M.WParam));
        // Only message 1 goes on to post; 2 and 3 are just logged, which ends the chain.
        if (M.WParam != 1) return;
        winapi::PostMessage(Handle(), WM_APP, 3, 0);
        if (!Pump) return;
        Application->ProcessMessages();
        Order.push_back("1 done");
    }
};

TEST(Messages, AMessagePostedByAHandlerComesAfterTheOnesQueuedBeforeIt) {
    for (bool Pump : {false, true}) {
        SCOPED_TRACE(Pump ? "the handler pumps" : "the handler returns");
        Poster P(nullptr);
        P.Pump = Pump;
        winapi::PostMessage(P.Handle(), WM_APP, 1, 0);
        winapi::PostMessage(P.Handle(), WM_APP, 2, 0);
        Application->ProcessMessages();
        // Message 3 is posted while 2 still waits, so 2 comes first. When pumping, the nested call
        // delivers both 2 and 3 before message 1 finishes, hence "1 done" last. Otherwise the
        // single outer ProcessMessages also delivers 3, though it was posted during that call.
        const std::vector<std::string> Expected =
            Pump ? std::vector<std::string>{"1", "2", "3", "1 done"} : std::vector<std::string>{"1", "2", "3"};
        EXPECT_EQ(P.Order, Expected);
    }
}

}  // namespace
