// Groups: made from the selection, dissolved, shrunk by members that go; clicked,
// dragged, resized and opened as one object.
#include <memory>

#include <gtest/gtest.h>

#include "components/dzContainerPanel/PanelFixture.h"
#include "components/dzDesignGroup.h"
#include "components/dzDesignHistory.h"
#include "components/dzDesignStream.h"
#include "components/dzGroupFrame.h"
#include "winapi/WinApi.h"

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

class GroupTest : public PanelTest, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        PanelTest::SetUp();
        Panel->SetSelectionLayer(GetParam());
        // A (20,20) B (120,20) C (220,20) D (20,200), 60 x 40; none selected.
        AddObject("A", 20, 20, 60, 40);
        AddObject("B", 120, 20, 60, 40);
        AddObject("C", 220, 20, 60, 40);
        AddObject("D", 20, 200, 60, 40);
        Panel->DeSelectAllCtrls();
    }
    void TearDown() override {
        winapi::ClipCursor(nullptr);
        vcl::Screen->SetCursor(vcl::crDefault);
        PanelTest::TearDown();
    }
    // A and C grouped (B between them in the stacking), nothing selected.
    TdzDesignGroup* GroupAC() {
        Obj(0)->SetSelected(true);
        Obj(2)->SetSelected(true);
        TdzDesignGroup* G = Panel->GroupSelectedCtrls();
        Panel->DeSelectAllCtrls();
        return G;
    }
    TTestObject* Named(const std::string& AName) const {
        for (TdzBaseDragResize* C : *Panel->CtrlList())
            if (C->Name() == AName) return static_cast<TTestObject*>(C);
        return nullptr;
    }
    static bool ShowsAnything(const TdzBaseDragResize* C) {
        bool Any = C->RubberBandShown();
        for (int I = 0; I < 8; ++I) Any = Any || C->GrabHandleShown(I);
        return Any;
    }
    static bool ShowsFrameAndHandles(const TdzBaseDragResize* C) {
        bool All = C->RubberBandShown();
        for (int I = 0; I < 8; ++I) All = All && C->GrabHandleShown(I);
        return All;
    }
};

TEST_P(GroupTest, GroupingNeedsTwoAndComesTogetherBehindTheFrontmost) {
    EXPECT_EQ(Panel->GroupSelectedCtrls(), nullptr);
    Obj(1)->SetSelected(true);
    EXPECT_EQ(Panel->GroupSelectedCtrls(), nullptr);
    EXPECT_FALSE(Panel->UngroupSelectedCtrls());
    EXPECT_EQ(Obj(1)->Group(), nullptr);
    Panel->DeSelectAllCtrls();

    TdzDesignGroup* G = GroupAC();
    ASSERT_NE(G, nullptr);
    EXPECT_EQ(G->Owner(), Panel);
    EXPECT_EQ(G->Count(), 2);
    EXPECT_EQ(G->Items(0), Named("A"));
    EXPECT_EQ(G->Items(1), Named("C"));
    EXPECT_EQ(G->Items(2), nullptr);
    EXPECT_EQ(G->Items(-1), nullptr);
    EXPECT_EQ(G->Group(), nullptr);
    EXPECT_EQ(G->BoundsRect(), vcl::TRect(20, 20, 280, 60));
    EXPECT_EQ(Named("A")->Group(), G);
    EXPECT_EQ(ListNames(), (std::vector<std::string>{"B", "A", "C", "D"}));
    // The screen's stacking follows.
    auto At = [this](const std::string& AName) {
        for (int I = 0; I < Panel->ControlCount(); ++I)
            if (Panel->Controls(I) == Named(AName)) return I;
        return -1;
    };
    EXPECT_LT(At("B"), At("A"));
    EXPECT_LT(At("A"), At("C"));
    EXPECT_LT(At("C"), At("D"));
}

TEST_P(GroupTest, GroupsNestAndUngroupOneLevel) {
    TdzDesignGroup* AC = GroupAC();
    Named("A")->SetSelected(true);  // selects the whole group: a click would
    Named("C")->SetSelected(true);
    Named("D")->SetSelected(true);
    TdzDesignGroup* Outer = Panel->GroupSelectedCtrls();
    ASSERT_NE(Outer, nullptr);
    EXPECT_EQ(Outer->Count(), 2);
    EXPECT_EQ(Outer->Items(0), AC);
    EXPECT_EQ(Outer->Items(1), Named("D"));
    EXPECT_EQ(AC->Group(), Outer);
    EXPECT_EQ(Outer->CtrlCount(), 3);
    EXPECT_TRUE(Outer->SelectedAsGroup());
    EXPECT_FALSE(AC->SelectedAsGroup());

    EXPECT_TRUE(Panel->UngroupSelectedCtrls());
    EXPECT_EQ(AC->Group(), nullptr);
    EXPECT_EQ(Named("D")->Group(), nullptr);
    EXPECT_TRUE(AC->SelectedAsGroup());
    EXPECT_TRUE(Named("D")->Selected());
    EXPECT_TRUE(Panel->UngroupSelectedCtrls());
    EXPECT_EQ(Named("A")->Group(), nullptr);
    EXPECT_EQ(SelectedFlags(), Flags({false, true, true, true}));
    EXPECT_FALSE(Panel->UngroupSelectedCtrls());
}

TEST_P(GroupTest, MembersFreedShrinkTheGroupAndTheLastOneDissolvesIt) {
    Obj(0)->SetSelected(true);
    Obj(1)->SetSelected(true);
    Obj(2)->SetSelected(true);
    TdzDesignGroup* G = Panel->GroupSelectedCtrls();
    ASSERT_NE(G, nullptr);
    vcl::TDestructionWatch Watch(G);
    vcl::Free(Named("B"));
    EXPECT_EQ(G->Count(), 2);
    EXPECT_EQ(G->BoundsRect(), vcl::TRect(20, 20, 280, 60));
    vcl::Free(Named("A"));
    EXPECT_TRUE(Watch.Destroyed());
    EXPECT_EQ(Named("C")->Group(), nullptr);
    EXPECT_EQ(ListNames(), (std::vector<std::string>{"C", "D"}));
}

// A member the host moves to another parent (or to none) leaves its group as one it frees
// does: the group shrinks, and one left with a single member dissolves. The panel's list
// still owns it (so it is listed once, there and only there); back on the panel it is an
// object of its own.
TEST_P(GroupTest, AMemberMovedToAnotherParentLeavesItsGroup) {
    auto* Other = new TTestPanel(Form);
    Other->SetParent(Form);
    Other->SetBounds(640, 0, 160, 480);
    const std::pair<const char*, vcl::TWinControl*> Places[] = {
        {"another panel", Other}, {"the form", Form}, {"no parent", nullptr}};
    for (const auto& [Where, Place] : Places) {
        SCOPED_TRACE(Where);
        TTestObject *A = Named("A"), *B = Named("B"), *C = Named("C");
        Panel->DeSelectAllCtrls();
        for (TTestObject* M : {A, B, C}) M->SetSelected(true);
        TdzDesignGroup* G = Panel->GroupSelectedCtrls();
        ASSERT_NE(G, nullptr);
        vcl::TDestructionWatch Watch(G);
        MouseClick(Panel, 30, 30);
        ASSERT_TRUE(G->SelectedAsGroup());

        C->SetParent(Place);
        vcl::Application->ProcessMessages();
        EXPECT_EQ(C->Group(), nullptr);
        EXPECT_FALSE(C->Mousethrough());
        EXPECT_EQ(G->Count(), 2);
        EXPECT_EQ(G->BoundsRect(), vcl::TRect(20, 20, 180, 60));
        ASSERT_NE(G->Frame(), nullptr);
        EXPECT_EQ(G->Frame()->BoundsRect(), vcl::TRect(20, 20, 180, 60)) << "the frame around the rest";
        EXPECT_EQ(ListNames(), (std::vector<std::string>{"A", "B", "C", "D"}));
        EXPECT_EQ(Other->CtrlList()->Count(), 0);
        // Grouping passes by an object that stands elsewhere.
        Panel->DeSelectAllCtrls();
        C->SetSelected(true);
        Named("D")->SetSelected(true);
        EXPECT_EQ(Panel->GroupSelectedCtrls(), nullptr);

        A->SetParent(Place);
        EXPECT_TRUE(Watch.Destroyed());
        EXPECT_EQ(B->Group(), nullptr);
        EXPECT_EQ(A->Group(), nullptr);

        for (TTestObject* M : {A, C}) M->SetParent(Panel);
        vcl::Application->ProcessMessages();
        EXPECT_EQ(ListNames(), (std::vector<std::string>{"A", "B", "C", "D"}));
        MouseClick(Panel, 230, 30);
        EXPECT_EQ(SelectedFlags(), Flags({false, false, true, false})) << "C alone";
        EXPECT_FALSE(ShowsAnything(A));
    }

    // Undo and redo of the grouping leave out a member that stands elsewhere now; a panel
    // freed with a former member on it frees it, and it leaves the list.
    TdzDesignHistory History(nullptr);
    History.SetPanel(Panel);
    Panel->SelectAllCtrls();
    ASSERT_NE(Panel->GroupSelectedCtrls(), nullptr);
    TTestObject* C = Named("C");
    C->SetParent(Other);
    ASSERT_TRUE(History.Undo());
    ASSERT_TRUE(History.Redo());
    ASSERT_NE(Named("A")->Group(), nullptr);
    EXPECT_EQ(Named("A")->Group()->Count(), 3);
    EXPECT_EQ(C->Group(), nullptr);
    vcl::TDestructionWatch CWatch(C);
    vcl::Free(Other);
    EXPECT_TRUE(CWatch.Destroyed());
    EXPECT_EQ(ListNames(), (std::vector<std::string>{"A", "B", "D"}));
    MouseClick(Panel, 30, 30);
    EXPECT_EQ(Panel->CtrlList()->SelCount(), 3);
    History.SetPanel(nullptr);
}

TEST_P(GroupTest, DeletingTheSelectedGroupLeavesNoGroup) {
    TdzDesignGroup* G = GroupAC();
    vcl::TDestructionWatch Watch(G);
    MouseClick(Panel, 30, 30);
    Panel->DeleteCtrl(-1);
    EXPECT_TRUE(Watch.Destroyed());
    EXPECT_EQ(ListNames(), (std::vector<std::string>{"B", "D"}));
}

TEST_P(GroupTest, APanelFreedWithItsGroupsFreesEverything) {
    GroupAC();
    Named("B")->SetSelected(true);
    Named("A")->SetSelected(true);
    Named("C")->SetSelected(true);
    ASSERT_NE(Panel->GroupSelectedCtrls(), nullptr);
    vcl::Free(Panel);
    Panel = nullptr;
    EXPECT_EQ(FreedLog().size(), 4u);
}

TEST_P(GroupTest, AClickOnAMemberSelectsTheGroupAndADragMovesItWhole) {
    TdzDesignGroup* G = GroupAC();
    Named("B")->SetSelected(true);
    MousePress(Panel, 230, 30);  // on C
    EXPECT_EQ(SelectedFlags(), Flags({false, true, true, false}));
    EXPECT_TRUE(Named("A")->Mousethrough());
    EXPECT_TRUE(G->SelectedAsGroup());
    MouseMove(Panel, 240, 35);
    MouseMove(Panel, 250, 40);
    MouseRelease(Panel, 250, 40);
    EXPECT_EQ(GeometryOf(Named("A")), (Geometry{40, 30, 60, 40}));
    EXPECT_EQ(GeometryOf(Named("C")), (Geometry{240, 30, 60, 40}));
    EXPECT_EQ(GeometryOf(Named("B")), (Geometry{120, 20, 60, 40}));
    // The frame follows the group.
    ASSERT_NE(G->Frame(), nullptr);
    EXPECT_EQ(GeometryOf(G->Frame()), (Geometry{40, 30, 260, 40}));
}

TEST_P(GroupTest, CtrlClickAddsAndTakesAwayTheWholeGroup) {
    TdzDesignGroup* G = GroupAC();
    Named("D")->SetSelected(true);
    MouseClick(Panel, 30, 30, vcl::mbLeft, Ctrl);
    EXPECT_EQ(SelectedFlags(), Flags({false, true, true, true}));
    EXPECT_EQ(MousethroughFlags(), Flags({false, true, true, true}));
    MouseClick(Panel, 230, 30, vcl::mbLeft, Ctrl);
    EXPECT_EQ(SelectedFlags(), Flags({false, false, false, true}));
    EXPECT_FALSE(G->AllSelected());
}

TEST_P(GroupTest, ARubberBandTouchingOneMemberSelectsTheGroup) {
    GroupAC();
    Panel->SetSelectMode(true);
    MouseDrag(Panel, 200, 10, 240, 100);  // touches C only
    EXPECT_EQ(SelectedFlags(), Flags({false, true, true, false}));
    EXPECT_EQ(MousethroughFlags(), Flags({false, true, true, false}));
}

TEST_P(GroupTest, ADoubleClickOpensTheGroupUntilAClickLandsOutside) {
    TdzDesignGroup* G = GroupAC();
    MouseDoubleClick(Panel, 230, 30);  // on C
    EXPECT_EQ(SelectedFlags(), Flags({false, false, true, false}));
    EXPECT_TRUE(ShowsFrameAndHandles(Named("C")));
    // Inside: a click selects a member alone, and a drag moves it alone.
    MouseDrag(Panel, 30, 30, 40, 30);
    EXPECT_EQ(SelectedFlags(), Flags({false, true, false, false}));
    EXPECT_EQ(GeometryOf(Named("A")), (Geometry{30, 20, 60, 40}));
    EXPECT_EQ(GeometryOf(Named("C")), (Geometry{220, 20, 60, 40}));
    // Outside (free space), and the next click selects the group again.
    MouseClick(Panel, 400, 400);
    MouseClick(Panel, 30, 30);
    EXPECT_TRUE(G->SelectedAsGroup());
}

TEST_P(GroupTest, ASelectedGroupShowsOneFrameAndItsMembersNone) {
    TdzDesignGroup* G = GroupAC();
    EXPECT_FALSE(G->Frame() && ShowsAnything(G->Frame()));
    MouseClick(Panel, 30, 30);
    ASSERT_NE(G->Frame(), nullptr);
    EXPECT_TRUE(ShowsFrameAndHandles(G->Frame()));
    EXPECT_EQ(GeometryOf(G->Frame()), (Geometry{20, 20, 260, 40}));
    EXPECT_FALSE(ShowsAnything(Named("A")));
    EXPECT_FALSE(ShowsAnything(Named("C")));
    EXPECT_EQ(Panel->CtrlList()->Count(), 4) << "the frame is no listed object";
    // Deselected, the frame goes; ungrouped, the members show their own.
    MouseClick(Panel, 30, 30);
    Panel->UngroupSelectedCtrls();
    EXPECT_TRUE(ShowsFrameAndHandles(Named("A")));
    EXPECT_TRUE(ShowsFrameAndHandles(Named("C")));
    MouseClick(Panel, 400, 400);
    EXPECT_FALSE(ShowsAnything(Named("A")));
}

TEST_P(GroupTest, DraggingAGroupHandleScalesEveryMemberFromThePress) {
    TdzDesignGroup* G = GroupAC();
    MouseClick(Panel, 30, 30);
    // Bottom-right handle of (20, 20)-(280, 60): twice the width, three times the height.
    MousePress(Panel, 280, 60);
    MouseMove(Panel, 400, 90);
    MouseMove(Panel, 540, 140);
    EXPECT_EQ(GeometryOf(Named("A")), (Geometry{20, 20, 120, 120}));
    EXPECT_EQ(GeometryOf(Named("C")), (Geometry{420, 20, 120, 120}));
    MouseRelease(Panel, 540, 140);
    EXPECT_EQ(GeometryOf(G->Frame()), (Geometry{20, 20, 520, 120}));
    EXPECT_TRUE(G->SelectedAsGroup());
    EXPECT_EQ(GeometryOf(Named("B")), (Geometry{120, 20, 60, 40}));
}

TEST_P(GroupTest, AGroupDraggedPastItsOppositeEdgeMirrorsItsMembers) {
    GroupAC();
    // C runs upwards, as a line drawn from bottom to top does: the horizontal mirror
    // leaves that direction alone.
    Named("C")->SetInverseFlips(false, true);
    MouseClick(Panel, 30, 30);
    // The left handle of (20, 20)-(280, 60) dragged 260 px past the right edge: the group
    // spans (280, 20)-(540, 60) mirrored, so A (was left) stands right.
    MousePress(Panel, 20, 40);
    MouseMove(Panel, 300, 40);
    MouseMove(Panel, 540, 40);
    MouseRelease(Panel, 540, 40);
    EXPECT_EQ(GeometryOf(Named("A")), (Geometry{480, 20, 60, 40}));
    EXPECT_EQ(GeometryOf(Named("C")), (Geometry{280, 20, 60, 40}));
    EXPECT_TRUE(Named("A")->InverseHolz());
    EXPECT_FALSE(Named("A")->InverseVert());
    EXPECT_FALSE(Named("B")->InverseHolz());
    EXPECT_TRUE(Named("C")->InverseHolz());
    EXPECT_TRUE(Named("C")->InverseVert());
}

// With smart guides, a dragged group snaps by its bounds (their centre here, which no
// member's edge or centre is near), and another object snaps to a group's bounds.
TEST_P(GroupTest, SmartGuidesSnapADraggedGroupByItsBoundsAndOthersToAGroups) {
    Panel->SetSnapToObjects(true);
    Named("A")->SetSelected(true);
    Named("B")->SetSelected(true);
    ASSERT_NE(Panel->GroupSelectedCtrls(), nullptr);  // (20, 20)-(180, 60), centre x 100
    Panel->DeSelectAllCtrls();

    // D's centre from 50 to 97: 3 px from the group's centre, 7 from B's left edge.
    MousePress(Panel, 30, 210);
    MouseMove(Panel, 77, 210);
    EXPECT_EQ(Named("D")->Left(), 70);
    MouseRelease(Panel, 77, 210);
    EXPECT_EQ(Named("D")->Left(), 70);

    // The group's centre from 100 to 317: 3 px from the panel's centre (320).
    MousePress(Panel, 30, 30);
    MouseMove(Panel, 247, 30);
    MouseRelease(Panel, 247, 30);
    EXPECT_EQ(Named("A")->Left(), 240);
    EXPECT_EQ(Named("B")->Left(), 340);
}

TEST_P(GroupTest, AGroupResizeIsOneStepOfTheHistory) {
    GroupAC();
    TdzDesignHistory History(nullptr);
    History.SetPanel(Panel);
    MouseClick(Panel, 30, 30);
    MousePress(Panel, 280, 60);
    MouseMove(Panel, 400, 90);
    MouseMove(Panel, 540, 140);
    MouseRelease(Panel, 540, 140);
    ASSERT_EQ(GeometryOf(Named("C")), (Geometry{420, 20, 120, 120}));
    EXPECT_EQ(History.UndoCaption(), "Resize");
    ASSERT_TRUE(History.Undo());
    EXPECT_EQ(GeometryOf(Named("A")), (Geometry{20, 20, 60, 40}));
    EXPECT_EQ(GeometryOf(Named("C")), (Geometry{220, 20, 60, 40}));
    EXPECT_FALSE(History.CanUndo());
    ASSERT_TRUE(History.Redo());
    EXPECT_EQ(GeometryOf(Named("C")), (Geometry{420, 20, 120, 120}));
    History.SetPanel(nullptr);
}

// The frame's handles take the panel's size and colour, and the frame follows changes of
// them and of the selection layer while it shows.
TEST_P(GroupTest, TheFrameTakesThePanelsHandleLookAndFollowsIt) {
    TdzDesignGroup* G = GroupAC();
    Panel->SetGroupGrabHandleSize(12);
    Panel->SetGroupGrabBrushColor(vcl::clRed);
    MouseClick(Panel, 30, 30);
    ASSERT_NE(G->Frame(), nullptr);
    auto ExpectLook = [&](int ASize, vcl::TColor AColor, bool ALayer) {
        TdzGroupFrame* F = G->Frame();
        ASSERT_NE(F, nullptr);
        EXPECT_EQ(F->DrawnByLayer(), ALayer);
        EXPECT_EQ(F->GrabHandleSize(), ASize);
        EXPECT_EQ(F->GrabBrushColor(), AColor);
        EXPECT_TRUE(ShowsFrameAndHandles(F));
        EXPECT_EQ(GeometryOf(F), (Geometry{20, 20, 260, 40}));
        // The bottom-right handle is centred on the corner (280, 60).
        EXPECT_EQ(F->SelectionLook().HandleRect(4), vcl::TRect(280 - ASize / 2, 60 - ASize / 2, 280 - ASize / 2 + ASize, 60 - ASize / 2 + ASize));
        if (TdzBaseGrabHandle* H = F->GrabHandle(4)) {
            EXPECT_EQ(GeometryOf(H), (Geometry{280 - ASize / 2, 60 - ASize / 2, ASize, ASize}));
            EXPECT_EQ(H->Brush()->Color(), AColor);
        }
    };
    ExpectLook(12, vcl::clRed, GetParam());
    Panel->SetGroupGrabHandleSize(6);
    Panel->SetGroupGrabBrushColor(vcl::clLime);
    ExpectLook(6, vcl::clLime, GetParam());
    Panel->SetGroupGrabHandleSize(0);  // ignored
    EXPECT_EQ(Panel->GroupGrabHandleSize(), 6);
    // The other way of drawing: the frame is made anew, the other way.
    Panel->SetSelectionLayer(!GetParam());
    ExpectLook(6, vcl::clLime, !GetParam());
    // It still scales the group.
    MousePress(Panel, 280, 60);
    MouseMove(Panel, 540, 140);
    MouseRelease(Panel, 540, 140);
    EXPECT_EQ(GeometryOf(Named("C")), (Geometry{420, 20, 120, 120}));
    // A group's frame made later takes the look too.
    ASSERT_TRUE(Panel->UngroupSelectedCtrls());
    MouseClick(Panel, 30, 30);
    EXPECT_TRUE(ShowsFrameAndHandles(Named("A")));
    Named("B")->SetSelected(true);
    TdzDesignGroup* AB = Panel->GroupSelectedCtrls();
    ASSERT_NE(AB, nullptr);
    ASSERT_NE(AB->Frame(), nullptr);
    EXPECT_EQ(AB->Frame()->GrabHandleSize(), 6);
    EXPECT_EQ(AB->Frame()->DrawnByLayer(), !GetParam());
}

// A locked member stays where it is and out of the selection: a click on a free member
// selects the free members as the group, and the frame stands around them.
TEST_P(GroupTest, AGroupWithALockedMemberIsSelectedAndMovedWithoutIt) {
    for (const char* N : {"A", "C", "D"}) Named(N)->SetSelected(true);
    TdzDesignGroup* G = Panel->GroupSelectedCtrls();
    ASSERT_NE(G, nullptr);
    Panel->DeSelectAllCtrls();
    TTestObject* D = Named("D");
    D->SetLocked(true);
    const Geometry DAt = GeometryOf(D);

    // A click on the locked member acts as on free space; a rubber band that touches
    // only it catches nothing.
    MouseClick(Panel, 30, 210);
    EXPECT_EQ(SelectedFlags(), Flags({false, false, false, false}));
    Panel->SetSelectMode(true);
    MouseDrag(Panel, 10, 190, 40, 230);
    EXPECT_EQ(SelectedFlags(), Flags({false, false, false, false}));
    // A band touching a free member selects the free members.
    MouseDrag(Panel, 200, 10, 240, 100);
    EXPECT_EQ(SelectedFlags(), Flags({false, true, true, false}));  // B A C D
    Panel->SetSelectMode(false);
    MouseClick(Panel, 400, 400);

    MouseClick(Panel, 230, 30);  // on C
    EXPECT_TRUE(Named("A")->Selected());
    EXPECT_TRUE(Named("C")->Selected());
    EXPECT_FALSE(D->Selected());
    EXPECT_FALSE(D->Mousethrough());
    EXPECT_TRUE(G->AllSelected());
    EXPECT_TRUE(G->SelectedAsGroup());
    ASSERT_NE(G->Frame(), nullptr);
    EXPECT_TRUE(ShowsFrameAndHandles(G->Frame()));
    EXPECT_EQ(GeometryOf(G->Frame()), (Geometry{20, 20, 260, 40})) << "around the free members";
    EXPECT_EQ(G->BoundsRect(), vcl::TRect(20, 20, 280, 240)) << "the group's bounds hold every member";
    EXPECT_FALSE(ShowsAnything(Named("A")));

    // Dragged, scaled, cascaded and aligned: the locked member stays.
    MouseDrag(Panel, 230, 30, 240, 40);
    EXPECT_EQ(GeometryOf(Named("A")), (Geometry{30, 30, 60, 40}));
    MousePress(Panel, 290, 70);  // the frame's bottom-right handle: twice as wide and high
    MouseMove(Panel, 550, 110);
    MouseRelease(Panel, 550, 110);
    EXPECT_EQ(GeometryOf(Named("C")), (Geometry{430, 30, 120, 80}));
    EXPECT_EQ(GeometryOf(G->Frame()), (Geometry{30, 30, 520, 80}));
    Panel->CascadeSelectedCtrls(10);
    EXPECT_EQ(GeometryOf(Named("A")), (Geometry{0, 0, 120, 80}));
    Named("B")->SetBounds(120, 300, 60, 40);
    MouseClick(Panel, 130, 310, vcl::mbLeft, Ctrl);
    Panel->AlignSelectedCtrls(vcl::alBottom);
    EXPECT_EQ(GeometryOf(Named("C")), (Geometry{400, 260, 120, 80}));
    EXPECT_EQ(GeometryOf(D), DAt);
    EXPECT_TRUE(G->SelectedAsGroup());

    // Unlocked, it is the group's again: the next click selects it too.
    D->SetLocked(false);
    EXPECT_FALSE(G->AllSelected());
    MouseClick(Panel, 400, 420);
    MouseClick(Panel, 10, 270);  // on A
    EXPECT_TRUE(D->Selected());
    ASSERT_NE(G->Frame(), nullptr);
    EXPECT_EQ(GeometryOf(G->Frame()), (Geometry{0, 200, 520, 140}));
    // Locking a member of the selected group leaves the rest selected as the group.
    Named("A")->SetLocked(true);
    EXPECT_FALSE(Named("A")->Selected());
    EXPECT_TRUE(G->SelectedAsGroup());
    EXPECT_EQ(GeometryOf(G->Frame()), (Geometry{20, 200, 500, 140}));
}

INSTANTIATE_TEST_SUITE_P(HandleControlsAndSelectionLayer, GroupTest, ::testing::Bool());

}  // namespace

namespace {

// The arrangements move a group selected as a whole as one object, by its bounds.
class GroupArrangeTest : public PanelTest {
protected:
    void SetUp() override {
        PanelTest::SetUp();
        // The group A (100,100) + B (140,150); C (300,40) and D (20,300) alone.
        AddObject("A", 100, 100, 20, 20);
        AddObject("B", 140, 150, 40, 30);
        AddObject("C", 300, 40, 10, 10);
        AddObject("D", 20, 300, 10, 10);
        Panel->DeSelectAllCtrls();
        Obj(0)->SetSelected(true);
        Obj(1)->SetSelected(true);
        Group = Panel->GroupSelectedCtrls();
        Obj(2)->SetSelected(true);
        Obj(3)->SetSelected(true);
    }
    std::vector<Geometry> All() const {
        std::vector<Geometry> G;
        for (TdzBaseDragResize* C : *Panel->CtrlList()) G.push_back(GeometryOf(C));
        return G;
    }
    TdzDesignGroup* Group = nullptr;
};

TEST_F(GroupArrangeTest, AlignmentCascadeAndSameSizeTakeTheGroupAsOneObject) {
    ASSERT_NE(Group, nullptr);
    ASSERT_TRUE(Group->AllSelected());
    Panel->AlignSelectedCtrls(vcl::alLeft);
    EXPECT_EQ(All(), (std::vector<Geometry>{{20, 100, 20, 20}, {60, 150, 40, 30}, {20, 40, 10, 10}, {20, 300, 10, 10}}));
    Panel->AlignSelectedCtrls(vcl::alBottom);
    EXPECT_EQ(All(), (std::vector<Geometry>{{20, 230, 20, 20}, {60, 280, 40, 30}, {20, 300, 10, 10}, {20, 300, 10, 10}}));
    Panel->CascadeSelectedCtrls(10);
    EXPECT_EQ(All(), (std::vector<Geometry>{{0, 0, 20, 20}, {40, 50, 40, 30}, {10, 10, 10, 10}, {20, 20, 10, 10}}));
    // Same size: the largest is the group (80 x 80); the others grow to it.
    Panel->MakeSelectedCtrlsSameSize(true, true);
    EXPECT_EQ(All(), (std::vector<Geometry>{{0, 0, 20, 20}, {40, 50, 40, 30}, {10, 10, 80, 80}, {20, 20, 80, 80}}));
}

TEST_F(GroupArrangeTest, AGroupMadeSameSizeScalesItsMembers) {
    Obj(2)->SetBounds(300, 40, 160, 40);
    Panel->MakeSelectedCtrlsSameSize(true, false);
    // The group (100,100)-(180,180) becomes 160 wide: twice as wide, its left kept.
    EXPECT_EQ(GeometryOf(Obj(0)), (Geometry{100, 100, 40, 20}));
    EXPECT_EQ(GeometryOf(Obj(1)), (Geometry{180, 150, 80, 30}));
}

TEST_F(GroupArrangeTest, DistributionPlacesTheGroupByItsBounds) {
    // Left to right: D (20..30), the group (100..180), C (300..310): the gaps become equal.
    Panel->DistributeSelectedCtrls(dkHorzSpacing);
    // Gaps: (300 - 30 - 80) / 2 = 95: the group starts at 125.
    EXPECT_EQ(GeometryOf(Obj(0)), (Geometry{125, 100, 20, 20}));
    EXPECT_EQ(GeometryOf(Obj(1)), (Geometry{165, 150, 40, 30}));
}

TEST_F(GroupArrangeTest, ZOrderMovesTheGroupWholeAndDeletionFreesIt) {
    Panel->DeSelectAllCtrls();
    MouseClick(Panel, 105, 105);
    ASSERT_TRUE(Group->SelectedAsGroup());
    Panel->BringToFrontCtrl(-1);
    EXPECT_EQ(ListNames(), (std::vector<std::string>{"C", "D", "A", "B"}));
    Panel->SendToBackCtrl(-1);
    EXPECT_EQ(ListNames(), (std::vector<std::string>{"A", "B", "C", "D"}));
    vcl::TDestructionWatch Watch(Group);
    Panel->DeleteCtrl(-1);
    EXPECT_TRUE(Watch.Destroyed());
    EXPECT_EQ(ListNames(), (std::vector<std::string>{"C", "D"}));
}

}  // namespace

namespace {

// Groups written with the design and read back; designs whose groups are wrong are
// refused whole.
class GroupStreamTest : public PanelTest {
protected:
    void SetUp() override {
        PanelTest::SetUp();
        RegisterDesignClass<TTestObject>("GroupTestObject");
        // (A C) grouped, and that group with D; B alone.
        for (const char* N : {"A", "B", "C", "D"}) AddObject(N, 20 + 60 * int(ListNames().size()), 20, 40, 40);
        Panel->DeSelectAllCtrls();
        Obj(0)->SetSelected(true);
        Obj(2)->SetSelected(true);
        Panel->GroupSelectedCtrls();
        Panel->DeSelectAllCtrls();
        for (const char* N : {"A", "C", "D"}) Named(N)->SetSelected(true);
        Panel->GroupSelectedCtrls();
        Panel->DeSelectAllCtrls();
    }
    TdzBaseDragResize* Named(const std::string& AName) const {
        for (TdzBaseDragResize* C : *Panel->CtrlList())
            if (C->Name() == AName) return C;
        return nullptr;
    }
    std::string Shape() const {
        // Each object's name and the names along its chain of groups' first members.
        std::string S;
        for (TdzBaseDragResize* C : *Panel->CtrlList()) {
            S += C->Name();
            for (TdzDesignGroup* G = C->Group(); G; G = G->Group()) S += "<" + std::to_string(G->Count());
            S += " ";
        }
        return S;
    }
};

TEST_F(GroupStreamTest, GroupsAndTheirNestingSurviveTheText) {
    const std::string Before = Shape();
    EXPECT_EQ(Before, "B A<2<2 C<2<2 D<2 ");
    const std::string Text = DesignToText(Panel);
    EXPECT_NE(Text.find("\"groups\""), std::string::npos) << Text;
    DesignFromText(Panel, Text);
    EXPECT_EQ(Shape(), Before);
    EXPECT_EQ(DesignToText(Panel), Text);
}

TEST_F(GroupStreamTest, APartOfTheDesignKeepsTheGroupsItHoldsWhole) {
    // A and C, without D: their group comes along, the outer one does not.
    MouseClick(Panel, 30, 30);  // on A: selects the outer group
    Named("D")->SetSelected(false);
    const std::string Part = DesignToText(Panel, true);
    DesignFromText(Panel, Part, true);
    const std::vector<TdzBaseDragResize*> Pasted(Panel->CtrlList()->begin() + 4, Panel->CtrlList()->end());
    ASSERT_EQ(Pasted.size(), 2u);
    ASSERT_NE(Pasted[0]->Group(), nullptr);
    EXPECT_EQ(Pasted[0]->Group(), Pasted[1]->Group());
    EXPECT_EQ(Pasted[0]->Group()->Group(), nullptr);
    EXPECT_TRUE(Pasted[0]->Group()->SelectedAsGroup());
}

TEST_F(GroupStreamTest, WrongGroupsRefuseTheWholeDesign) {
    const std::string Objects =
        R"({"format": "dz-designer", "version": 2, "objects": [{"class": "GroupTestObject"}, {"class": "GroupTestObject"}, {"class": "GroupTestObject"}], "groups": )";
    const std::string Before = Shape();
    for (const char* Groups : {R"([{"objects": [0]}])", R"([{"objects": [0, 3]}])", R"([{"objects": [0, 1]}, {"objects": [1, 2]}])",
                               R"([{"objects": [0], "groups": [0]}])", R"([{"objects": [0, 1]}, {"objects": [2], "groups": [0, 0]}])",
                               R"([{"objects": [0, -1]}])", R"([{"objects": [0, 1.5]}])", R"([{"members": [0, 1]}])", R"({})"}) {
        SCOPED_TRACE(Groups);
        EXPECT_THROW(DesignFromText(Panel, Objects + Groups + "}"), EdzDesignError);
        EXPECT_EQ(Shape(), Before);
    }
    DesignFromText(Panel, Objects + R"([{"objects": [2, 0]}, {"objects": [1], "groups": [0]}])" + "}");
    EXPECT_EQ(Shape(), "<2<2 <2 <2<2 ");
}

}  // namespace

namespace {

using GroupHistoryTest = PanelTest;

TEST_F(GroupHistoryTest, GroupingAndUngroupingAreStepsOfTheHistory) {
    for (const char* N : {"A", "B", "C"}) AddObject(N, 20 + 60 * int(ListNames().size()), 20, 40, 40);
    TdzDesignHistory History(nullptr);
    History.SetPanel(Panel);
    Panel->SelectAllCtrls();
    TdzDesignGroup* G = Panel->GroupSelectedCtrls();
    ASSERT_NE(G, nullptr);
    EXPECT_EQ(History.UndoCaption(), "Group");
    vcl::TDestructionWatch Watch(G);
    ASSERT_TRUE(History.Undo());
    EXPECT_TRUE(Watch.Destroyed());
    EXPECT_EQ(Obj(0)->Group(), nullptr);
    ASSERT_TRUE(History.Redo());
    ASSERT_NE(Obj(0)->Group(), nullptr);
    EXPECT_EQ(Obj(0)->Group(), Obj(2)->Group());
    EXPECT_EQ(Obj(0)->Group()->Count(), 3);
    EXPECT_TRUE(Obj(0)->Group()->SelectedAsGroup());

    EXPECT_TRUE(Panel->UngroupSelectedCtrls());
    EXPECT_EQ(History.UndoCaption(), "Ungroup");
    EXPECT_EQ(Obj(1)->Group(), nullptr);
    ASSERT_TRUE(History.Undo());
    ASSERT_NE(Obj(1)->Group(), nullptr);
    EXPECT_EQ(Obj(1)->Group()->Count(), 3);

    // A member the host frees leaves the steps: undo and redo go on without it.
    vcl::Free(Obj(1));
    ASSERT_TRUE(History.Undo());  // the grouping again
    EXPECT_EQ(Obj(0)->Group(), nullptr);
    ASSERT_TRUE(History.Redo());
    ASSERT_NE(Obj(0)->Group(), nullptr);
    EXPECT_EQ(Obj(0)->Group()->Count(), 2);
    History.SetPanel(nullptr);
}

}  // namespace
