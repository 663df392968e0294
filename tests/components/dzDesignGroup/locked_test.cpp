// Locked objects: the user's clicks, rubber bands and keys pass them by; the host
// still places them.
#include <gtest/gtest.h>

#include "components/dzContainerPanel/PanelFixture.h"
#include "components/dzDesignHistory.h"
#include "components/dzDesignStream.h"
#include "winapi/WinApi.h"

using namespace paneltest;
using dztest::KeyPress;
using dztest::MouseDrag;
using dztest::MousePress;
using dztest::MouseRelease;

namespace {

using Flags = std::vector<bool>;

// Checks that a locked object stays out of selection, mouse drags, keys and arrangements, while
// direct calls from the host still move it. Setup builds A, B and C, which are Obj(0) to Obj(2)
// and the order of the flags, then locks A with nothing selected. The tests send mouse and key
// input to the panel or call it directly, then compare selection flags and geometry. The cursor's
// clip rectangle is shared beyond the panel, so it is read before a test and lifted after it.
class LockedTest : public PanelTest {
protected:
    void SetUp() override {
        PanelTest::SetUp();
        // A: a locked background under B; C stands apart.
        AddObject("A", 20, 20, 300, 200);
        AddObject("B", 60, 60, 40, 40);
        AddObject("C", 400, 300, 40, 40);
        Panel->DeSelectAllCtrls();
        Obj(0)->SetLocked(true);
        // Read before any press, so that a test can tell whether a drag that was cut short gave
        // the cursor back.
        winapi::GetClipCursor(&FreeCursor);
    }
    void TearDown() override {
        // A test that stops with the button down would otherwise leave the cursor confined for the
        // tests after it.
        winapi::ClipCursor(nullptr);
        vcl::Screen->SetCursor(vcl::crDefault);
        PanelTest::TearDown();
    }
    vcl::TRect FreeCursor;
};

TEST_F(LockedTest, NoSelectionReachesALockedObject) {
    EXPECT_FALSE(TdzBaseDragResize(nullptr).Locked());
    Panel->SelectAllCtrls();
    EXPECT_EQ(SelectedFlags(), Flags({false, true, true}));
    EXPECT_FALSE(Obj(0)->Mousethrough());
    // Selecting it directly, or through the list's item index below, is ignored without an error.
    Obj(0)->SetSelected(true);
    EXPECT_FALSE(Obj(0)->Selected());
    Panel->CtrlList()->SetItemIndex(0);
    EXPECT_FALSE(Obj(0)->Selected());
}

TEST_F(LockedTest, APressOnItActsAsOnFreeSpace) {
    Obj(2)->SetSelected(true);
    const Geometry Before = GeometryOf(Obj(0));
    // A plain press deselects everything; a drag over it moves nothing.
    MouseDrag(Panel, 250, 150, 280, 180);
    EXPECT_EQ(SelectedFlags(), Flags({false, false, false}));
    EXPECT_EQ(GeometryOf(Obj(0)), Before);
    // A rubber band starts on it and catches what it touches, the locked object not.
    Panel->SetSelectMode(true);
    // The band spans (50,50) to (250,150): B at (60,60)-(100,100) lies inside it, C at (400,300)
    // does not.
    MouseDrag(Panel, 250, 150, 50, 50);
    EXPECT_EQ(SelectedFlags(), Flags({false, true, false}));
    EXPECT_EQ(GeometryOf(Obj(0)), Before);
    EXPECT_FALSE(Panel->DragFlag());
}

TEST_F(LockedTest, KeysAlignmentAndCascadePassItBy) {
    Obj(1)->SetSelected(true);
    const Geometry Before = GeometryOf(Obj(0));
    KeyPress(Panel, vcl::VK_RIGHT);
    KeyPress(Panel, vcl::VK_DOWN, vcl::TShiftState{vcl::ssShift});
    Panel->AlignSelectedCtrls(vcl::alLeft);
    Panel->CascadeSelectedCtrls(10);
    EXPECT_EQ(GeometryOf(Obj(0)), Before);
    // The height of 41 comes from Shift+Down, which grows B by one; the arrangements then leave it
    // at (0,0).
    EXPECT_EQ(GeometryOf(Obj(1)), (Geometry{0, 0, 40, 41}));
}

TEST_F(LockedTest, LockingDeselectsAndTheHostStillMovesIt) {
    Obj(0)->SetLocked(false);
    Panel->SelectAllCtrls();
    Obj(1)->SetLocked(true);
    EXPECT_EQ(SelectedFlags(), Flags({true, false, true}));
    EXPECT_FALSE(Obj(1)->Mousethrough());
    EXPECT_FALSE(Obj(1)->RubberBandShown());
    // The lock holds back the user's input only, so bounds set in code apply in full.
    Obj(1)->SetBounds(5, 6, 7, 8);
    EXPECT_EQ(GeometryOf(Obj(1)), (Geometry{5, 6, 7, 8}));
    // Unlocked, it is selectable again.
    Obj(1)->SetLocked(false);
    Obj(1)->SetSelected(true);
    EXPECT_TRUE(Obj(1)->Selected());
}

TEST_F(LockedTest, LockingDuringItsDragEndsTheDrag) {
    Obj(2)->SetSelected(true);
    MousePress(Panel, 410, 310);
    dztest::MouseMove(Panel, 420, 320);
    // The first move took C by 10 pixels, from (400,300) to (410,310). Locking keeps it there: it
    // neither goes back to its start nor follows the next move to (430,330).
    Obj(2)->SetLocked(true);
    dztest::MouseMove(Panel, 430, 330);
    MouseRelease(Panel, 430, 330);
    EXPECT_EQ(GeometryOf(Obj(2)), (Geometry{410, 310, 40, 40}));
    EXPECT_FALSE(Obj(2)->Selected());
    vcl::TRect Clip;
    winapi::GetClipCursor(&Clip);
    EXPECT_EQ(Clip, FreeCursor) << "cursor confinement released";
}

TEST_F(LockedTest, LockingIsAStepOfTheHistoryAndTheLockIsFiled) {
    RegisterDesignClass<TTestObject>("LockTestObject");
    TdzDesignHistory History(nullptr);
    History.SetPanel(Panel);
    Obj(1)->SetSelected(true);
    Obj(1)->SetLocked(true);
    EXPECT_EQ(History.UndoCaption(), "Lock");
    ASSERT_TRUE(History.Undo());
    EXPECT_FALSE(Obj(1)->Locked());
    // Locking had deselected B, so undoing the step has to bring back its selection as well as its
    // unlocked state.
    EXPECT_TRUE(Obj(1)->Selected());
    ASSERT_TRUE(History.Redo());
    EXPECT_TRUE(Obj(1)->Locked());
    EXPECT_FALSE(Obj(1)->Selected());
    History.SetPanel(nullptr);

    // Written and read back: the locked objects stay locked.
    const std::string Text = DesignToText(Panel);
    EXPECT_NE(Text.find("\"Locked\": true"), std::string::npos) << Text;
    DesignFromText(Panel, Text);
    vcl::Application->ProcessMessages();
    // Three objects, not six: the design read back replaces the one on the panel. A was locked in
    // the setup and B by the redo, so both come back locked.
    ASSERT_EQ(Panel->CtrlList()->Count(), 3);
    EXPECT_TRUE(Obj(0)->Locked());
    EXPECT_TRUE(Obj(1)->Locked());
    EXPECT_FALSE(Obj(2)->Locked());
}

}  // namespace
