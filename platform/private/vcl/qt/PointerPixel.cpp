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

// Whether AExact (in the receiver) is a position that rounds to ALocal, the one Qt gave.
bool Agrees(QPointF AExact, QPointF ALocal) {
    return std::abs(AExact.x() - ALocal.x()) <= 0.5 + 1e-6 && std::abs(AExact.y() - ALocal.y()) <= 0.5 + 1e-6;
}

}  // namespace

QPoint PixelUnderPointer(const QSinglePointEvent& AEvent, const QWidget& AReceiver) {
    double Ratio = AReceiver.devicePixelRatioF();
    if (!(Ratio > 0)) Ratio = 1;
    const QWidget* TopLevel = AReceiver.window();
    // The receiver lies at whole pixels in its window.
    const QPoint Offset = AReceiver.mapTo(TopLevel, QPoint(0, 0));
    const QPointF Local = AEvent.position();
    // An event made by a program rather than the window system may carry the widget's
    // position as the window's; then the widget's own (rounded) position is all there is.
    QPointF Window = AEvent.scenePosition();
    if (AEvent.type() == QEvent::Wheel) {
        // Qt hands a wheel event to a widget with its position in the window rounded;
        // only the global position keeps the fraction (a mouse event's is rounded
        // instead), less the window's place on the screen, which Qt keeps in whole pixels.
        Window = AEvent.globalPosition() - TopLevel->mapToGlobal(QPointF(0, 0));
    }
    if (!Agrees(Window - QPointF(Offset), Local)) return Local.toPoint();
    return QPoint(PixelOnAxis(Window.x(), Ratio), PixelOnAxis(Window.y(), Ratio)) - Offset;
}

}  // namespace dzqt
