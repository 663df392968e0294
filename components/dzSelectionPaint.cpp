/*
 * Draws selection frames and grab handles, either through a canvas or straight into a pixel
 * buffer, with the same strip arithmetic on both routes. The style functions give a shape control
 * a fixed pen and brush, and the matching paint functions test for that exact look before handing
 * the control's client rectangle to the canvas painters. The look structure holds no drawing code:
 * it only works out where handles sit and which area the frame and shown handles cover.
 */
#include "components/dzSelectionPaint.h"

#include <algorithm>
#include <cstdint>

#include "components/dzInt32.h"
#include "vcl/CanvasPixels.h"
#include "vcl/ExtCtrls.h"

using namespace vcl;

// The pixels of a rectangle shape with a clear brush: a wider pen covers exactly its
// width along each edge, as the shape controls draw it.
void PaintSelectionFrame(TCanvas* ACanvas, const TRect& R, int APenWidth) {
    // Returning before the canvas is touched leaves its pen and brush as they were.
    if (R.Right <= R.Left || R.Bottom <= R.Top) return;
    if (APenWidth <= 1) {
        // The clear brush keeps Rectangle from filling the interior. Widths of zero or below also
        // take this dotted branch.
        ACanvas->Brush()->SetStyle(bsClear);
        ACanvas->Pen()->SetColor(kSelectionOutlineColor);
        ACanvas->Pen()->SetWidth(1);
        ACanvas->Pen()->SetStyle(psDot);
        ACanvas->Rectangle(R);
        return;
    }
    // Widened before subtracting, because the distance between two extreme int coordinates can
    // overflow an int.
    const std::int64_t W = std::int64_t(R.Right) - R.Left, H = std::int64_t(R.Bottom) - R.Top;
    // Capped by both sides so that a strip never reaches outside R; the result fits an int because
    // APenWidth is one.
    const int P = int(std::min<std::int64_t>({APenWidth, W, H}));
    ACanvas->Brush()->SetStyle(bsSolid);
    ACanvas->Brush()->SetColor(kSelectionOutlineColor);
    ACanvas->FillRect(TRect(R.Left, R.Top, R.Right, R.Top + P));
    ACanvas->FillRect(TRect(R.Left, R.Bottom - P, R.Right, R.Bottom));
    // The side strips leave out the rows already filled. For a 10 by 6 frame at the origin and a
    // pen of 2, top and bottom take rows 0-1 and 4-5, and the sides take rows 2-3.
    ACanvas->FillRect(TRect(R.Left, R.Top + P, R.Left + P, R.Bottom - P));
    ACanvas->FillRect(TRect(R.Right - P, R.Top + P, R.Right, R.Bottom - P));
}

void PaintGrabHandle(TCanvas* ACanvas, const TRect& R, TColor AFill) {
    const std::int64_t W = std::int64_t(R.Right) - R.Left, H = std::int64_t(R.Bottom) - R.Top;
    if (W <= 0 || H <= 0) return;
    // The outline square, then the fill inside it: the pixels of a filled square with
    // its outline drawn over the edges, in two fills instead of five.
    const int P = int(std::min<std::int64_t>({kGrabHandlePenWidth, W, H}));
    ACanvas->Brush()->SetStyle(bsSolid);
    ACanvas->Brush()->SetColor(kSelectionOutlineColor);
    ACanvas->FillRect(R);
    // With no interior left, the handle stays all outline. An 8 by 8 handle with a pen of 2 gets a
    // 4 by 4 fill, a 4 by 4 one gets none.
    if (W <= 2 * P || H <= 2 * P) return;
    ACanvas->Brush()->SetColor(AFill);
    ACanvas->FillRect(TRect(R.Left + P, R.Top + P, R.Right - P, R.Bottom - P));
}

bool PaintSelectionFrame(TCanvasPixels& APixels, const TRect& R, int APenWidth) {
    if (!APixels.Ready()) return false;
    // An empty frame counts as done, so the caller has no reason to repeat it on a canvas.
    if (R.Right <= R.Left || R.Bottom <= R.Top) return true;
    if (APenWidth <= 1) return APixels.DottedFrame(R, kSelectionOutlineColor);
    const std::int64_t W = std::int64_t(R.Right) - R.Left, H = std::int64_t(R.Bottom) - R.Top;
    const int P = int(std::min<std::int64_t>({APenWidth, W, H}));
    return APixels.FillRect(TRect(R.Left, R.Top, R.Right, R.Top + P), kSelectionOutlineColor) &&
           APixels.FillRect(TRect(R.Left, R.Bottom - P, R.Right, R.Bottom), kSelectionOutlineColor) &&
           APixels.FillRect(TRect(R.Left, R.Top + P, R.Left + P, R.Bottom - P), kSelectionOutlineColor) &&
           APixels.FillRect(TRect(R.Right - P, R.Top + P, R.Right, R.Bottom - P), kSelectionOutlineColor);
}

bool PaintGrabHandle(TCanvasPixels& APixels, const TRect& R, TColor AFill) {
    if (!APixels.Ready()) return false;
    const std::int64_t W = std::int64_t(R.Right) - R.Left, H = std::int64_t(R.Bottom) - R.Top;
    if (W <= 0 || H <= 0) return true;
    const int P = int(std::min<std::int64_t>({kGrabHandlePenWidth, W, H}));
    if (!APixels.FillRect(R, kSelectionOutlineColor)) return false;
    if (W > 2 * P && H > 2 * P) APixels.FillRect(TRect(R.Left + P, R.Top + P, R.Right - P, R.Bottom - P), AFill);
    return true;
}

namespace {

// The brush colour is not compared, so a recoloured handle still matches. Anything set by the
// style functions below must agree with these tests, or their shapes stop matching.
bool HasLook(const TShape* AShape, TBrushStyle ABrushStyle, int APenWidth, TPenStyle APenStyle) {
    const TPen* Pen = AShape->Pen();
    const TBrush* Brush = AShape->Brush();
    return AShape->Shape() == stRectangle && Brush->Style() == ABrushStyle && !Brush->Bitmap() &&
           Pen->Color() == kSelectionOutlineColor && Pen->Width() == APenWidth && Pen->Style() == APenStyle &&
           Pen->Mode() == pmCopy;
}

}  // namespace

void StyleSelectionFrameShape(TShape* AShape, int APenWidth) {
    AShape->Brush()->SetStyle(bsClear);
    AShape->Pen()->SetColor(kSelectionOutlineColor);
    AShape->Pen()->SetWidth(APenWidth);
    AShape->Pen()->SetStyle(psDot);
}

void StyleGrabHandleShape(TShape* AShape, TColor AFill) {
    AShape->Brush()->SetStyle(bsSolid);
    AShape->Brush()->SetColor(AFill);
    AShape->Pen()->SetColor(kSelectionOutlineColor);
    AShape->Pen()->SetWidth(kGrabHandlePenWidth);
    AShape->Pen()->SetStyle(psSolid);
}

bool PaintShapeAsSelectionFrame(TShape* AShape, int APenWidth) {
    // A wider dotted pen draws solid, as the shape itself would.
    if (!HasLook(AShape, bsClear, APenWidth, psDot)) return false;
    PaintSelectionFrame(AShape->Canvas(), AShape->ClientRect(), APenWidth);
    return true;
}

bool PaintShapeAsGrabHandle(TShape* AShape) {
    if (!HasLook(AShape, bsSolid, kGrabHandlePenWidth, psSolid)) return false;
    // The fill comes from the shape's current brush, not from a stored colour.
    PaintGrabHandle(AShape->Canvas(), AShape->ClientRect(), AShape->Brush()->Color());
    return true;
}

// AIndex is not checked and must lie within HandlePoints.
TRect TdzSelectionLook::HandleRect(int AIndex) const {
    const TPoint P = HandlePoints[AIndex];
    return TRect(P.X, P.Y, dzint32::Add32(P.X, HandleSize), dzint32::Add32(P.Y, HandleSize));
}

TRect TdzSelectionLook::Area() const {
    // Inverted extremes mean "nothing taken yet": the first rectangle replaces them all.
    std::int64_t L = INT64_MAX, T = INT64_MAX, R = INT64_MIN, B = INT64_MIN;
    auto Take = [&](const TRect& ARect) {
        // As a control of these bounds would take them: normalised, and nothing when empty.
        const std::int64_t X1 = std::min(ARect.Left, ARect.Right), X2 = std::max(ARect.Left, ARect.Right);
        const std::int64_t Y1 = std::min(ARect.Top, ARect.Bottom), Y2 = std::max(ARect.Top, ARect.Bottom);
        if (X1 == X2 || Y1 == Y2) return;
        L = std::min(L, X1), T = std::min(T, Y1), R = std::max(R, X2), B = std::max(B, Y2);
    };
    if (FrameShown) Take(Frame);
    // Handles of one positive size that no edge of which wraps: the corners of the
    // points reached, plus the size (a group move asks this of every object).
    std::int64_t PL = INT64_MAX, PT = INT64_MAX, PR = INT64_MIN, PB = INT64_MIN;
    for (int I = 0; I < kGrabHandleCount; ++I) {
        if (!Handles.Contains(I)) continue;
        PL = std::min<std::int64_t>(PL, HandlePoints[I].X), PR = std::max<std::int64_t>(PR, HandlePoints[I].X);
        PT = std::min<std::int64_t>(PT, HandlePoints[I].Y), PB = std::max<std::int64_t>(PB, HandlePoints[I].Y);
    }
    // PL stays above PR when no handle is shown. Points (0, 0) and (50, 30) with size 8 extend the
    // area to (58, 38). Other sizes, or edges beyond the int range, go through HandleRect one by
    // one.
    if (PL <= PR && HandleSize > 0 && PR + HandleSize <= INT32_MAX && PB + HandleSize <= INT32_MAX) {
        L = std::min(L, PL), T = std::min(T, PT), R = std::max(R, PR + HandleSize), B = std::max(B, PB + HandleSize);
    } else {
        for (int I = 0; I < kGrabHandleCount; ++I)
            if (Handles.Contains(I)) Take(HandleRect(I));
    }
    // Still inverted, so neither the frame nor a handle contributed.
    if (L > R) return TRect();
    return TRect(dzint32::Clamp32(L), dzint32::Clamp32(T), dzint32::Clamp32(R), dzint32::Clamp32(B));
}
