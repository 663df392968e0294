// A design as plain data (what the designer compares to tell unsaved changes), and the
// designer's object classes in the library's design stream, which reads and writes its
// files (components/dzDesignStream.h).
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

// A design file that cannot be read; the message says why.
class EDesignError : public vcl::Exception {
    using vcl::Exception::Exception;
};

// Registers the designer's boxes ("Box") and lines ("Line") with the design stream, so
// that its files hold what it shows. Called once before the first file is read.
void RegisterDesignerClasses();
