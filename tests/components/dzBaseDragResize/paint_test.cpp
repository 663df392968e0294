// Painting: the flip of a negative size with the grab-index remapping, and the
// drawing rectangle with and without the mirror display.
#include <vector>

#include "Surface.h"

using namespace dzdrtest;
using vcl::TPoint;

namespace {

// Objects go through a real press, direct calls to paint and a release, and the state left behind
// is compared with tables of expected numbers. Begin stores the pressed point so that End can
// release at the same place even after the object has been resized. Mirror wraps that sequence to
// bring an object into a mirrored state, from which the reset and drawing tests start. The table
// loops free their object at the end of a row, so the next row starts with a new one.
class PaintTest : public Surface {
protected:
    // Starts a mouse operation: on handle AHandle, or on the body when AHandle is -1.
    void Begin(TTestObject* AObj, int AHandle) {
        // The selection comes first because the handles show with it, and the press below may have
        // to hit one.
        AObj->SetSelected(true);
        // A body press lands 5 pixels inside the corner: an object at (100, 100) is pressed at
        // (105, 105).
        PressPoint = AHandle < 0 ? TPoint(AObj->Left() + 5, AObj->Top() + 5) : HandleCentre(AObj, AHandle);
        Press(PressPoint.X, PressPoint.Y);
        // A failed ASSERT in a helper leaves only the helper; the calling test still goes on.
        ASSERT_TRUE(AObj->OperateMouse());
        ASSERT_EQ(AObj->GrabIndex(), AHandle);
    }
    void End() { Release(PressPoint.X, PressPoint.Y); }

    // Mirrors the object along the chosen axes by a flip in Paint.
    void Mirror(TTestObject* AObj, bool AHorz, bool AVert) {
        Begin(AObj, -1);
        // Left and top stay as they are; Paint moves them. A 40 x 20 object at (100, 100) mirrored
        // horizontally gets width -40 here and ends at (60, 100) with width 40. Each flip toggles
        // the state, so the object must come in unmirrored.
        AObj->SetBounds(AObj->Left(), AObj->Top(), AHorz ? -AObj->Width() : AObj->Width(),
                        AVert ? -AObj->Height() : AObj->Height());
        AObj->CallPaint();
        End();
        AObj->SetSelected(false);
    }

    TPoint PressPoint;
};

struct FlipCase {
    const char* Name;
    Geo Start;
    int Handle;       // pressed handle, -1 = the body
    bool Deselect;    // deselect before painting
    std::vector<Geo> Sizes;  // each set during the operation, then painted
    Geo Result;
    bool Holz, Vert;
    // Expected index after the last paint. A horizontal flip turns 3 (right) into 7, a vertical
    // one turns 1 (top middle) into 5, and flipping both swaps 0 and 4. The body's -1 stays.
    int GrabIndex;
};

TEST_F(PaintTest, PaintFlipsNegativeSizesAndRemapsTheGrabIndex) {
    const FlipCase Cases[] = {
        {"right handle past the left edge", {100, 100, 60, 40}, 3, false, {{100, 100, -30, 40}},
         {70, 100, 30, 40}, true, false, 7},
        {"height -1", {100, 50, 60, 40}, -1, false, {{100, 50, 60, -1}}, {100, 49, 60, 1}, false, true, -1},
        {"both negative on the bottom-right handle", {100, 100, 60, 40}, 4, false, {{100, 100, -30, -20}},
         {70, 80, 30, 20}, true, true, 0},
        {"top-middle handle past the bottom edge", {100, 100, 60, 40}, 1, false, {{100, 100, 60, -10}},
         {100, 90, 60, 10}, false, true, 5},
        {"top-left handle past both edges", {100, 100, 60, 40}, 0, false, {{100, 100, -5, -5}},
         {95, 95, 5, 5}, true, true, 4},
        {"unselected object is flipped too", {100, 100, 60, 40}, -1, true, {{100, 100, -30, 40}},
         {70, 100, 30, 40}, true, false, -1},
        {"two horizontal flips", {100, 100, 60, 40}, -1, false, {{100, 100, -30, 40}, {70, 100, -10, 40}},
         {60, 100, 10, 40}, false, false, -1},
        {"zero size is not flipped", {100, 100, 60, 40}, -1, false, {{100, 100, 0, 0}}, {100, 100, 0, 0}, false,
         false, -1},
    };
    // A negative size is added to its edge and then made positive: left 100 with width -30 gives
    // left 70 and width 30. In the row with two flips 70 - 10 gives 60, and the second flip
    // cancels the first, so both flags end false.
    for (const FlipCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        TTestObject* Obj = Add(C.Start.L, C.Start.T, C.Start.W, C.Start.H);
        Begin(Obj, C.Handle);
        if (C.Deselect) Obj->SetSelected(false);
        for (const Geo& S : C.Sizes) {
            Obj->SetBounds(S.L, S.T, S.W, S.H);
            Obj->CallPaint();
        }
        EXPECT_EQ(GeoOf(Obj), C.Result);
        EXPECT_EQ(Obj->InverseHolz(), C.Holz);
        EXPECT_EQ(Obj->InverseVert(), C.Vert);
        EXPECT_EQ(Obj->GrabIndex(), C.GrabIndex);
        // Frame and handles are checked only for rows that keep the object selected.
        if (!C.Deselect) {
            // The handle update after the flip placed frame and handles on the repaired bounds.
            EXPECT_EQ(GeoOf(Obj->RubberBand()), C.Result);
            // Handle 0 sits 4 pixels up and left of the corner, so bounds starting at (70, 100)
            // put it at (66, 96).
            EXPECT_EQ(Obj->GrabPoint(0), TPoint(C.Result.L - 4, C.Result.T - 4));
        }
        EXPECT_GT(Obj->DrawCalls, 0);
        End();
        vcl::Free(Obj);
    }
}

TEST_F(PaintTest, ResetInverseDispClearsTheMirrorState) {
    TTestObject* Obj = Add(100, 100, 60, 40);
    Mirror(Obj, true, true);
    // Without these two checks the test would also pass on an object that was never mirrored.
    ASSERT_TRUE(Obj->InverseHolz());
    ASSERT_TRUE(Obj->InverseVert());
    Obj->ResetInverseDisp();
    EXPECT_FALSE(Obj->InverseHolz());
    EXPECT_FALSE(Obj->InverseVert());
}

TEST_F(PaintTest, WithoutAParentPaintDoesNothingMore) {
    // The form is only the owner here; SetParent is not called, so Paint leaves the negative width
    // alone and draws nothing.
    auto* Obj = new TTestObject(Form);
    Obj->SetBounds(100, 100, -30, 40);
    Obj->CallPaint();
    EXPECT_EQ(GeoOf(Obj), (Geo{100, 100, -30, 40}));
    EXPECT_FALSE(Obj->InverseHolz());
    EXPECT_EQ(Obj->DrawCalls, 0);
}

// Expected edges and signed sizes. On a mirrored axis the near and far edges trade places and the
// size turns negative.
struct DrawCase {
    bool InverseDisp, Holz, Vert;
    int L, T, R, B, W, H;
};

TEST_F(PaintTest, DrawingRectangleFollowsTheMirrorStateOnlyWithInverseDisp) {
    // 40 x 20, offsets 5 and 7.
    const DrawCase Cases[] = {
        {true, true, false, 45, 7, 5, 27, -40, 20},   {true, false, true, 5, 27, 45, 7, 40, -20},
        {true, true, true, 45, 27, 5, 7, -40, -20},   {true, false, false, 5, 7, 45, 27, 40, 20},
        {false, true, false, 5, 7, 45, 27, 40, 20},   {false, true, true, 5, 7, 45, 27, 40, 20},
    };
    // Unmirrored, left is 5 and right 5 + 40 = 45; a horizontal mirror swaps them and makes the
    // width -40. With InverseDisp off the mirror flags have no effect on these numbers.
    for (const DrawCase& C : Cases) {
        SCOPED_TRACE(::testing::Message() << "inverse " << C.InverseDisp << " holz " << C.Holz << " vert " << C.Vert);
        TTestObject* Obj = Add(100, 100, 40, 20);
        Mirror(Obj, C.Holz, C.Vert);
        // The flip moved the object; its bounds are restored while the mirror flags stay.
        Obj->SetBounds(100, 100, 40, 20);
        Obj->SetInverseDisp(C.InverseDisp);
        for (bool OnBitmap : {false, true}) {
            vcl::TCanvas Canvas;
            gdiplus::TGPBitmap Bitmap(40, 20);
            if (OnBitmap)
                Obj->DrawRoutine(nullptr, &Bitmap, 5, 7);
            else
                Obj->DrawRoutine(&Canvas, nullptr, 5, 7);
            EXPECT_EQ(Obj->DrawLeft(), C.L);
            EXPECT_EQ(Obj->DrawTop(), C.T);
            EXPECT_EQ(Obj->DrawRight(), C.R);
            EXPECT_EQ(Obj->DrawBottom(), C.B);
            EXPECT_EQ(Obj->DrawWidth(), C.W);
            EXPECT_EQ(Obj->DrawHeight(), C.H);
            EXPECT_EQ(Obj->DrawRect(), vcl::Rect(C.L, C.T, C.L + C.W, C.T + C.H));
        }
        // Without a target the fields keep the last values.
        const vcl::TRect Last = Obj->DrawRect();
        // Offsets of 50 differ from the earlier 5 and 7, so a recalculation would show in the
        // fields.
        Obj->DrawRoutine(nullptr, nullptr, 50, 50);
        EXPECT_EQ(Obj->DrawRect(), Last);
        EXPECT_EQ(Obj->DrawLeft(), C.L);
        EXPECT_EQ(Obj->DrawWidth(), C.W);
        vcl::Free(Obj);
    }
}

}  // namespace
