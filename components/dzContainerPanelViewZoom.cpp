// The panel's zoom by view transform: the objects keep their geometry at 100 % and the
// platform shows them scaled.
#include "components/dzContainerPanel.h"

#include <algorithm>

#include "components/dzCtrlList.h"
#include "components/dzInt32.h"
#include "winapi/WinApi.h"

using dzint32::Wrap32;

void TdzContainerPanel::SetViewZoom(bool Value) {
    if (Value == FViewZoom) return;
    // The zoom stays: the objects come back to 100 % in one mode and go to the zoom in
    // the other.
    const int Zoom = FZoomValue;
    SetZoomValue(100);
    FViewZoom = Value;
    if (Zoom != 100) SetZoomValue(Zoom);
}

void TdzContainerPanel::SetViewZoomValue(int AZoomValue) {
    // The same state as the zoom that places objects: a newly registered object is
    // already where it belongs, at 100 %.
    if (AZoomValue == -1) return;
    if (AZoomValue == 100) {
        if (FZoomCurrensValue == FZoomOriginValue) return;
        FZoomValue = 100;
        FZoomBeforeValue = FZoomOriginValue;
        FZoomCurrensValue = FZoomOriginValue;
    } else {
        FZoomCurrensValue = Wrap32(std::int64_t(FZoomCurrensValue / FZoomBeforeValue) * FZoomOriginValue * AZoomValue) / 100;
        if (FZoomCurrensValue == FZoomBeforeValue) return;
        FZoomValue = Wrap32(std::int64_t(FZoomCurrensValue) * 100 / FZoomOriginValue);
        FZoomBeforeValue = FZoomCurrensValue;
    }
    SetChildScale(vcl::TViewScale(FZoomValue, 100));
    // Objects with frame and handle controls of their own (those the selection layer
    // does not draw) keep them in screen pixels: the selected ones' move to the new zoom.
    int Unseen = FOwnFramesEnrolled ? FCtrlList->SelCount() : 0;
    for (int I = 0; Unseen > 0 && I < FCtrlList->Count(); ++I) {
        TdzBaseDragResize* Ctrl = FCtrlList->Items(I);
        if (!Ctrl->Selected()) continue;
        --Unseen;
        if (Ctrl->RubberBand()) UpdateGrabHandlesOf(Ctrl);
    }
}

int TdzContainerPanel::DesignLength(int AScreen) const {
    return FViewZoom ? ChildScale().LengthToDesign(AScreen) : AScreen;
}

vcl::TPoint TdzContainerPanel::MouseToScreen(vcl::TPoint AMousePos) const {
    if (!FViewZoom || ChildScale().IsIdentity()) return ClientToScreen(AMousePos);
    // A design point covers several screen pixels: the pointer's, when the point came
    // from it, else the first of them.
    vcl::TPoint Pointer;
    if (winapi::GetMessagePos(&Pointer) && ChildScale().PointToDesign(ScreenToClient(Pointer)) == AMousePos)
        return Pointer;
    return ClientToScreen(ChildScale().PointToScreen(AMousePos));
}
