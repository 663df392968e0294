#include "vcl/CanvasPixels.h"

#include <algorithm>
#include <cmath>

#include <QPainter>
#include <QRegion>

#include "qt/GraphicsGlue.h"
#include "qt/PixelTarget.h"

namespace vcl {

namespace {

// Coordinates the canvas calls take as they are (they clamp those beyond).
constexpr int kPlainCoordinate = 1 << 24;

bool Plain(const TRect& R) {
    return std::max({std::abs(std::int64_t(R.Left)), std::abs(std::int64_t(R.Top)), std::abs(std::int64_t(R.Right)),
                     std::abs(std::int64_t(R.Bottom))}) <= kPlainCoordinate;
}

// Corners in any order, as the canvas calls take them.
TRect Normalized(const TRect& R) {
    return TRect(std::min(R.Left, R.Right), std::min(R.Top, R.Bottom), std::max(R.Left, R.Right),
                 std::max(R.Top, R.Bottom));
}

}  // namespace

TCanvasPixels::TCanvasPixels(TCanvas* ACanvas) {
    if (ACanvas == nullptr || ACanvas->Pen()->Mode() != pmCopy) return;
    // The painter as any drawing call has it: with the canvas's clip given.
    QPainter* P = ACanvas->Painter();
    if (P == nullptr) return;
    int DX = 0, DY = 0;
    const dzqt::PixelTarget Target = dzqt::PixelsUnder(*P, DX, DY);
    if (!Target.Ready()) return;
    QRegion Clip;
    for (const QRect& R : Target.Clip) Clip += R;
    if (P->hasClipping()) Clip &= P->clipRegion().translated(DX, DY);
    for (const QRect& R : Clip)
        FClip.push_back(TRect(R.left() - DX, R.top() - DY, R.left() + R.width() - DX, R.top() + R.height() - DY));
    FBits = Target.Bits;
    FStride = Target.Stride;
    FDX = DX;
    FDY = DY;
}

std::uint32_t TCanvasPixels::PixelOf(TColor AColor) {
    for (int I = 0; I < FColorCount; ++I)
        if (FColors[I].Color == AColor) return FColors[I].Pixel;
    TColorPixel& Kept = FColors[FNextColor];
    Kept = {AColor, dzqt::OpaquePixel(dzqt::ToQColor(AColor).rgba())};
    FNextColor = (FNextColor + 1) % kKeptColors;
    if (FColorCount < kKeptColors) ++FColorCount;
    return Kept.Pixel;
}

bool TCanvasPixels::FillRect(const TRect& ARect, TColor AColor) {
    if (!Ready() || !Plain(ARect)) return false;
    const TRect R = Normalized(ARect);
    const std::uint32_t Pixel = PixelOf(AColor);
    for (const TRect& C : FClip) {
        const int L = std::max(R.Left, C.Left), Rt = std::min(R.Right, C.Right);
        const int T = std::max(R.Top, C.Top), B = std::min(R.Bottom, C.Bottom);
        if (L >= Rt || T >= B) continue;
        for (int Y = T; Y < B; ++Y) {
            std::uint32_t* Row = At(L, Y);
            for (int X = 0, N = Rt - L; X < N; ++X) Row[X] = Pixel;
        }
    }
    return true;
}

bool TCanvasPixels::DottedFrame(const TRect& ARect, TColor AColor) {
    if (!Ready() || !Plain(ARect)) return false;
    const TRect R = Normalized(ARect);
    if (R.Right - R.Left < 3 || R.Bottom - R.Top < 3) return false;
    const std::uint32_t Pixel = PixelOf(AColor);
    // Stepping clockwise along the outline from the top-left pixel, each step moves one
    // pixel across or down, so the drawn (even) steps are the outline's pixels (X, Y)
    // with X - Left + Y - Top even, on every edge.
    auto Drawn = [&](int X, int Y) { return ((X - R.Left + Y - R.Top) & 1) == 0; };
    for (const TRect& C : FClip) {
        const int L = std::max(R.Left, C.Left), Rt = std::min(R.Right, C.Right);
        const int T = std::max(R.Top, C.Top), B = std::min(R.Bottom, C.Bottom);
        if (L >= Rt || T >= B) continue;
        for (const int Y : {R.Top, R.Bottom - 1}) {
            if (Y < T || Y >= B) continue;
            for (int X = Drawn(L, Y) ? L : L + 1; X < Rt; X += 2) *At(X, Y) = Pixel;
        }
        // The columns between the rows.
        const int Y1 = std::max(T, R.Top + 1), Y2 = std::min(B, R.Bottom - 1);
        for (const int X : {R.Left, R.Right - 1}) {
            if (X < L || X >= Rt || Y1 >= Y2) continue;
            for (int Y = Drawn(X, Y1) ? Y1 : Y1 + 1; Y < Y2; Y += 2) *At(X, Y) = Pixel;
        }
    }
    return true;
}

}  // namespace vcl
