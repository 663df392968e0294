// One-pixel dotted outlines of rectangles drawn from pictures of dots: the pixels of
// Qt's aliased stroke with the dash pattern {1, 1} and dash offset 1 (every other pixel
// along the outline, clockwise from the top-left one, that one drawn), in four
// picture draws where the dashed stroke walks its path dash by dash.
#pragma once

#include <QColor>
#include <QPainter>
#include <QRect>

namespace dzqt {

// Draws the dotted outline of the pixels of ARect (the outline lies on its edge
// pixels) in AColor, when it can give exactly the dashed stroke's pixels: an opaque
// colour, a rectangle of at least 3 x 3 pixels, and a raster painter that is not
// anti-aliased, copies (SourceOver, full opacity) and maps pixels to whole device
// pixels. Returns false, having drawn nothing, otherwise.
bool DrawDottedOutline(QPainter& APainter, const QRect& ARect, const QColor& AColor);

}  // namespace dzqt
