// The pixel under the pointer on screens of several device pixels per pixel.
#pragma once

#include <QPoint>

class QSinglePointEvent;
class QWidget;

namespace dzqt {

// The pixel of AReceiver (in its coordinates) under the pointer of AEvent: the one
// whose painted area holds the device pixel the pointer is on. Qt gives the position
// in the window in fractional pixels (device pixels divided by the device pixel ratio)
// and rounds it to a whole pixel for the widget, which picks the neighbour of the pixel
// drawn there wherever a device pixel lies in the later half of a pixel's span. A wheel
// event keeps the fraction only in its global position, which is read against the
// window's place on the screen.
QPoint PixelUnderPointer(const QSinglePointEvent& AEvent, const QWidget& AReceiver);

}  // namespace dzqt
