// The area of a widget waiting to be repainted, collected between two turns of the
// event loop. A handful of rectangles are kept as they are. Past that, the area is
// kept as the tiles of a coarse grid over the widget that the rectangles touch, so
// that many small changes far apart (a group of objects moved by one step) repaint
// what changed instead of the rectangle bounding them all, at a cost per rectangle
// that does not grow with their number.
#pragma once

#include <QRect>
#include <QRegion>
#include <QSize>
#include <cstdint>
#include <vector>

namespace dzqt {

class DamageArea {
public:
    // ARect lies inside the widget of size AExtent.
    void Add(const QRect& ARect, const QSize& AExtent);
    bool IsEmpty() const { return FBounds.isEmpty(); }
    // The collected area, never beyond the rectangle bounding what was added; the
    // collection starts empty again.
    QRegion Take();

private:
    void StartTiles(const QSize& AExtent);
    void MarkTiles(const QRect& ARect);

    std::vector<QRect> FRects;
    QRect FBounds;
    // The tiles, one byte each, row by row; in use once FTileShift is non-zero.
    std::vector<std::uint8_t> FTiles;
    int FTileShift = 0;
    int FTileColumns = 0;
    int FTileRows = 0;
    QSize FTileExtent;
};

}  // namespace dzqt
