// The panel's zoom about a point, and the wheel that drives it.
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
    for (auto [Bar, Distance] : {std::pair{Scroller->HorzScrollBar(), Moved(APoint.X)},
                                 std::pair{Scroller->VertScrollBar(), Moved(APoint.Y)}}) {
        const std::int64_t Target = std::int64_t(Bar->Position()) + Distance;
        Bar->SetPosition(int(std::clamp<std::int64_t>(Target, 0, INT32_MAX)));
    }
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
