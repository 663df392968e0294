// Pictures drawn through a canvas and written to a file: bitmaps at a scale, and
// vector drawings.
#pragma once

#include <memory>
#include <string>

#include "vcl/Graphics.h"

namespace vcl {

enum TPictureKind { pkPng, pkBmp, pkSvg, pkPdf };

// The smallest and largest scale of a picture: a tenth, and eight times.
constexpr double MinPictureScale = 0.1;
constexpr double MaxPictureScale = 8.0;

// A picture AWidth x AHeight logical pixels large, drawn through Canvas() in logical
// coordinates (origin at the top-left corner, clip the whole picture) and shown at
// AScale: a PNG or BMP bitmap of round(AWidth * AScale) x round(AHeight * AScale)
// pixels in which everything is drawn at that scale, or an SVG or PDF drawing of that
// size in which what the canvas draws stays lines, shapes, text and pictures. The
// background is transparent (a PDF has none). Raises EArgumentOutOfRangeException for
// a scale outside MinPictureScale..MaxPictureScale or an empty size, EOutOfResources
// for a bitmap larger than MaxBitmapPixels.
class TPictureWriter : public TObject {
public:
    TPictureWriter(TPictureKind AKind, int AWidth, int AHeight, double AScale = 1.0);
    ~TPictureWriter() override;
    TPictureWriter(const TPictureWriter&) = delete;
    TPictureWriter& operator=(const TPictureWriter&) = delete;

    TCanvas* Canvas() const;
    TPictureKind Kind() const { return FKind; }
    // The picture's size in pixels (bitmaps) or in 1/96 inch (drawings).
    int OutputWidth() const;
    int OutputHeight() const;
    // Ends the drawing (the canvas draws nothing more) and writes the file whole or not
    // at all (winapi::WriteFileReplacing). Raises EWriteError naming the file and the
    // reason; a file already at the name is then left as it was.
    void SaveToFile(const std::string& AFileName);

private:
    struct TData;
    TPictureKind FKind;
    std::unique_ptr<TData> FData;
};

}  // namespace vcl
