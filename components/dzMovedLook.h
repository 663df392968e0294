// The area of a selection look that only moved. A group move changes the look of every
// selected object by moving its frame and handles by one amount; the area they cover
// then moves by that amount too, and is known without measuring the look again.
#pragma once

#include <cstdint>

#include "components/dzSelectionPaint.h"

// Whether ALook is the old look (AOldFrameShown, AOldFrame, AOldHandles, AOldPoints, of
// area AOldArea) with its frame and all its handle points moved by one amount, the old
// area and the amount lying within 2^29 of zero; then AArea is AOldArea moved by that
// amount, which is ALook.Area(). What the old area covers lies inside it, so no
// coordinate that counts wraps as it moves, and the new area is the minima and maxima
// of the same coordinates, each moved alike. False for any other change (shown or
// hidden parts, a resize, points not placed around the frame), or when the old look
// showed nothing; the caller measures ALook then. A group move asks this of every
// object it moves: it reads the points without a branch each.
inline bool MovedLookArea(const TdzSelectionLook& ALook, bool AOldFrameShown, const vcl::TRect& AOldFrame,
                          TdzGrabHandleSet AOldHandles, const vcl::TPoint* AOldPoints, const vcl::TRect& AOldArea,
                          vcl::TRect& AArea) {
    using U32 = std::uint32_t;
    constexpr U32 kNear = U32(1) << 29;
    auto Near = [](U32 AValue) { return AValue + kNear < 2 * kNear; };
    if (ALook.FrameShown != AOldFrameShown || !(ALook.Handles == AOldHandles)) return false;
    if (AOldArea.Right <= AOldArea.Left || AOldArea.Bottom <= AOldArea.Top) return false;
    if (!Near(U32(AOldArea.Left)) || !Near(U32(AOldArea.Top)) || !Near(U32(AOldArea.Right)) ||
        !Near(U32(AOldArea.Bottom)))
        return false;
    if (ALook.HandleSize <= 0 || ALook.HandleSize >= int(2 * kNear)) return false;
    const vcl::TRect& F = ALook.Frame;
    const U32 DX = U32(F.Left) - U32(AOldFrame.Left), DY = U32(F.Top) - U32(AOldFrame.Top);
    if (!Near(DX) || !Near(DY)) return false;
    // Set bits: some coordinate moved otherwise (in wrapping arithmetic).
    U32 Moved = (U32(F.Right) - U32(AOldFrame.Right) - DX) | (U32(F.Bottom) - U32(AOldFrame.Bottom) - DY);
    if (!ALook.Handles.Empty()) {
        for (int I = 0; I < kGrabHandleCount; ++I) {
            const vcl::TPoint P = ALook.HandlePoints[I], O = AOldPoints[I];
            Moved |= (U32(P.X) - U32(O.X) - DX) | (U32(P.Y) - U32(O.Y) - DY);
        }
    }
    if (Moved != 0) return false;
    const int X = int(DX), Y = int(DY);
    AArea = vcl::TRect(AOldArea.Left + X, AOldArea.Top + Y, AOldArea.Right + X, AOldArea.Bottom + Y);
    return true;
}
