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

// Where the parts of a picture are drawn, each through a canvas placed where it lies.
class TPaintTarget : public TObject {
public:
    // The canvas with its origin at (AX, AY) of the picture and clipped to AClip (in the
    // canvas's coordinates), as a control's canvas is while it paints; PainterUsed()
    // then tells whether anything has drawn on it since.
    virtual TCanvas* CanvasAt(int AX, int AY, const TRect& AClip) = 0;
};

// A picture AWidth x AHeight logical pixels large, drawn through Canvas() in logical
// coordinates (origin at the top-left corner, clip the whole picture) and shown at
// AScale: a PNG or BMP bitmap of round(AWidth * AScale) x round(AHeight * AScale)
// pixels in which everything is drawn at that scale, or an SVG or PDF drawing of that
// size in which what the canvas draws stays lines, shapes, text and pictures. The
// background is transparent (a PDF has none). Raises EArgumentOutOfRangeException for
// a scale outside MinPictureScale..MaxPictureScale or an empty size, EOutOfResources
// for a bitmap larger than MaxBitmapPixels.
class TPictureWriter : public TPaintTarget {
public:
    TPictureWriter(TPictureKind AKind, int AWidth, int AHeight, double AScale = 1.0);
    ~TPictureWriter() override;
    TPictureWriter(const TPictureWriter&) = delete;
    TPictureWriter& operator=(const TPictureWriter&) = delete;

    // The canvas with its origin at the picture's top-left corner, clipped to the picture.
    TCanvas* Canvas() const;
    TCanvas* CanvasAt(int AX, int AY, const TRect& AClip) override;
    TPictureKind Kind() const { return FKind; }
    // The picture's size in pixels: in an SVG drawing 1/96 inch each, in a PDF one point.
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
