#include "qt/CursorClip.h"

#include <QCursor>
#include <QGuiApplication>
#include <algorithm>
#include <climits>

namespace dzqt {

namespace {
std::optional<vcl::TRect> gClip;
// Where the layer last saw the pointer. The native cursor position is not used: under
// the offscreen platform it is unrelated to the events that arrive.
std::optional<vcl::TPoint> gLastPointer;
}

void NotePointerPosition(vcl::TPoint AScreen) { gLastPointer = AScreen; }

std::optional<vcl::TPoint> LastPointerPosition() { return gLastPointer; }

void SetCursorClip(const vcl::TRect* ARect) {
    if (!ARect) {
        gClip.reset();
        return;
    }
    vcl::TRect R = *ARect;
    // An inverted rectangle confines to its ordered form; an empty one to a single point.
    if (R.Right < R.Left) std::swap(R.Left, R.Right);
    if (R.Bottom < R.Top) std::swap(R.Top, R.Bottom);
    if (R.Right == R.Left) {
        if (R.Left == INT_MAX) --R.Left; else ++R.Right;
    }
    if (R.Bottom == R.Top) {
        if (R.Top == INT_MAX) --R.Top; else ++R.Bottom;
    }
    gClip = R;
    WarpPointerIntoClip();
}

std::optional<vcl::TRect> CursorClip() { return gClip; }

vcl::TPoint ClampToCursorClip(vcl::TPoint APoint) {
    if (!gClip) return APoint;
    return {std::clamp(APoint.X, gClip->Left, gClip->Right - 1), std::clamp(APoint.Y, gClip->Top, gClip->Bottom - 1)};
}

void WarpPointerIntoClip() {
    if (!gClip || !qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return;
    if (!gLastPointer) return;
    vcl::TPoint Clamped = ClampToCursorClip(*gLastPointer);
    if (Clamped == *gLastPointer) return;
    gLastPointer = Clamped;
    QCursor::setPos(Clamped.X, Clamped.Y);
}

}  // namespace dzqt
