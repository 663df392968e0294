#include "DesignLine.h"

#include <cstdlib>

#include "LockMark.h"

TDesignLine::TDesignLine(vcl::TComponent* AOwner) : TdzGPResizeLine(AOwner) {
    // The drawing follows the flips of a resize: the line turns with it.
    SetInverseDisp(true);
    // Boxes under a diagonal line stay clickable beside its stroke.
    SetHitTestByStroke(true);
    // A thick line looks as thick beside the boxes at any zoom.
    SetPenFollowsZoom(true);
}

void TDesignLine::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
    TdzGPResizeLine::SetBounds(ALeft, ATop, AWidth, AHeight);
    if (OnBoundsChanged) OnBoundsChanged();
}

bool TDesignLine::Rising() const { return InverseHolz() != InverseVert(); }

void TDesignLine::SetRising(bool AValue) {
    if (AValue == Rising() || !Parent()) return;
    // A negative width is what a resize past the left edge leaves behind; the paint
    // step mirrors it back, toggling the horizontal flip. Stored past the object's own
    // clamp to one pixel, which only a mouse operation lifts.
    const int L = Left(), T = Top(), W = Width(), H = Height();
    vcl::TGraphicControl::SetBounds(L + W, T, -W, H);
    Paint();
    SetBounds(L, T, W, H);
}

void TDesignLine::Paint() {
    TdzGPResizeLine::Paint();
    if (!Locked() || !Parent()) return;
    // The middle of the bounds lies on the stroke whichever way the line runs.
    const vcl::TViewScale& Scale = Parent()->ChildScale();
    const int Extent = LockMarkExtent(Scale);
    DrawLockMark(Canvas(), std::abs(Width()) / 2 - Extent / 2, std::abs(Height()) / 2 - Extent / 2, Scale);
}
