// Mouse interaction of the drag-resize object, driven by real Qt events on the
// parent's native widget: selection, move, resize through the handles, the mirror
// continuation, snapping, the Ctrl marking, scroll boxes, and objects freed or
// hidden in the middle of a drag.
#include <climits>

#include "Surface.h"

using namespace dzdrtest;
using vcl::TPoint;
using vcl::TRect;

namespace {

// Returns the confinement in screen coordinates. With nothing confining the pointer, the system
// reports the full screen area rather than an empty rectangle, so tests compare against a recorded
// baseline and not against zero.
TRect CurrentClip() {
    TRect R;
    winapi::GetClipCursor(&R);
    return R;
}

class MouseTest : public Surface {
protected:
    // The cursor clip belongs to the system, not to the form, so it can outlive a test. It has to
    // be released before the baseline is read; otherwise a confinement left over from an earlier
    // test would be recorded as the unconfined state and ExpectIdle would compare against the
    // wrong rectangle.
    void SetUp() override {
        Surface::SetUp();
        winapi::ClipCursor(nullptr);
        Unconfined = CurrentClip();
    }
    // Both corners are converted separately because the clip is in screen coordinates while
    // ClientRect is relative to the panel.
    TRect PanelOnScreen() const {
        const TRect CR = Panel->ClientRect();
        return {Panel->ClientToScreen(CR.TopLeft()), Panel->ClientToScreen(CR.BottomRight())};
    }
    // Checks that no trace of a drag is left: no grabbed handle, neither operation flag set, and
    // the pointer released. It compares with the baseline from SetUp, so it does not suit a test
    // that installs a clip of its own.
    void ExpectIdle(TTestObject* AObj) {
        EXPECT_EQ(AObj->GrabIndex(), -1);
        EXPECT_FALSE(AObj->IsInSelfRect());
        EXPECT_FALSE(AObj->OperateMouse());
        EXPECT_EQ(CurrentClip(), Unconfined);
    }
    TRect Unconfined;
};

TEST_F(MouseTest, PlainPressSelectsConfinesAndDragMovesTheObject) {
    TTestObject* Other = Add(250, 150, 40, 40);
    Other->SetSelected(true);
    TTestObject* Obj = Add(100, 100, 60, 40);
    ASSERT_FALSE(Obj->Selected());
    // Focus is cleared first, so finding the panel active after the press proves that the press
    // moved it there.
    Form->SetActiveControl(nullptr);

    Press(110, 110);
    EXPECT_TRUE(Obj->Selected());
    EXPECT_TRUE(Obj->OperateMouse());
    EXPECT_TRUE(Obj->IsInSelfRect());
    EXPECT_FALSE(Other->Selected());
    EXPECT_EQ(Form->ActiveControl(), Panel);
    EXPECT_EQ(CurrentClip(), PanelOnScreen());
    dztest::ProcessMessages();
    EXPECT_EQ(HandlesShown(Obj), "11111111") << "the repaint shows the handles";

    // The steps (5, 2) and (15, 8) add up to (20, 10) from the press point, so the object must
    // land at (120, 110). Two moves would expose an offset applied twice or measured from the
    // wrong point.
    Move(115, 112);
    Move(130, 120);
    EXPECT_EQ(GeoOf(Obj), (Geo{120, 110, 60, 40}));
    EXPECT_EQ(GeoOf(Obj->RubberBand()), (Geo{120, 110, 60, 40}));
    Release(130, 120);
    EXPECT_EQ(GeoOf(Obj), (Geo{120, 110, 60, 40}));
    ExpectIdle(Obj);

    // Hovering afterwards changes nothing.
    Move(140, 130);
    EXPECT_EQ(GeoOf(Obj), (Geo{120, 110, 60, 40}));
}

TEST_F(MouseTest, OtherButtonsDoNothingButTheirReleaseEndsARunningDrag) {
    for (vcl::TMouseButton Button : {vcl::mbRight, vcl::mbMiddle}) {
        SCOPED_TRACE(Button == vcl::mbRight ? "right" : "middle");
        TTestObject* Obj = Add(100, 100, 60, 40);
        Press(110, 110, Button);
        EXPECT_FALSE(Obj->Selected());
        EXPECT_FALSE(Obj->OperateMouse());
        Release(110, 110, Button);
        ExpectIdle(Obj);

        // A second button during a left drag: its release ends the operation.
        Press(110, 110);
        Move(120, 110);
        ASSERT_TRUE(Obj->OperateMouse());
        Press(120, 110, Button);
        EXPECT_TRUE(Obj->OperateMouse());
        Release(120, 110, Button);
        ExpectIdle(Obj);
        Move(150, 110);  // the left button is still held, but the drag is over
        // The move to x = 120 took the object 10 to the right. A drag still running at x = 150
        // would have put it at 140.
        EXPECT_EQ(GeoOf(Obj), (Geo{110, 100, 60, 40}));
        Release(150, 110);
        ExpectIdle(Obj);
        vcl::Free(Obj);
    }
}

TEST_F(MouseTest, DisplayOnlyObjectOnlyRaisesItsEvents) {
    TTestObject* Obj = Add(100, 100, 60, 40);
    Obj->SetDispOnly(true);
    int Downs = 0, Moves = 0, Ups = 0;
    Obj->OnMouseDown = [&](vcl::TObject*, vcl::TMouseButton, vcl::TShiftState, int, int) { ++Downs; };
    Obj->OnMouseMove = [&](vcl::TObject*, vcl::TShiftState, int, int) { ++Moves; };
    Obj->OnMouseUp = [&](vcl::TObject*, vcl::TMouseButton, vcl::TShiftState, int, int) { ++Ups; };
    const TRect Elsewhere(0, 0, 300, 300);
    winapi::ClipCursor(&Elsewhere);
    // The clip is read back instead of comparing with Elsewhere, so the check does not depend on
    // the system keeping the requested rectangle exactly as given.
    const TRect Before = CurrentClip();

    Press(110, 110);
    Move(130, 130);
    Release(130, 130);
    EXPECT_EQ(Downs, 1);
    // A lower bound is used because the system may deliver extra move messages beyond the one sent
    // here.
    EXPECT_GE(Moves, 1);
    EXPECT_EQ(Ups, 1);
    EXPECT_FALSE(Obj->Selected());
    EXPECT_FALSE(Obj->OperateMouse());
    EXPECT_EQ(GeoOf(Obj), (Geo{100, 100, 60, 40}));
    EXPECT_EQ(CurrentClip(), Before) << "its release leaves the confinement alone";
}

TEST_F(MouseTest, BodyPressesTestTheHandleSquaresInTheCoordinatesReceived) {
    // At the parent's origin the object's own coordinates equal the parent's, so a
    // press on the body inside a handle's hit square starts a resize, unless move-only.
    for (bool MoveOnly : {false, true}) {
        SCOPED_TRACE(MoveOnly ? "move-only" : "resizable");
        TTestObject* Obj = Add(0, 0, 60, 40);
        Obj->SetSelected(true);
        Obj->SetMoveOnly(MoveOnly);
        Press(8, 8);  // beside handle 0's pixels, inside its 18 x 18 square
        EXPECT_EQ(Obj->GrabIndex(), MoveOnly ? -1 : 0);
        Move(18, 13);
        Release(18, 13);
        // The pointer travels (10, 5). As a move this shifts the origin and keeps 60 x 40; as a
        // top-left resize the right and bottom edges stay at 60 and 40, leaving 50 x 35.
        EXPECT_EQ(GeoOf(Obj), (MoveOnly ? Geo{10, 5, 60, 40} : Geo{10, 5, 50, 35}));
        vcl::Free(Obj);
    }
}

TEST_F(MouseTest, LowerGrabIndexWinsWhereHitSquaresOverlap) {
    TTestObject* Obj = Add(100, 100, 20, 20);
    Obj->SetSelected(true);
    ASSERT_EQ(TPoint(Obj->GrabHandle(1)->Left(), Obj->GrabHandle(1)->Top()), TPoint(106, 96));
    // The 18-pixel square around the corner (100, 100) reaches 9 pixels each way, so x = 108 is
    // still within it, although the pixel belongs to the handle centred on (110, 100).
    Press(108, 97);  // on the top-middle handle, inside the top-left square as well
    EXPECT_EQ(Obj->GrabIndex(), 0);
    Move(98, 90);
    // The travel is (-10, -7), so left and top become 90 and 93 while the opposite edges stay at
    // 120. Handle 1 would have left the left edge and the width alone, giving {100, 93, 20, 27}.
    EXPECT_EQ(GeoOf(Obj), (Geo{90, 93, 30, 27}));
    Release(98, 90);
    ExpectIdle(Obj);
}

// DX and DY are the pointer travel from the handle's centre, and Result is the geometry expected
// from a 60 x 40 object starting at (100, 100).
struct ResizeCase {
    int Handle;
    int DX, DY;
    Geo Result;
};

TEST_F(MouseTest, EachHandleMovesItsEdges) {
    // Handles run clockwise from 0 at the top-left to 7 at the left middle. The side handles get
    // travel on both axes to show that one is ignored: handle 1 is dragged by (-10, -5), yet only
    // the top goes to 95 and the height to 45.
    const ResizeCase Cases[] = {
        {0, -10, -5, {90, 95, 70, 45}}, {1, -10, -5, {100, 95, 60, 45}}, {2, 10, -5, {100, 95, 70, 45}},
        {3, 10, -5, {100, 100, 70, 40}}, {4, 10, 5, {100, 100, 70, 45}}, {5, 10, 5, {100, 100, 60, 45}},
        {6, -10, 5, {90, 100, 70, 45}},  {7, -10, 5, {90, 100, 70, 40}},
    };
    for (const ResizeCase& C : Cases) {
        SCOPED_TRACE(C.Handle);
        TTestObject* Obj = Add(100, 100, 60, 40);
        Obj->SetSelected(true);
        const TPoint P = HandleCentre(Obj, C.Handle);
        Press(P.X, P.Y);
        EXPECT_EQ(Obj->GrabIndex(), C.Handle);
        Move(P.X + C.DX / 2, P.Y + C.DY / 2);
        Move(P.X + C.DX, P.Y + C.DY);
        EXPECT_EQ(GeoOf(Obj), C.Result);
        Release(P.X + C.DX, P.Y + C.DY);
        // The geometry is compared again after the release, which could otherwise shift or resize
        // the object unnoticed.
        EXPECT_EQ(GeoOf(Obj), C.Result);
        ExpectIdle(Obj);
        vcl::Free(Obj);
    }
}

TEST_F(MouseTest, SideHandlePastTheOppositeEdgeMirrorsAndTheDragGoesOn) {
    TTestObject* Obj = Add(100, 100, 60, 40);
    Obj->SetSelected(true);
    const TPoint P = HandleCentre(Obj, 3);  // (160, 120)
    Press(P.X, P.Y);
    Move(130, 120);
    // Mirroring is carried out by the repaint, not by the move, so pending messages are processed
    // between the steps. Without that, a negative width would persist and the grabbed handle would
    // not change.
    dztest::ProcessMessages();
    EXPECT_EQ(GeoOf(Obj), (Geo{100, 100, 30, 40}));
    // The right edge follows the pointer to 70 while the left stays at 100, so the width is 70 -
    // 100 = -30. The repaint turns this into left 70 and width 30 and passes the grab from handle
    // 3 to its opposite, 7.
    Move(70, 120);
    EXPECT_EQ(Obj->Width(), -30) << "negative until the repaint";
    dztest::ProcessMessages();
    EXPECT_EQ(GeoOf(Obj), (Geo{70, 100, 30, 40}));
    EXPECT_TRUE(Obj->InverseHolz());
    EXPECT_EQ(Obj->GrabIndex(), 7);
    // The former left edge at x = 100 is now the fixed right edge, so moving to 60 gives a width
    // of 40.
    Move(60, 120);  // now the left edge follows
    dztest::ProcessMessages();
    EXPECT_EQ(GeoOf(Obj), (Geo{60, 100, 40, 40}));
    Release(60, 120);
    EXPECT_EQ(GeoOf(Obj), (Geo{60, 100, 40, 40}));
    ExpectIdle(Obj);
    // The left-middle handle is centred on (60, 120), and its corner lies 4 pixels up and left of
    // that.
    EXPECT_EQ(TPoint(Obj->GrabHandle(7)->Left(), Obj->GrabHandle(7)->Top()), TPoint(56, 116));
}

struct SnapCase {
    const char* Name;
    int Zoom;
    int Handle;  // -1 = drag the body
    int DX, DY;
    Geo Start, Result;
};

TEST_F(MouseTest, ReleaseSnapsToTheZoomGrid) {
    // The expected values fit a grid step of Zoom / 100 in whole pixels: 1, 2 and 3 here. Values
    // round toward zero, so at step 2 a 7 becomes 6 and -3 becomes -2. A size that would vanish is
    // held at one step, so 1 and 0 both become 2. In the last row the drag gives left 99 and width
    // 41; the width snaps to 39, and the untouched top and height snap from 100 to 99 and from 40
    // to 39.
    const SnapCase Cases[] = {
        {"zoom 100 move", 100, -1, 7, -3, {0, 0, 40, 40}, {7, -3, 40, 40}},
        {"zoom 250 move", 250, -1, 7, -3, {0, 0, 40, 40}, {6, -2, 40, 40}},
        {"zoom 100 resize", 100, 3, -31, 0, {100, 100, 40, 40}, {100, 100, 9, 40}},
        {"zoom 250 resize to 9", 250, 3, -31, 0, {100, 100, 40, 40}, {100, 100, 8, 40}},
        {"zoom 250 resize to 1", 250, 3, -39, 0, {100, 100, 40, 40}, {100, 100, 2, 40}},
        {"zoom 250 resize to 0", 250, 5, 0, -40, {100, 100, 40, 40}, {100, 100, 40, 2}},
        {"zoom 350 resize", 350, 7, -1, 0, {100, 100, 40, 40}, {99, 99, 39, 39}},
    };
    for (const SnapCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        TTestObject* Obj = Add(C.Start.L, C.Start.T, C.Start.W, C.Start.H);
        Obj->SetZoom(C.Zoom);
        // Fifteen pixels in from the corner lies outside the handles' hit squares, which reach 9
        // pixels, so the press grabs the body.
        TPoint P(C.Start.L + 15, C.Start.T + 15);
        if (C.Handle >= 0) {
            Obj->SetSelected(true);
            P = HandleCentre(Obj, C.Handle);
        }
        Press(P.X, P.Y);
        // The -1 that stands for a body drag is also what GrabIndex reports with no handle
        // grabbed, so one check serves both kinds of case.
        ASSERT_EQ(Obj->GrabIndex(), C.Handle);
        Move(P.X + C.DX, P.Y + C.DY);
        Release(P.X + C.DX, P.Y + C.DY);
        EXPECT_EQ(GeoOf(Obj), C.Result);
        vcl::Free(Obj);
    }
}

TEST_F(MouseTest, CtrlPressMarksItselfAndTheFirstSelectedOther) {
    TTestObject* A = Add(10, 10, 40, 40);
    TTestObject* B = Add(60, 10, 40, 40);
    TTestObject* C = Add(110, 10, 40, 40);
    TTestObject* D = Add(160, 10, 40, 40);
    B->SetSelected(true);
    C->SetSelected(true);

    Press(170, 20, vcl::mbLeft, vcl::TShiftState{vcl::ssCtrl});
    // This is checked before the release, because afterwards an unconfined pointer would prove
    // nothing.
    EXPECT_EQ(CurrentClip(), Unconfined) << "a Ctrl-press does not confine";
    Release(170, 20, vcl::mbLeft, vcl::TShiftState{vcl::ssCtrl});
    EXPECT_FALSE(A->Mousethrough());
    EXPECT_TRUE(B->Mousethrough());
    // C is selected too but stays unmarked: besides the pressed object, the search stops at the
    // first selected one, which is B.
    EXPECT_FALSE(C->Mousethrough());
    EXPECT_TRUE(D->Mousethrough());
    EXPECT_FALSE(A->Selected());
    EXPECT_TRUE(B->Selected());
    EXPECT_TRUE(C->Selected());
    EXPECT_TRUE(D->Selected());

    // A plain press on one of several selected objects deselects the others and clears
    // every mark (the press has to land on an unmarked object to reach it).
    C->SetSelected(true);
    Press(120, 20);
    EXPECT_TRUE(C->Selected());
    EXPECT_FALSE(B->Selected());
    EXPECT_FALSE(D->Selected());
    EXPECT_FALSE(A->Selected());
    for (TTestObject* Obj : {A, B, C, D}) EXPECT_FALSE(Obj->Mousethrough());
    Release(120, 20);
}

TEST_F(MouseTest, CtrlPressAloneSetsOnlyTheFlagAndTheReleaseShowsTheHandles) {
    TTestObject* Obj = Add(100, 100, 60, 40);
    Press(110, 110, vcl::mbLeft, vcl::TShiftState{vcl::ssCtrl});
    EXPECT_TRUE(Obj->Selected());
    EXPECT_FALSE(Obj->Mousethrough());
    // Between a Ctrl-press and its release the object counts as selected while nothing is drawn
    // for it, so Selected does not imply visible handles.
    EXPECT_EQ(HandlesShown(Obj), "00000000");
    EXPECT_FALSE(Obj->RubberBand()->Visible());
    Release(110, 110, vcl::mbLeft, vcl::TShiftState{vcl::ssCtrl});
    EXPECT_EQ(HandlesShown(Obj), "11111111");
    EXPECT_TRUE(Obj->RubberBand()->Visible());
}

TEST_F(MouseTest, HandleOfAnUnselectedOwnerForwardsNothing) {
    TTestObject* Obj = Add(100, 100, 60, 40);
    Obj->SetSelected(true);  // places the handles
    Obj->SetSelected(false);
    Obj->SetMoveOnly(true);
    Obj->SetMoveOnly(false);  // shows every handle until the next paint
    ASSERT_EQ(HandlesShown(Obj), "11111111");
    int HandleDowns = 0, OwnerDowns = 0;
    Obj->GrabHandle(3)->OnMouseDown = [&](vcl::TObject*, vcl::TMouseButton, vcl::TShiftState, int, int) { ++HandleDowns; };
    Obj->OnMouseDown = [&](vcl::TObject*, vcl::TMouseButton, vcl::TShiftState, int, int) { ++OwnerDowns; };
    const TPoint P = HandleCentre(Obj, 3);
    Press(P.X, P.Y);
    // Had the handle passed the drag on, the object would have grown to a width of 80.
    Move(P.X + 20, P.Y);
    Release(P.X + 20, P.Y);
    EXPECT_EQ(HandleDowns, 1);
    EXPECT_EQ(OwnerDowns, 0);
    EXPECT_FALSE(Obj->Selected());
    EXPECT_FALSE(Obj->OperateMouse());
    EXPECT_EQ(GeoOf(Obj), (Geo{100, 100, 60, 40}));
}

TEST_F(MouseTest, FreedByTheHostInTheMiddleOfADrag) {
    enum { OnDown, OnMove, OnHandleDown, OnOwnerDownThroughHandle };
    for (int When : {OnDown, OnMove, OnHandleDown, OnOwnerDownThroughHandle}) {
        SCOPED_TRACE(When);
        TTestObject* Obj = Add(100, 100, 60, 40);
        Obj->SetSelected(true);
        // The handlers refer to this lambda and to Obj by reference, which works because both live
        // until the end of the loop pass, after the last event has been sent.
        auto FreeIt = [&] { vcl::Free(Obj); };
        TPoint P(110, 110);
        switch (When) {
            case OnDown: Obj->OnMouseDown = [&](vcl::TObject*, vcl::TMouseButton, vcl::TShiftState, int, int) { FreeIt(); }; break;
            case OnMove: Obj->OnMouseMove = [&](vcl::TObject*, vcl::TShiftState, int, int) { FreeIt(); }; break;
            case OnHandleDown:
                P = HandleCentre(Obj, 4);
                Obj->GrabHandle(4)->OnMouseDown = [&](vcl::TObject*, vcl::TMouseButton, vcl::TShiftState, int, int) { FreeIt(); };
                break;
            case OnOwnerDownThroughHandle:
                // Same owner event as in OnDown, but reached through a handle, so the object is
                // freed while its handle is still passing the press on.
                P = HandleCentre(Obj, 4);
                Obj->OnMouseDown = [&](vcl::TObject*, vcl::TMouseButton, vcl::TShiftState, int, int) { FreeIt(); };
                break;
        }
        Press(P.X, P.Y);
        // The remaining events are sent even after the object is gone, to show that nothing still
        // routes them to it.
        Move(P.X + 10, P.Y + 10);
        Move(P.X + 20, P.Y + 20);
        Release(P.X + 20, P.Y + 20);
        dztest::ProcessMessages();
        // The handles are children of the panel as well, so a count of zero shows that they went
        // with the object.
        EXPECT_EQ(Panel->ControlCount(), 0);
        EXPECT_EQ(CurrentClip(), Unconfined) << "the freed object released the confinement";
    }
}

TEST_F(MouseTest, HiddenInTheMiddleOfADragEndsTheOperation) {
    TTestObject* Obj = Add(100, 100, 60, 40);
    Press(110, 110);
    Move(120, 110);
    ASSERT_EQ(CurrentClip(), PanelOnScreen());
    Obj->SetVisible(false);
    ExpectIdle(Obj);
    EXPECT_EQ(HandlesShown(Obj), "00000000");
    // The object stands at left 110 when hidden; a drag that survived would carry it to 140.
    Move(150, 110);
    Release(150, 110);
    EXPECT_EQ(GeoOf(Obj), (Geo{110, 100, 60, 40}));

    Obj->SetVisible(true);
    Press(120, 110);
    // A fresh drag of 5 pixels must start from 110 and give 115, showing that no offset from the
    // interrupted drag is left.
    Move(125, 110);
    Release(125, 110);
    EXPECT_EQ(GeoOf(Obj), (Geo{115, 100, 60, 40}));
    ExpectIdle(Obj);
}

TEST_F(MouseTest, ExtremeSizesDragWithoutOverflow) {
    TTestObject* Obj = Add(0, 0, INT_MAX, 100);
    Press(10, 10);
    Move(30, 10);  // left + width now wraps past INT_MAX
    Release(30, 10);
    EXPECT_EQ(GeoOf(Obj), (Geo{20, 0, INT_MAX, 100}));
    Obj->SetZoom(250);
    Press(30, 10);
    // The move takes left to 21, which snaps back to 20 at step 2. The width is odd and stays
    // INT_MAX, so releasing a body drag snaps the position without touching the size.
    Move(31, 10);
    Release(31, 10);
    EXPECT_EQ(GeoOf(Obj), (Geo{20, 0, INT_MAX, 100}));
}

class ScrollBoxTest : public MouseTest {
protected:
    void SetUp() override {
        MouseTest::SetUp();
        Box = new vcl::TScrollBox(Form);
        Box->SetParent(Form);
        Box->SetBounds(0, 0, 300, 200);
    }
    vcl::TScrollBox* Box = nullptr;
};

// Dragging an object at the top of a scrolled box upward scrolls the view instead.
TEST_F(ScrollBoxTest, DragUpAtTheTopScrollsBackAndReleaseSetsTheRanges) {
    for (bool AutoScroll : {true, false}) {
        SCOPED_TRACE(AutoScroll ? "AutoScroll on" : "AutoScroll off");
        Box->SetAutoScroll(AutoScroll);
        TTestObject* A = Add(10, 30, 50, 50, Box);
        TTestObject* B = Add(10, 400, 50, 50, Box);
        EXPECT_TRUE(A->ParentIsScrBox());
        EXPECT_EQ(A->ParentAutoScr(), AutoScroll);
        // Without AutoScroll the box does not derive a range from its children, so it is set by
        // hand to B's bottom edge, 400 + 50, giving room to scroll to 30.
        if (!AutoScroll) Box->VertScrollBar()->SetRange(450);
        Box->VertScrollBar()->SetPosition(30);
        ASSERT_EQ(A->Top(), 0);
        ASSERT_EQ(B->Top(), 370);
        // A deliberately wrong range, so that a recalculation on release becomes visible.
        Box->HorzScrollBar()->SetRangeInternal(1000);

        dztest::MousePress(Box, 20, 10);
        // Moving up by 5 would put A at -5. Instead the scroll position drops from 30 to 25, A
        // stays at the top edge, and B slides down from 370 to 375.
        dztest::MouseMove(Box, 20, 5);
        EXPECT_EQ(Box->VertScrollBar()->Position(), 25);
        EXPECT_EQ(A->Top(), 0);
        EXPECT_EQ(B->Top(), 375);
        dztest::MouseRelease(Box, 20, 5);
        EXPECT_EQ(Box->AutoScroll(), AutoScroll);
        // With AutoScroll back on, the box recomputes the ranges itself (its children
        // include the handles); otherwise the objects' extents stand.
        if (!AutoScroll) {
            // The range is A's and B's right edge, 10 + 50.
            EXPECT_EQ(Box->HorzScrollBar()->Range(), 60);
            // B's bottom is at 375 + 50 in the view; the scroll position of 25 has to be added
            // back to reach 450.
            EXPECT_EQ(Box->VertScrollBar()->Range(), 450);
        }

        // The release of another button recomputes the ranges as well.
        Box->HorzScrollBar()->SetRange(1000);
        dztest::MouseClick(Box, 20, 10, vcl::mbRight);
        EXPECT_EQ(Box->AutoScroll(), AutoScroll);
        if (!AutoScroll) {
            EXPECT_EQ(Box->HorzScrollBar()->Range(), 60);
        }
        vcl::Free(A);
        vcl::Free(B);
        // Child coordinates are relative to the scrolled view, so the next pass needs the box back
        // at 0 for its objects to start at the same place.
        Box->VertScrollBar()->SetPosition(0);
    }
}

}  // namespace
