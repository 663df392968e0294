// The panel's zoom about a point, and the wheel that drives it.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "components/dzContainerPanel.h"
#include "vcl/Forms.h"

void TdzContainerPanel::ZoomAtPoint(int AZoomValue, vcl::TPoint APoint) {
    const int Before = FZoomValue;
    const vcl::TWeakRef<TdzContainerPanel> Alive(this);
    SetZoomValue(AZoomValue);
    if (FZoomValue == Before) return;
    if (OnZoomChanged) {
        OnZoomChanged(this);
        if (!Alive) return;
    }
    // The design point under APoint is now this far from it, along each axis.
    auto Moved = [&](int AValue) {
        return std::int64_t(std::llround(double(AValue) * FZoomValue / Before)) - AValue;
    };
    auto* Scroller = dynamic_cast<vcl::TScrollingWinControl*>(Parent());
    if (!Scroller) return;
    const std::int64_t TargetX = std::int64_t(Scroller->HorzScrollBar()->Position()) + Moved(APoint.X);
    const std::int64_t TargetY = std::int64_t(Scroller->VertScrollBar()->Position()) + Moved(APoint.Y);
    // A panel too small to scroll that far grows until the view can show it there.
    auto Fit = [](std::int64_t AValue) { return int(std::clamp<std::int64_t>(AValue, 0, INT32_MAX)); };
    const int W = std::max(Width(), Fit(TargetX + Scroller->ClientWidth()));
    const int H = std::max(Height(), Fit(TargetY + Scroller->ClientHeight()));
    if (W != Width() || H != Height()) SetBounds(Left(), Top(), W, H);
    Scroller->HorzScrollBar()->SetPosition(Fit(TargetX));
    Scroller->VertScrollBar()->SetPosition(Fit(TargetY));
}

bool TdzContainerPanel::DoMouseWheel(vcl::TShiftState Shift, int WheelDelta, vcl::TPoint MousePos) {
    if (vcl::TCustomPanel::DoMouseWheel(Shift, WheelDelta, MousePos)) return true;
    if (!FWheelZoom || !Shift.Contains(vcl::ssCtrl)) return false;
    FWheelZoomRest += WheelDelta;
    int Zoom = FZoomValue;
    for (; FWheelZoomRest >= 120; FWheelZoomRest -= 120) Zoom = NextZoomStep(Zoom, true);
    for (; FWheelZoomRest <= -120; FWheelZoomRest += 120) Zoom = NextZoomStep(Zoom, false);
    if (Zoom != FZoomValue) ZoomAtPoint(Zoom, ScreenToClient(MousePos));
    return true;
}
