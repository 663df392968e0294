/*
 * Keeps the tree of controls: bounds, visibility, colour, font, stacking and layout, and the tie
 * between windowed controls and their Qt widgets. Graphic children have no widget; the parent
 * holds them in a linked list from back to front and in a spatial index, and they are painted on
 * its surface, while windowed children sit in a vector. A property change is stored first, then
 * shown to the widget or as damage in the parent, then announced by a CM_ message through Perform
 * and WndProc. Handlers may run at these points and free controls, hence the watches, snapshots
 * and membership checks. Counters in the parent's state hold back layout, deferred work and damage
 * until a batch is over.
 */
#include "vcl/Controls.h"
#include "vcl/Int32.h"

#include <QFont>
#include <QPainter>
#include <QWidget>
#include <algorithm>
#include <climits>
#include <exception>

#include "qt/ControlAccess.h"
#include "qt/Geometry.h"
#include "qt/HandleTable.h"
#include "qt/InputRouter.h"
#include "qt/NativeWidget.h"
#include "vcl/Forms.h"
#include "vcl/Menus.h"
#include "winapi/WinApi.h"

namespace vcl {

namespace {

QColor ToQColor(TColor AColor) {
    TColor C = ColorToRGB(AColor);
    // A TColor has red in its lowest byte, then green, then blue: 0x0000FF gives QColor(255, 0,
    // 0).
    return QColor(C & 0xFF, (C >> 8) & 0xFF, (C >> 16) & 0xFF);
}

bool StaysOnTop(const TControl* AControl) { return (AControl->ControlStyle() & csStayOnTop) != 0; }

// Whether two normalised rectangles, neither empty, overlap or touch; AUnion is then the
// rectangle bounding both.
bool IntersectsOrTouches(const TRect& A, const TRect& B, TRect& AUnion) {
    if (A.Right <= A.Left || A.Bottom <= A.Top || B.Right <= B.Left || B.Bottom <= B.Top) return false;
    // Strict comparisons let a shared edge count as touching: 0 to 10 meets 10 to 20, but not 11
    // to 20.
    if (A.Left > B.Right || B.Left > A.Right || A.Top > B.Bottom || B.Top > A.Bottom) return false;
    AUnion = TRect(std::min(A.Left, B.Left), std::min(A.Top, B.Top), std::max(A.Right, B.Right),
                   std::max(A.Bottom, B.Bottom));
    return true;
}

}  // namespace

// ---------------------------------------------------------------------------
// TControl

TControl::TControl(TComponent* AOwner) : TComponent(AOwner) {}

void TControl::SetControlStyle(TControlStyle AValue) {
    // Only a graphic child whose csStayOnTop bit flips has to change its place in the list;
    // windowed siblings are kept in a separate vector without tiers.
    const bool Restack = ((FControlStyle ^ AValue) & csStayOnTop) && FParent && !FWindowed;
    FControlStyle = AValue;
    if (!Restack) return;
    // Into its new tier, at the front end of it.
    TWinControl::TState& S = *FParent->FState;
    S.ZUnlink(this);
    S.ZAppend(this);
    // Relinking shifts the indexes of other children, so the position remembered by Controls() no
    // longer holds.
    S.CursorIndex = -1;
    Invalidate();
}

// What many controls do without, allocated at first need. The popup menu is not owned:
// Notification clears the pointer when the menu is destroyed.
struct TControl::TControlExtras {
    std::unique_ptr<TFont> Font;
    TPopupMenu* PopupMenu = nullptr;
    std::string Caption;
};

// Works on a const control because Font() builds its font at the first read. Code that must not
// allocate tests FExtras instead, as HasFont, PopupMenu and Caption do.
TControl::TControlExtras& TControl::Extras() const {
    if (!FExtras) FExtras = std::make_unique<TControlExtras>();
    return *FExtras;
}

TFont* TControl::Font() const {
    std::unique_ptr<TFont>& Own = Extras().Font;
    if (!Own) {
        Own = std::make_unique<TFont>();
        // Taken before the change hook is set: what the eager copy at parenting was.
        if (FParentFont && FParent) Own->Assign(*FParent->Font());
        TControl* Self = const_cast<TControl*>(this);
        // From here on each reported change goes to FontChanged, which ends the following of the
        // parent's font unless the change came from there.
        Own->OnChange = [Self](TObject*) { Self->FontChanged(); };
    }
    return Own.get();
}

bool TControl::HasFont() const { return FExtras && FExtras->Font; }

TPopupMenu* TControl::PopupMenu() const { return FExtras ? FExtras->PopupMenu : nullptr; }

TControl::~TControl() {
    MarkDestroying();
    dzqt::ForgetControl(this);
    // A windowed control has left its parent in its own destructor, so FParent is null here for
    // it. That matters: RemoveControl reads a windowed child's FState, which no longer exists at
    // this point.
    if (FParent) FParent->RemoveControl(this);
    // The font lives until the members are destroyed, and its hook holds a bare pointer to this
    // control.
    if (HasFont()) FExtras->Font->OnChange = nullptr;
}

void TControl::SetParent(TWinControl* AParent) {
    if (AParent == FParent) return;
    // Walks up from the new parent. A control that became its own ancestor would make every upward
    // walk, ClientOrigin for one, run without end.
    for (TControl* P = AParent; P; P = P->FParent)
        if (P == this) throw EInvalidOperation("A control cannot have itself or a child as its parent");
    const TColor Before = Color();
    // A control leaving its parent keeps the font it has taken from it.
    if (FParent && FParentFont && !HasFont()) Font();
    // The font has to be taken before this line: Font() copies from FParent, which RemoveControl
    // sets to null.
    if (FParent) FParent->RemoveControl(this);
    if (AParent) AParent->InsertControl(this);
    // A control that takes its parent's colour hears when the new parent's differs.
    if (FParentColor && Color() != Before) Perform(CM_COLORCHANGED);
}

namespace {

// The bounds (ALeft, ATop, AWidth, AHeight) with their edges ordered and clamped to int.
inline TRect Normalised(int ALeft, int ATop, int AWidth, int AHeight) {
    // Left 100 with width -30 gives the edges 70 and 100. The sums are made in 64 bits, so left
    // 2147483000 with width 1000 ends at 2147483647 instead of overflowing.
    std::int64_t L = ALeft, T = ATop, R = std::int64_t(ALeft) + AWidth, B = std::int64_t(ATop) + AHeight;
    if (R < L) std::swap(L, R);
    if (B < T) std::swap(T, B);
    auto Clamp = [](std::int64_t V) { return int(std::clamp<std::int64_t>(V, INT_MIN, INT_MAX)); };
    return TRect(Clamp(L), Clamp(T), Clamp(R), Clamp(B));
}

}  // namespace

TRect TControl::NormalisedBounds() const { return Normalised(FLeft, FTop, FWidth, FHeight); }

void TControl::SetLeft(int AValue) { SetBounds(AValue, FTop, FWidth, FHeight); }
void TControl::SetTop(int AValue) { SetBounds(FLeft, AValue, FWidth, FHeight); }
void TControl::SetWidth(int AValue) { SetBounds(FLeft, FTop, AValue, FHeight); }
void TControl::SetHeight(int AValue) { SetBounds(FLeft, FTop, FWidth, AValue); }

// SetLeft, SetTop, SetWidth and SetHeight all end here. The new bounds are stored before anything
// else is told, so the widget, the parent's layout and the Resize handler read them as already
// valid; unchanged bounds return at once and tell nobody.
void TControl::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
    if (ALeft == FLeft && ATop == FTop && AWidth == FWidth && AHeight == FHeight) return;
    const TRect Old = Normalised(FLeft, FTop, FWidth, FHeight);
    const bool Resized = AWidth != FWidth || AHeight != FHeight;
    FLeft = ALeft;
    FTop = ATop;
    FWidth = AWidth;
    FHeight = AHeight;
    if (FWindowed) {
        static_cast<TWinControl*>(this)->SyncNativeGeometry();
    } else if (FParent && FVisible) {
        const TRect New = Normalised(FLeft, FTop, FWidth, FHeight);
        TRect Both;
        // In a move batch the damage is gathered into one area anyway: a step that
        // keeps the control overlapping its old place asks once.
        if (FParent->FState->MoveBatches > 0 && IntersectsOrTouches(Old, New, Both)) {
            FParent->InvalidateChild(this, Both);
        } else {
            FParent->InvalidateChild(this, Old);
            FParent->InvalidateChild(this, New);
        }
        // A hidden graphic control skips both damage and index here; SetVisible tells the index
        // when it is shown again.
        FParent->FState->Index.Moved(this, New);
    }
    if (FParent) {
        // An aligned control that is moved by hand is put back by this request. When the move
        // comes from the layout itself, the parent's Aligning flag makes the request return at
        // once.
        if (FAlign != alNone) FParent->RequestAlign(this);
        FParent->ChildBoundsChanged(this);
    }
    if (Resized) {
        // The area in which children are aligned follows from the size, so a mere move needs no
        // new layout inside.
        if (FWindowed) static_cast<TWinControl*>(this)->Realign();
        Resize();
    }
}

TRect TControl::BoundsRect() const { return Bounds(FLeft, FTop, FWidth, FHeight); }

void TControl::SetBoundsRect(const TRect& ARect) {
    // The difference is made in 64 bits and brought back by Wrap32, so edges far apart cause no
    // signed overflow.
    SetBounds(ARect.Left, ARect.Top, Wrap32(std::int64_t(ARect.Right) - ARect.Left),
              Wrap32(std::int64_t(ARect.Bottom) - ARect.Top));
}

void TControl::SetVisible(bool AValue) {
    if (FVisible == AValue) return;
    FVisible = AValue;
    if (!AValue) {
        // A hidden control keeps neither the mouse nor the hover.
        if (GetCaptureControl() == this) SetCaptureControl(nullptr);
        if (dzqt::HoverControl() == this) dzqt::ForgetControl(this);
    }
    if (FWindowed) {
        static_cast<TWinControl*>(this)->SyncNativeVisible();
    } else if (FParent) {
        FParent->InvalidateChild(this, NormalisedBounds());
        FParent->FState->Index.Changed(this);
    }
    // A handler of the message may free the control (ending a drag it was in, say).
    const TDestructionWatch Watch(this);
    Perform(CM_VISIBLECHANGED, WPARAM(AValue));
    // FParent and FAlign below are members, so nothing of a freed control may be read past this
    // point.
    if (Watch.Destroyed()) return;
    if (FParent) {
        // AlignControls skips hidden controls, so hiding one gives its strip to its siblings and
        // showing it takes the strip back.
        if (FAlign != alNone) FParent->RequestAlign(this);
        FParent->ChildBoundsChanged(this);
    }
}

void TControl::SetEnabled(bool AValue) {
    if (FEnabled == AValue) return;
    FEnabled = AValue;
    if (FWindowed) {
        TWinControl* W = static_cast<TWinControl*>(this);
        // Without the test NativeWidget() would create the widget just to set this.
        // CreateHandleNow applies FEnabled when the widget is made later.
        if (W->HandleAllocated()) W->NativeWidget()->setEnabled(AValue);
    }
    Perform(CM_ENABLEDCHANGED);
    Invalidate();
}

bool TControl::IsVisibleOnScreen() const {
    for (const TControl* C = this; C; C = C->FParent)
        if (!C->FVisible) return false;
    return true;
}

void TControl::SetCursor(TCursor AValue) {
    if (FCursor == AValue) return;
    FCursor = AValue;
    dzqt::RefreshHoverCursor(this);
}

// With FParentColor the colour is looked up through the parents at each call. FColor keeps its
// value meanwhile and shows again when SetParentColor turns the flag off.
TColor TControl::Color() const {
    if (FParentColor && FParent) return FParent->Color();
    return FColor;
}

void TControl::SetColor(TColor AValue) {
    if (FColor == AValue && !FParentColor) return;
    // Taking as its own the very colour it showed from the parent ends the following but sends no
    // message, since nothing looks different.
    const bool Changed = Color() != AValue;
    FColor = AValue;
    FParentColor = false;
    if (Changed) Perform(CM_COLORCHANGED);
}

void TControl::SetParentColor(bool AValue) {
    if (FParentColor == AValue) return;
    const TColor Before = Color();
    FParentColor = AValue;
    if (Color() != Before) Perform(CM_COLORCHANGED);
}

void TControl::SetParentFont(bool AValue) {
    if (FParentFont == AValue) return;
    if (!AValue) Font();  // the font of its own starts as the parent's
    // Set after Font(), since a newly made font copies the parent's according to the old value of
    // the flag.
    FParentFont = AValue;
    if (AValue) AdoptParentFont();
}

void TControl::AdoptParentFont() {
    if (!FParentFont || !FParent) return;
    if (!HasFont() && !FWindowed) return;  // its first Font() copies the parent's
    // Tells FontChanged that the change comes from above; otherwise the Assign would clear
    // FParentFont and the control would stop following its parent.
    FAdoptingParentFont = true;
    Font()->Assign(*FParent->Font());
    FAdoptingParentFont = false;
    // Assign may not report an unchanged font; the children follow either way.
    if (FWindowed) static_cast<TWinControl*>(this)->PropagateFont();
}

void TControl::FontChanged() {
    if (!FAdoptingParentFont) FParentFont = false;
    // Runs after FParentFont is settled, so a handler of the message sees whether the font is now
    // the control's own.
    Perform(CM_FONTCHANGED);
    if (FWindowed) static_cast<TWinControl*>(this)->PropagateFont();
    Invalidate();
}

void TControl::SetPopupMenu(TPopupMenu* AValue) {
    TPopupMenu* Old = PopupMenu();
    if (Old == AValue) return;
    if (Old) RemoveFreeNotification(Old);
    Extras().PopupMenu = AValue;
    // The menu may be destroyed before the control. This registration brings opRemove to
    // Notification, and the old menu's registration was withdrawn above.
    if (AValue) AValue->FreeNotification(this);
}

void TControl::SetAlign(TAlign AValue) {
    if (FAlign == AValue) return;
    TAlign Old = FAlign;
    FAlign = AValue;
    if (!FParent) return;
    TWinControl::TState& S = *FParent->FState;
    // AlignedChildren counts the children whose alignment is not alNone, so only steps to or from
    // alNone change it: alTop to alLeft leaves it alone.
    if (Old == alNone) ++S.AlignedChildren;
    if (AValue == alNone) --S.AlignedChildren;
    // Asked for on a change to alNone as well, because the aligned siblings can now use the strip
    // this control held.
    FParent->RequestAlign(this);
}

const std::string& TControl::Caption() const {
    // Gives a reference that can be returned without allocating the extras just to read an empty
    // caption.
    static const std::string NoCaption;
    return FExtras ? FExtras->Caption : NoCaption;
}

void TControl::SetCaption(const std::string& AValue) {
    if (Caption() == AValue) return;
    Extras().Caption = AValue;
    Perform(CM_TEXTCHANGED);
    Invalidate();
}

TRect TControl::GetClientRect() const { return TRect(0, 0, FWidth, FHeight); }

int TControl::ClientWidth() const { return GetClientRect().Width(); }
int TControl::ClientHeight() const { return GetClientRect().Height(); }

void TControl::SetClientWidth(int AValue) {
    // Adds the part outside the client area: width 200 with client width 190, asked for 300,
    // becomes 200 - 190 + 300 = 310.
    SetWidth(Wrap32(std::int64_t(FWidth) - ClientWidth() + AValue));
}

void TControl::SetClientHeight(int AValue) {
    SetHeight(Wrap32(std::int64_t(FHeight) - ClientHeight() + AValue));
}

// Adds up the offsets until a parent with a widget is met; TWinControl's version asks Qt there.
// The parent's child scale is not applied here, so ClientToScreen treats scaled children apart.
TPoint TControl::ClientOrigin() const {
    TPoint Origin = FParent ? FParent->ClientOrigin() : TPoint();
    return TPoint(Wrap32(std::int64_t(Origin.X) + FLeft), Wrap32(std::int64_t(Origin.Y) + FTop));
}

// Windowed children and those with csScreenSpace are exempt from the parent's ChildScale: their
// bounds already are pixels.
bool TControl::ScaledByParent() const {
    return FParent && !FWindowed && !(FControlStyle & csScreenSpace) && !FParent->FState->ChildScale.IsIdentity();
}

TPoint TControl::ClientToScreen(const TPoint& APoint) const {
    if (ScaledByParent()) {
        // Design units of the parent's children, shown scaled on its screen.
        const TPoint Design(Wrap32(std::int64_t(APoint.X) + FLeft), Wrap32(std::int64_t(APoint.Y) + FTop));
        // The offset is added before scaling. At a plain doubling, point 5 of a control at left 10
        // is design position 15 and lands on pixel 30 of the parent.
        return FParent->ClientToScreen(FParent->FState->ChildScale.PointToScreen(Design));
    }
    TPoint Origin = ClientOrigin();
    return TPoint(Wrap32(std::int64_t(APoint.X) + Origin.X), Wrap32(std::int64_t(APoint.Y) + Origin.Y));
}

TPoint TControl::ScreenToClient(const TPoint& APoint) const {
    if (ScaledByParent()) {
        // Undoes ClientToScreen in reverse: first to the parent's pixels, then to design units,
        // and the control's own offset comes off last.
        const TPoint Design = FParent->FState->ChildScale.PointToDesign(FParent->ScreenToClient(APoint));
        return TPoint(Wrap32(std::int64_t(Design.X) - FLeft), Wrap32(std::int64_t(Design.Y) - FTop));
    }
    TPoint Origin = ClientOrigin();
    return TPoint(Wrap32(std::int64_t(APoint.X) - Origin.X), Wrap32(std::int64_t(APoint.Y) - Origin.Y));
}

TPoint TControl::ClientToParent(const TPoint& APoint, TWinControl* AParent) const {
    if (!AParent) AParent = FParent;
    if (!AParent) throw EInvalidOperation("Control has no parent");
    std::int64_t X = APoint.X, Y = APoint.Y;
    // Only offsets are added, without any scale: point 5 in a control at left 10 inside a panel at
    // left 100 becomes 115 in the panel's parent. The sums stay in 64 bits until the end, and an
    // AParent that is no ancestor raises an exception.
    for (const TControl* C = this; C != AParent; C = C->FParent) {
        if (!C->FParent) throw EInvalidOperation("Control is not a child of the given parent");
        X += C->FLeft;
        Y += C->FTop;
    }
    return TPoint(Wrap32(X), Wrap32(Y));
}

TPoint TControl::ParentToClient(const TPoint& APoint, TWinControl* AParent) const {
    // The position of this control's own origin in AParent is the whole offset, so the errors of
    // ClientToParent apply here too.
    TPoint Offset = ClientToParent(TPoint(0, 0), AParent);
    return TPoint(Wrap32(std::int64_t(APoint.X) - Offset.X), Wrap32(std::int64_t(APoint.Y) - Offset.Y));
}

void TControl::Invalidate() {
    if (FParent && FVisible) FParent->InvalidateChild(this, NormalisedBounds());
}

void TControl::Repaint() {
    Invalidate();
    Update();
}

void TControl::Update() {
    if (FParent) FParent->Update();
}

void TControl::BringToFront() {
    if (!FParent) return;
    TWinControl::TState& S = *FParent->FState;
    if (FWindowed) {
        auto* Self = static_cast<TWinControl*>(this);
        auto It = std::find(S.Windowed.begin(), S.Windowed.end(), Self);
        // The last entry of the vector is the frontmost, so a control already there needs no
        // change.
        if (It == S.Windowed.end() || It + 1 == S.Windowed.end()) return;
        S.Windowed.erase(It);
        S.Windowed.push_back(Self);
        // The vector and Qt's own stacking are kept in step. Without a widget the vector alone
        // counts, and CreateHandleNow stacks from it later.
        if (Self->HandleAllocated()) Self->NativeWidget()->raise();
        return;
    }
    // Already the frontmost of its tier.
    if (!FZNext || (!StaysOnTop(this) && StaysOnTop(FZNext))) return;
    // ZAppend goes to the front end of the control's own tier: an ordinary control still ends up
    // behind the csStayOnTop ones.
    S.ZUnlink(this);
    S.ZAppend(this);
    S.CursorIndex = -1;
    Invalidate();
}

void TControl::SendToBack() {
    if (!FParent) return;
    TWinControl::TState& S = *FParent->FState;
    if (FWindowed) {
        auto* Self = static_cast<TWinControl*>(this);
        auto It = std::find(S.Windowed.begin(), S.Windowed.end(), Self);
        if (It == S.Windowed.end() || It == S.Windowed.begin()) return;
        S.Windowed.erase(It);
        S.Windowed.insert(S.Windowed.begin(), Self);
        // Still above the graphic children: those are painted on the parent's own surface.
        if (Self->HandleAllocated()) Self->NativeWidget()->lower();
        return;
    }
    // Already the backmost of its tier.
    if (!FZPrev || (StaysOnTop(this) && !StaysOnTop(FZPrev))) return;
    // Prepending is by tier as well: a csStayOnTop control goes behind the others of its kind but
    // stays in front of the ordinary ones.
    S.ZUnlink(this);
    S.ZPrepend(this);
    S.CursorIndex = -1;
    Invalidate();
}

void TControl::ScaleBy(int AM, int AD) {
    const int OldLeft = FLeft, OldTop = FTop;
    ChangeScale(AM, AD);
    // ChangeScale has scaled the position too; this puts the old one back and keeps the scaled
    // size.
    SetBounds(OldLeft, OldTop, FWidth, FHeight);
}

void TControl::ChangeScale(int AM, int AD) {
    if (AM == AD) return;
    const int X = winapi::MulDiv(FLeft, AM, AD);
    const int Y = winapi::MulDiv(FTop, AM, AD);
    // The width is the scaled right edge less the scaled left one, so neighbours that met still
    // meet. Left 3 and width 3 at 3/2 give edges 5 and 9, hence width 4, and a neighbour at left 6
    // moves to 9. Scaling the width alone would give 5 and overlap it by a pixel.
    const int W = Wrap32(std::int64_t(winapi::MulDiv(Wrap32(std::int64_t(FLeft) + FWidth), AM, AD)) - X);
    const int H = Wrap32(std::int64_t(winapi::MulDiv(Wrap32(std::int64_t(FTop) + FHeight), AM, AD)) - Y);
    SetBounds(X, Y, W, H);
    // A control that follows its parent's font is left out, since it gets the scaled size from the
    // parent.
    if (!FParentFont) {
        FAdoptingParentFont = true;  // scaling its own font keeps it its own
        Font()->SetSize(winapi::MulDiv(Font()->Size(), AM, AD));
        FAdoptingParentFont = false;
    }
}

LRESULT TControl::Perform(UINT AMsg, WPARAM AWParam, LPARAM ALParam) {
    TMessage Message;
    Message.Msg = AMsg;
    Message.WParam = AWParam;
    Message.LParam = ALParam;
    // Called directly, not queued: every handler has run by the time Perform returns, and may have
    // changed or freed the control.
    WndProc(Message);
    return Message.Result;
}

void TControl::WndProc(TMessage& AMessage) {
    switch (AMessage.Msg) {
        case CM_HITTEST: AMessage.Result = HTCLIENT; break;
        case WM_GETDLGCODE: AMessage.Result = 0; break;
        case CM_COLORCHANGED: Invalidate(); break;
        case CM_PARENTCOLORCHANGED:
            // The colour followed the parent's: this control's colour changed with it.
            if (FParentColor) {
                // Sent through WndProc again, so an override that watches for CM_COLORCHANGED
                // hears of it too. Msg is restored afterwards because the caller still holds the
                // message.
                AMessage.Msg = CM_COLORCHANGED;
                WndProc(AMessage);
                AMessage.Msg = CM_PARENTCOLORCHANGED;
            }
            break;
        default: break;
    }
}

bool TControl::MouseCapture() const { return GetCaptureControl() == this; }

// Releasing does nothing unless this control has the capture, so it cannot take it away from
// another one.
void TControl::SetMouseCapture(bool AValue) {
    if (AValue) SetCaptureControl(this);
    else if (MouseCapture()) SetCaptureControl(nullptr);
}

void TControl::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
    if (OnMouseDown) OnMouseDown(this, Button, Shift, X, Y);
}

void TControl::MouseMove(TShiftState Shift, int X, int Y) {
    if (OnMouseMove) OnMouseMove(this, Shift, X, Y);
}

void TControl::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
    if (OnMouseUp) OnMouseUp(this, Button, Shift, X, Y);
}

void TControl::Click() {
    if (OnClick) OnClick(this);
}

void TControl::DblClick() {
    if (OnDblClick) OnDblClick(this);
}

void TControl::DoContextPopup(TPoint MousePos, bool& Handled) {
    if (OnContextPopup) OnContextPopup(this, MousePos, Handled);
}

void TControl::Resize() {
    if (OnResize) OnResize(this);
}

void TControl::Notification(TComponent* AComponent, TOperation AOperation) {
    TComponent::Notification(AComponent, AOperation);
    // The menu is already being destroyed, so its address is compared and the pointer dropped
    // without a call into it.
    if (AOperation == opRemove && FExtras && AComponent == FExtras->PopupMenu) FExtras->PopupMenu = nullptr;
}

// ---------------------------------------------------------------------------
// TGraphicControl

TGraphicControl::TGraphicControl(TComponent* AOwner) : TControl(AOwner) {}

TCanvas* TGraphicControl::Canvas() const {
    // Made at first use, so a graphic control that never draws has no canvas; CanvasCreated then
    // lets a derived class set it up once.
    if (!FCanvas) {
        FCanvas = std::make_unique<TCanvas>();
        CanvasCreated(FCanvas.get());
    }
    return FCanvas.get();
}

void TGraphicControl::CanvasCreated(TCanvas*) const {}

TGraphicControl::~TGraphicControl() = default;

void TGraphicControl::Paint() {}

// ---------------------------------------------------------------------------
// TWinControl

TWinControl::TWinControl(TComponent* AOwner) : TControl(AOwner), FState(std::make_unique<TState>()) {
    // TControl casts itself to TWinControl on the strength of this flag. It stays false while the
    // TControl constructor runs, when FState does not exist yet.
    FWindowed = true;
    Font();  // a windowed control hands its font on to its children and its widget
}

TWinControl::~TWinControl() {
    MarkDestroying();
    // Comes before the children are freed, because their destruction can run handlers, and weak
    // references to this control must read null by then.
    ExpireWeakRefs();
    // An EndUpdate of this control may still be on the call stack. The flag it reads lies in its
    // own stack frame, so it can learn that FState is going.
    if (FState->FreedWhileRunning) *FState->FreedWhileRunning = true;
    dzqt::ForgetControl(this);
    detail::FormsForgetControl(this);
    // Children go first, the frontmost first, whoever owns them.
    for (;;) {
        // Looked up anew in each round: freeing one child may free or remove others, so no
        // iterator or copy of the lists would stay valid.
        TControl* Child = nullptr;
        if (!FState->Windowed.empty()) Child = FState->Windowed.back();
        else if (FState->ZTail) Child = FState->ZTail;
        else break;
        // Taken out before it is freed, so the loop moves on and the child's destructor no longer
        // finds a parent to leave.
        RemoveControl(Child);
        Free(Child);
    }
    if (FParent) FParent->RemoveControl(this);
    // Last, once the child controls have taken their widgets out: deleting a QWidget also deletes
    // the widgets still inside it.
    DestroyNativeWidget();
}

void TWinControl::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
    TControl::SetBounds(ALeft, ATop, AWidth, AHeight);
}

// The spatial index follows the list: a control leaves it when it is unlinked and
// comes back with its new stacking key when it is linked again. A control that leaves
// during a paint pass is no longer due in it: its own invalidation repaints it.
void TWinControl::TState::ZUnlink(TControl* AControl) {
    Index.Erase(AControl);
    AControl->FPaintStamp = 0;
    // A missing neighbour means that AControl was an end of the list, so the head or the tail
    // moves instead.
    if (AControl->FZPrev) AControl->FZPrev->FZNext = AControl->FZNext; else ZHead = AControl->FZNext;
    if (AControl->FZNext) AControl->FZNext->FZPrev = AControl->FZPrev; else ZTail = AControl->FZPrev;
    AControl->FZPrev = AControl->FZNext = nullptr;
}

// The csStayOnTop controls stand together at the tail, so the walk passes only over them. The
// result is null when there are none, which ZLinkBefore takes as the front end.
TControl* TWinControl::TState::FirstOnTop() const {
    if (!ZTail || !StaysOnTop(ZTail)) return nullptr;
    TControl* First = ZTail;
    while (First->FZPrev && StaysOnTop(First->FZPrev)) First = First->FZPrev;
    return First;
}

// Links AControl in front of ANext's predecessor, or at the front end when ANext is
// nullptr. Indexes from ANext on change, so the lookup cursor is dropped.
void TWinControl::TState::ZLinkBefore(TControl* AControl, TControl* ANext) {
    TControl* Prev = ANext ? ANext->FZPrev : ZTail;
    AControl->FZPrev = Prev;
    AControl->FZNext = ANext;
    if (Prev) Prev->FZNext = AControl; else ZHead = AControl;
    if (ANext) ANext->FZPrev = AControl; else ZTail = AControl;
    // Appending at the front end leaves all earlier indexes as they were, so the cursor survives
    // that case and adding many children keeps it.
    if (ANext) CursorIndex = -1;
}

void TWinControl::TState::ZPrepend(TControl* AControl) {
    const bool OnTop = StaysOnTop(AControl);
    Index.Insert(AControl, false, OnTop);
    if (!OnTop) {
        // With an empty list ZHead is null, and linking before null makes the control both head
        // and tail.
        ZLinkBefore(AControl, ZHead);
        return;
    }
    // Lands behind the tier's first control. With no such control FirstOnTop gives null, and the
    // front end is the right place.
    ZLinkBefore(AControl, FirstOnTop());
}

void TWinControl::TState::ZAppend(TControl* AControl) {
    const bool OnTop = StaysOnTop(AControl);
    Index.Insert(AControl, true, OnTop);
    // With ordinary A and B followed by a csStayOnTop T, appending an ordinary C gives A, B, C, T;
    // a csStayOnTop one goes after T.
    ZLinkBefore(AControl, OnTop ? nullptr : FirstOnTop());
}

void TWinControl::InsertControl(TControl* AControl) {
    TState& S = *FState;
    // Set before the font, the geometry and the damage below, all of which read FParent.
    AControl->FParent = this;
    S.Children.insert(AControl);
    if (AControl->FWindowed) {
        S.Windowed.push_back(static_cast<TWinControl*>(AControl));
    } else {
        S.ZAppend(AControl);
        ++S.GraphicCount;
    }
    if (AControl->FAlign != alNone) ++S.AlignedChildren;
    if (AControl->FParentFont) AControl->AdoptParentFont();
    if (AControl->FWindowed) {
        auto* Child = static_cast<TWinControl*>(AControl);
        // Without a widget here the child waits: CreateHandleNow goes over the windowed children
        // when this control gets its own.
        if (S.Widget) {
            if (Child->FState->Widget) {
                Child->SyncNativeGeometry();
                // Has to follow the geometry step, which may move the widget into this one: Qt
                // hides a widget when its parent changes.
                Child->SyncNativeVisible();
                Child->FState->Widget->raise();
            } else {
                Child->CreateHandleNow();
            }
        }
    } else {
        AControl->Invalidate();
    }
    // By now the child is listed and counted in AlignedChildren; earlier, RequestAlign could find
    // nothing to align.
    if (AControl->FAlign != alNone) RequestAlign(AControl);
    ChildBoundsChanged(AControl);
}

void TWinControl::RemoveControl(TControl* AControl) {
    TState& S = *FState;
    // Erasing doubles as the membership test, so a control that is no child here, or has already
    // left, changes nothing.
    if (!S.Children.erase(AControl)) return;
    if (AControl->FDeferSlot >= 0) {
        // The slot is blanked rather than erased, because the other waiting children know their
        // places by index and RunDeferred may be in the middle of the list.
        S.Deferred[std::size_t(AControl->FDeferSlot)] = nullptr;
        AControl->FDeferSlot = -1;
    }
    if (AControl->FWindowed) {
        auto It = std::find(S.Windowed.begin(), S.Windowed.end(), static_cast<TWinControl*>(AControl));
        if (It != S.Windowed.end()) S.Windowed.erase(It);
        auto* Child = static_cast<TWinControl*>(AControl);
        // The widget is taken out of this one, so that deleting this control's widget does not
        // delete a widget the child still owns. A top-level child's widget is left as it is.
        if (Child->FState->Widget && !Child->FState->TopLevel) {
            Child->FState->Widget->hide();
            Child->FState->Widget->setParent(nullptr);
        }
    } else {
        // Damage comes before the unlink and before FParent is cleared: InvalidateChild asks the
        // control whether its parent scales it.
        if (AControl->FVisible) InvalidateChild(AControl, AControl->NormalisedBounds());
        S.ZUnlink(AControl);
        --S.GraphicCount;
        S.CursorIndex = -1;
    }
    AControl->FParent = nullptr;
    if (AControl->FAlign != alNone) {
        --S.AlignedChildren;
        // Null, because the control that left may not claim a place in the layout. While this
        // control is itself being destroyed, no layout is made.
        if (!Destroying()) RequestAlign(nullptr);
    }
    if (!Destroying()) ChildBoundsChanged(AControl);
}

int TWinControl::ControlCount() const { return FState->GraphicCount + int(FState->Windowed.size()); }

TControl* TWinControl::Controls(int AIndex) const {
    const TState& S = *FState;
    if (AIndex < 0 || AIndex >= ControlCount())
        throw EListError("Control index out of range: " + std::to_string(AIndex));
    // Graphic children come first, then windowed ones, as ControlIndex numbers them: with 5
    // graphic children, index 7 is Windowed[2].
    if (AIndex >= S.GraphicCount) return S.Windowed[std::size_t(AIndex - S.GraphicCount)];
    // Walk from whichever known position is nearest: the head, the tail or the cursor.
    int From = 0;
    TControl* Node = S.ZHead;
    if (S.GraphicCount - 1 - AIndex < AIndex) {
        From = S.GraphicCount - 1;
        Node = S.ZTail;
    }
    // Makes a loop over rising indexes cheap: after index 399 of 1000, index 400 is one step from
    // the cursor instead of 400 from the head.
    if (S.CursorIndex >= 0 && std::abs(S.CursorIndex - AIndex) < std::abs(From - AIndex)) {
        From = S.CursorIndex;
        Node = S.CursorNode;
    }
    while (From < AIndex) { Node = Node->FZNext; ++From; }
    while (From > AIndex) { Node = Node->FZPrev; --From; }
    S.CursorIndex = AIndex;
    S.CursorNode = Node;
    return Node;
}

int TWinControl::ControlIndex(const TControl* AControl) const {
    const TState& S = *FState;
    // The set lookup spares a walk over both lists for a control that is no child.
    if (!S.Children.count(AControl)) return -1;
    int Index = 0;
    for (TControl* Node = S.ZHead; Node; Node = Node->FZNext, ++Index)
        if (Node == AControl) return Index;
    for (std::size_t I = 0; I < S.Windowed.size(); ++I)
        if (S.Windowed[I] == AControl) return S.GraphicCount + int(I);
    return -1;
}

bool TWinControl::ContainsControl(const TControl* AControl) const {
    if (!AControl) return false;
    if (FState->Children.count(AControl)) return true;
    // Only windowed controls can have children, so the search goes down through them alone.
    for (TWinControl* Child : FState->Windowed)
        if (Child->ContainsControl(AControl)) return true;
    return false;
}

TControl* TWinControl::ControlAtPos(const TPoint& APos, bool AAllowDisabled) const {
    const TState& S = *FState;
    // APos is in the children's units; screen-space children and windowed ones are
    // asked at the pixel where it lies.
    const TPoint OnScreen = S.ChildScale.PointToScreen(APos);
    if (TControl* Graphic = dzqt::GraphicChildAt(const_cast<TWinControl*>(this), OnScreen, APos, AAllowDisabled))
        return Graphic;
    // Backwards, since the last entry is the frontmost.
    for (auto It = S.Windowed.rbegin(); It != S.Windowed.rend(); ++It) {
        TWinControl* W = *It;
        if (!W->FVisible || (!W->FEnabled && !AAllowDisabled)) continue;
        if (W->NormalisedBounds().Contains(OnScreen)) return W;
    }
    return nullptr;
}

const TViewScale& TWinControl::ChildScale() const { return FState->ChildScale; }

void TWinControl::SetChildScale(const TViewScale& AValue) {
    TState& S = *FState;
    if (S.ChildScale == AValue) return;
    S.ChildScale = AValue;
    // Screen-space children are filed in design units too: they move in the index.
    S.Index.SetScale(AValue);
    Invalidate();
}

void TWinControl::SetChildrenZoomHint(int APercent) { FState->Index.SetCellScale(APercent); }

winapi::HWND TWinControl::Handle() {
    // Asking for the handle creates the widget, and the parent's before it; HandleAllocated tells
    // without creating anything.
    if (!FState->Widget) CreateHandleNow();
    return FState->Handle;
}

bool TWinControl::HandleAllocated() const { return FState->Widget != nullptr; }

QWidget* TWinControl::NativeWidget() {
    if (!FState->Widget) CreateHandleNow();
    return FState->Widget;
}

QWidget* TWinControl::CreateNativeWidget() { return new dzqt::NativeWidget(); }

void TWinControl::CreateHandleNow() {
    TState& S = *FState;
    // Creating the parent's widget below ends with CreateHandleNow for each of its windowed
    // children, this one included. The flag turns that inner call back, and the outer one goes on
    // to make the widget.
    if (S.Widget || S.CreatingHandle) return;
    S.CreatingHandle = true;
    // The parent's widget first: ours lives inside it.
    if (FParent && !FParent->FState->Widget) FParent->CreateHandleNow();
    if (S.Widget) {
        S.CreatingHandle = false;
        return;
    }
    dzqt::InstallGlue();
    QWidget* Widget = CreateNativeWidget();
    S.Widget = Widget;
    // Null when CreateNativeWidget gives a widget of another class. Such a widget takes no part in
    // the dirty area: InvalidateChild and Update skip it, and Invalidate calls its update().
    S.Own = dynamic_cast<dzqt::NativeWidget*>(Widget);
    if (S.Own) S.Own->Attach(this);
    S.Handle = dzqt::RegisterHandle(this);
    dzqt::TagWidget(Widget, S.Handle);
    if (S.TopLevel) Widget->setWindowTitle(QString::fromStdString(Caption()));
    // Changes made while there was no widget went into the fields alone; from here they are
    // applied to the new one.
    Widget->setEnabled(FEnabled);
    PropagateFont();
    SyncNativeGeometry();
    SyncNativeVisible();
    S.CreatingHandle = false;
    // Windowed children get theirs now, stacked in order.
    for (TWinControl* Child : std::vector<TWinControl*>(S.Windowed)) {
        // A child that had a widget before this control did is moved inside now. Raising each in
        // turn leaves the last of the vector in front.
        if (Child->FState->Widget) {
            Child->SyncNativeGeometry();
            Child->SyncNativeVisible();
            Child->FState->Widget->raise();
        } else {
            Child->CreateHandleNow();
        }
    }
}

void TWinControl::DestroyNativeWidget() {
    TState& S = *FState;
    if (!S.Widget) return;
    if (S.Handle) dzqt::UnregisterHandle(S.Handle);
    S.Handle = nullptr;
    if (S.Own) S.Own->Detach();
    QWidget* Widget = S.Widget;
    // Cleared before the delete, so whatever the widget's destruction sets off finds a control
    // without a widget.
    S.Widget = nullptr;
    S.Own = nullptr;
    delete Widget;
}

void TWinControl::SyncNativeGeometry() {
    TState& S = *FState;
    if (!S.Widget || S.GeometryFromNative) return;
    // The stored size may be negative, which the rest of the code handles as swapped edges; the
    // widget gets 0 instead.
    const int W = std::max(0, Width()), H = std::max(0, Height());
    if (!S.TopLevel) {
        // Checked first because setParent hides the widget even when the parent is the same.
        // InsertControl and CreateHandleNow call SyncNativeVisible afterwards.
        if (FParent && FParent->FState->Widget && S.Widget->parentWidget() != FParent->FState->Widget)
            S.Widget->setParent(FParent->FState->Widget);
        if (FParent || !S.Widget->parentWidget()) S.Widget->setGeometry(Left(), Top(), W, H);
        else S.Widget->resize(W, H);  // embedded: the Qt program places it
    } else {
        // For a window, Qt's move() counts from the outer frame while setGeometry() counts from
        // the client area, so Left and Top mean the frame here.
        S.Widget->move(Left(), Top());
        S.Widget->resize(W, H);
    }
}

void TWinControl::SyncNativeVisible() {
    TState& S = *FState;
    if (!S.Widget) return;
    if (S.TopLevel || FParent) {
        // A child's widget is shown only once it lies inside the parent's widget; shown earlier,
        // Qt would make it a window of its own.
        const bool OnParent = FParent && FParent->FState->Widget && S.Widget->parentWidget() == FParent->FState->Widget;
        S.Widget->setVisible(Visible() && (S.TopLevel || OnParent));
    } else if (S.Widget->parentWidget()) {
        // Embedded in a Qt program's own widget: Visible applies there as well.
        S.Widget->setVisible(Visible());
    } else if (!Visible()) {
        // A parentless control is no window of its own: it is never shown by itself.
        S.Widget->hide();
    }
}

void TWinControl::PropagateFont() {
    TState& S = *FState;
    if (S.Widget) {
        QFont F = S.Widget->font();
        F.setFamily(QString::fromStdString(Font()->Name()));
        // A font height can be negative, and Qt wants a pixel size of at least 1: -13 becomes 13
        // and 0 becomes 1.
        F.setPixelSize(std::max(1, std::abs(Font()->Height())));
        S.Widget->setFont(F);
    }
    // Windowed children pass the font on through AdoptParentFont, so a change runs down the tree
    // until it meets controls with a font of their own.
    for (TControl* Node = S.ZHead; Node; Node = Node->FZNext)
        if (Node->FParentFont) Node->AdoptParentFont();
    for (TWinControl* Child : S.Windowed)
        if (Child->FParentFont) Child->AdoptParentFont();
}

void TWinControl::InvalidateChild(const TControl* AControl, const TRect& ARect) {
    TState& S = *FState;
    // Without a NativeWidget there is no dirty area to add to, and a widget made later has to be
    // painted whole anyway.
    if (!S.Own) return;
    // A move batch whose damage holds all of the control on screen already: nothing to add.
    if (S.MoveBatches > 0 && !S.Painting && S.MoveDamage.Covers()) return;
    // ARect is in design units for a child that this control scales, and in pixels for the others
    // and for InvalidateRect, which passes no control.
    const bool Scaled = !S.ChildScale.IsIdentity() && AControl && AControl->ScaledByParent();
    const QRect R = dzqt::ToQRect(Scaled ? S.ChildScale.RectToScreen(ARect) : ARect);
    if (R.isEmpty()) return;
    // During a paint pass, a control that is still to be painted in this pass and lies
    // wholly inside the painted area will be drawn anyway: asking again would repaint forever.
    if (S.Painting && AControl && AControl->FPaintStamp == S.PaintPass && S.PaintRegion.boundingRect().contains(R) &&
        (S.PaintRegion.rectCount() == 1 || (QRegion(R) - S.PaintRegion).isEmpty()))
        return;
    // Kept together until the batch is over. A request made during a paint pass goes around the
    // batch and is entered at once.
    if (S.MoveBatches > 0 && !S.Painting) {
        S.MoveDamage.Add(R);
        return;
    }
    S.Own->AddDirty(R);
}

void TWinControl::InvalidateRect(const TRect& ARect) { InvalidateChild(nullptr, ARect); }

void TWinControl::Invalidate() {
    if (FState->Own) FState->Own->AddDirty(FState->Own->rect());
    else if (FState->Widget) FState->Widget->update();
}

void TWinControl::Update() {
    if (FState->Own) FState->Own->PaintDirtyNow();
}

TPoint TWinControl::ClientOrigin() const {
    if (FState->Widget) {
        // Qt knows the true place of a widget, including one embedded in another program's window,
        // where adding up Left and Top would miss the surroundings.
        QPoint P = FState->Widget->mapToGlobal(QPoint(0, 0));
        return TPoint(P.x(), P.y());
    }
    return TControl::ClientOrigin();
}

bool TWinControl::Focused() const { return dzqt::FocusControl() == this; }

bool TWinControl::CanFocus() const {
    for (const TControl* C = this; C; C = C->Parent())
        if (!C->Visible() || !C->Enabled()) return false;
    return true;
}

void TWinControl::SetFocus() {
    if (TCustomForm* Form = GetParentForm(this); Form && Form != this && Form->ActiveControl() != this) {
        Form->SetActiveControl(this);  // comes back here with ActiveControl already set
        return;
    }
    NativeWidget()->setFocus(Qt::OtherFocusReason);
    dzqt::SetFocusControl(this);
}

void TWinControl::ScrollBy(int ADeltaX, int ADeltaY) {
    if (ADeltaX == 0 && ADeltaY == 0) return;
    std::vector<TControl*> Snapshot;
    Snapshot.reserve(std::size_t(ControlCount()));
    for (TControl* Node = FState->ZHead; Node; Node = Node->FZNext) Snapshot.push_back(Node);
    Snapshot.insert(Snapshot.end(), FState->Windowed.begin(), FState->Windowed.end());
    // Each SetBounds of an aligned child would otherwise ask for a layout in the middle of the
    // loop and undo its move.
    DisableAlign();
    for (TControl* Child : Snapshot) {
        // A handler may have freed or moved a child: only current children move.
        if (!FState->Children.count(Child)) continue;
        Child->SetBounds(Wrap32(std::int64_t(Child->Left()) + ADeltaX), Wrap32(std::int64_t(Child->Top()) + ADeltaY),
                         Child->Width(), Child->Height());
    }
    // The requests gathered by the loop are dropped, so EnableAlign does not pull the aligned
    // children back to where they were before the scroll.
    FState->AlignPending = false;
    EnableAlign();
    Invalidate();
}

void TWinControl::Realign() { RequestAlign(nullptr); }

void TWinControl::RequestAlign(TControl* AControl) {
    TState& S = *FState;
    // Just the fact of the request is kept, not AControl: the later layout comes from Realign and
    // favours no control.
    if (S.AlignDisableCount > 0) {
        S.AlignPending = true;
        return;
    }
    // The layout itself moves children, and each move asks for another one; while Aligning is set
    // those requests end here.
    if (S.Aligning || S.AlignedChildren <= 0) return;
    S.Aligning = true;
    TRect R = AlignArea();
    try {
        AlignControls(AControl, R);
    } catch (...) {
        // A flag left set after an exception would stop this control from ever being laid out
        // again.
        S.Aligning = false;
        throw;
    }
    S.Aligning = false;
}

TRect TWinControl::AlignArea() const {
    // A window's client area is never negative, even when its stored size is.
    TRect R = GetClientRect();
    R.Right = std::max(R.Left, R.Right);
    R.Bottom = std::max(R.Top, R.Bottom);
    return R;
}

void TWinControl::DisableAlign() { ++FState->AlignDisableCount; }

void TWinControl::EnableAlign() {
    TState& S = *FState;
    // However many requests came in, the last EnableAlign makes one layout. A call without its
    // DisableAlign is ignored.
    if (S.AlignDisableCount > 0 && --S.AlignDisableCount == 0 && S.AlignPending) {
        S.AlignPending = false;
        Realign();
    }
}

void TWinControl::AlignControls(TControl* AControl, TRect& ARect) {
    TState& S = *FState;
    if (S.AlignedChildren <= 0) return;
    // Collected up front, because the SetBounds calls below can run handlers that change both
    // lists.
    std::vector<TControl*> Aligned;
    for (TControl* Node = S.ZHead; Node; Node = Node->FZNext)
        if (Node->FAlign != alNone && Node->FVisible) Aligned.push_back(Node);
    for (TWinControl* Child : S.Windowed)
        if (Child->FAlign != alNone && Child->FVisible) Aligned.push_back(Child);

    // Which of two controls with the same alignment takes its place first.
    auto Before = [](const TControl* A, const TControl* B, TAlign Align) {
        // The outermost control goes first: the smallest Top for alTop, the lowest bottom edge for
        // alBottom. On equal edges a later child goes behind the earlier one for alTop and alLeft,
        // but ahead of it for alBottom and alRight, where the comparison includes equality.
        switch (Align) {
            case alTop: return A->FTop < B->FTop;
            case alBottom: return std::int64_t(A->FTop) + A->FHeight >= std::int64_t(B->FTop) + B->FHeight;
            case alLeft: return A->FLeft < B->FLeft;
            case alRight: return std::int64_t(A->FLeft) + A->FWidth >= std::int64_t(B->FLeft) + B->FWidth;
            default: return false;
        }
    };
    // The order decides who gets the corners. In an area of 300 by 200, an alTop child 30 high
    // takes the full width, an alLeft child 80 wide then gets the 170 rows below it, and alClient
    // is left with 220 by 170 at 80, 30.
    for (TAlign Align : {alTop, alBottom, alLeft, alRight, alClient}) {
        std::vector<TControl*> List;
        // The control that asked for the layout keeps its place against equals.
        if (AControl && AControl->FAlign == Align && AControl->FParent == this && AControl->FVisible)
            List.push_back(AControl);
        for (TControl* C : Aligned) {
            // AControl is skipped here because it already heads the list.
            if (C->FAlign != Align || C == AControl) continue;
            std::size_t I = 0;
            while (I < List.size() && !Before(C, List[I], Align)) ++I;
            List.insert(List.begin() + std::ptrdiff_t(I), C);
        }
        for (TControl* C : List) {
            // A handler run by an earlier SetBounds may have removed or freed this control; the
            // address is looked up before the pointer is followed.
            if (!S.Children.count(C)) continue;
            // Where the area left over has gone negative, the control keeps its own size.
            const int W = ARect.Width() < 0 ? C->FWidth : ARect.Width();
            const int H = ARect.Height() < 0 ? C->FHeight : ARect.Height();
            switch (Align) {
                case alTop:
                    C->SetBounds(ARect.Left, ARect.Top, W, C->FHeight);
                    // The height is read back after SetBounds, so the area shrinks by what the
                    // control really has now.
                    ARect.Top = Wrap32(std::int64_t(ARect.Top) + C->FHeight);
                    break;
                case alBottom:
                    C->SetBounds(ARect.Left, Wrap32(std::int64_t(ARect.Bottom) - C->FHeight), W, C->FHeight);
                    ARect.Bottom = Wrap32(std::int64_t(ARect.Bottom) - C->FHeight);
                    break;
                case alLeft:
                    C->SetBounds(ARect.Left, ARect.Top, C->FWidth, H);
                    ARect.Left = Wrap32(std::int64_t(ARect.Left) + C->FWidth);
                    break;
                case alRight:
                    C->SetBounds(Wrap32(std::int64_t(ARect.Right) - C->FWidth), ARect.Top, C->FWidth, H);
                    ARect.Right = Wrap32(std::int64_t(ARect.Right) - C->FWidth);
                    break;
                default:
                    // ARect is not reduced here, so several alClient children all get the same
                    // rectangle and lie on top of each other.
                    C->SetBounds(ARect.Left, ARect.Top, W, H);
                    break;
            }
        }
    }
}

// A hook for derived classes, called after a child has been inserted, removed, moved, resized,
// shown or hidden. On removal the child's FParent is already null.
void TWinControl::ChildBoundsChanged(TControl*) {}

// A hook called by RunDeferred, once for a child that DeferUntilUpdateEnds has queued.
void TControl::UpdateEnded() {}

// ---------------------------------------------------------------------------
// Batched updates

// The spatial index of the graphic children is held too: the children's changes are
// filed once, when the batch and its deferred work are over (or a query comes first).
void TWinControl::BeginUpdate() {
    // Each call holds the index once and the matching EndUpdate releases it once, so holds and
    // releases must stay paired on every path there.
    ++FState->UpdateCount;
    FState->Index.Hold();
}

bool TWinControl::Updating() const { return FState->UpdateCount > 0; }

void TWinControl::EndUpdate() {
    TState& S = *FState;
    if (S.UpdateCount == 0) return;
    // An inner batch just gives up its hold. With RunningDeferred set, an outer EndUpdate is in
    // the middle of the queue and will reach whatever this batch added.
    if (--S.UpdateCount > 0 || S.RunningDeferred) {
        S.Index.Release();
        return;
    }
    // Lies on the stack because the deferred work may free this control: afterwards only this
    // variable tells whether FState, and with it the index, can still be touched.
    bool Freed = false;
    try {
        RunDeferred(Freed);
    } catch (...) {
        if (!Freed) S.Index.Release();
        throw;
    }
    if (!Freed) S.Index.Release();
}

bool TWinControl::DeferUntilUpdateEnds(TControl* AChild) {
    TState& S = *FState;
    if (S.UpdateCount == 0) return false;
    if (!AChild || AChild->FParent != this) return false;
    // FDeferSlot is the child's index in Deferred, or -1 when it is not waiting. A second request
    // in the same batch finds the slot taken, so the work is done once.
    if (AChild->FDeferSlot < 0) {
        AChild->FDeferSlot = int(S.Deferred.size());
        S.Deferred.push_back(AChild);
    }
    return true;
}

// The work may free children (they leave the list as they go), ask for more (it runs
// in the same pass) or free this control (the pass stops). The first exception goes
// on once every child has had its turn.
void TWinControl::RunDeferred(bool& Freed) {
    TState& S = *FState;
    if (S.Deferred.empty()) return;
    S.RunningDeferred = true;
    S.FreedWhileRunning = &Freed;
    std::exception_ptr First;
    // The size is read afresh in each round and no iterator is kept: work done in a nested batch
    // can append to the vector and make it reallocate.
    for (std::size_t I = 0; I < S.Deferred.size(); ++I) {
        TControl* Child = S.Deferred[I];
        if (!Child) continue;
        // Cleared before the call, so the child may queue itself again from UpdateEnded and may be
        // freed there without its slot being touched.
        S.Deferred[I] = nullptr;
        Child->FDeferSlot = -1;
        try {
            Child->UpdateEnded();
        } catch (...) {
            if (!First) First = std::current_exception();
        }
        // The vector went with the control, so even the loop condition must not be evaluated
        // again.
        if (Freed) break;
    }
    if (!Freed) {
        S.Deferred.clear();
        S.RunningDeferred = false;
        // Points at a variable of the caller's frame, so it must not outlast this pass.
        S.FreedWhileRunning = nullptr;
    }
    if (First) std::rethrow_exception(First);
}

TUpdateGuard::TUpdateGuard(TWinControl* AControl) : FControl(AControl), FUncaught(std::uncaught_exceptions()) {
    if (!FControl) return;
    // Lets the destructor see that the control was freed within the guarded scope, in which case
    // no EndUpdate is due.
    FAlive = TWeakRef<TWinControl>(FControl);
    FControl->BeginUpdate();
}

// EndUpdate runs the deferred work and passes on its exceptions. Destructors are noexcept by
// default, and such an exception would end the program.
TUpdateGuard::~TUpdateGuard() noexcept(false) {
    if (!FControl || !FAlive) return;
    // More exceptions in flight than at construction means that this scope is being unwound, where
    // a second one escaping would terminate the program. Comparing counts keeps a guard correct
    // that was itself created during an unwinding.
    if (std::uncaught_exceptions() > FUncaught) {
        try {
            FControl->EndUpdate();
        } catch (...) {
            // The exception already unwinding is the one the caller hears of.
        }
        return;
    }
    FControl->EndUpdate();
}

void TWinControl::ChangeScale(int AM, int AD) {
    if (AM == AD) return;
    // A layout in the middle would combine children already scaled with others that are not.
    DisableAlign();
    std::vector<TControl*> Snapshot;
    for (TControl* Node = FState->ZHead; Node; Node = Node->FZNext) Snapshot.push_back(Node);
    Snapshot.insert(Snapshot.end(), FState->Windowed.begin(), FState->Windowed.end());
    // Children are scaled before this control's own bounds, from a snapshot, with each one's
    // membership checked again because a handler may have removed it.
    for (TControl* Child : Snapshot)
        if (FState->Children.count(Child)) Child->ChangeScale(AM, AD);
    TControl::ChangeScale(AM, AD);
    EnableAlign();
}

void TWinControl::WndProc(TMessage& AMessage) {
    switch (AMessage.Msg) {
        case CM_COLORCHANGED:
            // Each child with FParentColor turns the message below into a colour change of its
            // own, so the news runs down the tree and stops at controls with their own colour.
            Invalidate();
            // Children that take this colour follow.
            for (TControl* Node = FState->ZHead; Node; Node = Node->FZNext)
                if (Node->FParentColor) Node->Perform(CM_PARENTCOLORCHANGED);
            for (TWinControl* Child : FState->Windowed)
                if (Child->FParentColor) Child->Perform(CM_PARENTCOLORCHANGED);
            break;
        case CM_PARENTCOLORCHANGED:
            if (FParentColor) {
                AMessage.Msg = CM_COLORCHANGED;
                WndProc(AMessage);
                AMessage.Msg = CM_PARENTCOLORCHANGED;
            }
            break;
        default: TControl::WndProc(AMessage); break;
    }
}

void TWinControl::KeyDown(WORD& Key, TShiftState Shift) {
    // Key is handed on by reference, so what the handler writes into it reaches the caller.
    if (OnKeyDown) OnKeyDown(this, Key, Shift);
}

void TWinControl::KeyUp(WORD& Key, TShiftState Shift) {
    if (OnKeyUp) OnKeyUp(this, Key, Shift);
}

bool TWinControl::DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) {
    // Without a handler the wheel counts as not handled.
    bool Handled = false;
    if (OnMouseWheel) OnMouseWheel(this, Shift, WheelDelta, MousePos, Handled);
    return Handled;
}

void TWinControl::PaintWindow(QPainter& APainter, const TRect& AClip) {
    // Nothing is filled when the parent's background is to show through. Without a parent there is
    // nothing behind to show, so the colour is used.
    if (FParentBackground && FParent) return;
    APainter.fillRect(dzqt::ToQRect(AClip), ToQColor(Color()));
}

// ---------------------------------------------------------------------------
// TCustomControl

TCustomControl::TCustomControl(TComponent* AOwner) : TWinControl(AOwner), FCanvas(std::make_unique<TCanvas>()) {}

TCustomControl::~TCustomControl() = default;

void TCustomControl::Paint() {}

void TCustomControl::PaintWindow(QPainter& APainter, const TRect& AClip) {
    TWinControl::PaintWindow(APainter, AClip);
    // The painter belongs to the caller and is valid for this pass alone, so the canvas lets go of
    // it on both ways out, the exception's included.
    FCanvas->BindPainter(&APainter, AClip);
    try {
        Paint();
    } catch (...) {
        FCanvas->UnbindPainter();
        throw;
    }
    FCanvas->UnbindPainter();
}

// ---------------------------------------------------------------------------

TControl* GetCaptureControl() { return dzqt::CaptureControl(); }

void SetCaptureControl(TControl* AControl) { dzqt::SetCaptureControl(AControl); }

}  // namespace vcl
