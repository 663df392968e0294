// Selection bounds, alignment, cascading and z-order of the panel's objects.
#include <functional>

#include <gtest/gtest.h>

#include "PanelFixture.h"
#include "components/dzGPResizeLine.h"
#include "vcl/ExtCtrls.h"
#include "winapi/WinApi.h"

using namespace paneltest;

namespace {

using Names = std::vector<std::string>;

// Lefts and Tops read the positions in list order, so after a reorder the numbers follow the list
// and not the names.
class ArrangeTest : public PanelTest {
protected:
    // A, B, C, D side by side, none selected.
    void AddFour() {
        const char* N[] = {"A", "B", "C", "D"};
        // Gives A (10,10 40x20), B (70,15 45x20), C (130,20 50x20) and D (190,25 55x20). The
        // differing widths and tops make each alignment show in the numbers.
        for (int I = 0; I < 4; ++I) AddObject(N[I], 10 + 60 * I, 10 + 5 * I, 40 + 5 * I, 20);
        Panel->DeSelectAllCtrls();
    }
    std::vector<int> Lefts() const {
        std::vector<int> V;
        for (TdzBaseDragResize* C : *Panel->CtrlList()) V.push_back(C->Left());
        return V;
    }
    std::vector<int> Tops() const {
        std::vector<int> V;
        for (TdzBaseDragResize* C : *Panel->CtrlList()) V.push_back(C->Top());
        return V;
    }
};

TEST_F(ArrangeTest, SelectedCtrlsRect) {
    // With nothing to measure the result is an inverted rectangle: Left and Top stay at the
    // highest int, Right and Bottom at 0.
    EXPECT_EQ(Panel->SelectedCtrlsRect(), vcl::TRect(2147483647, 2147483647, 0, 0)) << "empty list";
    TTestObject* A = AddObject("A", -50, 10, 20, 30);
    // A ends at -50 + 20 = -30, yet Right comes out as 0, because the maximum is taken from 0
    // upwards.
    EXPECT_EQ(Panel->SelectedCtrlsRect(), vcl::TRect(-50, 10, 0, 40)) << "Right and Bottom never below 0";
    AddObject("B", 100, 50, 10, 10);
    // Selected explicitly, so that the union does not depend on what adding B did to the
    // selection. B then sets the far edges: 100 + 10 = 110 and 50 + 10 = 60.
    A->SetSelected(true);
    Obj(1)->SetVisible(false);
    EXPECT_EQ(Panel->SelectedCtrlsRect(), vcl::TRect(-50, 10, 110, 60)) << "an invisible selected object counts";
    Panel->DeSelectAllCtrls();
    EXPECT_EQ(Panel->SelectedCtrlsRect(), vcl::TRect(2147483647, 2147483647, 0, 0)) << "nothing selected";
}

TEST_F(ArrangeTest, LocatedCtrlsRangeCountsEveryObject) {
    EXPECT_EQ(Panel->LocatedCtrlsRange(), vcl::TPoint(0, 0));
    AddObject("A", 10, 10, 20, 20);
    AddObject("B", 200, 5, 30, 10);
    AddObject("C", 5, 300, 10, 40);
    Panel->DeSelectAllCtrls();
    Obj(2)->SetVisible(false);
    // The furthest right and bottom edges come from different objects: 200 + 30 = 230 from B, and
    // 300 + 40 = 340 from C, which is hidden. None of them is selected.
    EXPECT_EQ(Panel->LocatedCtrlsRange(), vcl::TPoint(230, 340));
}

// Lefts and Tops hold the expected positions of all four objects in list order, so B and D, which
// must stay put, are checked too.
struct AlignCase {
    const char* Name;
    vcl::TAlign Type;
    std::vector<int> Lefts;
    std::vector<int> Tops;
};

class AlignTest : public ArrangeTest, public ::testing::WithParamInterface<AlignCase> {};

// A (10,10 40x20) selected, B (70,15 45x20) unselected, C (130,20 50x20) selected,
// D (190,25 55x20) selected but invisible: S = (10, 10, 245, 45).
TEST_P(AlignTest, MovesVisibleSelectedObjectsOnly) {
    const AlignCase& C = GetParam();
    AddFour();
    for (int I : {0, 2, 3}) Obj(I)->SetSelected(true);
    Obj(3)->SetVisible(false);
    Panel->AlignSelectedCtrls(C.Type);
    EXPECT_EQ(Lefts(), C.Lefts);
    EXPECT_EQ(Tops(), C.Tops);
}

// Worked from S = (10, 10, 245, 45): Right puts A at 245 - 40 = 205 and C at 245 - 50 = 195;
// Bottom puts both tops at 45 - 20 = 25; centring puts A at 10 + (235 - 40) / 2 = 107 and C at 10
// + (235 - 50) / 2 = 102, halves dropped.
INSTANTIATE_TEST_SUITE_P(
    Cases, AlignTest,
    ::testing::Values(AlignCase{"None", vcl::alNone, {10, 70, 130, 190}, {10, 15, 20, 25}},
                      AlignCase{"Client", vcl::alClient, {10, 70, 130, 190}, {10, 15, 20, 25}},
                      AlignCase{"Top", vcl::alTop, {10, 70, 130, 190}, {10, 15, 10, 25}},
                      AlignCase{"Bottom", vcl::alBottom, {10, 70, 130, 190}, {25, 15, 25, 25}},
                      AlignCase{"Left", vcl::alLeft, {10, 70, 10, 190}, {10, 15, 20, 25}},
                      // The invisible object lies furthest right: the others line up on it.
                      AlignCase{"Right", vcl::alRight, {205, 70, 195, 190}, {10, 15, 20, 25}},
                      AlignCase{"CentreHorizontally", vcl::alCustom, {107, 70, 102, 190}, {10, 15, 20, 25}}),
    [](const auto& Info) { return std::string(Info.param.Name); });

TEST_F(ArrangeTest, CentringExample) {
    AddObject("A", 10, 10, 40, 20);
    AddObject("B", 100, 40, 50, 20);
    Panel->SelectAllCtrls();
    Panel->AlignSelectedCtrls(vcl::alCustom);
    // The selection spans 10 to 150, so A goes to 10 + (140 - 40) / 2 = 60 and B to 10 + (140 -
    // 50) / 2 = 55.
    EXPECT_EQ(Lefts(), (std::vector<int>{60, 55}));
}

TEST_F(ArrangeTest, LineObjectsAlignByTheirMeasuredEdges) {
    struct Case { vcl::TAlign Type; int Selector; };
    for (Case C : {Case{vcl::alLeft, 0}, Case{vcl::alTop, 1}, Case{vcl::alRight, 2}, Case{vcl::alBottom, 3},
                   Case{vcl::alCustom, -1}}) {
        SCOPED_TRACE(int(C.Type));
        // Each alignment starts from a fresh pair, since the one before has moved its objects.
        Panel->DeleteAllCtrls();
        TTestObject* Box = AddObject("Box", 200, 150, 40, 30);
        auto* Line = new TdzGPResizeLine(nullptr);
        Line->SetName("Line");
        Line->SetPenWidth(4);
        Line->SetBounds(20, 30, 100, 60);
        Line->SetParent(Panel);
        // Setting the parent only posts the registration; the line joins the control list when the
        // message is handled, and SelectAllCtrls has to come after that.
        vcl::Application->ProcessMessages();
        Panel->SelectAllCtrls();
        // The measured rectangle and the selection bounds are both taken before aligning, because
        // the line's edges move with it.
        const vcl::TRect M = Line->GetOpaqueRect();
        const vcl::TRect S = Panel->SelectedCtrlsRect();
        EXPECT_EQ(S, vcl::TRect(std::min(200, M.Left), std::min(150, M.Top), std::max(240, M.Right),
                                std::max(180, M.Bottom)));
        const int MeasuredWidth = Line->GetOpaqueValue(4);
        Panel->AlignSelectedCtrls(C.Type);
        // GetOpaqueValue(0) to (3) give the measured left, top, right and bottom. The box, which
        // is 40 x 30, lines up by its plain bounds.
        switch (C.Type) {
        case vcl::alLeft: EXPECT_EQ(Line->GetOpaqueValue(0), S.Left); EXPECT_EQ(Box->Left(), S.Left); break;
        case vcl::alTop: EXPECT_EQ(Line->GetOpaqueValue(1), S.Top); EXPECT_EQ(Box->Top(), S.Top); break;
        case vcl::alRight: EXPECT_EQ(Line->GetOpaqueValue(2), S.Right); EXPECT_EQ(Box->Left(), S.Right - 40); break;
        case vcl::alBottom: EXPECT_EQ(Line->GetOpaqueValue(3), S.Bottom); EXPECT_EQ(Box->Top(), S.Bottom - 30); break;
        default:
            // The line's own Left (not its measured left) takes the centred place.
            EXPECT_EQ(Line->Left(), S.Left + (S.Right - S.Left - MeasuredWidth) / 2);
            break;
        }
    }
}

TEST_F(ArrangeTest, CascadeStaggersVisibleSelectedObjectsInListOrder) {
    AddFour();
    Obj(1)->SetSelected(true);
    Obj(3)->SetSelected(true);
    // The first object to move goes to (0, 0) and the next one a step of 20 further both ways. B
    // and D are second and fourth in the list but take steps 0 and 1.
    Panel->CascadeSelectedCtrls(20);
    EXPECT_EQ(Lefts(), (std::vector<int>{10, 0, 130, 20}));
    EXPECT_EQ(Tops(), (std::vector<int>{10, 0, 20, 20}));
    Obj(1)->SetVisible(false);
    // With B hidden, D is the first to move and lands at 0 whatever the step is; B keeps the 0 it
    // already had.
    Panel->CascadeSelectedCtrls(-15);
    EXPECT_EQ(Lefts(), (std::vector<int>{10, 0, 130, 0})) << "an invisible object takes no step";
}

TEST_F(ArrangeTest, NegativeIndexTargetsTheFrontmostSelectedObjectThatIsNotMousethrough) {
    AddFour();
    Panel->SelectAllCtrls();
    const Names Before = Stacking();
    Panel->BringToFrontCtrl(-1);
    Panel->SendToBackCtrl(-1);
    EXPECT_EQ(ListNames(), Names({"A", "B", "C", "D"})) << "every selected object is mouse-through";
    EXPECT_EQ(Stacking(), Before);

    Panel->DeSelectAllCtrls();
    Obj(0)->SetSelected(true);  // as by a plain click: selected, not mouse-through
    Obj(2)->SetSelected(true);
    // A and C are both selected; C is later in the list, so it is the one in front and moves to
    // the start.
    Panel->SendToBackCtrl(-1);
    EXPECT_EQ(ListNames(), Names({"C", "A", "B", "D"})) << "the frontmost one, not the backmost";
    EXPECT_EQ(Stacking(), ListNames());
    // The list is now C, A, B, D with C and A selected. A is the later of the two, so this call
    // moves A, not the object moved just before.
    Panel->BringToFrontCtrl(-1);
    EXPECT_EQ(ListNames(), Names({"C", "B", "D", "A"}));
    EXPECT_EQ(Stacking(), ListNames());
}

TEST_F(ArrangeTest, BringToFrontRaisesEvenWhenAlreadyLastInTheList) {
    AddFour();
    Obj(3)->SetSelected(true);
    // Called on the object itself, this changes only the stacking on screen and leaves the list
    // alone, so the two disagree until the panel raises D again.
    Obj(3)->SendToBack(nullptr);
    ASSERT_EQ(Stacking()[0], "D");
    Panel->BringToFrontCtrl(-1);
    EXPECT_EQ(ListNames(), Names({"A", "B", "C", "D"}));
    EXPECT_EQ(Stacking(), ListNames());
}

TEST_F(ArrangeTest, ExplicitIndexActsOnUnselectedObjectsAndIgnoresOutOfRange) {
    AddFour();
    // Index 4 is one past the last of four objects.
    Panel->BringToFrontCtrl(4);
    Panel->SendToBackCtrl(4);
    EXPECT_EQ(ListNames(), Names({"A", "B", "C", "D"}));
    Panel->BringToFrontCtrl(1);
    EXPECT_EQ(ListNames(), Names({"A", "C", "D", "B"}));
    // After the call above the list is A, C, D, B, so index 2 now means D.
    Panel->SendToBackCtrl(2);
    EXPECT_EQ(ListNames(), Names({"D", "A", "C", "B"}));
    EXPECT_EQ(Stacking(), ListNames());
}

TEST_F(ArrangeTest, SetZOrderCtrlMovesTheItemAndRestacksEveryObject) {
    AddFour();
    Panel->SetZOrderCtrl(0, 2);
    EXPECT_EQ(ListNames(), Names({"B", "C", "A", "D"}));
    EXPECT_EQ(Stacking(), Names({"B", "C", "A", "D"}));
    // The overload that takes an object; Obj(0) is B by now, and -1 stands for the last place.
    Panel->SetZOrderCtrl(Obj(0), -1);
    EXPECT_EQ(ListNames(), Names({"C", "A", "D", "B"}));
    EXPECT_EQ(Stacking(), ListNames());
}

TEST_F(ArrangeTest, SetZOrderCtrlIgnoresWhatItCannotApply) {
    AddFour();
    auto* Stranger = new TTestObject(nullptr);
    // Out of step on screen, so that a restack would show.
    Obj(1)->BringToFront(nullptr);
    // Taken after B was raised, so it differs from the list order. Any call below that restacked
    // would bring the two into line and fail the last comparison.
    const Names Screen = Stacking();
    TdzBaseDragResize* Last = Obj(3);
    Panel->SetZOrderCtrl(Last, -1);  // already last: no restack
    Panel->SetZOrderCtrl(Last, 3);
    Panel->SetZOrderCtrl(Last, -2);
    Panel->SetZOrderCtrl(Last, 4);
    Panel->SetZOrderCtrl(nullptr, 0);
    Panel->SetZOrderCtrl(Stranger, 0);
    // In turn: old index below and past the range, new index below and past it, a move onto
    // itself, and the last item sent to the last place.
    for (auto [Old, New] : {std::pair{-1, 0}, {4, 0}, {0, -2}, {0, 4}, {2, 2}, {3, -1}}) Panel->SetZOrderCtrl(Old, New);
    EXPECT_EQ(ListNames(), Names({"A", "B", "C", "D"}));
    EXPECT_EQ(Stacking(), Screen);
    vcl::Free(Stranger);
}

// A windowed control whose handler of a posted message runs host code, in the middle
// of whatever lets messages run.
class THostControl : public vcl::TPanel {
public:
    using vcl::TPanel::TPanel;
    static constexpr vcl::UINT WM_HOST = vcl::WM_APP + 50;
    std::function<void()> OnHostMessage;
    // The host message is dealt with here and does not reach the base class; with no handler set
    // it does nothing.
    void WndProc(vcl::TMessage& M) override {
        if (M.Msg == WM_HOST) {
            if (OnHostMessage) OnHostMessage();
            return;
        }
        vcl::TPanel::WndProc(M);
    }
    // Posting only queues the message. The handler runs later, when the panel call under test lets
    // messages run, which is what puts it in the middle of that call.
    void PostHostMessage() { winapi::PostMessage(Handle(), WM_HOST, 0, 0); }
};

// Each test posts the host message first and then makes one panel call, so that the handler
// changes the list while the panel is working through it.
class MessageWalkTest : public ArrangeTest {
protected:
    void SetUp() override {
        ArrangeTest::SetUp();
        Host = new THostControl(Form);
        Host->SetParent(Form);
        const char* N[] = {"A", "B", "C", "D", "E"};
        // Lefts are 10, 60, 110, 160 and 210, all 40 wide.
        for (int I = 0; I < 5; ++I) AddObject(N[I], 10 + 50 * I, 10, 40, 20);
    }
    THostControl* Host = nullptr;
};

TEST_F(MessageWalkTest, RestackSkipsObjectsDeletedMidWalk) {
    // Moving A from 0 to 2 leaves D at index 3, so the handler hits D whether it runs before or
    // after the list changes.
    Host->OnHostMessage = [this] { Panel->DeleteCtrl(3); };  // D, not yet raised
    Host->PostHostMessage();
    Panel->SetZOrderCtrl(0, 2);
    EXPECT_EQ(ListNames(), Names({"B", "C", "A", "E"}));
    EXPECT_EQ(Stacking(), ListNames());
}

TEST_F(MessageWalkTest, RestackSurvivesTheListBeingEmptiedMidWalk) {
    Host->OnHostMessage = [this] { Panel->DeleteAllCtrls(); };
    Host->PostHostMessage();
    Panel->SetZOrderCtrl(4, 0);
    EXPECT_EQ(Panel->CtrlList()->Count(), 0);
    // The log is cleared in SetUp, so five entries mean that each object was freed exactly once.
    EXPECT_EQ(FreedLog().size(), 5u);
}

TEST_F(MessageWalkTest, BringToFrontCtrlFindsItsTargetAgainAfterMessagesRan) {
    // Removing A moves C from index 2 to 1. Using the old index after the messages would raise D
    // instead of C.
    Host->OnHostMessage = [this] { Panel->DeleteCtrl(0); };  // shifts the target's index
    Host->PostHostMessage();
    Panel->BringToFrontCtrl(2);  // C
    EXPECT_EQ(ListNames(), Names({"B", "D", "E", "C"}));
    EXPECT_EQ(Stacking(), ListNames());

    // The list is B, D, E, C here, so the last object, C, goes while D waits to be sent back. The
    // target's own index stays the same this time.
    Host->OnHostMessage = [this] { Panel->DeleteCtrl(Panel->CtrlList()->Count() - 1); };
    Host->PostHostMessage();
    Panel->SendToBackCtrl(1);  // D
    EXPECT_EQ(ListNames(), Names({"D", "B", "E"}));
}

TEST_F(MessageWalkTest, RightAlignmentSkipsObjectsDeletedMidPass) {
    Panel->SelectAllCtrls();
    int Calls = 0;
    // The first message removes two objects and posts a second one, which empties the list, so the
    // pass loses objects at two separate points.
    Host->OnHostMessage = [&] {
        if (++Calls == 1) {
            Panel->DeleteCtrl(4);  // E, the rightmost, before the pass reaches it
            Panel->DeleteCtrl(1);
            Host->PostHostMessage();
        } else if (Calls == 2) {
            Panel->DeleteAllCtrls();
        }
    };
    Host->PostHostMessage();
    // The right edge is 210 + 40 = 250, so an aligned object has Left 210. The log shows the place
    // each object had when it was freed: A is at 210, while B, C and D are still at 60, 110 and
    // 160.
    Panel->AlignSelectedCtrls(vcl::alRight);
    EXPECT_EQ(Panel->CtrlList()->Count(), 0);
    // A was aligned before the first message ran; the rest were freed first.
    EXPECT_EQ(FreedLog(), Names({"E 210,10,40,20", "B 60,10,40,20", "A 210,10,40,20", "C 110,10,40,20",
                                 "D 160,10,40,20"}));
}

}  // namespace
