// Conversions between the layer's rectangles and Qt's.
#pragma once

#include <QRect>
#include <algorithm>

#include "vcl/Types.h"

namespace dzqt {

// Qt's rectangles overflow near the ends of the int range; no widget is that large,
// so edges are clamped to a range far beyond any screen first.
inline int ClampCoordinate(int AValue) { return std::clamp(AValue, -(1 << 24), 1 << 24); }

inline QRect ToQRect(const vcl::TRect& ARect) {
    const int Left = ClampCoordinate(ARect.Left), Top = ClampCoordinate(ARect.Top);
    const int Right = ClampCoordinate(ARect.Right), Bottom = ClampCoordinate(ARect.Bottom);
    return QRect(Left, Top, std::max(0, Right - Left), std::max(0, Bottom - Top));
}

inline vcl::TRect ToTRect(const QRect& ARect) {
    return vcl::TRect(ARect.x(), ARect.y(), ARect.x() + ARect.width(), ARect.y() + ARect.height());
}

}  // namespace dzqt
