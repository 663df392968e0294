// The area of a selection look that only moved. A group move changes the look of every
// selected object by moving its frame and handles by one amount; the area they cover
// then moves by that amount too, and is known without measuring the look again.
#pragma once

#include <cstdint>

#include "components/dzSelectionPaint.h"

// Whether ALook is the old look (AOldFrameShown, AOldFrame, AOldHandles, AOldPoints, of
// area AOldArea) with its frame and all its handle points moved by one amount, every
// coordinate of both looks and the handle size well inside the range of int (within
// 2^30 of zero, so that no sum below wraps); then AArea is AOldArea moved by that
// amount. That is ALook.Area(): the minima and maxima of the same coordinates, each
// moved alike. False for any other change (shown or hidden parts, a resize, points
// not placed around the frame), or when the old look showed nothing; the caller
// measures ALook then. Written without a branch per handle: a group move asks this
// of every object it moves.
inline bool MovedLookArea(const TdzSelectionLook& ALook, bool AOldFrameShown, const vcl::TRect& AOldFrame,
                          TdzGrabHandleSet AOldHandles, const vcl::TPoint* AOldPoints, const vcl::TRect& AOldArea,
                          vcl::TRect& AArea) {
    using U32 = std::uint32_t;
    if (ALook.FrameShown != AOldFrameShown || !(ALook.Handles == AOldHandles)) return false;
    if (AOldArea.Right <= AOldArea.Left || AOldArea.Bottom <= AOldArea.Top) return false;
    if (ALook.HandleSize <= 0 || ALook.HandleSize >= (1 << 30)) return false;
    const vcl::TRect& F = ALook.Frame;
    const U32 DX = U32(F.Left) - U32(AOldFrame.Left), DY = U32(F.Top) - U32(AOldFrame.Top);
    // Set bits in Moved: some coordinate moved otherwise; the top bit of Far: some
    // coordinate lies 2^30 or more from zero.
    U32 Moved = (U32(F.Right) - U32(AOldFrame.Right) - DX) | (U32(F.Bottom) - U32(AOldFrame.Bottom) - DY);
    auto Offset = [](int AValue) { return U32(AValue) + (U32(1) << 30); };
    U32 Far = Offset(F.Left) | Offset(F.Top) | Offset(F.Right) | Offset(F.Bottom) | Offset(AOldFrame.Left) |
              Offset(AOldFrame.Top) | Offset(AOldFrame.Right) | Offset(AOldFrame.Bottom);
    for (int I = 0; I < kGrabHandleCount; ++I) {
        const vcl::TPoint P = ALook.HandlePoints[I], O = AOldPoints[I];
        Moved |= (U32(P.X) - U32(O.X) - DX) | (U32(P.Y) - U32(O.Y) - DY);
        Far |= Offset(P.X) | Offset(P.Y) | Offset(O.X) | Offset(O.Y);
    }
    if (Moved != 0 || (Far >> 31) != 0) return false;
    // Within 2^30 of zero every coordinate, so the amount and the old area's edges (at
    // most a handle size beyond them) add without wrapping.
    const int X = int(F.Left) - AOldFrame.Left, Y = int(F.Top) - AOldFrame.Top;
    AArea = vcl::TRect(AOldArea.Left + X, AOldArea.Top + Y, AOldArea.Right + X, AOldArea.Bottom + Y);
    return true;
}
