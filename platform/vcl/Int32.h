// 32-bit integer results of arithmetic done in 64 bits, without signed-overflow
// undefined behaviour: wrapped as the machine's 32-bit arithmetic does, or clamped to
// the range. The one family the layer and the components share.
#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>

namespace vcl {

// Reduced modulo 2^32, as arithmetic on 32-bit integers behaves.
inline int Wrap32(std::int64_t AValue) { return static_cast<int>(static_cast<std::int32_t>(AValue)); }

// The sum of two 32-bit integers, wrapped.
inline int Add32(int A, int B) { return Wrap32(std::int64_t(A) + B); }

// Beyond the 32-bit range: its nearest end.
inline int Clamp32(std::int64_t AValue) {
    return int(std::clamp<std::int64_t>(AValue, std::numeric_limits<std::int32_t>::min(),
                                        std::numeric_limits<std::int32_t>::max()));
}

}  // namespace vcl
