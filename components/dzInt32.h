// The components' name for the layer's 32-bit arithmetic (vcl/Int32.h).
#pragma once

#include "vcl/Int32.h"

namespace dzint32 {

using vcl::Add32;
using vcl::Clamp32;
using vcl::Wrap32;

// A / B rounded to the nearest integer, halves away from zero (B > 0), as MulDiv rounds.
inline std::int64_t RoundDiv(std::int64_t A, std::int64_t B) { return A >= 0 ? (A + B / 2) / B : -((-A + B / 2) / B); }

}  // namespace dzint32
