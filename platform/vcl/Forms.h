// Scrolling controls, forms, the application object and the screen.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "vcl/Controls.h"

class QTimer;

namespace vcl {

class TScrollingWinControl;
class TMainMenu;

enum TScrollBarKind { sbHorizontal, sbVertical };

// One scroll bar of a scrolling control. Writing Position shifts every child of the
// control by the distance scrolled; writing Range switches the control's AutoScroll off.
class TControlScrollBar {
public:
    TControlScrollBar(TScrollingWinControl* AControl, TScrollBarKind AKind);
    TScrollBarKind Kind() const { return FKind; }
    // 0 .. max(0, Range - client extent).
    int Position() const { return FPosition; }
    void SetPosition(int AValue);
    int Range() const { return FRange; }
    void SetRange(int AValue);
    bool Visible() const { return FVisible; }
    void SetVisible(bool AValue);
    int Increment() const { return FIncrement; }
    void SetIncrement(int AValue) { FIncrement = AValue; }
    // Layer internals: sets the range without touching AutoScroll.
    void SetRangeInternal(int AValue);
    int ScrollPos() const { return FPosition; }

private:
    TScrollingWinControl* FControl;
    TScrollBarKind FKind;
    int FPosition = 0;
    int FRange = 0;
    bool FVisible = true;
    int FIncrement = 8;
};

class TScrollingWinControl : public TWinControl {
public:
    explicit TScrollingWinControl(TComponent* AOwner);
    ~TScrollingWinControl() override;
    TControlScrollBar* HorzScrollBar() const { return FHorzScrollBar.get(); }
    TControlScrollBar* VertScrollBar() const { return FVertScrollBar.get(); }
    // While on, the ranges follow the children's extent (plus the scroll positions) as
    // the children move and resize; switching it on leaves the current ranges alone.
    bool AutoScroll() const { return FAutoScroll; }
    void SetAutoScroll(bool AValue);
    // Recomputes the ranges from the children (only while AutoScroll is on).
    void UpdateScrollRanges();
    // While at least one lock is held, a child's change only marks the ranges stale;
    // the last unlock recomputes them once. For operations that change many children
    // (use TScrollRangeLock).
    void DisableScrollRanges() { ++FRangeLocks; }
    void EnableScrollRanges();
    void ScrollInView(TControl* AControl);
    void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;
    void WndProc(TMessage& AMessage) override;
    // Off by default. On, a drag held by a control inside (a mouse button down since a
    // press there) near or past an edge of the client area scrolls that way, faster
    // the farther the pointer is, and the control is given the move again so that
    // what it drags follows.
    bool ScrollWhileDragging() const { return FScrollWhileDragging; }
    void SetScrollWhileDragging(bool AValue);
    // Layer internals: a drag inside moved (the pointer position is the layer's last).
    void DragMoved();

protected:
    QWidget* CreateNativeWidget() override;
    void ChildBoundsChanged(TControl* AControl) override;
    // Unless a handler took it or Ctrl is held: three increments of the vertical bar
    // per notch, of the horizontal one with Shift.
    bool DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) override;

private:
    friend class TControlScrollBar;
    // The client extent along a bar: ClientWidth for the horizontal one.
    int ClientExtent(TScrollBarKind AKind) const;
    // Shows the native scroll bars where a range exceeds the client extent, in step with
    // the positions.
    void UpdateNativeScrollBars();
    std::unique_ptr<TControlScrollBar> FHorzScrollBar;
    std::unique_ptr<TControlScrollBar> FVertScrollBar;
    bool FAutoScroll = true;
    // Set while the bars shift the children, so that the shift does not change the ranges.
    bool FScrolling = false;
    int FRangeLocks = 0;
    bool FRangesStale = false;
    // One step of the scrolling of a drag; false when the drag is over.
    bool DragScrollStep();
    bool FScrollWhileDragging = false;
    std::unique_ptr<QTimer> FDragScrollTimer;
    // Wheel turns smaller than a notch (fine wheels) add up until they scroll a pixel.
    int FWheelRest = 0;
};

// Holds the scroll ranges of a control's scrolling parents (and of the control itself
// when it scrolls) for the guard's lifetime: one recomputation for a whole operation.
// A control freed meanwhile is let go of, not touched.
class TScrollRangeLock : public TComponent {
public:
    TScrollRangeLock();
    ~TScrollRangeLock() override;
    // Locks AControl when it scrolls and has not been locked by this guard yet.
    void Add(TWinControl* AControl);

protected:
    void Notification(TComponent* AComponent, TOperation AOperation) override;

private:
    std::vector<TScrollingWinControl*> FLocked;
};

class TScrollBox : public TScrollingWinControl {
public:
    explicit TScrollBox(TComponent* AOwner);
    TBorderStyle BorderStyle() const { return FBorderStyle; }
    void SetBorderStyle(TBorderStyle AValue) { FBorderStyle = AValue; }
private:
    TBorderStyle FBorderStyle = bsSingle;
};

enum TPosition { poDesigned, poDefault, poDefaultPosOnly, poDefaultSizeOnly, poScreenCenter, poDesktopCenter, poMainFormCenter, poOwnerFormCenter };
enum TCloseAction { caNone, caHide, caFree, caMinimize };
using TCloseEvent = std::function<void(TObject* Sender, TCloseAction& Action)>;

// A top-level window. Left/Top are screen coordinates; the client area is the
// window's inside.
class TCustomForm : public TScrollingWinControl {
public:
    explicit TCustomForm(TComponent* AOwner);
    ~TCustomForm() override;
    TPosition Position() const { return FPosition; }
    void SetPosition(TPosition AValue) { FPosition = AValue; }
    // The control that has (or gets, once the form is shown) the keyboard focus.
    TWinControl* ActiveControl() const { return FActiveControl; }
    void SetActiveControl(TWinControl* AControl);
    // Moves the focus to the next (previous) focusable control in tab order.
    void SelectNext(TWinControl* ACurrent, bool AGoForward);
    // The menu bar. It takes the top of the client area (client coordinates keep
    // their origin at the window's top-left corner); aligned controls fill the rest.
    TMainMenu* Menu() const { return FMenu; }
    void SetMenu(TMainMenu* AValue);
    void Show();
    void Close();
    bool Showing() const;
    // Raises OnCreate; the application calls it once the form is fully constructed.
    virtual void DoCreate();
    // Raises OnDestroy; runs from BeforeDestruction.
    virtual void DoDestroy();
    void BeforeDestruction() override;
    void WndProc(TMessage& AMessage) override;
    TRect GetClientRect() const override;
    void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;

    TNotifyEvent OnCreate;
    TNotifyEvent OnDestroy;
    TNotifyEvent OnShow;
    TCloseEvent OnClose;

protected:
    QWidget* CreateNativeWidget() override;
    void Notification(TComponent* AComponent, TOperation AOperation) override;
    // Keeps the strip of the menu bar free.
    void AlignControls(TControl* AControl, TRect& ARect) override;

private:
    // Focus navigation; arrow keys move among every focusable control, Tab only among tab stops.
    void SelectNextControl(TWinControl* ACurrent, bool AGoForward, bool ACheckTabStop);
    void PlaceOnScreen();
    friend struct detail::ControlAccess;
    TPosition FPosition = poDesigned;
    TWinControl* FActiveControl = nullptr;
    TMainMenu* FMenu = nullptr;
    bool FDestroyCalled = false;
};

class TForm : public TCustomForm {
public:
    explicit TForm(TComponent* AOwner);
};

// The top-level form that contains AControl (the form itself for a form), or nullptr.
TCustomForm* GetParentForm(TControl* AControl, bool ATopForm = true);

class TApplication : public TComponent {
public:
    explicit TApplication(TComponent* AOwner);
    ~TApplication() override;
    // Creates the native application once; later calls do nothing.
    // A program whose display cannot be opened ends here: one line on standard error
    // ("cannot open display ':99'", "no display: DISPLAY is not set") and exit status 2.
    void Initialize();
    bool Initialized() const;
    bool MainFormOnTaskBar() const { return FMainFormOnTaskBar; }
    void SetMainFormOnTaskBar(bool AValue) { FMainFormOnTaskBar = AValue; }
    const std::string& Title() const { return FTitle; }
    void SetTitle(const std::string& AValue) { FTitle = AValue; }
    TCustomForm* MainForm() const { return FMainForm; }
    // Constructs a form owned by the application into AReference, makes the first one
    // the main form and raises its OnCreate (an error there goes to HandleException).
    template <class T>
    void CreateForm(T*& AReference) {
        AReference = new T(this);
        RegisterForm(AReference);
    }
    // Shows the main form and runs the message loop until the main form closes, then
    // frees the forms.
    void Run();
    // Dispatches every pending message and event, then returns.
    void ProcessMessages();
    void Terminate();
    bool Terminated() const { return FTerminated; }
    // Shows the current exception to the user (a message box that does not block) and on
    // standard error; the program goes on.
    void HandleException(TObject* Sender);
    // What HandleException last reported (empty before).
    const std::string& LastExceptionMessage() const { return FLastExceptionMessage; }

private:
    void RegisterForm(TCustomForm* AForm);
    bool FMainFormOnTaskBar = false;
    std::string FTitle;
    TCustomForm* FMainForm = nullptr;
    bool FTerminated = false;
    std::string FLastExceptionMessage;
};

class TScreen : public TComponent {
public:
    explicit TScreen(TComponent* AOwner);
    // crDefault ends the application-wide override.
    TCursor Cursor() const { return FCursor; }
    void SetCursor(TCursor AValue);
    int Width() const;
    int Height() const;
    // The part of the primary screen that windows may take (without panels and docks),
    // in screen coordinates; empty without a screen.
    TRect WorkAreaRect() const;
    TCustomForm* ActiveForm() const;
private:
    TCursor FCursor = crDefault;
};

extern TApplication* Application;
extern TScreen* Screen;

}  // namespace vcl
