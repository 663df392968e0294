#include "qt/DamageArea.h"

#include <algorithm>

namespace dzqt {

namespace {

// More rectangles than this go onto the tiles.
constexpr std::size_t kMaxDirtyRects = 16;
// Tiles are at least 32 pixels wide and few enough that a widget has at most 256 in a row.
constexpr int kMinTileShift = 5;
constexpr int kMaxTilesPerRow = 256;

}  // namespace

void DamageArea::Add(const QRect& ARect, const QSize& AExtent) {
    if (ARect.isEmpty()) return;
    FBounds |= ARect;
    if (FTileShift && AExtent != FTileExtent) {
        // The widget changed size within the turn: the tiles no longer fit it, and
        // the bounding rectangle stands for the area from here on.
        FTiles.clear();
        FTileShift = -1;
    }
    if (FTileShift < 0) return;
    if (FTileShift) {
        MarkTiles(ARect);
        return;
    }
    for (const QRect& D : FRects)
        if (D.contains(ARect)) return;
    if (FRects.size() < kMaxDirtyRects) {
        FRects.push_back(ARect);
        return;
    }
    StartTiles(AExtent);
    for (const QRect& D : FRects) MarkTiles(D);
    FRects.clear();
    MarkTiles(ARect);
}

void DamageArea::StartTiles(const QSize& AExtent) {
    FTileExtent = AExtent;
    FTileShift = kMinTileShift;
    const int Longest = std::max(AExtent.width(), AExtent.height());
    while ((Longest >> FTileShift) >= kMaxTilesPerRow) ++FTileShift;
    FTileColumns = (AExtent.width() >> FTileShift) + 1;
    FTileRows = (AExtent.height() >> FTileShift) + 1;
    FTiles.assign(std::size_t(FTileColumns) * std::size_t(FTileRows), 0);
}

void DamageArea::MarkTiles(const QRect& ARect) {
    // Rectangles were clipped to the widget, so they lie on the grid.
    const int X1 = std::clamp(ARect.left() >> FTileShift, 0, FTileColumns - 1);
    const int X2 = std::clamp(ARect.right() >> FTileShift, 0, FTileColumns - 1);
    const int Y1 = std::clamp(ARect.top() >> FTileShift, 0, FTileRows - 1);
    const int Y2 = std::clamp(ARect.bottom() >> FTileShift, 0, FTileRows - 1);
    for (int Y = Y1; Y <= Y2; ++Y) {
        std::uint8_t* Row = FTiles.data() + std::size_t(Y) * std::size_t(FTileColumns);
        std::fill(Row + X1, Row + X2 + 1, std::uint8_t(1));
    }
}

QRegion DamageArea::Take() {
    QRegion Region;
    if (FTileShift > 0) {
        // Each row's runs of marked tiles, top to bottom and left to right, which is
        // the order a region grows fastest in.
        const int Size = 1 << FTileShift;
        for (int Y = 0; Y < FTileRows; ++Y) {
            const std::uint8_t* Row = FTiles.data() + std::size_t(Y) * std::size_t(FTileColumns);
            for (int X = 0; X < FTileColumns;) {
                if (!Row[X]) {
                    ++X;
                    continue;
                }
                const int Start = X;
                while (X < FTileColumns && Row[X]) ++X;
                Region += QRect(Start * Size, Y * Size, (X - Start) * Size, Size).intersected(FBounds);
            }
        }
    } else if (FTileShift < 0) {
        Region = FBounds;
    } else {
        for (const QRect& D : FRects) Region += D;
    }
    FRects.clear();
    FTiles.clear();
    FTileShift = 0;
    FBounds = QRect();
    return Region;
}

}  // namespace dzqt
