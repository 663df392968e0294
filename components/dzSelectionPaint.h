// How a selection looks: the dotted frame of a selected object, its grab handles and
// the selection rectangle of a rubber-band drag. The frame and handle controls, the
// selection layer and the panel's selection rectangle all paint through here, so they
// give the same pixels; a new frame or handle style is a change to this unit.
#pragma once

#include "components/dzGrabHandles.h"
#include "vcl/Graphics.h"
#include "vcl/Types.h"

namespace vcl {
class TCanvasPixels;
class TShape;
}

// The outline colour of frames and handles.
inline constexpr vcl::TColor kSelectionOutlineColor = vcl::clBlack;
// The frame of a selected object: one dotted pixel.
inline constexpr int kObjectFramePenWidth = 1;
// The selection rectangle of a rubber-band drag: two solid pixels.
inline constexpr int kSelectionRectPenWidth = 2;
// The outline of a grab handle, drawn inside its edges.
inline constexpr int kGrabHandlePenWidth = 2;

// The frame R (in ACanvas's coordinates) with a pen of APenWidth pixels: dotted at one
// pixel, solid along the inside of the edges when wider. Nothing for an empty R.
void PaintSelectionFrame(vcl::TCanvas* ACanvas, const vcl::TRect& R, int APenWidth);
// The grab handle R filled with AFill inside its outline. Nothing for an empty R.
void PaintGrabHandle(vcl::TCanvas* ACanvas, const vcl::TRect& R, vcl::TColor AFill);
// The same pixels written straight into a canvas's pixels; false, having drawn nothing,
// where they cannot be, and the canvas calls above draw them.
bool PaintSelectionFrame(vcl::TCanvasPixels& APixels, const vcl::TRect& R, int APenWidth);
bool PaintGrabHandle(vcl::TCanvasPixels& APixels, const vcl::TRect& R, vcl::TColor AFill);

// The pen and brush of a shape control that stands for a frame of APenWidth (a handle
// filled with AFill). A plain shape so styled paints the pixels of the painter above.
void StyleSelectionFrameShape(vcl::TShape* AShape, int APenWidth);
void StyleGrabHandleShape(vcl::TShape* AShape, vcl::TColor AFill);
// A shape control that stands for a frame of APenWidth (a handle) paints itself with the
// painter above while it keeps the pen and brush given above; true then. A shape a host
// restyled returns false and paints as the shape it is.
bool PaintShapeAsSelectionFrame(vcl::TShape* AShape, int APenWidth);
bool PaintShapeAsGrabHandle(vcl::TShape* AShape);

// What an object's frame and handles show, in its parent's client coordinates.
struct TdzSelectionLook {
    vcl::TRect Frame;
    bool FrameShown = false;
    TdzGrabHandleSet Handles;
    // The top-left corner of each handle, as last placed.
    vcl::TPoint HandlePoints[kGrabHandleCount];
    int HandleSize = 8;
    vcl::TColor HandleFill = vcl::clWhite;

    // Where handle AIndex is drawn.
    vcl::TRect HandleRect(int AIndex) const;
    // Everything the frame and the shown handles cover; empty when nothing shows.
    vcl::TRect Area() const;
    bool ShowsSomething() const { return FrameShown || !Handles.Empty(); }
};
