/*
 * Turns VCL-style mouse, wheel and key calls into Qt events and delivers them to the control's
 * native widget. Each call translates its button, shift state or key code, builds the event on the
 * stack and hands it to QApplication::sendEvent, which is synchronous, so the widget's handlers
 * have run when the call returns. The mouse and wheel functions share one record of held buttons,
 * which a press sets, a release clears and ResetInput empties; the key functions do not touch it.
 */
#include "common/QtInput.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QPointer>
#include <QWidget>

#include "vcl/Forms.h"

namespace dztest {
namespace {

// Shared by all controls: a press with no matching release still shows as held in later moves and
// wheel turns, whichever widget receives them.
Qt::MouseButtons gHeld = Qt::NoButton;

Qt::MouseButton ToQt(vcl::TMouseButton AButton) {
    switch (AButton) {
        case vcl::mbRight: return Qt::RightButton;
        case vcl::mbMiddle: return Qt::MiddleButton;
        default: return Qt::LeftButton;
    }
}

Qt::KeyboardModifiers ToQt(vcl::TShiftState AShift) {
    Qt::KeyboardModifiers M = Qt::NoModifier;
    if (AShift.Contains(vcl::ssShift)) M |= Qt::ShiftModifier;
    if (AShift.Contains(vcl::ssCtrl)) M |= Qt::ControlModifier;
    if (AShift.Contains(vcl::ssAlt)) M |= Qt::AltModifier;
    return M;
}

// Reads gHeld while building the event, so callers must update it first.
void SendMouse(vcl::TWinControl* AControl, QEvent::Type AType, int AX, int AY, Qt::MouseButton AButton,
               vcl::TShiftState AShift) {
    QWidget* W = AControl->NativeWidget();
    QPointF Local(AX, AY);
    QPointF Global = W->mapToGlobal(Local);
    QMouseEvent Event(AType, Local, Local, Global, AButton, gHeld, ToQt(AShift));
    QApplication::sendEvent(W, &Event);
}

int ToQtKey(vcl::WORD AKey) {
    switch (AKey) {
        case vcl::VK_LEFT: return Qt::Key_Left;
        case vcl::VK_RIGHT: return Qt::Key_Right;
        case vcl::VK_UP: return Qt::Key_Up;
        case vcl::VK_DOWN: return Qt::Key_Down;
        case vcl::VK_ESCAPE: return Qt::Key_Escape;
        case vcl::VK_RETURN: return Qt::Key_Return;
        case vcl::VK_TAB: return Qt::Key_Tab;
        case vcl::VK_SPACE: return Qt::Key_Space;
        case vcl::VK_DELETE: return Qt::Key_Delete;
        case vcl::VK_BACK: return Qt::Key_Backspace;
        case vcl::VK_HOME: return Qt::Key_Home;
        case vcl::VK_END: return Qt::Key_End;
        case vcl::VK_PRIOR: return Qt::Key_PageUp;
        case vcl::VK_NEXT: return Qt::Key_PageDown;
        default: return (AKey >= '0' && AKey <= 'Z') ? int(AKey) : int(AKey) | 0x01000000;
    }
}

}  // namespace

void MousePress(vcl::TWinControl* AControl, int AX, int AY, vcl::TMouseButton AButton, vcl::TShiftState AShift) {
    // Set before sending, because Qt counts the pressed button among a press event's held buttons.
    gHeld |= ToQt(AButton);
    SendMouse(AControl, QEvent::MouseButtonPress, AX, AY, ToQt(AButton), AShift);
}

void MouseMove(vcl::TWinControl* AControl, int AX, int AY, vcl::TShiftState AShift) {
    SendMouse(AControl, QEvent::MouseMove, AX, AY, Qt::NoButton, AShift);
}

void MouseRelease(vcl::TWinControl* AControl, int AX, int AY, vcl::TMouseButton AButton, vcl::TShiftState AShift) {
    // Cleared before sending, because Qt leaves the released button out: with left and right down,
    // releasing left reports only right as held.
    gHeld &= ~ToQt(AButton);
    SendMouse(AControl, QEvent::MouseButtonRelease, AX, AY, ToQt(AButton), AShift);
}

void MouseWheel(vcl::TWinControl* AControl, int AX, int AY, int ADelta, vcl::TShiftState AShift, bool AHorizontal) {
    QWidget* W = AControl->NativeWidget();
    const QPointF Local(AX, AY);
    const QPointF Global = W->mapToGlobal(Local);
    const QPoint Angle = AHorizontal ? QPoint(ADelta, 0) : QPoint(0, ADelta);
    // The pixel delta is left empty, so the turn is carried by the angle delta alone.
    QWheelEvent Event(Local, Global, QPoint(), Angle, gHeld, ToQt(AShift), Qt::NoScrollPhase, false);
    QApplication::sendEvent(W, &Event);
}

void MouseDrag(vcl::TWinControl* AControl, int AX1, int AY1, int AX2, int AY2, int ASteps, vcl::TShiftState AShift) {
    MousePress(AControl, AX1, AY1, vcl::mbLeft, AShift);
    // Multiplying before dividing makes the last step land exactly on the end point: 0 to 10 in 4
    // steps gives 2, 5, 7, 10. With ASteps 0 the loop is skipped, leaving a press and a release.
    for (int I = 1; I <= ASteps; ++I)
        MouseMove(AControl, AX1 + (AX2 - AX1) * I / ASteps, AY1 + (AY2 - AY1) * I / ASteps, AShift);
    MouseRelease(AControl, AX2, AY2, vcl::mbLeft, AShift);
}

void MouseClick(vcl::TWinControl* AControl, int AX, int AY, vcl::TMouseButton AButton, vcl::TShiftState AShift) {
    MousePress(AControl, AX, AY, AButton, AShift);
    MouseRelease(AControl, AX, AY, AButton, AShift);
}

// The widget is fetched once and used for both events, so it must outlive the press handler.
void KeyPress(vcl::TWinControl* AControl, vcl::WORD AKey, vcl::TShiftState AShift) {
    QWidget* W = AControl->NativeWidget();
    QKeyEvent Press(QEvent::KeyPress, ToQtKey(AKey), ToQt(AShift));
    QApplication::sendEvent(W, &Press);
    QKeyEvent Release(QEvent::KeyRelease, ToQtKey(AKey), ToQt(AShift));
    QApplication::sendEvent(W, &Release);
}

void TypeText(vcl::TWinControl* AControl, const std::string& AText) {
    // The QPointer turns null when a handler destroys the widget, which ends the typing early.
    const QPointer<QWidget> W = AControl->NativeWidget();
    for (const QChar C : QString::fromStdString(AText)) {
        if (!W) return;
        const QChar Upper = C.toUpper();
        // Letters use the key code of their capital, so 'a' gives 65 while the event text stays
        // 'a'. Other characters, such as '%', are identified by their text alone.
        const int Key = (Upper >= u'A' && Upper <= u'Z') || C.isDigit() ? Upper.unicode()
                        : C == u' '                                   ? int(Qt::Key_Space)
                                                                          : int(Qt::Key_unknown);
        QKeyEvent Press(QEvent::KeyPress, Key, Qt::NoModifier, QString(C));
        QApplication::sendEvent(W, &Press);
        if (!W) return;
        QKeyEvent Release(QEvent::KeyRelease, Key, Qt::NoModifier, QString(C));
        QApplication::sendEvent(W, &Release);
    }
}

void KeyDown(vcl::TWinControl* AControl, vcl::WORD AKey, vcl::TShiftState AShift) {
    QKeyEvent Press(QEvent::KeyPress, ToQtKey(AKey), ToQt(AShift));
    QApplication::sendEvent(AControl->NativeWidget(), &Press);
}

void KeyUp(vcl::TWinControl* AControl, vcl::WORD AKey, vcl::TShiftState AShift) {
    QKeyEvent Release(QEvent::KeyRelease, ToQtKey(AKey), ToQt(AShift));
    QApplication::sendEvent(AControl->NativeWidget(), &Release);
}

void MouseDoubleClick(vcl::TWinControl* AControl, int AX, int AY, vcl::TShiftState AShift) {
    const QPointer<QWidget> W = AControl->NativeWidget();
    const QEvent::Type Kinds[] = {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonDblClick,
                                  QEvent::MouseButtonRelease};
    // AControl is not asked for its widget again after the start, since a handler may have freed
    // it. The held state runs left, none, left, none.
    for (QEvent::Type Kind : Kinds) {
        if (!W) return;
        if (Kind == QEvent::MouseButtonRelease) gHeld &= ~Qt::LeftButton;
        else gHeld |= Qt::LeftButton;
        const QPointF Local(AX, AY);
        QMouseEvent Event(Kind, Local, Local, W->mapToGlobal(Local), Qt::LeftButton, gHeld, ToQt(AShift));
        QApplication::sendEvent(W, &Event);
    }
}

int NativeWidgetCount(vcl::TWinControl* AControl) {
    // findChildren searches recursively, so nested widgets count too, but not the control's own.
    return int(AControl->NativeWidget()->findChildren<QWidget*>().size());
}

void ProcessMessages() { vcl::Application->ProcessMessages(); }

// Sends no release event, so a widget that saw a press is not told.
void ResetInput() { gHeld = Qt::NoButton; }

}  // namespace dztest
