// Mouse routing through real Qt events: hit testing, capture, clicks, context
// requests, hover cursor and pointer confinement.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>
#include <QMouseEvent>
#include <QWidget>

#include "Fixtures.h"
#include "common/QtInput.h"
#include "vcl/Menus.h"
#include "winapi/WinApi.h"

using namespace vcl;
using coretest::Host;
using coretest::Swatch;

namespace {

// Sends mouse input to one windowed surface and checks which control receives it and in which
// coordinates. Swatches have no widget of their own, so the surface picks the target by hit test
// or capture and translates the position for it. Each test adds its swatches through Add and
// compares the recorded text. Capture, the clip rectangle and the pressed buttons outlive a single
// control, so input is reset before and after each test.
class MouseTest : public ::testing::Test {
protected:
    Host* Surface = nullptr;
    void SetUp() override {
        dztest::ResetInput();
        Surface = new Host(nullptr);
        Surface->SetBounds(0, 0, 200, 200);
        // Asking for the widget makes it exist before the first event has to be sent to it.
        Surface->NativeWidget();
    }
    void TearDown() override {
        // The swatches are owned by Surface and go with it, so tests free one only when its
        // removal is the point.
        Free(Surface);
        // The confinement is not tied to Surface, so it must be lifted here or later tests would
        // receive clamped positions.
        winapi::ClipCursor(nullptr);
        dztest::ResetInput();
    }
    Swatch* Add(int L, int T, int W, int H) {
        auto* S = new Swatch(Surface);
        S->SetParent(Surface);
        S->SetBounds(L, T, W, H);
        return S;
    }
};

TEST_F(MouseTest, PressGoesToTheFrontmostChildThatTakesTheHitTest) {
    Swatch* Back = Add(10, 10, 50, 50);
    Swatch* Front = Add(30, 30, 50, 50);
    // The point lies inside both swatches. Front was added later and lies on top, and its corner
    // at 30, 30 turns 40, 45 into 10, 15.
    dztest::MouseClick(Surface, 40, 45);
    EXPECT_EQ(Front->Events, (std::vector<std::string>{"down 0 10,15", "up 0 10,15"}));
    EXPECT_TRUE(Back->Events.empty());

    // A control that answers CM_HITTEST with 0 lets the press through to what lies beneath.
    Front->HitAnswer = 0;
    Front->Events.clear();
    dztest::MouseClick(Surface, 40, 45);
    EXPECT_TRUE(Front->Events.empty());
    // The same point seen from Back, whose corner is at 10, 10, is 30, 35.
    EXPECT_EQ(Back->Events, (std::vector<std::string>{"down 0 30,35", "up 0 30,35"}));

    // Invisible or disabled controls do not take the mouse; free area goes to the windowed control.
    Back->SetEnabled(false);
    dztest::MouseClick(Surface, 15, 15);
    Back->SetEnabled(true);
    Back->SetVisible(false);
    dztest::MouseClick(Surface, 16, 16);
    dztest::MouseClick(Surface, 150, 150, mbRight);
    // The first click meets a disabled control and the second an invisible one, and both fall
    // through to the surface in its own coordinates. Button 1 is the right one.
    EXPECT_EQ(Surface->Events, (std::vector<std::string>{"down 0 15,15", "up 0 15,15", "down 0 16,16", "up 0 16,16",
                                                         "down 1 150,150", "up 1 150,150"}));
}

TEST_F(MouseTest, ThePressedControlKeepsTheMouseUntilEveryButtonIsUp) {
    Swatch* Target = Add(10, 10, 20, 20);
    Swatch* Other = Add(100, 100, 50, 50);
    dztest::MousePress(Surface, 15, 15);
    // The press alone sets the capture; no call to SetCaptureControl is needed.
    EXPECT_EQ(GetCaptureControl(), Target);
    dztest::MouseMove(Surface, 120, 120);        // over another control
    dztest::MouseMove(Surface, -30, 250);        // outside the widget
    dztest::MousePress(Surface, 120, 120, mbRight);
    dztest::MouseRelease(Surface, 120, 120, mbLeft);
    EXPECT_EQ(GetCaptureControl(), Target);      // the right button is still down
    dztest::MouseRelease(Surface, 121, 121, mbRight);
    EXPECT_EQ(GetCaptureControl(), nullptr);
    // Positions stay relative to Target at 10, 10 even outside it: 120 becomes 110, -30 becomes
    // -40 and 250 becomes 240.
    EXPECT_EQ(Target->Events, (std::vector<std::string>{"down 0 5,5", "move 110,110", "move -40,240", "down 1 110,110",
                                                        "up 0 110,110", "up 1 111,111"}));
    EXPECT_TRUE(Other->Events.empty());

    // Without capture, moves go to the control under the mouse.
    dztest::MouseMove(Surface, 101, 102);
    EXPECT_EQ(Other->Events, (std::vector<std::string>{"move 1,2"}));
}

TEST_F(MouseTest, CaptureNeverOutlivesItsControl) {
    Swatch* Target = Add(10, 10, 20, 20);
    dztest::MousePress(Surface, 15, 15);
    Free(Target);
    EXPECT_EQ(GetCaptureControl(), nullptr);
    dztest::MouseMove(Surface, 16, 16);
    dztest::MouseRelease(Surface, 16, 16);
    // With its target gone, the rest of the gesture goes to the surface, including the release of
    // a button that was pressed over another control.
    EXPECT_EQ(Surface->Events, (std::vector<std::string>{"move 16,16", "up 0 16,16"}));

    Swatch* Hidden = Add(10, 10, 20, 20);
    SetCaptureControl(Hidden);
    // Hiding ends the capture as freeing does, here for one that was set by hand and not by a
    // press.
    Hidden->SetVisible(false);
    EXPECT_EQ(GetCaptureControl(), nullptr);
}

TEST_F(MouseTest, ClicksDoubleClicksAndShiftState) {
    Swatch* Target = Add(10, 10, 20, 20);
    int Clicks = 0, DoubleClicks = 0;
    TShiftState Seen;
    Target->OnClick = [&](TObject*) { ++Clicks; };
    Target->OnDblClick = [&](TObject*) { ++DoubleClicks; };
    Target->OnMouseDown = [&](TObject*, TMouseButton, TShiftState S, int, int) { Seen = S; };
    dztest::MouseClick(Surface, 15, 15, mbLeft, TShiftState{ssCtrl, ssShift});
    EXPECT_EQ(Clicks, 1);
    EXPECT_TRUE(Seen.Contains(ssCtrl));
    EXPECT_TRUE(Seen.Contains(ssShift));
    // The state given to OnMouseDown already includes the button that is being pressed.
    EXPECT_TRUE(Seen.Contains(ssLeft));
    EXPECT_FALSE(Seen.Contains(ssAlt));
    // A release outside the control is no click.
    dztest::MousePress(Surface, 15, 15);
    dztest::MouseRelease(Surface, 90, 90);
    EXPECT_EQ(Clicks, 1);

    QWidget* W = Surface->NativeWidget();
    // In Qt a double click arrives as an event of its own in place of the second press, so it is
    // built by hand here.
    QMouseEvent Dbl(QEvent::MouseButtonDblClick, QPointF(12, 12), QPointF(12, 12), W->mapToGlobal(QPointF(12, 12)),
                    Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    // sendEvent delivers before it returns, so an event on the stack is sufficient.
    QApplication::sendEvent(W, &Dbl);
    dztest::MouseRelease(Surface, 12, 12);
    EXPECT_EQ(DoubleClicks, 1);
    // The last entry is the release, so the double press is the one before it. The point 12, 12 is
    // 2, 2 inside Target.
    EXPECT_EQ(Target->Events[Target->Events.size() - 2], "down 0 2,2 dbl");
}

TEST_F(MouseTest, RightReleaseAsksTheControlUnderTheMouseThenItsParent) {
    Swatch* Target = Add(10, 10, 20, 20);
    std::vector<TPoint> Asked;
    bool HandledByChild = false;
    Target->OnContextPopup = [&](TObject*, TPoint P, bool& Handled) {
        Asked.push_back(P);
        Handled = HandledByChild;
    };
    dztest::MouseClick(Surface, 15, 16, mbRight);
    EXPECT_EQ(Asked, (std::vector<TPoint>{TPoint(5, 6)}));
    // The child left the request unhandled, so the parent is asked next, with the same point in
    // its own coordinates.
    EXPECT_EQ(Surface->ContextPoints, (std::vector<TPoint>{TPoint(15, 16)}));
    HandledByChild = true;
    dztest::MouseClick(Surface, 15, 16, mbRight);
    // A handled request stops at the child, and the parent's count stays at 1.
    EXPECT_EQ(Surface->ContextPoints.size(), 1u);
    dztest::MouseClick(Surface, 15, 16, mbLeft);
    // The two right clicks asked once each; the left click added nothing.
    EXPECT_EQ(Asked.size(), 2u);

    // Unhandled, a control's own menu pops up at the mouse (screen coordinates) if AutoPopup is on.
    HandledByChild = false;
    auto* Menu = new TPopupMenu(Surface);
    Target->SetPopupMenu(Menu);
    dztest::MouseClick(Surface, 15, 16, mbRight);
    EXPECT_EQ(Menu->PopupCount(), 1);
    EXPECT_EQ(Menu->LastPopupPoint(), Surface->ClientToScreen(TPoint(15, 16)));
    EXPECT_EQ(Surface->ContextPoints.size(), 1u);  // the parent was not asked
    Menu->SetAutoPopup(false);
    dztest::MouseClick(Surface, 15, 16, mbRight);
    EXPECT_EQ(Menu->PopupCount(), 1);
    // With AutoPopup off the menu no longer answers, so the request moves on to the parent again.
    EXPECT_EQ(Surface->ContextPoints.size(), 2u);
}

TEST_F(MouseTest, HoverSetsTheCursorOfTheControlUnderTheMouse) {
    Swatch* Target = Add(10, 10, 20, 20);
    Target->SetCursor(crSizeAll);
    QWidget* W = Surface->NativeWidget();
    dztest::MouseMove(Surface, 15, 15);
    // A graphic control has no widget, so its cursor is applied to the widget of the surface while
    // the mouse is over it.
    EXPECT_EQ(W->cursor().shape(), Qt::SizeAllCursor);
    EXPECT_EQ(Target->Events, (std::vector<std::string>{"move 5,5"}));
    Target->SetCursor(crSizeNESW);
    // The change takes effect while the mouse rests on the control, without another move.
    EXPECT_EQ(W->cursor().shape(), Qt::SizeBDiagCursor);
    dztest::MouseMove(Surface, 100, 100);
    EXPECT_EQ(W->cursor().shape(), Qt::ArrowCursor);
    Surface->SetCursor(crSizeNS);
    dztest::MouseMove(Surface, 101, 100);
    EXPECT_EQ(W->cursor().shape(), Qt::SizeVerCursor);

    Screen->SetCursor(crSizeWE);
    // The screen cursor is set as the application's override cursor, which wins over the cursors
    // of widgets. The check must be fatal because the next line follows the pointer.
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::SizeHorCursor);
    // crDefault removes the override; otherwise it would stay in force for the whole application.
    Screen->SetCursor(crDefault);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST_F(MouseTest, ClipCursorClampsDeliveredPositions) {
    Swatch* Target = Add(10, 10, 50, 50);
    TPoint Origin = Surface->ClientToScreen(TPoint(0, 0));
    // The clip rectangle is in screen coordinates, so the surface's origin is added. Within the
    // surface it spans 10 to 60, the same area as Target.
    TRect Clip(Origin.X + 10, Origin.Y + 10, Origin.X + 60, Origin.Y + 60);
    winapi::ClipCursor(&Clip);
    TRect Read;
    winapi::GetClipCursor(&Read);
    EXPECT_EQ(Read, Clip);
    dztest::MousePress(Surface, 20, 20);
    dztest::MouseMove(Surface, 150, -40);
    dztest::MouseRelease(Surface, 150, 150);
    // The right and bottom edges are exclusive, so 150 is clamped to 59, which is 49 inside
    // Target. The y of -40 is clamped to 10, which is 0.
    EXPECT_EQ(Target->Events, (std::vector<std::string>{"down 0 10,10", "move 49,0", "up 0 49,49"}));
    winapi::ClipCursor(nullptr);
    winapi::GetClipCursor(&Read);
    // Without a clip rectangle, reading it back gives an area wider than the 50 pixels set before.
    EXPECT_GT(Read.Width(), 60);
    dztest::MouseMove(Surface, 150, 150);
    // The release ended the capture and the clip is gone, so the move reaches the surface with its
    // position unchanged.
    EXPECT_EQ(Surface->Events.back(), "move 150,150");
}

}  // namespace
