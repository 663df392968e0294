// A design as plain data, and its file format: JSON with a format name and a version.
// Reading checks everything before it hands a design out, so that a file that is
// malformed, truncated, of another version or hostile never reaches the surface.
#pragma once

#include <string>
#include <vector>

#include "vcl/SysUtils.h"
#include "vcl/Types.h"

// One object of a design, its geometry at 100 %.
struct TDesignObject {
    enum TKind { Box, Line };
    TKind Kind = Box;
    int Left = 0;
    int Top = 0;
    int Width = 1;
    int Height = 1;
    // Boxes.
    vcl::TColor Fill = vcl::clWhite;
    std::string Label;
    // Lines: top-left to bottom-right, or bottom-left to top-right when Rising.
    vcl::TColor Pen = vcl::clBlack;
    int PenWidth = 1;
    bool Rising = false;
    friend bool operator==(const TDesignObject&, const TDesignObject&) = default;
};

// The objects back to front.
struct TDesign {
    std::vector<TDesignObject> Objects;
    friend bool operator==(const TDesign&, const TDesign&) = default;
};

// What a design file may hold at most; a file beyond these is refused.
namespace DesignLimits {
constexpr int Version = 1;
constexpr std::size_t MaxFileBytes = 16u << 20;
constexpr std::size_t MaxObjects = 10000;
constexpr std::size_t MaxLabelBytes = 1000;
constexpr int MaxCoordinate = 1000000;
constexpr int MaxExtent = 100000;
constexpr int MaxPenWidth = 100;
}  // namespace DesignLimits

// A design file that cannot be read; the message says why.
class EDesignError : public vcl::Exception {
    using vcl::Exception::Exception;
};

// The design as the text of a design file (the same design gives the same text).
std::string DesignToJson(const TDesign& ADesign);
// The design in AText; raises EDesignError naming the first thing that is wrong.
TDesign DesignFromJson(const std::string& AText);
