// How a panel's drags end when no ordinary release ends them, and what the panel does
// when its owner changes or a host handler frees it: through real Qt events.
#include <gtest/gtest.h>

#include "PanelFixture.h"
#include "vcl/ExtCtrls.h"
#include "winapi/WinApi.h"

using namespace paneltest;
using dztest::MouseMove;
using dztest::MousePress;
using dztest::MouseRelease;

namespace {

const vcl::TShiftState Ctrl{vcl::ssCtrl};

class PanelDragEndTest : public PanelTest {
protected:
    void SetUp() override {
        PanelTest::SetUp();
        winapi::GetClipCursor(&FreeCursor);
        A = AddObject("A", 20, 20, 60, 40);
        B = AddObject("B", 120, 20, 60, 40);
        Panel->DeSelectAllCtrls();
    }
    bool PointerFree() const {
        vcl::TRect Clip;
        winapi::GetClipCursor(&Clip);
        return Clip == FreeCursor;
    }
    // The frames (plain shapes) the panel holds besides the objects' companions.
    int FramesOnPanel() const {
        int N = 0;
        for (int I = 0; I < Panel->ControlCount(); ++I)
            if (typeid(*Panel->Controls(I)) == typeid(vcl::TShape)) ++N;
        return N;
    }
    // A rubber-band drag with the frame shown, or a group move of A and B; no release.
    void StartDrag(bool AGroupMove) {
        if (AGroupMove) {
            Panel->SelectAllCtrls();
            MousePress(Panel, 40, 40);
            MouseMove(Panel, 50, 50);
        } else {
            MousePress(Panel, 300, 200, vcl::mbLeft, Ctrl);
            MouseMove(Panel, 350, 260, Ctrl);
            ASSERT_NE(Panel->RubberShape(), nullptr);
        }
        ASSERT_TRUE(Panel->DragFlag());
        ASSERT_FALSE(PointerFree());
    }

    vcl::TRect FreeCursor;
    TTestObject* A = nullptr;
    TTestObject* B = nullptr;
};

// The tests whose meaning does not depend on where the zoom puts the objects run in
// both zoom modes: objects placed at the zoom, and the view transform (SetViewZoom).
class PanelDragEndBothModes : public PanelDragEndTest, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        PanelDragEndTest::SetUp();
        Panel->SetViewZoom(GetParam());
    }
};

TEST_P(PanelDragEndBothModes, HidingOrFreeingThePanelEndsItsDrag) {
    for (bool GroupMove : {false, true}) {
        for (bool FreeIt : {false, true}) {
            SCOPED_TRACE(std::string(GroupMove ? "group move" : "rectangle") + (FreeIt ? ", freed" : ", hidden"));
            if (!Panel) {
                Panel = new TTestPanel(Form);
                Panel->SetParent(Form);
                Panel->SetBounds(0, 0, 640, 480);
                A = AddObject("A", 20, 20, 60, 40);
                B = AddObject("B", 120, 20, 60, 40);
                Panel->DeSelectAllCtrls();
            }
            Panel->SetVisible(true);
            StartDrag(GroupMove);
            if (FreeIt) {
                vcl::Free(Panel);
                Panel = nullptr;
            } else {
                Panel->SetVisible(false);
                EXPECT_FALSE(Panel->DragFlag());
                EXPECT_EQ(Panel->RubberShape(), nullptr);
                EXPECT_EQ(FramesOnPanel(), 0);
            }
            EXPECT_TRUE(PointerFree()) << "cursor confinement released";
            EXPECT_EQ(vcl::GetCaptureControl(), nullptr);
            EXPECT_EQ(vcl::Screen->Cursor(), vcl::crDefault);
            MouseRelease(Form, 10, 10);
            dztest::ResetInput();
        }
    }
}

TEST_P(PanelDragEndBothModes, APressDuringARectangleDragRemovesTheFrameWhateverItStarts) {
    // Each second press comes without the first one's release (a lost release, or the
    // second half of a double click); A and B let the mouse through.
    struct Case {
        const char* Name;
        int X, Y;
        vcl::TShiftState Shift;
        bool DragAfter;
    };
    for (const Case& C : {Case{"on a mouse-through object", 40, 40, {}, true},
                          Case{"on free space with Ctrl", 400, 300, Ctrl, true},
                          Case{"on free space", 400, 300, {}, false}}) {
        SCOPED_TRACE(C.Name);
        Panel->SelectAllCtrls();
        MousePress(Panel, 300, 200, vcl::mbLeft, Ctrl);
        MouseMove(Panel, 350, 260, Ctrl);
        ASSERT_EQ(FramesOnPanel(), 1);
        MousePress(Panel, C.X, C.Y, vcl::mbLeft, C.Shift);
        EXPECT_EQ(FramesOnPanel(), 0) << "the old frame goes with the new press";
        EXPECT_EQ(Panel->DragFlag(), C.DragAfter);
        EXPECT_EQ(PointerFree(), !C.DragAfter);
        MouseRelease(Panel, C.X, C.Y, vcl::mbLeft, C.Shift);
        EXPECT_FALSE(Panel->DragFlag());
        EXPECT_EQ(Panel->RubberShape(), nullptr);
        EXPECT_EQ(FramesOnPanel(), 0);
        EXPECT_TRUE(PointerFree());
        EXPECT_EQ(vcl::Screen->Cursor(), vcl::crDefault);
        dztest::ResetInput();
    }
}

TEST_P(PanelDragEndBothModes, AGroupMoveReleasedWithAFrameLeftOverRemovesIt) {
    // A frame left from a rectangle drag whose release never came, then a group move.
    Panel->SelectAllCtrls();
    MousePress(Panel, 300, 200, vcl::mbLeft, Ctrl);
    MouseMove(Panel, 350, 260, Ctrl);
    MousePress(Panel, 40, 40);
    MouseMove(Panel, 45, 48);
    MouseRelease(Panel, 45, 48);
    EXPECT_EQ(FramesOnPanel(), 0);
    EXPECT_EQ(Panel->RubberShape(), nullptr);
    EXPECT_EQ(A->Left(), 25);
    EXPECT_EQ(B->Top(), 28);
}

TEST_P(PanelDragEndBothModes, EscapeDuringAnObjectsDragEndsThatDrag) {
    // Also when the object has moved to another parent during its drag.
    auto* Other = new vcl::TPanel(Form);
    Other->SetParent(Form);
    Other->SetBounds(0, 0, 640, 480);
    Other->SendToBack();
    for (bool Moved : {false, true}) {
        SCOPED_TRACE(Moved ? "moved to another parent" : "on the panel");
        A->SetBounds(20, 20, 60, 40);
        // A plain press on A moves it and makes the panel the focused control.
        MousePress(Panel, 40, 40);
        MouseMove(Panel, 50, 45);
        ASSERT_EQ(A->Left(), 30);
        if (Moved) A->SetParent(Other);
        dztest::KeyPress(Panel, vcl::VK_ESCAPE);
        EXPECT_TRUE(PointerFree());
        EXPECT_EQ(vcl::GetCaptureControl(), nullptr);
        // Without a button, a pointer hovering over A leaves it where it is.
        dztest::ResetInput();
        vcl::TWinControl* Under = Moved ? static_cast<vcl::TWinControl*>(Other) : Panel;
        MouseMove(Under, 60, 50);
        MouseMove(Under, 70, 55);
        EXPECT_EQ(A->Left(), 30);
        EXPECT_EQ(A->Top(), 25);
    }
}

TEST_P(PanelDragEndBothModes, EscapeAfterACtrlPressShowsTheFrameTheReleaseWouldHaveShown) {
    Panel->SetFocus();
    MousePress(Panel, 40, 40, vcl::mbLeft, Ctrl);
    ASSERT_TRUE(A->Selected());
    dztest::KeyPress(Panel, vcl::VK_ESCAPE);
    EXPECT_TRUE(A->RubberBand()->Visible());
    EXPECT_TRUE(A->GrabHandle(0)->Visible());
}

TEST_P(PanelDragEndBothModes, AnOwnershipMoveKeepsTheObjectInTheList) {
    TTestObject* Owned = NewObject("Owned", 220, 20, 60, 40, Panel);
    vcl::Application->ProcessMessages();
    ASSERT_EQ(Panel->CtrlList()->IndexOf(Owned), 2);
    Form->InsertComponent(Owned);  // the panel hands it over to the form
    ASSERT_EQ(Owned->Owner(), Form);
    EXPECT_EQ(Panel->CtrlList()->IndexOf(Owned), 2);
    Panel->DeSelectAllCtrls();
    EXPECT_FALSE(Owned->Selected());
    Panel->SelectAllCtrls();
    EXPECT_EQ(Panel->CtrlList()->SelCount(), 3);
    Owned->InsertComponent(nullptr);
    Form->RemoveComponent(Owned);  // and without an owner at all
    EXPECT_EQ(Panel->CtrlList()->IndexOf(Owned), 2);
    // Destruction still takes it out.
    vcl::Free(Owned);
    EXPECT_EQ(Panel->CtrlList()->Count(), 2);
    EXPECT_EQ(FreedLog().size(), 1u);
}

// A host handler that frees the panel: the panel's own handling stops there.
TEST_P(PanelDragEndBothModes, APanelFreedByItsOwnHandlerIsNotTouchedAgain) {
    enum Where { Down, Move, Up, Key };
    for (Where W : {Down, Move, Up, Key}) {
        SCOPED_TRACE(int(W));
        if (!Panel) {
            Panel = new TTestPanel(Form);
            Panel->SetParent(Form);
            Panel->SetBounds(0, 0, 640, 480);
            AddObject("A", 20, 20, 60, 40);
        }
        auto FreeIt = [this] {
            vcl::Free(Panel);
            Panel = nullptr;
        };
        switch (W) {
            case Down: Panel->OnMouseDown = [&](vcl::TObject*, vcl::TMouseButton, vcl::TShiftState, int, int) { FreeIt(); }; break;
            case Move: Panel->OnMouseMove = [&](vcl::TObject*, vcl::TShiftState, int, int) { FreeIt(); }; break;
            case Up: Panel->OnMouseUp = [&](vcl::TObject*, vcl::TMouseButton, vcl::TShiftState, int, int) { FreeIt(); }; break;
            case Key: Panel->OnKeyDown = [&](vcl::TObject*, vcl::WORD&, vcl::TShiftState) { FreeIt(); }; break;
        }
        vcl::TWinControl* Target = Panel;
        if (W == Key) {
            dztest::KeyDown(Target, vcl::VK_LEFT);
        } else {
            MousePress(Target, 300, 200, vcl::mbLeft, Ctrl);
            if (Panel) MouseMove(Target, 320, 220, Ctrl);
            if (Panel) MouseRelease(Target, 320, 220, vcl::mbLeft, Ctrl);
        }
        EXPECT_EQ(Panel, nullptr);
        EXPECT_TRUE(PointerFree());
        dztest::ResetInput();
    }
}

INSTANTIATE_TEST_SUITE_P(BothModes, PanelDragEndBothModes, ::testing::Values(false, true), ZoomModeName);

}  // namespace
