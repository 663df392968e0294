// Opaque rectangles and one-pixel dotted outlines written straight into the pixels a
// canvas paints on. A paint of thousands of small marks (the frames and handles of a
// large selection) spends more on a painter call per mark than on the marks' pixels;
// written here, each mark costs its pixels. Each call gives exactly the pixels of the
// canvas call it names, or draws nothing and returns false, where the caller draws
// through the canvas instead (the two may be mixed in any order: both write at once).
#pragma once

#include <cstdint>
#include <vector>

#include "vcl/Graphics.h"
#include "vcl/Types.h"

namespace vcl {

class TCanvasPixels {
public:
    // Opens the pixels under ACanvas while it is bound. They can be written when the
    // canvas paints with a copying pen, at full opacity, on a picture of 32-bit pixels
    // one device pixel to each of its own (no scale, no fraction of a pixel).
    explicit TCanvasPixels(TCanvas* ACanvas);

    bool Ready() const { return FBits != nullptr; }
    // What ACanvas->FillRect(ARect) draws with a solid brush of AColor.
    bool FillRect(const TRect& ARect, TColor AColor);
    // What ACanvas->Rectangle(ARect) draws with a clear brush and a one-pixel dotted pen
    // of AColor, for a rectangle of at least 3 x 3 pixels: every other pixel of the
    // outline, clockwise from the top-left one, that one drawn.
    bool DottedFrame(const TRect& ARect, TColor AColor);

private:
    // Pixel (X, Y) of the canvas is FBits[(Y + FDY) * FStride + X + FDX].
    std::uint32_t* FBits = nullptr;
    std::intptr_t FStride = 0;
    int FDX = 0, FDY = 0;
    // Where drawing shows, in the canvas's coordinates: the painter's clip, its device's
    // clip and the picture's bounds.
    std::vector<TRect> FClip;
    // The last colours asked for, as pixels (a colour costs more to look up than most
    // marks cost to write).
    struct TColorPixel {
        TColor Color = 0;
        std::uint32_t Pixel = 0;
    };
    static constexpr int kKeptColors = 4;
    TColorPixel FColors[kKeptColors];
    int FColorCount = 0;
    int FNextColor = 0;

    std::uint32_t PixelOf(TColor AColor);
    std::uint32_t* At(int X, int Y) const { return FBits + std::intptr_t(Y + FDY) * FStride + (X + FDX); }
};

}  // namespace vcl
