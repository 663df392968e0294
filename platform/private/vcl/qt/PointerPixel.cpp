#include "qt/PointerPixel.h"

#include <QMouseEvent>
#include <QWidget>
#include <cmath>

namespace dzqt {

namespace {

// One axis, in the window's pixels. A scaled painter rounds a pixel's span
// [P * ratio, (P + 1) * ratio) to device pixels, halves up: it fills the device pixels
// whose centres lie in (P * ratio, (P + 1) * ratio]. So device pixel D belongs to pixel
// ceil((D + 0.5) / ratio) - 1; a centre on a boundary goes to the pixel before it.
int PixelOnAxis(double AInWindow, double ARatio) {
    // A pointer on device pixel D is reported at D / ratio; the product may fall a
    // hair short of D.
    const double Device = std::floor(AInWindow * ARatio + 1e-6);
    return int(std::ceil((Device + 0.5) / ARatio)) - 1;
}

}  // namespace

QPoint PixelUnderPointer(const QSinglePointEvent& AEvent, const QWidget& AReceiver) {
    double Ratio = AReceiver.devicePixelRatioF();
    if (!(Ratio > 0)) Ratio = 1;
    const QPointF Window = AEvent.scenePosition();
    // The receiver lies at whole pixels in its window.
    const QPoint Offset = AReceiver.mapTo(AReceiver.window(), QPoint(0, 0));
    // An event made by a program rather than the window system may carry the widget's
    // position as the window's; then the widget's own (rounded) position is all there is.
    const QPointF Local = AEvent.position(), Exact = Window - QPointF(Offset);
    if (std::abs(Exact.x() - Local.x()) > 0.5 + 1e-6 || std::abs(Exact.y() - Local.y()) > 0.5 + 1e-6)
        return Local.toPoint();
    return QPoint(PixelOnAxis(Window.x(), Ratio), PixelOnAxis(Window.y(), Ratio)) - Offset;
}

}  // namespace dzqt
