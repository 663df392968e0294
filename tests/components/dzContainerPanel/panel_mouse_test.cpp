// The panel's own mouse and keyboard handling, driven by real Qt events on its
// native widget: rectangle selection, group moves, snapping, Escape and arrow keys.
#include <algorithm>

#include <gtest/gtest.h>

#include "PanelFixture.h"
#include "vcl/ExtCtrls.h"
#include "vcl/Menus.h"
#include "winapi/WinApi.h"

using namespace paneltest;
using dztest::KeyPress;
using dztest::MouseMove;
using dztest::MousePress;
using dztest::MouseRelease;

namespace {

using Flags = std::vector<bool>;
const vcl::TShiftState Ctrl{vcl::ssCtrl};
const vcl::TShiftState Shift{vcl::ssShift};

// Tests that use this fixture directly, rather than PanelMouseBothModes, expect numbers that
// belong to one zoom mode, or they switch the view zoom on themselves.
class PanelMouseTest : public PanelTest {
protected:
    // The cursor's clip rectangle is read before the test sends an event, so later checks compare
    // with what was in force at the start and not with a fixed screen size.
    void SetUp() override {
        PanelTest::SetUp();
        winapi::GetClipCursor(&FreeCursor);
    }
    // Checks everything a drag changes: the flag, the frame, the cursor confinement, the mouse
    // capture and the cursor shape. It has to hold after Escape as well as after a button release,
    // and EXPECT is used throughout so that one leftover does not hide the others.
    void ExpectDragEnded() {
        EXPECT_FALSE(Panel->DragFlag());
        EXPECT_EQ(Panel->RubberShape(), nullptr);
        vcl::TRect Clip;
        winapi::GetClipCursor(&Clip);
        EXPECT_EQ(Clip, FreeCursor) << "cursor confinement released";
        EXPECT_EQ(vcl::GetCaptureControl(), nullptr);
        EXPECT_EQ(vcl::Screen->Cursor(), vcl::crDefault);
    }
    // Sends two moves, to the midpoint and then to the end, so the frame is resized at least once
    // before the release. Pass an empty shift state when SelectMode, and not Ctrl, is to start the
    // rectangle.
    void RectangleDrag(int X1, int Y1, int X2, int Y2, vcl::TShiftState AShift = Ctrl) {
        MousePress(Panel, X1, Y1, vcl::mbLeft, AShift);
        MouseMove(Panel, (X1 + X2) / 2, (Y1 + Y2) / 2, AShift);
        MouseMove(Panel, X2, Y2, AShift);
        MouseRelease(Panel, X2, Y2, vcl::mbLeft, AShift);
    }
    vcl::TRect FreeCursor;
};

// The tests whose meaning does not depend on where the zoom puts the objects run in
// both zoom modes: objects placed at the zoom, and the view transform (SetViewZoom).
class PanelMouseBothModes : public PanelMouseTest, public ::testing::WithParamInterface<bool> {
protected:
    // The mode is set before the test body adds objects, so they are placed under the mode being
    // tested.
    void SetUp() override {
        PanelMouseTest::SetUp();
        Panel->SetViewZoom(GetParam());
    }
};

// AddThree puts A, B and C at left 20, 120 and 220, each 60 x 40 with top 20, so (400, 300) lies
// clear of all of them. SelectAllCtrls also makes the objects mouse-through, which is why both
// sets of flags must be cleared by the press.
TEST_P(PanelMouseBothModes, PlainPressOnFreeAreaDeselectsAllWithoutADrag) {
    AddThree();
    Panel->SelectAllCtrls();
    MousePress(Panel, 400, 300);
    EXPECT_EQ(SelectedFlags(), Flags({false, false, false}));
    EXPECT_EQ(MousethroughFlags(), Flags({false, false, false}));
    EXPECT_FALSE(Panel->DragFlag());
    vcl::TRect Clip;
    winapi::GetClipCursor(&Clip);
    EXPECT_EQ(Clip, FreeCursor);
    // The press still moves the focus to the panel, although it starts no drag.
    EXPECT_EQ(Form->ActiveControl(), Panel);
    MouseRelease(Panel, 400, 300);
}

// A press without a move must leave B selected. This differs from a rectangle that was dragged out
// with zero width or height, which does clear the selection.
TEST_P(PanelMouseBothModes, PressAndReleaseWithoutMovingChangesNothing) {
    AddThree();
    Obj(1)->SetSelected(true);
    // The second pass relies on the first having left B selected, since the selection is not set
    // again.
    for (bool UseSelectMode : {false, true}) {
        SCOPED_TRACE(UseSelectMode ? "SelectMode" : "Ctrl");
        Panel->SetSelectMode(UseSelectMode);
        const vcl::TShiftState S = UseSelectMode ? vcl::TShiftState{} : Ctrl;
        MousePress(Panel, 400, 300, vcl::mbLeft, S);
        EXPECT_TRUE(Panel->DragFlag());
        vcl::TRect Clip;
        winapi::GetClipCursor(&Clip);
        vcl::TRect Window;
        winapi::GetWindowRect(Panel->Handle(), &Window);
        EXPECT_EQ(Clip, Window) << "confined to the panel during the drag";
        MouseRelease(Panel, 400, 300, vcl::mbLeft, S);
        EXPECT_EQ(SelectedFlags(), Flags({false, true, false}));
        ExpectDragEnded();
    }
}

TEST_P(PanelMouseBothModes, RectangleSelectionReplacesTheSelection) {
    AddThree();
    Obj(0)->SetSelected(true);
    Obj(0)->SetMousethrough(true);
    // The rectangle spans 100 to 300, which catches B (120 to 180) and C (220 to 280) but not A,
    // whose right edge is 80. A must lose both flags set above, because the result replaces the
    // old state and does not add to it.
    RectangleDrag(100, 5, 300, 100);
    EXPECT_EQ(SelectedFlags(), Flags({false, true, true}));
    EXPECT_EQ(MousethroughFlags(), Flags({false, true, true})) << "two or more caught are mouse-through";
    ExpectDragEnded();
}

TEST_P(PanelMouseBothModes, SelectModeStartsARectangleWithoutCtrl) {
    AddThree();
    Panel->SetSelectMode(true);
    // 10 to 190 covers A and B and stops short of C at 220. The empty shift state shows that
    // SelectMode alone starts the rectangle.
    RectangleDrag(10, 5, 190, 100, {});
    EXPECT_EQ(SelectedFlags(), Flags({true, true, false}));
}

// Only C lies between 200 and 300. With a single object caught its flag is left as it was, so both
// values are tried; from two objects on the flag is forced to true.
TEST_P(PanelMouseBothModes, OneCaughtObjectKeepsItsMousethroughFlag) {
    AddThree();
    for (bool Flag : {true, false}) {
        SCOPED_TRACE(Flag);
        Obj(2)->SetMousethrough(Flag);
        RectangleDrag(200, 5, 300, 100);
        EXPECT_EQ(SelectedFlags(), Flags({false, false, true}));
        EXPECT_EQ(Obj(2)->Mousethrough(), Flag);
    }
}

// Catching an object takes a real overlap. A spans 20 to 80 across and 20 to 60 down, so a
// rectangle ending at x = 20, or one dragged back to the corner (80, 60), shares only a border
// with it.
TEST_P(PanelMouseBothModes, EdgeTouchingAndZeroWidthRectanglesSelectNothing) {
    AddThree();
    struct Case { const char* Name; int X1, Y1, X2, Y2; };
    for (Case C : {Case{"touches A's left edge", 5, 5, 20, 100}, Case{"touches A's bottom-right corner", 110, 90, 80, 60},
                   Case{"zero width through B", 150, 5, 150, 100}, Case{"zero height through C", 200, 40, 300, 40}}) {
        SCOPED_TRACE(C.Name);
        // Everything is selected before each case, so an empty result proves that the rectangle
        // cleared the selection and not that nothing was selected to begin with.
        Panel->SelectAllCtrls();
        RectangleDrag(C.X1, C.Y1, C.X2, C.Y2);
        EXPECT_EQ(SelectedFlags(), Flags({false, false, false}));
        EXPECT_EQ(MousethroughFlags(), Flags({false, false, false}));
    }
}

TEST_P(PanelMouseBothModes, FrameIsNormalisedFromThePressPoint) {
    AddThree();
    MousePress(Panel, 300, 250, vcl::mbLeft, Ctrl);
    // Dragging up and left of the press at (300, 250) gives left 250 and top 170, the smaller
    // coordinates, with size 300 - 250 = 50 by 250 - 170 = 80.
    MouseMove(Panel, 250, 170, Ctrl);
    vcl::TShape* Frame = Panel->RubberShape();
    // The checks below dereference the frame, so the test has to stop here if there is none.
    ASSERT_NE(Frame, nullptr);
    EXPECT_EQ(GeometryOf(Frame), (Geometry{250, 170, 50, 80}));
    EXPECT_EQ(Frame->Parent(), Panel);
    EXPECT_EQ(Frame->Owner(), Panel);
    EXPECT_EQ(Frame->Pen()->Width(), 2);
    EXPECT_EQ(Frame->Pen()->Style(), vcl::psDot);
    EXPECT_EQ(Frame->Brush()->Style(), vcl::bsClear);
    // Crossing to the other side of the press point resizes the same frame object, which is why
    // the pointer fetched earlier is still used. It must not be used after the release, which ends
    // the frame.
    MouseMove(Panel, 320, 260, Ctrl);
    EXPECT_EQ(GeometryOf(Frame), (Geometry{300, 250, 20, 10})) << "the press point stays the fixed corner";
    MouseRelease(Panel, 320, 260, vcl::mbLeft, Ctrl);
    ExpectDragEnded();
}

TEST_F(PanelMouseTest, GroupMoveSnapsToTheZoomGrid) {
    for (int Zoom : {50, 100, 200}) {
        SCOPED_TRACE(Zoom);
        Panel->DeleteAllCtrls();
        AddThree();
        Panel->SetZoomValue(Zoom);
        Obj(0)->SetSelected(true);
        Obj(1)->SetSelected(true);
        // Mouse-through objects let the press inside A reach the panel, which then moves the
        // group. Without this the press would go to A itself.
        Obj(0)->SetMousethrough(true);
        Obj(1)->SetMousethrough(true);
        // The bounds are read back after SetZoomValue because in this mode the zoom rescales the
        // objects themselves.
        const Geometry A0 = GeometryOf(Obj(0)), B0 = GeometryOf(Obj(1)), C0 = GeometryOf(Obj(2));
        const int X = A0.L + A0.W / 2, Y = A0.T + A0.H / 2;  // inside A, clear of its handles
        MousePress(Panel, X, Y);
        EXPECT_EQ(vcl::Screen->Cursor(), vcl::crSizeAll);
        vcl::TRect Clip, Window;
        winapi::GetClipCursor(&Clip);
        winapi::GetWindowRect(Panel->Handle(), &Window);
        EXPECT_EQ(Clip, Window) << "confined to the panel during the group move";
        MouseMove(Panel, X + 4, Y + 2);
        MouseMove(Panel, X + 7, Y + 5);
        // The moves add up as 4 and then 3, giving 7. Adding the whole distance from the press
        // each time would give 4 + 7 = 11.
        EXPECT_EQ(Obj(0)->Left(), A0.L + 7) << "each move applies the distance since the previous one";
        MouseRelease(Panel, X + 7, Y + 5);
        // At 50 the division gives 0, and max raises it to 1 so that the snapping below never
        // divides by zero. At 200 the step is 2, and a left of 47 snaps down to 46.
        const int S = std::max(1, Zoom / 100);  // below 100 % positions stay where they are
        EXPECT_EQ(GeometryOf(Obj(0)), (Geometry{(A0.L + 7) / S * S, (A0.T + 5) / S * S, A0.W, A0.H}));
        EXPECT_EQ(GeometryOf(Obj(1)), (Geometry{(B0.L + 7) / S * S, (B0.T + 5) / S * S, B0.W, B0.H}));
        EXPECT_EQ(GeometryOf(Obj(2)), C0);
        ExpectDragEnded();
    }
}

// The same group move with the view zoom: the objects keep their 100 % bounds, the
// pointer's screen pixels turn into design units, and the release snaps to the zoom's
// step in design units (at 200 % one screen step of 2 is 1 unit; at 50 % 1 pixel is 2).
TEST_F(PanelMouseTest, GroupMoveWithTheViewZoomMovesByDesignUnitsAndSnapsToTheirStep) {
    // At 200 % A's centre (51, 41) is at screen (102, 82), and 7 x 5 pixels become 3 x 2 units, so
    // 21 turns into 24 and 23. At 50 % the same pixels become 14 x 10 units, giving 35 and 31,
    // which the step of 2 snaps to 34 and 30.
    struct Case {
        int Zoom;
        vcl::TPoint Press;   // A's centre on the screen
        Geometry Moved;      // A after the 7 x 5 pixel move, before the release
        Geometry Released;
    };
    // A and B start at odd places (21, 21) and (121, 21), so that a step of 2 shows.
    const Case Cases[] = {
        {200, {102, 82}, {24, 23, 60, 40}, {24, 23, 60, 40}},
        {100, {51, 41}, {28, 26, 60, 40}, {28, 26, 60, 40}},
        {50, {25, 20}, {35, 31, 60, 40}, {34, 30, 60, 40}},
    };
    Panel->SetViewZoom(true);
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Zoom);
        // The zoom goes back to 100 before the objects are rebuilt, so the zoom left by the
        // previous case has no part in placing them.
        Panel->SetZoomValue(100);
        Panel->DeleteAllCtrls();
        AddThree();
        Obj(0)->SetBounds(21, 21, 60, 40);
        Obj(1)->SetBounds(121, 21, 60, 40);
        Panel->SetZoomValue(C.Zoom);
        Obj(0)->SetSelected(true);
        Obj(1)->SetSelected(true);
        Obj(0)->SetMousethrough(true);
        Obj(1)->SetMousethrough(true);
        MousePress(Panel, C.Press.X, C.Press.Y);
        EXPECT_EQ(vcl::Screen->Cursor(), vcl::crSizeAll);
        vcl::TRect Clip, Window;
        winapi::GetClipCursor(&Clip);
        winapi::GetWindowRect(Panel->Handle(), &Window);
        EXPECT_EQ(Clip, Window) << "confined to the panel's screen area during the group move";
        MouseMove(Panel, C.Press.X + 4, C.Press.Y + 2);
        MouseMove(Panel, C.Press.X + 7, C.Press.Y + 5);
        EXPECT_EQ(GeometryOf(Obj(0)), C.Moved);
        MouseRelease(Panel, C.Press.X + 7, C.Press.Y + 5);
        EXPECT_EQ(GeometryOf(Obj(0)), C.Released);
        // B starts 100 units right of A, and both get the same offset and snapping. At 50 % B goes
        // from 121 to 135 and then 134, against 34 for A.
        EXPECT_EQ(Obj(1)->Left() - Obj(0)->Left(), 100) << "the group moves as one";
        EXPECT_EQ(GeometryOf(Obj(2)), (Geometry{220, 20, 60, 40}));
        ExpectDragEnded();
    }
}

// A is mouse-through but not selected, so the panel receives the press and has to sort it out: it
// selects A alone, ends mouse-through for all three, and moves A by 10 x 5 while B stays put.
TEST_P(PanelMouseBothModes, PressInAnUnselectedObjectWhileSomeAreMousethroughMovesItAlone) {
    AddThree();
    Panel->SelectAllCtrls();
    Panel->CtrlList()->SetItemIndex(1);  // B alone selected; all still mouse-through
    MousePress(Panel, 50, 40);           // in A
    EXPECT_EQ(SelectedFlags(), Flags({true, false, false}));
    EXPECT_EQ(MousethroughFlags(), Flags({false, false, false}));
    EXPECT_TRUE(Panel->PtInAnyCtrlRect());
    MouseMove(Panel, 60, 45);
    MouseRelease(Panel, 60, 45);
    EXPECT_EQ(GeometryOf(Obj(0)), (Geometry{30, 25, 60, 40}));
    EXPECT_EQ(GeometryOf(Obj(1)), (Geometry{120, 20, 60, 40}));
}

// The release of either button completes the rectangle, so B and C are already selected before the
// left button comes up.
TEST_P(PanelMouseBothModes, RightButtonReleaseEndsALeftDrag) {
    AddThree();
    MousePress(Panel, 100, 5, vcl::mbLeft, Ctrl);
    MouseMove(Panel, 300, 100, Ctrl);
    MouseRelease(Panel, 300, 100, vcl::mbRight, Ctrl);
    EXPECT_EQ(SelectedFlags(), Flags({false, true, true}));
    ExpectDragEnded();
    MouseRelease(Panel, 300, 100, vcl::mbLeft, Ctrl);
}

TEST_P(PanelMouseBothModes, RightClickShowsTheMenuOnlyOverAGroupAndLeavesTheSelection) {
    // The form is the menu's owner and frees it, so the test does not delete it.
    auto* Menu = new vcl::TPopupMenu(Form);
    Panel->SetPopupMenu(Menu);
    AddThree();
    Panel->SelectAllCtrls();  // mouse-through: the clicks reach the panel
    dztest::MouseClick(Panel, 400, 300, vcl::mbRight);
    EXPECT_EQ(Menu->PopupCount(), 0) << "free panel area";
    // With AutoPopup off, a right click does not open the menu by itself, so the one popup counted
    // below comes from the panel's own decision.
    EXPECT_FALSE(Menu->AutoPopup());
    EXPECT_EQ(SelectedFlags(), Flags({true, true, true})) << "a right press deselects nothing";
    dztest::MouseClick(Panel, 50, 40, vcl::mbRight);
    EXPECT_EQ(Menu->PopupCount(), 1);
    // The popup point is in screen coordinates, so the client point of the click is converted
    // before comparing.
    EXPECT_EQ(Menu->LastPopupPoint(), Panel->ClientToScreen({50, 40}));
    EXPECT_FALSE(Panel->DragFlag());
}

// At 200 % A starts at (40, 40) and is moved to (47, 45). A release would snap that to (46, 44),
// so the odd numbers show that Escape keeps the moved position and neither snaps it nor puts it
// back.
TEST_F(PanelMouseTest, EscapeEndsAGroupMoveWithoutSnapping) {
    AddThree();
    Panel->SetZoomValue(200);
    Panel->SelectAllCtrls();
    const Geometry A0 = GeometryOf(Obj(0));
    MousePress(Panel, A0.L + 25, A0.T + 20);
    MouseMove(Panel, A0.L + 32, A0.T + 25);
    KeyPress(Panel, vcl::VK_ESCAPE);
    ExpectDragEnded();
    EXPECT_EQ(GeometryOf(Obj(0)), (Geometry{A0.L + 7, A0.T + 5, A0.W, A0.H}));
    // The button is still down after Escape, so these events check that the rest of the gesture no
    // longer moves the objects.
    MouseMove(Panel, A0.L + 50, A0.T + 50);
    MouseRelease(Panel, A0.L + 50, A0.T + 50);
    EXPECT_EQ(GeometryOf(Obj(0)), (Geometry{A0.L + 7, A0.T + 5, A0.W, A0.H})) << "the drag is over";
}

TEST_P(PanelMouseBothModes, EscapeEndsARectangleSelectionLeavingTheSelection) {
    AddThree();
    Obj(0)->SetSelected(true);
    MousePress(Panel, 100, 5, vcl::mbLeft, Ctrl);
    MouseMove(Panel, 300, 100, Ctrl);
    ASSERT_NE(Panel->RubberShape(), nullptr);
    // Counted while the frame exists. The frame is a child of the panel, so freeing it must lower
    // the count by exactly one.
    const int Controls = Panel->ControlCount();
    KeyPress(Panel, vcl::VK_ESCAPE);
    ExpectDragEnded();
    EXPECT_EQ(Panel->ControlCount(), Controls - 1) << "the frame is freed";
    // The rectangle would have caught B and C. The late release must not apply it, so A stays
    // selected.
    MouseRelease(Panel, 300, 100, vcl::mbLeft, Ctrl);
    EXPECT_EQ(SelectedFlags(), Flags({true, false, false}));
}

TEST_P(PanelMouseBothModes, ArrowKeysWithoutObjectsOrSelectionChangeNothing) {
    // This round runs on an empty panel, and its Escape comes with no drag to end.
    for (vcl::WORD Key : {vcl::VK_LEFT, vcl::VK_RIGHT, vcl::VK_UP, vcl::VK_DOWN, vcl::VK_ESCAPE}) KeyPress(Panel, Key);
    AddThree();
    for (vcl::WORD Key : {vcl::VK_LEFT, vcl::VK_RIGHT, vcl::VK_UP, vcl::VK_DOWN}) {
        KeyPress(Panel, Key);
        KeyPress(Panel, Key, Shift);
    }
    EXPECT_EQ(GeometryOf(Obj(0)), (Geometry{20, 20, 60, 40}));
    EXPECT_EQ(GeometryOf(Obj(2)), (Geometry{220, 20, 60, 40}));
}

// The step is Zoom / 100 screen pixels, at least 1. At 300 that is 3 pixels, or 1 design unit; at
// 50 it is 1 pixel, or 2 design units. This is why Delta and ViewDelta differ everywhere but at
// 100.
struct KeyCase {
    const char* Name;
    int Zoom;
    vcl::WORD Key;
    bool WithShift;
    Geometry Delta;  // change of left, top, width, height
    // The change with the view zoom, in design units: the zoom's step in screen pixels
    // turned into design units (at least 1).
    Geometry ViewDelta;
};

class PanelKeyTest : public PanelMouseTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(PanelKeyTest, MovesOrResizesTheSelectionByTheZoomStep) {
    const KeyCase& C = GetParam();
    AddThree();
    Panel->SetZoomValue(C.Zoom);
    Obj(1)->SetSelected(true);
    const Geometry B0 = GeometryOf(Obj(1)), A0 = GeometryOf(Obj(0));
    // Without Shift the arrow moves the object. With Shift it changes the size and leaves left and
    // top alone: Right widens and Up makes it lower.
    KeyPress(Panel, C.Key, C.WithShift ? Shift : vcl::TShiftState{});
    EXPECT_EQ(GeometryOf(Obj(1)),
              (Geometry{B0.L + C.Delta.L, B0.T + C.Delta.T, B0.W + C.Delta.W, B0.H + C.Delta.H}));
    EXPECT_EQ(GeometryOf(Obj(0)), A0);
}

TEST_P(PanelKeyTest, MovesOrResizesTheSelectionByTheZoomStepInDesignUnitsWithTheViewZoom) {
    const KeyCase& C = GetParam();
    Panel->SetViewZoom(true);
    AddThree();
    Panel->SetZoomValue(C.Zoom);
    Obj(1)->SetSelected(true);
    const Geometry B0 = GeometryOf(Obj(1)), A0 = GeometryOf(Obj(0));
    // With the view zoom the bounds stay at their 100 % values whatever the zoom, and the deltas
    // below are only meaningful if that holds.
    ASSERT_EQ(B0, (Geometry{120, 20, 60, 40}));
    KeyPress(Panel, C.Key, C.WithShift ? Shift : vcl::TShiftState{});
    const Geometry& D = C.ViewDelta;
    EXPECT_EQ(GeometryOf(Obj(1)), (Geometry{B0.L + D.L, B0.T + D.T, B0.W + D.W, B0.H + D.H}));
    EXPECT_EQ(GeometryOf(Obj(0)), A0);
}

// Each case runs through both PanelKeyTest tests. Name becomes part of the test's name, so it has
// to be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Cases, PanelKeyTest,
                         ::testing::Values(KeyCase{"Right100", 100, vcl::VK_RIGHT, false, {1, 0, 0, 0}, {1, 0, 0, 0}},
                                           KeyCase{"Left50", 50, vcl::VK_LEFT, false, {-1, 0, 0, 0}, {-2, 0, 0, 0}},
                                           KeyCase{"Down300", 300, vcl::VK_DOWN, false, {0, 3, 0, 0}, {0, 1, 0, 0}},
                                           KeyCase{"Up300", 300, vcl::VK_UP, false, {0, -3, 0, 0}, {0, -1, 0, 0}},
                                           KeyCase{"ShiftRight300", 300, vcl::VK_RIGHT, true, {0, 0, 3, 0}, {0, 0, 1, 0}},
                                           KeyCase{"ShiftUp50", 50, vcl::VK_UP, true, {0, 0, 0, -1}, {0, 0, 0, -2}}),
                         [](const auto& Info) { return std::string(Info.param.Name); });

// AddObject leaves the new object selected, so the keys act on A without a SetSelected call.
TEST_F(PanelMouseTest, ShiftArrowStopsAtTheMinimumSize) {
    TTestObject* A = AddObject("A", 10, 10, 2, 4);
    Panel->SetZoomValue(300);  // 6 x 12, step and minimum 3
    ASSERT_EQ(GeometryOf(A), (Geometry{30, 30, 6, 12}));
    KeyPress(Panel, vcl::VK_LEFT, Shift);
    // The first press takes the width from 6 to 3, and this one is refused because 3 is the
    // minimum. The height has its own limit, so Up still takes it from 12 to 9.
    KeyPress(Panel, vcl::VK_LEFT, Shift);
    EXPECT_EQ(A->Width(), 3);
    KeyPress(Panel, vcl::VK_UP, Shift);
    EXPECT_EQ(GeometryOf(A), (Geometry{30, 30, 3, 9}));
}

// The rightmost edge of the selection is A's, at -30 + 35 = 5, so Left is refused for both
// objects. Right still works, so a selection this far out can be brought back. B is selected by
// being added last, and A has to be selected again.
TEST_P(PanelMouseBothModes, LeftArrowIsRefusedOnceTheSelectionLiesLeftOfTen) {
    TTestObject* A = AddObject("A", -30, 50, 35, 20);  // right edge 5
    TTestObject* B = AddObject("B", -50, 100, 20, 20);
    A->SetSelected(true);
    KeyPress(Panel, vcl::VK_LEFT);
    EXPECT_EQ(A->Left(), -30);
    EXPECT_EQ(B->Left(), -50);
    KeyPress(Panel, vcl::VK_RIGHT);
    EXPECT_EQ(A->Left(), -29);
    EXPECT_EQ(B->Left(), -49);
    KeyPress(Panel, vcl::VK_UP);
    EXPECT_EQ(A->Top(), 49) << "the vertical test uses the bottom edge, still far from 10";
}

// Each selected object that moves past the edge scrolls the contents by 1, so two of them scroll
// by 2. C is deselected to show the scroll alone, 100 to 98, while A and B get 620 + 1 - 2 = 619.
TEST_P(PanelMouseBothModes, RightArrowAtTheRightEdgeScrollsOncePerSelectedObject) {
    TTestObject* A = AddObject("A", 620, 10, 10, 10);
    TTestObject* B = AddObject("B", 620, 40, 10, 10);
    TTestObject* C = AddObject("C", 100, 100, 10, 10);
    A->SetSelected(true);
    B->SetSelected(true);
    C->SetSelected(false);
    KeyPress(Panel, vcl::VK_RIGHT);
    EXPECT_EQ(C->Left(), 98);
    EXPECT_EQ(A->Left(), 619);
    EXPECT_EQ(B->Left(), 619);
}

// GoogleTest applies this to every test of the suite, including the one defined after it.
INSTANTIATE_TEST_SUITE_P(BothModes, PanelMouseBothModes, ::testing::Values(false, true), ZoomModeName);

}  // namespace

// The click at (20, 20) falls inside A. The list's count and index must follow a selection made by
// the mouse, not just one made through the list.
TEST_P(PanelMouseBothModes, APressThatSelectsAnObjectCountsInSelCount) {
    TTestObject* A = AddObject("A", 10, 10, 50, 40);
    AddObject("B", 100, 10, 50, 40);
    dztest::MouseClick(Panel, 20, 20);
    ASSERT_TRUE(A->Selected());
    EXPECT_EQ(Panel->CtrlList()->SelCount(), 1);
    EXPECT_EQ(Panel->CtrlList()->ItemIndex(), 0);
    // The selection's export sees it too.
    vcl::TBitmap Picture;
    EXPECT_NO_THROW(Panel->BitmapFromSelectedCtrls(&Picture));
    // 50 is A's own width, so the picture holds A and not B.
    EXPECT_EQ(Picture.Width(), 50);
    // (300, 200) is free area, so the click deselects A and the count must drop back to 0.
    dztest::MouseClick(Panel, 300, 200);
    EXPECT_EQ(Panel->CtrlList()->SelCount(), 0);
}
