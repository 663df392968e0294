// The area of a selection look that only moved. A group move changes the look of every
// selected object by moving its frame and handles by one amount; the area they cover
// then moves by that amount too, and is known without measuring the look again.
#pragma once

#include <cstdint>

#include "components/dzSelectionPaint.h"

// The area AArea of a look moved by (ADX, ADY), the look's frame and handles moving
// alike: false when that may not be the moved look's area, as the coordinates it
// covers could wrap. Every coordinate an area covers lies inside it, so an area and
// an amount within 2^29 of zero, and a handle size above 0 and below 2^30 (which keeps
// the handles' far edges inside int), move without wrapping.
inline bool MoveLookArea(const vcl::TRect& AArea, int ADX, int ADY, int AHandleSize, vcl::TRect& AMoved) {
    using U32 = std::uint32_t;
    constexpr U32 kNear = U32(1) << 29;
    auto Near = [](int AValue) { return U32(AValue) + kNear < 2 * kNear; };
    if (AArea.Right <= AArea.Left || AArea.Bottom <= AArea.Top || !Near(AArea.Left) || !Near(AArea.Top) ||
        !Near(AArea.Right) || !Near(AArea.Bottom) || !Near(ADX) || !Near(ADY) || AHandleSize <= 0 ||
        AHandleSize >= int(2 * kNear))
        return false;
    AMoved = vcl::TRect(AArea.Left + ADX, AArea.Top + ADY, AArea.Right + ADX, AArea.Bottom + ADY);
    return true;
}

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
    if (ALook.FrameShown != AOldFrameShown || !(ALook.Handles == AOldHandles)) return false;
    const vcl::TRect& F = ALook.Frame;
    const U32 DX = U32(F.Left) - U32(AOldFrame.Left), DY = U32(F.Top) - U32(AOldFrame.Top);
    // Set bits: some coordinate moved otherwise (in wrapping arithmetic).
    U32 Moved = (U32(F.Right) - U32(AOldFrame.Right) - DX) | (U32(F.Bottom) - U32(AOldFrame.Bottom) - DY);
    if (!ALook.Handles.Empty()) {
        for (int I = 0; I < kGrabHandleCount; ++I) {
            const vcl::TPoint P = ALook.HandlePoints[I], O = AOldPoints[I];
            Moved |= (U32(P.X) - U32(O.X) - DX) | (U32(P.Y) - U32(O.Y) - DY);
        }
    }
    return Moved == 0 && MoveLookArea(AOldArea, int(DX), int(DY), ALook.HandleSize, AArea);
}
