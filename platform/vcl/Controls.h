// The control model: controls with parents and bounds, window-less graphic
// controls painted by their parent, windowed controls backed by a native widget,
// messages, mouse routing with capture, keyboard delivery and alignment.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "vcl/Classes.h"
#include "vcl/Graphics.h"
#include "vcl/Messages.h"
#include "vcl/Types.h"
#include "vcl/ViewScale.h"

class QWidget;
class QPainter;

namespace vcl {

class TWinControl;
class TPopupMenu;

namespace detail {
// The native-widget glue's access to the protected handlers of controls.
struct ControlAccess;
}

enum TControlStyleItem : unsigned {
    csAcceptsControls = 1u << 0,
    csCaptureMouse = 1u << 1,
    csOpaque = 1u << 2,
    csClickEvents = 1u << 3,
    csSetCaption = 1u << 4,
    csDoubleClicks = 1u << 5,
    csParentBackground = 1u << 6,
    // A graphic control that stays above its graphic siblings without the flag (an
    // overlay): they are stacked beneath it, wherever they are added or raised to.
    csStayOnTop = 1u << 7,
    // A graphic control whose bounds and painting stay in its parent's screen pixels
    // when the parent shows its children scaled (SetChildScale): an overlay that keeps
    // its size at every scale. Without a scale it changes nothing.
    csScreenSpace = 1u << 8,
};
using TControlStyle = unsigned;

enum TFormBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin };
using TBorderStyle = TFormBorderStyle;

using TMouseEvent = std::function<void(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y)>;
using TMouseMoveEvent = std::function<void(TObject* Sender, TShiftState Shift, int X, int Y)>;
using TKeyEvent = std::function<void(TObject* Sender, WORD& Key, TShiftState Shift)>;
using TContextPopupEvent = std::function<void(TObject* Sender, TPoint MousePos, bool& Handled)>;
// WheelDelta: 120 per notch, positive away from the user; MousePos in screen coordinates.
using TMouseWheelEvent =
    std::function<void(TObject* Sender, TShiftState Shift, int WheelDelta, TPoint MousePos, bool& Handled)>;

class TControl : public TComponent {
public:
    explicit TControl(TComponent* AOwner);
    ~TControl() override;

    TWinControl* Parent() const { return FParent; }
    // Removes the control from its old parent and appends it to the new one
    // (graphic controls on top of the graphic ones, windowed on top of the windowed).
    virtual void SetParent(TWinControl* AParent);

    int Left() const { return FLeft; }
    int Top() const { return FTop; }
    int Width() const { return FWidth; }
    int Height() const { return FHeight; }
    void SetLeft(int AValue);
    void SetTop(int AValue);
    void SetWidth(int AValue);
    void SetHeight(int AValue);
    // The one funnel of every bounds change. Stores exactly what it is given, negative
    // sizes included; does nothing when nothing changes.
    virtual void SetBounds(int ALeft, int ATop, int AWidth, int AHeight);
    TRect BoundsRect() const;
    void SetBoundsRect(const TRect& ARect);

    bool Visible() const { return FVisible; }
    // Sends CM_VISIBLECHANGED when the value really changes.
    void SetVisible(bool AValue);
    void Show() { SetVisible(true); }
    void Hide() { SetVisible(false); }
    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool AValue);
    // Visible and every parent visible.
    bool IsVisibleOnScreen() const;

    TCursor Cursor() const { return FCursor; }
    void SetCursor(TCursor AValue);
    // The colour; with ParentColor on, the parent's colour. Sends CM_COLORCHANGED on a real change.
    TColor Color() const;
    void SetColor(TColor AValue);
    bool ParentColor() const { return FParentColor; }
    void SetParentColor(bool AValue);
    // Created on first use: until then a control that takes its parent's font has
    // nothing to follow, and its first Font() copies the parent's.
    TFont* Font() const;
    bool ParentFont() const { return FParentFont; }
    void SetParentFont(bool AValue);
    TPopupMenu* PopupMenu() const;
    void SetPopupMenu(TPopupMenu* AValue);
    TAlign Align() const { return FAlign; }
    void SetAlign(TAlign AValue);
    TControlStyle ControlStyle() const { return FControlStyle; }
    void SetControlStyle(TControlStyle AValue);
    // Caption and Text are the same string; a change sends CM_TEXTCHANGED.
    const std::string& Caption() const;
    void SetCaption(const std::string& AValue);
    const std::string& Text() const { return Caption(); }
    void SetText(const std::string& AValue) { SetCaption(AValue); }

    TRect ClientRect() const { return GetClientRect(); }
    virtual TRect GetClientRect() const;
    int ClientWidth() const;
    int ClientHeight() const;
    void SetClientWidth(int AValue);
    void SetClientHeight(int AValue);
    // Screen position of the client area's top-left corner.
    virtual TPoint ClientOrigin() const;
    TPoint ClientToScreen(const TPoint& APoint) const;
    TPoint ScreenToClient(const TPoint& APoint) const;
    // Converts a client point to AParent's client coordinates (the direct parent when nullptr).
    TPoint ClientToParent(const TPoint& APoint, TWinControl* AParent = nullptr) const;
    TPoint ParentToClient(const TPoint& APoint, TWinControl* AParent = nullptr) const;

    // Asks for a repaint of the control's area.
    virtual void Invalidate();
    void Repaint();
    virtual void Update();
    // Moves the control to the top (bottom) of its parent's z-order among its kind.
    void BringToFront();
    void SendToBack();
    // Scales the size about the control's own position (see ChangeScale): bounds are set
    // to the MulDiv-scaled left, top and edges, then back to the old left and top with
    // the new size. A font of its own is scaled too.
    void ScaleBy(int AM, int AD);

    // Sends a message synchronously to WndProc.
    LRESULT Perform(UINT AMsg, WPARAM AWParam = 0, LPARAM ALParam = 0);
    // Message handling: overrides switch on Msg, handle theirs, and call the inherited
    // WndProc for the rest.
    virtual void WndProc(TMessage& AMessage);

    bool MouseCapture() const;
    void SetMouseCapture(bool AValue);

protected:
    // Mouse handlers: the base raises the matching event. X and Y are client coordinates.
    virtual void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y);
    virtual void MouseMove(TShiftState Shift, int X, int Y);
    virtual void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y);
    virtual void Click();
    virtual void DblClick();
    // Raises OnContextPopup; the layer then shows PopupMenu at the mouse when it is
    // assigned, its AutoPopup is on and Handled stayed false.
    virtual void DoContextPopup(TPoint MousePos, bool& Handled);
    virtual void Resize();
    virtual void ChangeScale(int AM, int AD);
    void Notification(TComponent* AComponent, TOperation AOperation) override;
    // Runs once when the batched update of the parent that this control deferred work
    // to (TWinControl::DeferUntilUpdateEnds) ends. The base does nothing.
    virtual void UpdateEnded();

private:
    friend class TWinControl;
    friend struct detail::ControlAccess;

    // What every bounds, visibility, stacking and paint step reads comes first, packed,
    // so that walking thousands of controls touches few cache lines per control.
    TWinControl* FParent = nullptr;
    int FLeft = 0;
    int FTop = 0;
    int FWidth = 0;
    int FHeight = 0;
    // Z-order links among the parent's graphic children (an intrusive list, so that
    // restacking one control costs O(1) however many siblings it has).
    TControl* FZPrev = nullptr;
    TControl* FZNext = nullptr;
    // The parent's spatial index: the stacking key (larger is nearer the front) and
    // the slot the control is filed under (0: not filed).
    std::int64_t FStackKey = 0;
    std::uint32_t FIndexSlot = 0;
    // The control's place in its parent's list of work deferred to the end of a
    // batched update (-1: none).
    int FDeferSlot = -1;
    // The paint pass of the parent's widget in which this control is still to be painted.
    std::uint64_t FPaintStamp = 0;
    TControlStyle FControlStyle = csCaptureMouse | csClickEvents | csSetCaption | csDoubleClicks;
    TColor FColor = clBtnFace;
    TCursor FCursor = crDefault;
    // Alignment and flags share two bytes: a shape (a frame or a grab handle) then
    // fits a smaller heap block.
    TAlign FAlign : 8 = alNone;
    bool FVisible : 1 = true;
    bool FEnabled : 1 = true;
    // Set by TWinControl: the control owns a native widget.
    bool FWindowed : 1 = false;
    bool FParentColor : 1 = false;
    bool FParentFont : 1 = true;
    // Keeps the font change of a parent from clearing ParentFont.
    bool FAdoptingParentFont : 1 = false;
    // Font, popup menu and caption, created when first needed: the many frames and
    // handles of a design surface have none of them.
    struct TControlExtras;
    mutable std::unique_ptr<TControlExtras> FExtras;
    TControlExtras& Extras() const;
    // Whether the font has been created (Font() creates it).
    bool HasFont() const;

    // The bounds with a negative width or height flipped, so that the rectangle is ordered.
    TRect NormalisedBounds() const;
    // A graphic child, without csScreenSpace, of a parent that shows its children scaled.
    bool ScaledByParent() const;
    void FontChanged();
    void AdoptParentFont();

public:
    // The events, after the fields above. Most controls never have one assigned, so
    // each costs a pointer until it has (a surface holds a million controls).
    TEventSlot<TMouseEvent> OnMouseDown;
    TEventSlot<TMouseMoveEvent> OnMouseMove;
    TEventSlot<TMouseEvent> OnMouseUp;
    TEventSlot<TNotifyEvent> OnClick;
    TEventSlot<TNotifyEvent> OnDblClick;
    TEventSlot<TNotifyEvent> OnResize;
    TEventSlot<TContextPopupEvent> OnContextPopup;
};

// A control without a native widget. Its parent paints it after its own painting,
// back to front, on a canvas whose origin is the control's top-left corner and
// whose clip is the control's rectangle.
class TGraphicControl : public TControl {
public:
    explicit TGraphicControl(TComponent* AOwner);
    ~TGraphicControl() override;
    // Created on first use (most controls of a large surface are never painted).
    TCanvas* Canvas() const;

protected:
    virtual void Paint();
    // Called once, when Canvas() makes the canvas: a control gives it its starting state
    // here rather than making a canvas that it may never paint with.
    virtual void CanvasCreated(TCanvas* ACanvas) const;

private:
    friend struct detail::ControlAccess;
    mutable std::unique_ptr<TCanvas> FCanvas;
};

// A control with its own native widget, created on demand. Children's widgets are
// children of its widget. Controls(i) lists the graphic children in z-order
// (backmost first), then the windowed ones.
class TWinControl : public TControl {
public:
    explicit TWinControl(TComponent* AOwner);
    // Frees the child controls first (last first), then the owned components.
    ~TWinControl() override;

    int ControlCount() const;
    // Sequential walks (ascending or descending) cost O(1) per step.
    TControl* Controls(int AIndex) const;
    // The position of AControl in Controls, -1 when it is not a child.
    int ControlIndex(const TControl* AControl) const;
    // True when AControl is a child of this control or of one of its windowed
    // descendants. Never dereferences AControl, so a stale pointer is safe to ask about.
    bool ContainsControl(const TControl* AControl) const;
    // The frontmost visible graphic child at APos (client coordinates) that does not
    // answer CM_HITTEST with 0, else the frontmost visible windowed child there.
    TControl* ControlAtPos(const TPoint& APos, bool AAllowDisabled = false) const;

    // How the graphic children are shown (1 / 1 at the start): with another scale their
    // bounds are design units, which the control's paint, hit tests, damage and mouse
    // routing turn into its screen pixels and back, and the children paint in their own
    // unscaled coordinates through a scaling painter. Children with csScreenSpace and
    // windowed children stay in screen pixels. While scaled, the control's own mouse
    // handlers and ControlAtPos take design units, as do the children's ClientToScreen
    // and ScreenToClient; InvalidateRect and ClientRect stay in screen pixels.
    const TViewScale& ChildScale() const;
    void SetChildScale(const TViewScale& AValue);
    // The graphic children are about to be placed at APercent of their size at 100 %
    // (a zoom that changes their bounds; 100: none): a hint that lets the index of the
    // children keep most of them where they were filed. It changes no result.
    void SetChildrenZoomHint(int APercent);

    // The window handle (the native widget is created on demand).
    winapi::HWND Handle();
    bool HandleAllocated() const;
    QWidget* NativeWidget();

    bool Focused() const;
    virtual bool CanFocus() const;
    void SetFocus();
    bool TabStop() const { return FTabStop; }
    void SetTabStop(bool AValue) { FTabStop = AValue; }

    // Shifts every child control by (ADeltaX, ADeltaY) and the painted image with them.
    void ScrollBy(int ADeltaX, int ADeltaY);
    bool DoubleBuffered() const { return FDoubleBuffered; }
    void SetDoubleBuffered(bool AValue) { FDoubleBuffered = AValue; }
    bool ParentBackground() const { return FParentBackground; }
    void SetParentBackground(bool AValue) { FParentBackground = AValue; }

    // Lays out the aligned children again (alTop, alBottom, alLeft, alRight, then alClient).
    void Realign();
    void DisableAlign();
    void EnableAlign();

    // Batched updates, nestable: between BeginUpdate and the matching EndUpdate a child
    // may defer work that many changes in a row would repeat (DeferUntilUpdateEnds);
    // the outermost EndUpdate runs each child's UpdateEnded once, in the order they
    // asked. Children that leave meanwhile are skipped. TUpdateGuard pairs the calls.
    void BeginUpdate();
    void EndUpdate();
    bool Updating() const;
    // Asks for AChild's UpdateEnded at the end of the running batch (a second request
    // before then changes nothing). Outside a batch (also while the deferred work of
    // one runs), or for a control that is not a child, it does nothing and returns
    // false: the caller does the work at once.
    bool DeferUntilUpdateEnds(TControl* AChild);
    // Whether a move batch (TMoveBatch) of this control is running.
    bool MovingInBatch() const;

    void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;
    void Invalidate() override;
    void Update() override;
    TPoint ClientOrigin() const override;
    void WndProc(TMessage& AMessage) override;

    TKeyEvent OnKeyDown;
    TKeyEvent OnKeyUp;
    TNotifyEvent OnEnter;
    TNotifyEvent OnExit;
    // A turn of the wheel over the control (or over a graphic child of it). Not handled
    // here, it goes on to the parent.
    TMouseWheelEvent OnMouseWheel;

protected:
    // Raises OnMouseWheel; true when the turn was used. A horizontal wheel comes with
    // ssShift, as Shift+wheel does.
    virtual bool DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos);
    // Scales the children (about this control's client origin), then the control itself.
    void ChangeScale(int AM, int AD) override;
    // Told after a child's bounds or visibility changed (scrolling controls follow it).
    virtual void ChildBoundsChanged(TControl* AControl);
    // Key handlers: the base raises the matching event, which may change the key.
    virtual void KeyDown(WORD& Key, TShiftState Shift);
    virtual void KeyUp(WORD& Key, TShiftState Shift);
    // Places the aligned children inside ARect, shrinking it as they take their place.
    virtual void AlignControls(TControl* AControl, TRect& ARect);
    // Creates the native widget; native Qt controls (buttons, check boxes) override it.
    virtual QWidget* CreateNativeWidget();
    // Paints the control's own surface on APainter (widget coordinates) inside AClip,
    // before its graphic children. The base fills the colour unless the control
    // lets its parent's background show.
    virtual void PaintWindow(QPainter& APainter, const TRect& AClip);
    // Asks for a repaint of ARect (client coordinates) of this control's widget.
    void InvalidateRect(const TRect& ARect);

private:
    friend class TControl;
    friend class TUpdateGuard;
    friend class TMoveBatch;
    friend struct detail::ControlAccess;
    struct TState;
    std::unique_ptr<TState> FState;

    void InsertControl(TControl* AControl);
    void RemoveControl(TControl* AControl);
    // Repaints ARect (client coordinates) on behalf of the graphic child AControl.
    void InvalidateChild(const TControl* AControl, const TRect& ARect);
    void CreateHandleNow();
    void DestroyNativeWidget();
    void SyncNativeGeometry();
    void SyncNativeVisible();
    void RequestAlign(TControl* AControl);
    // The client rectangle that alignment fills.
    TRect AlignArea() const;
    void PropagateFont();
    // Runs the deferred work of the batch that just ended; AFreed is set when that work
    // frees this control (the pass stops there).
    void RunDeferred(bool& AFreed);

    bool FTabStop = false;
    bool FDoubleBuffered = false;
    bool FParentBackground = true;
};

// Holds a batched update of a windowed control for a scope: BeginUpdate on
// construction, EndUpdate on destruction, also when an exception leaves the scope or
// the control was freed meanwhile (then nothing is ended). A null control: no batch.
class TUpdateGuard {
public:
    explicit TUpdateGuard(TWinControl* AControl);
    // Lets the deferred work's exception through, unless another one is unwinding.
    ~TUpdateGuard() noexcept(false);
    TUpdateGuard(const TUpdateGuard&) = delete;
    TUpdateGuard& operator=(const TUpdateGuard&) = delete;

private:
    TWinControl* FControl;
    TWeakRef<TWinControl> FAlive;
    int FUncaught;
};

// A batched update (as TUpdateGuard holds) for an operation that moves many children at
// once, a group of a hundred thousand objects dragged by a step: besides the batch, the
// children's repaints are held back until it ends, and handed on then as one area (the
// rectangles themselves while they are few, else the rectangle bounding them). Children
// may do at once, while their memory is at hand, the work they would otherwise defer to
// the end of the batch (MovingInBatch tells them). Nestable; a null control: nothing.
class TMoveBatch {
public:
    explicit TMoveBatch(TWinControl* AControl) : FGathering(AControl), FBatch(AControl) {}
    TMoveBatch(const TMoveBatch&) = delete;
    TMoveBatch& operator=(const TMoveBatch&) = delete;

private:
    // Holds the children's repaints back from before the batch begins until after it has
    // ended (it is built before FBatch and destroyed after it), so that what the deferred
    // work at the end asks for is gathered too; hands them on even when that work throws.
    class TGathering {
    public:
        explicit TGathering(TWinControl* AControl);
        ~TGathering();
        TGathering(const TGathering&) = delete;
        TGathering& operator=(const TGathering&) = delete;

    private:
        TWinControl* FControl;
        TWeakRef<TWinControl> FAlive;
    };
    TGathering FGathering;
    TUpdateGuard FBatch;
};

// A windowed control that paints itself through Paint on its Canvas.
class TCustomControl : public TWinControl {
public:
    explicit TCustomControl(TComponent* AOwner);
    ~TCustomControl() override;
    TCanvas* Canvas() const { return FCanvas.get(); }

protected:
    virtual void Paint();
    void PaintWindow(QPainter& APainter, const TRect& AClip) override;

private:
    std::unique_ptr<TCanvas> FCanvas;
};

// The control that receives every mouse event until the last button is released.
TControl* GetCaptureControl();
void SetCaptureControl(TControl* AControl);

}  // namespace vcl
