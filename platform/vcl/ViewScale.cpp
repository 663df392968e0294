/*
 * Converts between design and screen coordinates by a whole-number ratio, numerator over
 * denominator. Products are formed in 64 bits and results clamped to 32; an identity scale returns
 * its input untouched.
 */
#include "vcl/ViewScale.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace vcl {

namespace {

// Division in C++ truncates toward zero, which would shift negative coordinates: -7 / 2 gives -3,
// corrected here to -4.
std::int64_t FloorDiv(std::int64_t A, std::int64_t B) {
    const std::int64_t Q = A / B;
    return (A % B != 0 && (A < 0) != (B < 0)) ? Q - 1 : Q;
}

std::int64_t CeilDiv(std::int64_t A, std::int64_t B) { return -FloorDiv(-A, B); }

}  // namespace

TViewScale::TViewScale(int ANumerator, int ADenominator) {
    // An unusable ratio leaves the members at their defaults.
    if (ANumerator <= 0 || ADenominator <= 0) return;
    FNumerator = ANumerator;
    FDenominator = ADenominator;
}

TRect TViewScale::RectToScreen(const TRect& ADesign) const {
    if (IsIdentity()) return ADesign;
    const std::int64_t N = FNumerator, D = FDenominator;
    // Rounds outward so that no part is cut off: at 3/2, the span 1..3 becomes 1..5.
    return TRect(Clamp32(FloorDiv(ADesign.Left * N, D)), Clamp32(FloorDiv(ADesign.Top * N, D)),
                 Clamp32(CeilDiv(ADesign.Right * N, D)), Clamp32(CeilDiv(ADesign.Bottom * N, D)));
}

TPoint TViewScale::PointToScreen(TPoint ADesign) const {
    if (IsIdentity()) return ADesign;
    const std::int64_t N = FNumerator, D = FDenominator;
    return TPoint(Clamp32(FloorDiv(ADesign.X * N, D)), Clamp32(FloorDiv(ADesign.Y * N, D)));
}

TPoint TViewScale::PointToDesign(TPoint AScreen) const {
    if (IsIdentity()) return AScreen;
    // The centre of pixel p lies at p + 1/2: design x = floor((2p + 1) D / 2N).
    const std::int64_t N = FNumerator, D = FDenominator;
    // At 3/2, screen pixels 1 and 2 both give design pixel 1.
    return TPoint(Clamp32(FloorDiv((2 * std::int64_t(AScreen.X) + 1) * D, 2 * N)),
                  Clamp32(FloorDiv((2 * std::int64_t(AScreen.Y) + 1) * D, 2 * N)));
}

TRect TViewScale::RectToDesign(const TRect& AScreen) const {
    if (IsIdentity()) return AScreen;
    const std::int64_t N = FNumerator, D = FDenominator;
    // Outward again: at 3/2, screen 1..4 becomes design 0..3.
    return TRect(Clamp32(FloorDiv(AScreen.Left * D, N)), Clamp32(FloorDiv(AScreen.Top * D, N)),
                 Clamp32(CeilDiv(AScreen.Right * D, N)), Clamp32(CeilDiv(AScreen.Bottom * D, N)));
}

int TViewScale::LengthToDesign(int ALength) const {
    if (IsIdentity() || ALength <= 0) return ALength;
    // A positive length never shrinks to nothing: 1 at 3/2 truncates to 0 and is raised to 1.
    return std::max(1, Clamp32(std::int64_t(ALength) * FDenominator / FNumerator));
}

}  // namespace vcl
