#include "vcl/Types.h"

#include "vcl/Int32.h"

#include <algorithm>
#include <climits>
#include <cstdint>

namespace vcl {

TRect Bounds(int ALeft, int ATop, int AWidth, int AHeight) {
    return TRect(ALeft, ATop, Wrap32(std::int64_t(ALeft) + AWidth), Wrap32(std::int64_t(ATop) + AHeight));
}

TColor ColorToRGB(TColor AColor) {
    if ((std::uint32_t(AColor) & 0xFF000000u) != 0xFF000000u) return TColor(std::uint32_t(AColor) & 0x00FFFFFFu);
    // The classic system palette.
    switch (std::uint32_t(AColor) & 0xFFu) {
        case 0x00: return RGB(200, 200, 200);  // scroll bar
        case 0x01: return RGB(0, 0, 0);        // desktop background
        case 0x05: return RGB(255, 255, 255);  // window
        case 0x08: return RGB(0, 0, 0);        // window text
        case 0x0D: return RGB(0, 120, 215);    // highlight
        case 0x0E: return RGB(255, 255, 255);  // highlight text
        case 0x0F: return RGB(240, 240, 240);  // button face
        case 0x10: return RGB(160, 160, 160);  // button shadow
        case 0x11: return RGB(109, 109, 109);  // grey text
        case 0x12: return RGB(0, 0, 0);        // button text
        case 0x14: return RGB(255, 255, 255);  // button highlight
        default: return RGB(240, 240, 240);
    }
}

}  // namespace vcl
