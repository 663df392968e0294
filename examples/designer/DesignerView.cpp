// The designer's view of the surface: fitting the design into the window.
#include <algorithm>
#include <cstdint>

#include "DesignerForm.h"

vcl::TPoint TDesignerForm::ObjectsRangeOnScreen() const {
    std::int64_t Right = 0, Bottom = 0;
    const TdzCtrlList* List = FSurface->CtrlList();
    for (int I = 0; I < List->Count(); ++I) {
        const TdzBaseDragResize* Ctrl = List->Items(I);
        Right = std::max<std::int64_t>(Right, std::int64_t(Ctrl->Left()) + Ctrl->Width());
        Bottom = std::max<std::int64_t>(Bottom, std::int64_t(Ctrl->Top()) + Ctrl->Height());
    }
    auto Fit = [](std::int64_t V) { return int(std::clamp<std::int64_t>(V, 0, INT32_MAX)); };
    // With the view zoom the objects keep their design geometry and the surface shows it scaled.
    if (FSurface->ViewZoom()) return FSurface->ChildScale().RectToScreen(vcl::TRect(0, 0, Fit(Right), Fit(Bottom))).BottomRight();
    return vcl::TPoint(Fit(Right), Fit(Bottom));
}

void TDesignerForm::ZoomToFit() {
    std::int64_t Right = 0, Bottom = 0;
    const TdzCtrlList* List = FSurface->CtrlList();
    for (int I = 0; I < List->Count(); ++I) {
        const vcl::TRect Base = List->Items(I)->BaseBoundsRect();
        Right = std::max<std::int64_t>(Right, Base.Right);
        Bottom = std::max<std::int64_t>(Bottom, Base.Bottom);
    }
    if (Right <= 0 || Bottom <= 0) {
        ZoomTo(100);
        return;
    }
    FScroller->HorzScrollBar()->SetPosition(0);
    FScroller->VertScrollBar()->SetPosition(0);
    // The surface keeps a margin beyond the design; a scroll bar shows as soon as the
    // two together are wider (higher) than the view.
    const std::int64_t W = std::max<std::int64_t>(1, std::int64_t(FScroller->ClientWidth()) - SurfaceMargin);
    const std::int64_t H = std::max<std::int64_t>(1, std::int64_t(FScroller->ClientHeight()) - SurfaceMargin);
    int Zoom = int(std::clamp<std::int64_t>(std::min(W * 100 / Right, H * 100 / Bottom), MinZoom, MaxZoom));
    ZoomTo(Zoom);
    // Each object's zoomed geometry is rounded on its own: step down while that leaves
    // the design a pixel too large.
    for (int Tries = 0; Tries < 4 && Zoom > MinZoom; ++Tries) {
        const vcl::TPoint Range = ObjectsRangeOnScreen();
        if (Range.X <= W && Range.Y <= H) break;
        ZoomTo(--Zoom);
    }
}
