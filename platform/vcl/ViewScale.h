// How a windowed control shows its graphic children: their bounds and what they draw
// are in design units, and the control's screen shows them scaled by a ratio of two
// integers. Controls with csScreenSpace stay in screen pixels (overlays: frames, grab
// handles, guide lines). The identity ratio (1 / 1) is the usual case: nothing scaled.
#pragma once

#include <cstdint>

#include "vcl/Types.h"

namespace vcl {

class TViewScale {
public:
    constexpr TViewScale() = default;
    // ANumerator / ADenominator; a ratio not above zero reads as 1 / 1.
    TViewScale(int ANumerator, int ADenominator);

    int Numerator() const { return FNumerator; }
    int Denominator() const { return FDenominator; }
    bool IsIdentity() const { return FNumerator == FDenominator; }

    // The screen pixels a design rectangle covers, any part of a pixel counting.
    TRect RectToScreen(const TRect& ADesign) const;
    // The screen coordinate where a design coordinate lies (rounded down).
    TPoint PointToScreen(TPoint ADesign) const;
    // The design point under a screen pixel: the one whose scaled area holds the pixel's
    // centre, so that it is the child painted on that pixel that takes it.
    TPoint PointToDesign(TPoint AScreen) const;
    // The design rectangle that covers a screen rectangle, any part counting.
    TRect RectToDesign(const TRect& AScreen) const;
    // A length in design units of ALength screen pixels, at least 1 for a positive one.
    int LengthToDesign(int ALength) const;

    friend bool operator==(const TViewScale& A, const TViewScale& B) {
        return std::int64_t(A.FNumerator) * B.FDenominator == std::int64_t(B.FNumerator) * A.FDenominator;
    }

private:
    int FNumerator = 1;
    int FDenominator = 1;
};

}  // namespace vcl
