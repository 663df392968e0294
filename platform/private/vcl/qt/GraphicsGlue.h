// Conversions between the layer's graphics types and Qt's, shared by the units that
// paint or configure native widgets. Private to the platform layer.
#pragma once

#include <QColor>
#include <QFont>
#include <QImage>

#include "vcl/Graphics.h"

namespace dzqt {

// A class-library colour (system colours resolved) as an opaque Qt colour.
QColor ToQColor(vcl::TColor AColor);
// The font's family, pixel height (|Height|) and style as a Qt font; glyphs the
// family lacks (CJK among them) fall back per character to another installed font.
QFont ToQFont(const vcl::TFont& AFont);
// The bitmap's pixels as a picture to draw: alpha is ignored, as a plain copy of the
// pixels ignores it.
QImage DrawableImage(const vcl::TBitmap& ABitmap);

}  // namespace dzqt
