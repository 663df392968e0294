/*
 * Takes the pointer, wheel and key events that reach a windowed control's widget, decides which
 * control they are for and calls its handlers. A mouse event is mapped to the screen, held inside
 * the cursor clip, then given to the capture control or, without one, to the graphic child or
 * window under the point. Capture, hover, click target and focus are plain shared pointers. A
 * handler may change them or free a control, so they are compared again after such calls.
 * ForgetControl must run for a control that goes away, or these pointers would dangle.
 */
#include "qt/InputRouter.h"

#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>
#include <vector>

#include "qt/ControlAccess.h"
#include "qt/CursorClip.h"
#include "qt/CursorShapes.h"
#include "qt/HandleTable.h"
#include "qt/NativeWidget.h"
#include "qt/PointerPixel.h"
#include "vcl/Forms.h"
#include "vcl/Menus.h"

namespace dzqt {

namespace {

using vcl::detail::ControlAccess;

// Set by a button press when nothing holds the capture and cleared when the last button goes up,
// so a drag keeps reaching its control outside that control's bounds. SetCaptureControl can change
// it in between.
vcl::TControl* gCapture = nullptr;
vcl::TControl* gHover = nullptr;
// The control that received the left press, for the click on release.
vcl::TControl* gClickTarget = nullptr;
vcl::TWinControl* gFocus = nullptr;
// The buttons and keys of the last move, for a move repeated after a scroll.
vcl::TShiftState gLastMoveShift;

// Puts x in the low and y in the high 16 bits. Going through int16 keeps negative values in two's
// complement: (-1, 2) packs to 0x0002FFFF. Coordinates beyond 16 bits wrap.
vcl::LPARAM PackPoint(int AX, int AY) {
    return vcl::LPARAM(std::uint32_t(std::uint16_t(std::int16_t(AX))) |
                       (std::uint32_t(std::uint16_t(std::int16_t(AY))) << 16));
}

// The frontmost visible, enabled graphic child of ASource under APoint that takes the
// hit test, else ASource itself.
vcl::TControl* TargetAt(vcl::TWinControl* ASource, vcl::TPoint APoint) {
    const vcl::TViewScale& Scale = ControlAccess::State(ASource).ChildScale;
    vcl::TControl* Hit = GraphicChildAt(ASource, APoint, Scale.PointToDesign(APoint), false);
    return Hit ? Hit : ASource;
}

// A screen point in AControl's client coordinates as its mouse handlers take them: a
// windowed control that scales its children gets the design units they live in.
vcl::TPoint ClientPointOf(vcl::TControl* AControl, vcl::TPoint AScreen) {
    const vcl::TPoint P = AControl->ScreenToClient(AScreen);
    if (!ControlAccess::IsWindowed(AControl)) return P;
    return ControlAccess::State(static_cast<vcl::TWinControl*>(AControl)).ChildScale.PointToDesign(P);
}

vcl::TShiftState ShiftOf(Qt::KeyboardModifiers AModifiers, Qt::MouseButtons AButtons) {
    vcl::TShiftState Shift;
    if (AModifiers & Qt::ShiftModifier) Shift << vcl::ssShift;
    if (AModifiers & Qt::ControlModifier) Shift << vcl::ssCtrl;
    if (AModifiers & Qt::AltModifier) Shift << vcl::ssAlt;
    if (AButtons & Qt::LeftButton) Shift << vcl::ssLeft;
    if (AButtons & Qt::RightButton) Shift << vcl::ssRight;
    if (AButtons & Qt::MiddleButton) Shift << vcl::ssMiddle;
    return Shift;
}

// False for further buttons such as back and forward, whose presses and releases RouteMouse then
// drops; AResult is left unset.
bool ButtonOf(Qt::MouseButton AButton, vcl::TMouseButton& AResult) {
    switch (AButton) {
        case Qt::LeftButton: AResult = vcl::mbLeft; return true;
        case Qt::RightButton: AResult = vcl::mbRight; return true;
        case Qt::MiddleButton: AResult = vcl::mbMiddle; return true;
        default: return false;
    }
}

// The nearest control up the parent chain with a cursor other than crDefault decides, so crDefault
// means the parent's cursor.
Qt::CursorShape CursorFor(vcl::TControl* AControl) {
    for (vcl::TControl* C = AControl; C; C = C->Parent())
        if (C->Cursor() != vcl::crDefault) return CursorShape(C->Cursor());
    return Qt::ArrowCursor;
}

NativeWidget* OwnWidget(vcl::TWinControl* AControl) { return ControlAccess::State(AControl).Own; }

// The client pixel of ASource under the pointer of AEvent, as drawn on its device.
vcl::TPoint PointerPixel(vcl::TWinControl* ASource, const QSinglePointEvent& AEvent) {
    NativeWidget* Widget = OwnWidget(ASource);
    const QPoint P = Widget ? PixelUnderPointer(AEvent, *Widget) : AEvent.position().toPoint();
    return {P.x(), P.y()};
}

// gHover changes before the messages go out, so a handler that asks for the hovered control
// already sees the new one. The leave handler may move the hover on or free AControl, which clears
// gHover; each later step therefore tests gHover before it touches AControl.
void SetHover(vcl::TWinControl* ASource, vcl::TControl* AControl) {
    if (gHover == AControl) return;
    vcl::TControl* Old = gHover;
    gHover = AControl;
    if (Old) Old->Perform(vcl::CM_MOUSELEAVE);
    if (gHover == AControl && AControl) AControl->Perform(vcl::CM_MOUSEENTER);
    if (gHover == AControl && AControl && OwnWidget(ASource)) OwnWidget(ASource)->ApplyCursor(CursorFor(AControl));
}

// A right-button release asks the control under the mouse for its context menu; a
// control that neither handles the request nor has a menu passes it to its parent.
void ContextPopup(vcl::TControl* AControl, vcl::TPoint AScreen) {
    for (vcl::TControl* C = AControl; C; C = C->Parent()) {
        bool Handled = false;
        // Read before the handler runs, since C may not be there to ask afterwards.
        vcl::TWinControl* Parent = C->Parent();
        ControlAccess::DoContextPopup(C, ClientPointOf(C, AScreen), Handled);
        if (Handled) return;
        // The handler may have freed the control; its parent answers then.
        if (Parent && !Parent->ContainsControl(C)) {
            C = Parent;
            continue;
        }
        // A menu with AutoPopup off does not end the walk: the parent is asked next.
        vcl::TPopupMenu* Menu = C->PopupMenu();
        if (Menu && Menu->AutoPopup()) {
            Menu->Popup(AScreen.X, AScreen.Y);
            return;
        }
    }
}

// A drag (a captured move) over a scrolling control that scrolls while dragging starts
// its scrolling; the control ends it itself when the drag ends.
void NoteDragMove(vcl::TControl* ATarget) {
    // Goes on past the first match, so nested scrolling ancestors are each told. The target itself
    // is not.
    for (vcl::TWinControl* P = ATarget->Parent(); P; P = P->Parent())
        if (auto* Scroller = dynamic_cast<vcl::TScrollingWinControl*>(P); Scroller && Scroller->ScrollWhileDragging())
            Scroller->DragMoved();
}

// Freeing a control clears the router's references to it.
bool Alive(vcl::TControl* AControl) { return AControl && (AControl == gCapture || AControl == gClickTarget); }

}  // namespace

vcl::TControl* GraphicChildAt(vcl::TWinControl* AParent, vcl::TPoint AScreen, vcl::TPoint ADesign,
                              bool AAllowDisabled) {
    auto& S = ControlAccess::State(AParent);
    ChildIndex& Index = S.Index;
    const bool Scaled = !S.ChildScale.IsIdentity();
    if (!Scaled) ADesign = AScreen;
    // A hit-test handler may free or hide children still to be asked.
    ChildIndex::Walk Walk(Index);
    std::vector<std::uint32_t> Hits;
    // The index files every child in design units (screen-space ones by the design area
    // they cover).
    Index.Holding(ADesign, Hits);
    // The order of Hits decides between overlapping children: the first to accept the point is
    // returned and the rest are not asked.
    for (std::uint32_t Slot : Hits) {
        vcl::TControl* Node = Index.At(Slot);
        // Tested at the child's turn and not when the hits were collected, as a handler asked
        // before it may have hidden or disabled it.
        if (!Node || !Node->Visible() || (!Node->Enabled() && !AAllowDisabled)) continue;
        // A child the scale leaves alone has its bounds in client pixels, the others in design
        // units. At a scale of 2 to 1, pixel (40, 20) is tested as (20, 10) against a scaled child
        // and as (40, 20) against an unscaled one.
        const vcl::TPoint P = Scaled && !ControlAccess::ScaledByParent(Node) ? AScreen : ADesign;
        vcl::TRect R = ControlAccess::NormalisedBounds(Node);
        if (!R.Contains(P)) continue;
        if (Node->Perform(vcl::CM_HITTEST, 0, PackPoint(P.X - Node->Left(), P.Y - Node->Top())) != 0) return Node;
    }
    return nullptr;
}

void RouteMouse(vcl::TWinControl* ASource, QMouseEvent* AEvent, MouseKind AKind) {
    vcl::TPoint Screen = ASource->ClientToScreen(PointerPixel(ASource, *AEvent));
    NotePointerPosition(Screen);
    vcl::TPoint Clamped = ClampToCursorClip(Screen);
    // The event goes on with the clamped position, so handlers see a point inside the clip even
    // when the pointer was outside it as the event was made.
    if (Clamped != Screen) {
        WarpPointerIntoClip();
        Screen = Clamped;
    }
    const vcl::TPoint Local = ASource->ScreenToClient(Screen);
    vcl::TShiftState Shift = ShiftOf(AEvent->modifiers(), AEvent->buttons());

    if (AKind == MouseKind::Move) {
        vcl::TControl* Target = gCapture;
        // While a control holds the capture there is neither a hit test nor a hover change; the
        // hover catches up with the first move after the capture ends.
        if (!Target) {
            Target = TargetAt(ASource, Local);
            SetHover(ASource, Target);
            // The enter and leave handlers may have freed the target or moved the hover. Then the
            // two differ and the move is dropped, without touching Target.
            if (gHover != Target) return;
        }
        gLastMoveShift = Shift;
        vcl::TPoint P = ClientPointOf(Target, Screen);
        ControlAccess::MouseMove(Target, Shift, P.X, P.Y);
        // The handler may have given up the capture or freed Target, which clears gCapture. Target
        // is used again only if it still holds the capture, which is also what makes the move a
        // drag.
        if (gCapture && gCapture == Target) NoteDragMove(Target);
        return;
    }

    vcl::TMouseButton Button;
    if (!ButtonOf(AEvent->button(), Button)) return;

    if (AKind == MouseKind::Press || AKind == MouseKind::DoubleClick) {
        vcl::TControl* Target = gCapture ? gCapture : TargetAt(ASource, Local);
        // The first button down takes the capture. A second one pressed during the drag goes to
        // the same control and leaves the capture as it is.
        if (!gCapture) gCapture = Target;
        if (Button == vcl::mbLeft) gClickTarget = Target;
        // Qt sends the double click in place of the second press, so MouseDown has to follow here
        // too, with ssDouble set. DblClick runs first, and if its handler frees the control,
        // MouseDown is skipped.
        if (AKind == MouseKind::DoubleClick) {
            Shift << vcl::ssDouble;
            if (Target->ControlStyle() & vcl::csDoubleClicks) {
                ControlAccess::DblClick(Target);
                if (!Alive(Target)) return;
            }
        }
        vcl::TPoint P = ClientPointOf(Target, Screen);
        ControlAccess::MouseDown(Target, Button, Shift, P.X, P.Y);
        return;
    }

    // Release.
    const winapi::HWND SourceHandle = ASource->Handle();
    vcl::TControl* Target = gCapture ? gCapture : TargetAt(ASource, Local);
    vcl::TPoint P = ClientPointOf(Target, Screen);
    // buttons() holds what is still down after this release: with left and right both pressed, the
    // capture lasts until the second goes up. It is dropped before the handlers run, so a capture
    // they set themselves stays.
    if (AEvent->buttons() == Qt::NoButton) gCapture = nullptr;
    // A click needs the press and the release on the same control, and the release inside its
    // client area. Letting go outside after a drag gives MouseUp without Click.
    if (Button == vcl::mbLeft && gClickTarget == Target) {
        if ((Target->ControlStyle() & vcl::csClickEvents) && Target->ClientRect().Contains(P)) {
            ControlAccess::Click(Target);
            // Freeing the control in its click handler clears gClickTarget.
            if (gClickTarget != Target) Target = nullptr;
        }
        gClickTarget = nullptr;
    }
    // Comes after Click, with the point worked out before it, so a click handler that moves the
    // control does not change the coordinates reported here.
    if (Target) ControlAccess::MouseUp(Target, Button, Shift, P.X, P.Y);
    // The source may have gone with the handlers above.
    if (Button == vcl::mbRight && FindControl(SourceHandle) == ASource) ContextPopup(TargetAt(ASource, Local), Screen);
}

void RouteWheel(vcl::TWinControl* ASource, QWheelEvent* AEvent) {
    const QPoint Angle = AEvent->angleDelta();
    vcl::TShiftState Shift = ShiftOf(AEvent->modifiers(), AEvent->buttons());
    int Delta = Angle.y();
    if (Delta == 0 && Angle.x() != 0) {
        // A sideways wheel scrolls as Shift+wheel does; turning left scrolls left.
        Delta = Angle.x();
        Shift << vcl::ssShift;
    }
    if (Delta == 0) return;
    const vcl::TPoint Screen = ASource->ClientToScreen(PointerPixel(ASource, *AEvent));
    for (vcl::TWinControl* C = ASource; C;) {
        // Both handles are read before the call, because neither control can be asked for anything
        // once a handler has freed it.
        const winapi::HWND Handle = C->Handle();
        vcl::TWinControl* Parent = C->Parent();
        const winapi::HWND ParentHandle = Parent ? Parent->Handle() : nullptr;
        if (ControlAccess::DoMouseWheel(C, Shift, Delta, Screen)) return;
        // A handler that freed the control (or its parent) ends the walk.
        if (FindControl(Handle) != C || !Parent || FindControl(ParentHandle) != Parent) return;
        C = Parent;
    }
}

// No event supplies the buttons here, so those of the last routed move are used. The client point
// is worked out anew from the screen position, so a control that has moved under a still pointer
// gets a new point. Without a capture or a known position nothing happens.
void RepeatCapturedMove() {
    const std::optional<vcl::TPoint> Screen = LastPointerPosition();
    if (!gCapture || !Screen) return;
    const vcl::TPoint P = ClientPointOf(gCapture, *Screen);
    ControlAccess::MouseMove(gCapture, gLastMoveShift, P.X, P.Y);
}

void RouteMouseLeave(vcl::TWinControl* ASource) {
    // The hover may be on a graphic child of ASource, which has no widget to leave. A hover that
    // has already passed to a control elsewhere is kept.
    if (gHover && (gHover == ASource || ASource->ContainsControl(gHover))) {
        vcl::TControl* Old = gHover;
        gHover = nullptr;
        Old->Perform(vcl::CM_MOUSELEAVE);
    }
}

namespace {

// Gives 0 for a key without a mapping, which RouteKey and OfferKeyDown then leave to Qt.
vcl::WORD VirtualKey(int AKey) {
    switch (AKey) {
        case Qt::Key_Left: return vcl::VK_LEFT;
        case Qt::Key_Right: return vcl::VK_RIGHT;
        case Qt::Key_Up: return vcl::VK_UP;
        case Qt::Key_Down: return vcl::VK_DOWN;
        case Qt::Key_Escape: return vcl::VK_ESCAPE;
        case Qt::Key_Return:
        case Qt::Key_Enter: return vcl::VK_RETURN;
        case Qt::Key_Tab:
        case Qt::Key_Backtab: return vcl::VK_TAB;
        case Qt::Key_Space: return vcl::VK_SPACE;
        case Qt::Key_Backspace: return vcl::VK_BACK;
        case Qt::Key_Delete: return vcl::VK_DELETE;
        case Qt::Key_Home: return vcl::VK_HOME;
        case Qt::Key_End: return vcl::VK_END;
        case Qt::Key_PageUp: return vcl::VK_PRIOR;
        case Qt::Key_PageDown: return vcl::VK_NEXT;
        case Qt::Key_Shift: return vcl::VK_SHIFT;
        case Qt::Key_Control: return vcl::VK_CONTROL;
        case Qt::Key_Alt: return vcl::VK_MENU;
        case Qt::Key_Insert: return 0x2D;
        default: break;
    }
    // Qt's codes for digits and capital letters are their ASCII codes, and so are the virtual key
    // codes: Key_A is 0x41 in both.
    if (AKey >= Qt::Key_0 && AKey <= Qt::Key_9) return vcl::WORD(AKey);
    if (AKey >= Qt::Key_A && AKey <= Qt::Key_Z) return vcl::WORD(AKey);
    // Function keys are consecutive in both sets, so F5 gives 0x70 + 4 = 0x74.
    if (AKey >= Qt::Key_F1 && AKey <= Qt::Key_F24) return vcl::WORD(0x70 + (AKey - Qt::Key_F1));
    return 0;
}

vcl::TCustomForm* FormOf(vcl::TWinControl* AControl) { return vcl::GetParentForm(AControl); }

}  // namespace

bool RouteKey(vcl::TWinControl* ASource, QKeyEvent* AEvent, bool APress) {
    vcl::WORD Key = VirtualKey(AEvent->key());
    if (Key == 0) return false;
    vcl::TShiftState Shift = ShiftOf(AEvent->modifiers(), Qt::NoButton);
    // A release goes straight to the control, even for an arrow or Tab whose press was used for
    // navigation.
    if (!APress) {
        ControlAccess::KeyUp(ASource, Key, Shift);
        return true;
    }
    // The four arrow codes are consecutive, in the order left, up, right, down, so one range test
    // covers them.
    const bool Arrow = Key >= vcl::VK_LEFT && Key <= vcl::VK_DOWN;
    const bool Tab = Key == vcl::VK_TAB;
    if (Arrow || Tab) {
        vcl::LRESULT Code = ASource->Perform(vcl::WM_GETDLGCODE);
        vcl::LRESULT Wanted = Arrow ? vcl::DLGC_WANTARROWS : vcl::DLGC_WANTTAB;
        // A control that asks for neither this kind of key nor all keys does not see the press: it
        // moves the focus instead, and KeyDown is not called.
        if ((Code & (Wanted | vcl::DLGC_WANTALLKEYS)) == 0) {
            bool Forward = Arrow ? (Key == vcl::VK_RIGHT || Key == vcl::VK_DOWN)
                                 : !(AEvent->key() == Qt::Key_Backtab || Shift.Contains(vcl::ssShift));
            if (vcl::TCustomForm* Form = FormOf(ASource)) ControlAccess::SelectNext(Form, ASource, Forward, Tab);
            // Taken even when there is no form to navigate in, so the key does not go on to Qt.
            return true;
        }
    }
    // The handler may set Key to 0, but the press counts as taken either way.
    ControlAccess::KeyDown(ASource, Key, Shift);
    return true;
}

bool OfferKeyDown(vcl::TWinControl* AControl, QKeyEvent* AEvent) {
    vcl::WORD Key = VirtualKey(AEvent->key());
    if (Key == 0) return false;
    if (Key == vcl::VK_TAB) return RouteKey(AControl, AEvent, true);
    ControlAccess::KeyDown(AControl, Key, ShiftOf(AEvent->modifiers(), Qt::NoButton));
    // Key was not 0 before the call, so 0 now means the handler used it up. Arrows get here too,
    // without the navigation RouteKey would give them, so a text editor can move its caret.
    return Key == 0;
}

vcl::TControl* CaptureControl() { return gCapture; }

void SetCaptureControl(vcl::TControl* AControl) { gCapture = AControl; }

vcl::TControl* HoverControl() { return gHover; }

vcl::TWinControl* FocusControl() { return gFocus; }

// gFocus changes before OnExit runs. If that handler moves the focus again, the nested call does
// its own exit and enter, and the outer one finds gFocus changed and skips OnEnter; the same holds
// if AControl was freed. Setting the same control twice fires nothing.
void SetFocusControl(vcl::TWinControl* AControl) {
    if (gFocus == AControl) return;
    vcl::TWinControl* Old = gFocus;
    gFocus = AControl;
    if (Old && Old->OnExit) Old->OnExit(Old);
    if (gFocus == AControl && AControl && AControl->OnEnter) AControl->OnEnter(AControl);
}

void RefreshHoverCursor(vcl::TControl* AControl) {
    if (!gHover || !AControl) return;
    // The hovered control or one of its ancestors changed its cursor.
    for (vcl::TControl* C = gHover; C; C = C->Parent()) {
        if (C != AControl) continue;
        // A graphic control has no widget of its own, so the cursor is set on its parent's.
        vcl::TWinControl* Host = dynamic_cast<vcl::TWinControl*>(gHover);
        if (!Host) Host = gHover->Parent();
        // Looked up from the hovered control again, so a cursor set nearer to it still wins over
        // the one that changed.
        if (Host && OwnWidget(Host)) OwnWidget(Host)->ApplyCursor(CursorFor(gHover));
        return;
    }
}

// Compares addresses only and sends no leave or exit message, so AControl may already be partly
// destroyed. Its children are not covered and need calls of their own.
void ForgetControl(const vcl::TControl* AControl) {
    if (gCapture == AControl) gCapture = nullptr;
    if (gHover == AControl) gHover = nullptr;
    if (gClickTarget == AControl) gClickTarget = nullptr;
    if (gFocus == AControl) gFocus = nullptr;
}

void InstallGlue() {
    static bool Installed = false;
    auto* App = qobject_cast<QApplication*>(QCoreApplication::instance());
    // Without a QApplication nothing is marked as installed, so a later call can still make the
    // connection.
    if (Installed || !App) return;
    Installed = true;
    QObject::connect(App, &QApplication::focusChanged, App, [](QWidget*, QWidget* ANow) {
        vcl::TWinControl* Control = ControlOfWidget(ANow);
        // Focus going to a foreign widget or to none leaves gFocus at the last control that had
        // it, and no OnExit fires.
        if (!Control) return;
        SetFocusControl(Control);
        // A click on a native control focuses it behind the layer's back: its form follows.
        vcl::TCustomForm* Form = vcl::GetParentForm(Control);
        // A form that already has this control active is not told again, and a form that took the
        // focus itself does not become its own active control.
        if (Form && Form != Control && Form->ActiveControl() != Control) Form->SetActiveControl(Control);
    });
}

}  // namespace dzqt
