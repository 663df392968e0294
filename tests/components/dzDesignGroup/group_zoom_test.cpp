// Groups and locked objects while the panel is zoomed to 150 %, in both zoom modes
// (objects placed at the zoom, or the view transform) and both ways of drawing frames.
// The mouse works in screen pixels; what each case checks is the design at 100 %
// (BaseBoundsRect), which both modes must give alike.
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "components/dzContainerPanel/PanelFixture.h"
#include "components/dzDesignGroup.h"
#include "components/dzDesignHistory.h"
#include "components/dzDesignStream.h"
#include "vcl/Clipbrd.h"

using namespace paneltest;
using dztest::MouseClick;
using dztest::MouseDoubleClick;
using dztest::MouseDrag;
using dztest::MouseMove;
using dztest::MousePress;
using dztest::MouseRelease;

namespace {

using Flags = std::vector<bool>;
const vcl::TShiftState Ctrl{vcl::ssCtrl};

// (view zoom, selection layer)
class GroupZoomTest : public PanelTest, public ::testing::WithParamInterface<std::tuple<bool, bool>> {
protected:
    void SetUp() override {
        PanelTest::SetUp();
        RegisterDesignClass<TTestObject>("GroupZoomTestObject");
        vcl::Clipboard()->Clear();
        Panel->SetViewZoom(std::get<0>(GetParam()));
        Panel->SetSelectionLayer(std::get<1>(GetParam()));
        // At 100 %: A (20,20) and C (120,20), 40 x 20, grouped; B (70,60) 30 x 30; D (200,50)
        // 40 x 20. On the screen at 150 % the group spans (30,30)-(240,60).
        AddObject("A", 20, 20, 40, 20);
        AddObject("B", 70, 60, 30, 30);
        AddObject("C", 120, 20, 40, 20);
        AddObject("D", 200, 50, 40, 20);
        Panel->DeSelectAllCtrls();
        Named("A")->SetSelected(true);
        Named("C")->SetSelected(true);
        Group = Panel->GroupSelectedCtrls();
        Panel->DeSelectAllCtrls();
        Panel->SetZoomValue(150);
    }
    void TearDown() override {
        History.SetPanel(nullptr);
        vcl::Clipboard()->Clear();
        PanelTest::TearDown();
    }
    TTestObject* Named(const std::string& AName) const {
        for (TdzBaseDragResize* C : *Panel->CtrlList())
            if (C->Name() == AName) return static_cast<TTestObject*>(C);
        return nullptr;
    }
    static Geometry Base(const TdzBaseDragResize* C) {
        const vcl::TRect R = C->BaseBoundsRect();
        return {R.Left, R.Top, R.Right - R.Left, R.Bottom - R.Top};
    }
    Flags SelectedOf(std::initializer_list<const char*> ANames) const {
        Flags F;
        for (const char* N : ANames) F.push_back(Named(N)->Selected());
        return F;
    }

    TdzDesignGroup* Group = nullptr;
    TdzDesignHistory History{nullptr};
};

// A drag of a group's handle scales (or mirrors) every member from the press, whatever
// the moves in between, and undoes and redoes as one step, the members' flips with it.
TEST_P(GroupZoomTest, AGroupHandleScalesTheMembersFromThePressAndUndoesAsOneStep) {
    ASSERT_NE(Group, nullptr);
    struct TCase {
        const char* Name;
        vcl::TPoint From, To;  // on the screen
        Geometry A, C;
        bool Mirrored;
    };
    const TCase Cases[] = {
        // The bottom-right handle at the group's corner: twice as wide and high.
        {"bottom-right", {240, 60}, {450, 90}, {20, 20, 80, 40}, {220, 20, 80, 40}, false},
        // The left handle 420 pixels right, past the right edge: mirrored, A now right.
        {"left past the right edge", {30, 45}, {450, 45}, {260, 20, 40, 20}, {160, 20, 40, 20}, true},
    };
    History.SetPanel(Panel);
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        Panel->DeSelectAllCtrls();
        MouseClick(Panel, 40, 40);  // on A
        ASSERT_TRUE(Group->SelectedAsGroup());
        MousePress(Panel, C.From.X, C.From.Y);
        MouseMove(Panel, (C.From.X + C.To.X) / 2, (C.From.Y + C.To.Y) / 2);
        MouseMove(Panel, C.To.X + 17, C.To.Y + 9);
        MouseMove(Panel, C.To.X, C.To.Y);
        MouseRelease(Panel, C.To.X, C.To.Y);
        EXPECT_EQ(Base(Named("A")), C.A);
        EXPECT_EQ(Base(Named("C")), C.C);
        EXPECT_EQ(Base(Named("B")), (Geometry{70, 60, 30, 30}));
        EXPECT_EQ(Named("A")->InverseHolz(), C.Mirrored);
        EXPECT_TRUE(Group->SelectedAsGroup());
        ASSERT_NE(Group->Frame(), nullptr);
        EXPECT_EQ(Group->Frame()->BoundsRect(), Group->BoundsRect());

        EXPECT_EQ(History.UndoCaption(), "Resize");
        ASSERT_TRUE(History.Undo());
        EXPECT_EQ(Base(Named("A")), (Geometry{20, 20, 40, 20}));
        EXPECT_EQ(Base(Named("C")), (Geometry{120, 20, 40, 20}));
        EXPECT_FALSE(Named("A")->InverseHolz());
        EXPECT_FALSE(Named("C")->InverseHolz());
        EXPECT_FALSE(History.CanUndo());
        ASSERT_TRUE(History.Redo());
        EXPECT_EQ(Base(Named("C")), C.C);
        EXPECT_EQ(Named("C")->InverseHolz(), C.Mirrored);
        ASSERT_TRUE(History.Undo());
        History.Clear();
    }
}

// A press on the locked B starts the band as on free space; the band takes D, and C
// with its whole group, but never B.
TEST_P(GroupZoomTest, ARubberBandFromALockedObjectTakesGroupsWholeAndPassesItBy) {
    Named("B")->SetLocked(true);
    MouseDrag(Panel, 110, 100, 370, 40, 4, Ctrl);
    EXPECT_EQ(SelectedOf({"A", "B", "C", "D"}), Flags({true, false, true, true}));
    EXPECT_FALSE(Panel->DragFlag());
    // A drag of the selection leaves B where it is.
    MouseDrag(Panel, 40, 40, 70, 55);
    EXPECT_EQ(Base(Named("A")), (Geometry{40, 30, 40, 20}));
    EXPECT_EQ(Base(Named("D")), (Geometry{220, 60, 40, 20}));
    EXPECT_EQ(Base(Named("B")), (Geometry{70, 60, 30, 30}));
}

// The pasted copy of a group is a group of its own, 10 units right and down at 100 %,
// that a click selects and a drag moves whole; undo takes it away with its group.
TEST_P(GroupZoomTest, APastedGroupIsAGroupThatMovesWholeAndUndoesWithIt) {
    History.SetPanel(Panel);
    MouseClick(Panel, 40, 40);
    Panel->CopySelectedCtrls();
    ASSERT_TRUE(Panel->PasteCtrls());
    ASSERT_EQ(Panel->CtrlList()->Count(), 6);
    TdzBaseDragResize* PastedA = Obj(4);
    TdzBaseDragResize* PastedC = Obj(5);
    ASSERT_NE(PastedA->Group(), nullptr);
    EXPECT_NE(PastedA->Group(), Group);
    EXPECT_EQ(PastedA->Group(), PastedC->Group());
    EXPECT_TRUE(PastedA->Group()->SelectedAsGroup());
    EXPECT_EQ(Base(PastedA), (Geometry{30, 30, 40, 20}));
    EXPECT_EQ(Base(PastedC), (Geometry{130, 30, 40, 20}));

    Panel->DeSelectAllCtrls();
    // (95, 70) on the screen lies on the pasted A only; 30 and 15 pixels are 20 and 10 units.
    MouseDrag(Panel, 95, 70, 125, 85);
    EXPECT_EQ(Base(PastedA), (Geometry{50, 40, 40, 20}));
    EXPECT_EQ(Base(PastedC), (Geometry{150, 40, 40, 20}));
    EXPECT_EQ(Base(Named("A")), (Geometry{20, 20, 40, 20}));
    EXPECT_EQ(Base(Named("C")), (Geometry{120, 20, 40, 20}));

    ASSERT_TRUE(History.Undo());  // the move
    ASSERT_TRUE(History.Undo());  // the paste
    EXPECT_EQ(Panel->CtrlList()->Count(), 4);
    ASSERT_TRUE(History.Redo());
    ASSERT_EQ(Panel->CtrlList()->Count(), 6);
    ASSERT_NE(Obj(4)->Group(), nullptr);
    EXPECT_EQ(Obj(4)->Group(), Obj(5)->Group());
    EXPECT_EQ(Base(Obj(4)), (Geometry{30, 30, 40, 20}));
}

// Each step undone and redone at the zoom leaves the design at 100 % as it was, and the
// mouse finds the groups where they are drawn.
TEST_P(GroupZoomTest, GroupUngroupAndLockUndoAtTheZoomWithoutMovingAnything) {
    History.SetPanel(Panel);
    const std::vector<Geometry> Start{Base(Named("A")), Base(Named("B")), Base(Named("C")), Base(Named("D"))};
    auto ExpectStart = [&](const char* AWhen) {
        EXPECT_EQ((std::vector<Geometry>{Base(Named("A")), Base(Named("B")), Base(Named("C")), Base(Named("D"))}), Start)
            << AWhen;
    };
    // Ungroup A and C; undo brings the group back, and a click on C selects it.
    MouseClick(Panel, 200, 40);
    ASSERT_TRUE(Panel->UngroupSelectedCtrls());
    ASSERT_TRUE(History.Undo());
    ExpectStart("ungroup undone");
    ASSERT_NE(Named("A")->Group(), nullptr);
    Panel->DeSelectAllCtrls();
    MouseClick(Panel, 200, 40);
    EXPECT_EQ(SelectedOf({"A", "B", "C", "D"}), Flags({true, false, true, false}));
    ASSERT_TRUE(History.Redo());
    EXPECT_EQ(Named("A")->Group(), nullptr);
    ExpectStart("ungroup redone");

    // Group B and D by the mouse (a Ctrl+click adds), undo, redo.
    Panel->DeSelectAllCtrls();
    MouseClick(Panel, 120, 110);
    MouseClick(Panel, 320, 90, vcl::mbLeft, Ctrl);
    ASSERT_EQ(SelectedOf({"B", "D"}), Flags({true, true}));
    TdzDesignGroup* BD = Panel->GroupSelectedCtrls();
    ASSERT_NE(BD, nullptr);
    ASSERT_TRUE(History.Undo());
    EXPECT_EQ(Named("B")->Group(), nullptr);
    ExpectStart("group undone");
    ASSERT_TRUE(History.Redo());
    ASSERT_NE(Named("B")->Group(), nullptr);
    ExpectStart("group redone");
    Panel->DeSelectAllCtrls();
    MouseClick(Panel, 320, 90);
    EXPECT_EQ(SelectedOf({"A", "B", "C", "D"}), Flags({false, true, false, true}));

    // Lock D: the click on it selects nothing; undo lets the click take the group again.
    Named("D")->SetLocked(true);
    Panel->DeSelectAllCtrls();
    MouseClick(Panel, 320, 90);
    EXPECT_EQ(SelectedOf({"B", "D"}), Flags({false, false}));
    ASSERT_TRUE(History.Undo());
    EXPECT_FALSE(Named("D")->Locked());
    ExpectStart("lock undone");
    Panel->DeSelectAllCtrls();
    MouseClick(Panel, 320, 90);
    EXPECT_EQ(SelectedOf({"B", "D"}), Flags({true, true}));
    ASSERT_TRUE(History.Redo());
    EXPECT_TRUE(Named("D")->Locked());
    ExpectStart("lock redone");
}

// A double click on a member at the zoom opens the group: the member alone, and its
// corner handle (15 screen pixels below the side handle, whose hit square in design
// units would reach it) resizes it alone.
TEST_P(GroupZoomTest, ADoubleClickOpensTheGroupAndAMembersHandleResizesItAlone) {
    MouseDoubleClick(Panel, 200, 40);  // on C
    EXPECT_EQ(SelectedOf({"A", "C"}), Flags({false, true}));
    // C's bottom-right handle at (240, 60) on the screen, 30 pixels right and down: 20 units.
    MouseDrag(Panel, 240, 60, 270, 90);
    EXPECT_EQ(Base(Named("C")), (Geometry{120, 20, 60, 40}));
    EXPECT_EQ(Base(Named("A")), (Geometry{20, 20, 40, 20}));
}

std::string ModeName(const ::testing::TestParamInfo<std::tuple<bool, bool>>& AInfo) {
    return std::string(std::get<0>(AInfo.param) ? "ViewTransform" : "ObjectsPlaced") +
           (std::get<1>(AInfo.param) ? "Layer" : "Controls");
}

INSTANTIATE_TEST_SUITE_P(Modes, GroupZoomTest, ::testing::Combine(::testing::Bool(), ::testing::Bool()), ModeName);

}  // namespace
