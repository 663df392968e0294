// The 32-bit pixels a raster painter paints on, for writing opaque pixels straight into
// them: what the painter would draw there with a copying fill of an opaque colour, for
// far less than a painter call when the marks are small and many.
#pragma once

#include <QRect>
#include <QRegion>

#include <cstdint>
#include <vector>

class QPainter;

namespace dzqt {

struct PixelTarget {
    // Device pixel (X, Y) is Bits[Y * Stride + X].
    std::uint32_t* Bits = nullptr;
    std::intptr_t Stride = 0;
    // Where the painter's device lets drawing show (the picture, within the clip of the
    // paint under way), in device pixels; the painter's own clip comes on top.
    std::vector<QRect> Clip;

    bool Ready() const { return Bits != nullptr; }
    // Sets the pixels of ARect (device pixels) within Clip to APixel.
    void Fill(const QRect& ARect, std::uint32_t APixel) const;
};

// The pixels under APainter: ready when it paints at full opacity on a raster picture of
// 32-bit pixels, one device pixel to each of its own, through a whole-pixel translation
// (ADX, ADY: where its coordinates' origin lies in device pixels). Not ready otherwise.
PixelTarget PixelsUnder(QPainter& APainter, int& ADX, int& ADY);

// An opaque colour (0xAARRGGBB, alpha 255) as the word of each of the formats written.
inline std::uint32_t OpaquePixel(std::uint32_t ARgb) { return ARgb | 0xFF000000u; }

}  // namespace dzqt
