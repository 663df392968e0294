// Where numbered rectangles lie, so that a paint or a hit test over a small part of a
// large design reads only the rectangles near that part. The numbers are small and
// dense (the slots of a list); a query gives them in ascending order, as the list
// holds them, so that whoever walked the list in order and now asks the grid visits
// the same rectangles in the same order.
//
// A uniform grid of square cells over the rectangles' bounds when it was built, in one
// array; a rectangle that lies outside those bounds later is filed in the edge cells,
// so every query stays exact. A rectangle spanning many cells is kept in a short list
// that every query reads. Rectangles are normalised (Left <= Right, Top <= Bottom), as
// the areas frames and handles cover are; an empty one meets nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "vcl/Types.h"

class TdzAreaGrid {
public:
    // Files AAreas[I] under number I, afresh.
    void Build(const std::vector<vcl::TRect>& AAreas);
    // Forgets every rectangle and gives the memory back.
    void Clear();
    // Number ASlot's rectangle is now AArea (whether it was filed before or not).
    void Set(std::uint32_t ASlot, const vcl::TRect& AArea);
    // Number ASlot has no rectangle any more.
    void Remove(std::uint32_t ASlot);
    // The numbers whose rectangles may meet AArea (every one that does, and some near
    // it), ascending, each once. Empty rectangles meet nothing and are never given.
    void Near(const vcl::TRect& AArea, std::vector<std::uint32_t>& AOut) const;

private:
    // The cells a rectangle is filed in, edges inclusive, in grid coordinates.
    struct TSpan {
        int X1 = 0, Y1 = 0, X2 = -1, Y2 = -1;
        bool Filed() const { return X2 >= X1; }
    };
    static constexpr std::uint32_t kNotLarge = UINT32_MAX;
    struct TEntry {
        TSpan Span;
        std::uint32_t LargePos = kNotLarge;  // place in FLarge
    };

    TSpan SpanOf(const vcl::TRect& AArea) const;
    int CellX(int X) const;
    int CellY(int Y) const;
    void File(std::uint32_t ASlot, const vcl::TRect& AArea);
    void Unfile(std::uint32_t ASlot);
    std::vector<std::uint32_t>& Cell(int CX, int CY) { return FCells[std::size_t(CY) * std::size_t(FWidth) + std::size_t(CX)]; }

    int FShift = 6;
    // Cell (0, 0) is the one at (FOriginX, FOriginY) << FShift.
    int FOriginX = 0, FOriginY = 0;
    int FWidth = 0, FHeight = 0;
    std::vector<std::vector<std::uint32_t>> FCells;
    std::vector<std::uint32_t> FLarge;
    std::vector<TEntry> FEntries;
    // A query's numbers, one bit each, read back in order.
    mutable std::vector<std::uint64_t> FMarks;
};
