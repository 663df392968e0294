// The panel's grid: lines drawn behind the objects, and the snapping of drags and
// resizes to them (through the guide drag, which keeps the mouse's free rectangle
// apart from the snapped one, so that small moves add up to the next line).
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "components/dzContainerPanel.h"

namespace {

// The nearest multiple of AStep (above zero) to AValue.
long long NearestMultiple(long long AValue, long long AStep) {
    const long long Twice = 2 * AValue + AStep;
    const long long Floor = Twice >= 0 ? Twice / (2 * AStep) : -((-Twice + 2 * AStep - 1) / (2 * AStep));
    return Floor * AStep;
}

// Lines closer than this on the screen are thinned out.
constexpr double MinLineGap = 6.0;

}  // namespace

void TdzContainerPanel::SetGridSize(int Value) {
    Value = std::clamp(Value, 1, 10000);
    if (Value == FGridSize) return;
    FGridSize = Value;
    EndGuides();
    if (FShowGrid) Invalidate();
}

void TdzContainerPanel::SetShowGrid(bool Value) {
    if (Value == FShowGrid) return;
    FShowGrid = Value;
    Invalidate();
}

void TdzContainerPanel::SetSnapToGrid(bool Value) {
    if (Value == FSnapToGrid) return;
    FSnapToGrid = Value;
    // A drag that runs starts afresh with or without the grid at its next move.
    EndGuides();
}

long long TdzContainerPanel::GridLineNear(long long AValue) const {
    // With the view zoom (or at 100 %) the objects' coordinates are design units.
    if (FViewZoom || FZoomValue == 100) return NearestMultiple(AValue, FGridSize);
    const double Zoom = FZoomValue / 100.0;
    const double Design = std::round(double(AValue) / Zoom / FGridSize) * FGridSize;
    return std::llround(Design * Zoom);
}

void TdzContainerPanel::PaintGrid() {
    vcl::TCanvas* C = Canvas();
    const vcl::TRect Clip = C->ClipRect();
    if (Clip.IsEmpty()) return;
    // Screen pixels per design unit; the step grows 1, 2, 5, 10, 20, 50, ... grid sizes
    // until lines stand far enough apart.
    const double Zoom = std::max(1, FZoomValue) / 100.0;
    long long Multiple = 1;
    for (int K = 0; double(FGridSize) * Multiple * Zoom < MinLineGap; ++K) Multiple = K % 3 == 1 ? Multiple / 2 * 5 : Multiple * 2;
    const double Step = double(FGridSize) * Multiple * Zoom;
    C->Pen()->SetStyle(vcl::psSolid);
    C->Pen()->SetWidth(1);
    C->Pen()->SetColor(GridLineColor);
    const auto First = [&](int ALow) { return (long long)std::ceil(ALow / Step); };
    for (long long N = First(Clip.Left);; ++N) {
        const int X = int(std::floor(N * Step));
        if (X >= Clip.Right) break;
        C->MoveTo(X, Clip.Top);
        C->LineTo(X, Clip.Bottom);
    }
    for (long long N = First(Clip.Top);; ++N) {
        const int Y = int(std::floor(N * Step));
        if (Y >= Clip.Bottom) break;
        C->MoveTo(Clip.Left, Y);
        C->LineTo(Clip.Right, Y);
    }
}
