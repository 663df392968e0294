/*
 * Runs the scrolling containers, the forms and the application object on top of Qt. A scroll
 * position is kept by TControlScrollBar, and the wheel, the native bars, the drag timer,
 * ScrollInView and resizing all change it through SetPosition, which clamps it, shifts the
 * children and then updates the native bars. Forms add a menu, an active control and a close
 * protocol. The application takes the first registered form as its main form; Run shows it, stays
 * in the Qt loop until Terminate and then destroys the owned components. Exceptions caught at the
 * Qt callbacks end in HandleException.
 */
#include "vcl/Forms.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPointer>
#include <QScreen>
#include <QScrollBar>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <cstdint>
#include <exception>
#include <iostream>
#include <unordered_set>

#include "qt/ControlAccess.h"
#include "qt/CursorClip.h"
#include "qt/CursorShapes.h"
#include "qt/HandleTable.h"
#include "qt/InputRouter.h"
#include "qt/MessageQueue.h"
#include "qt/NativeWidget.h"
#include "qt/StartUp.h"
#include "vcl/Menus.h"

namespace vcl {

namespace {

// Frees a form from the message loop (posted, so that its own handlers have returned).
constexpr UINT CM_RELEASE = CM_BASE + 33;

// Error boxes still open; they are brought back in front of a main form shown after them.
std::vector<QPointer<QMessageBox>>& ErrorBoxes() {
    // A function-local static is built on first use, so it exists even when static initialisation
    // elsewhere gets here first.
    static std::vector<QPointer<QMessageBox>> Boxes;
    return Boxes;
}

void RaiseErrorBoxes() {
    auto& Boxes = ErrorBoxes();
    // A box deletes itself when closed, which turns its QPointer null; those entries must go
    // before the loop below dereferences the rest.
    Boxes.erase(std::remove_if(Boxes.begin(), Boxes.end(), [](const QPointer<QMessageBox>& B) { return B.isNull(); }),
                Boxes.end());
    for (const QPointer<QMessageBox>& Box : Boxes) {
        Box->raise();
        Box->activateWindow();
    }
}

// Holds each form from its constructor to its destructor, so that a control going away can be
// looked up in forms that are not its parent.
std::unordered_set<TCustomForm*>& LiveForms() {
    static std::unordered_set<TCustomForm*> Forms;
    return Forms;
}

}  // namespace

namespace detail {

void FormsForgetControl(const TControl* AControl) {
    for (TCustomForm* Form : LiveForms())
        if (Form->ActiveControl() == AControl) Form->SetActiveControl(nullptr);
}

}  // namespace detail

// ---------------------------------------------------------------------------
// TControlScrollBar

TControlScrollBar::TControlScrollBar(TScrollingWinControl* AControl, TScrollBarKind AKind)
    : FControl(AControl), FKind(AKind) {}

// Clamps to 0 .. range minus client extent, then moves the children by the opposite amount. With a
// range of 500 and an extent of 200 the limit is 300; going from 100 to 250 gives a Delta of -150,
// so the children move 150 pixels towards the start.
void TControlScrollBar::SetPosition(int AValue) {
    const std::int64_t Max = std::max<std::int64_t>(0, std::int64_t(FRange) - FControl->ClientExtent(FKind));
    const int NewPosition = int(std::clamp<std::int64_t>(AValue, 0, Max));
    if (NewPosition == FPosition) {
        // Even an unchanged position updates the native bar, because the range or the extent may
        // have changed, and a user's drag may have left the native value elsewhere.
        FControl->UpdateNativeScrollBars();
        return;
    }
    const int Delta = FPosition - NewPosition;  // both lie in 0 .. INT_MAX
    FPosition = NewPosition;
    // While the flag is set, ChildBoundsChanged ignores the moves that ScrollBy causes; otherwise
    // each moved child would recompute the ranges halfway through the shift. The old value is put
    // back, not false, so that a nested call does not end the outer one's protection.
    const bool WasScrolling = FControl->FScrolling;
    FControl->FScrolling = true;
    if (FKind == sbHorizontal) FControl->ScrollBy(Delta, 0);
    else FControl->ScrollBy(0, Delta);
    FControl->FScrolling = WasScrolling;
    FControl->UpdateNativeScrollBars();
}

// A range set by hand ends the automatic following of the children, which would overwrite it at
// their next change. UpdateScrollRanges goes through SetRangeInternal instead and so leaves the
// flag alone.
void TControlScrollBar::SetRange(int AValue) {
    FControl->FAutoScroll = false;
    SetRangeInternal(AValue);
}

void TControlScrollBar::SetRangeInternal(int AValue) {
    FRange = std::max(0, AValue);
    // A shorter range may leave the position past its end.
    SetPosition(FPosition);
}

void TControlScrollBar::SetVisible(bool AValue) {
    FVisible = AValue;
    FControl->UpdateNativeScrollBars();
}

// ---------------------------------------------------------------------------
// TScrollingWinControl

TScrollingWinControl::TScrollingWinControl(TComponent* AOwner)
    : TWinControl(AOwner),
      FHorzScrollBar(std::make_unique<TControlScrollBar>(this, sbHorizontal)),
      FVertScrollBar(std::make_unique<TControlScrollBar>(this, sbVertical)) {}

TScrollingWinControl::~TScrollingWinControl() = default;

int TScrollingWinControl::ClientExtent(TScrollBarKind AKind) const {
    return AKind == sbHorizontal ? ClientWidth() : ClientHeight();
}

void TScrollingWinControl::SetAutoScroll(bool AValue) {
    // Switching it on keeps the ranges as they are (a drag that set them restores the
    // flag afterwards); they follow the children from their next change on.
    FAutoScroll = AValue;
}

// Computes each range from the far edges of the visible children. Their coordinates are already
// shifted by the scroll position, so the position is added back: at position 50, a child with Left
// -50 and Width 300 ends at 250, and the range is 300, the same as before scrolling.
void TScrollingWinControl::UpdateScrollRanges() {
    if (!FAutoScroll) return;
    std::int64_t Right = 0, Bottom = 0;
    for (int I = 0, N = ControlCount(); I < N; ++I) {
        TControl* C = Controls(I);
        if (!C->Visible()) continue;
        Right = std::max(Right, std::int64_t(C->Left()) + C->Width());
        Bottom = std::max(Bottom, std::int64_t(C->Top()) + C->Height());
    }
    auto Fit = [](std::int64_t V) { return int(std::clamp<std::int64_t>(V, 0, INT32_MAX)); };
    FHorzScrollBar->SetRangeInternal(Fit(Right + FHorzScrollBar->Position()));
    FVertScrollBar->SetRangeInternal(Fit(Bottom + FVertScrollBar->Position()));
}

// Scrolls by the least amount that shows a direct child; deeper descendants are ignored. With an
// extent of 200 at position 0, a child from 150 to 260 moves the position to 60. The near edge is
// tested first, so a child that sticks out at both ends is aligned to its start.
void TScrollingWinControl::ScrollInView(TControl* AControl) {
    if (!AControl || !ContainsControl(AControl) || AControl->Parent() != this) return;
    // Edges in 64 bits: a control near the end of the coordinate range must not overflow.
    auto Into = [](TControlScrollBar* ABar, std::int64_t ANear, std::int64_t AFar, int AExtent) {
        std::int64_t Target = ABar->Position();
        if (ANear < 0) Target += ANear;
        else if (AFar > AExtent) Target += AFar - AExtent;
        else return;
        ABar->SetPosition(int(std::clamp<std::int64_t>(Target, 0, INT32_MAX)));
    };
    Into(FHorzScrollBar.get(), AControl->Left(), std::int64_t(AControl->Left()) + AControl->Width(), ClientWidth());
    Into(FVertScrollBar.get(), AControl->Top(), std::int64_t(AControl->Top()) + AControl->Height(), ClientHeight());
}

void TScrollingWinControl::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
    TWinControl::SetBounds(ALeft, ATop, AWidth, AHeight);
    if (FAutoScroll) UpdateScrollRanges();
    else {
        // A larger client area lowers the greatest allowed position, so the current one is set
        // again to be clamped. With a range of 500 at position 300, growing from 200 to 300 pixels
        // brings it back to 200 and the children move with it.
        FHorzScrollBar->SetPosition(FHorzScrollBar->Position());
        FVertScrollBar->SetPosition(FVertScrollBar->Position());
    }
    UpdateNativeScrollBars();
}

void TScrollingWinControl::WndProc(TMessage& AMessage) { TWinControl::WndProc(AMessage); }

// Offers the wheel to the inherited handling first, and leaves it unhandled with Ctrl held. Shift
// selects the horizontal bar.
bool TScrollingWinControl::DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) {
    if (TWinControl::DoMouseWheel(Shift, WheelDelta, MousePos)) return true;
    if (Shift.Contains(ssCtrl)) return false;
    TControlScrollBar* Bar = Shift.Contains(ssShift) ? FHorzScrollBar.get() : FVertScrollBar.get();
    // Turning away from the user scrolls towards the start.
    const std::int64_t Scaled = -std::int64_t(WheelDelta) * 3 * std::max(1, Bar->Increment()) + FWheelRest;
    // A full notch of 120 scrolls three increments; the remainder is carried over so that
    // fine-grained wheels lose nothing. With an increment of 1, a delta of 30 gives -90, which is
    // 0 pixels with -90 kept; the next 30 gives -180, which is one pixel back with -60 kept.
    const std::int64_t Pixels = Scaled / 120;
    FWheelRest = int(Scaled % 120);
    // Too little for a pixel still counts as handled, since the amount is stored in FWheelRest.
    if (Pixels == 0) return true;
    Bar->SetPosition(int(std::clamp<std::int64_t>(std::int64_t(Bar->Position()) + Pixels, 0, INT32_MAX)));
    return true;
}

void TScrollingWinControl::SetScrollWhileDragging(bool AValue) {
    FScrollWhileDragging = AValue;
    if (!AValue && FDragScrollTimer) FDragScrollTimer->stop();
}

// Called on drag moves; starts the repeating scroll once a step reports that the pointer is in the
// margin. While the timer runs, further moves add no steps of their own, so the speed does not
// depend on how often the mouse reports.
void TScrollingWinControl::DragMoved() {
    if (!FScrollWhileDragging) return;
    if (!FDragScrollTimer) {
        FDragScrollTimer = std::make_unique<QTimer>();
        FDragScrollTimer->setInterval(30);
        // No exception may pass through Qt's event dispatch, so it ends here. The timer is stopped
        // first, or a step that keeps failing would report an error every 30 milliseconds.
        QObject::connect(FDragScrollTimer.get(), &QTimer::timeout, [this] {
            try {
                if (!DragScrollStep()) FDragScrollTimer->stop();
            } catch (...) {
                FDragScrollTimer->stop();
                Application->HandleException(this);
            }
        });
    }
    // The first step at once: a move into the margin scrolls without waiting.
    if (!FDragScrollTimer->isActive() && DragScrollStep()) FDragScrollTimer->start();
}

// Does one scroll step and tells whether to go on. It needs a control inside this one to hold the
// mouse capture; without it, for instance after the button is released, the false result stops the
// timer.
bool TScrollingWinControl::DragScrollStep() {
    TControl* Capture = GetCaptureControl();
    const std::optional<TPoint> Pointer = dzqt::LastPointerPosition();
    if (!Capture || Capture == this || !ContainsControl(Capture) || !Pointer || !IsVisibleOnScreen()) return false;
    const TPoint P = ScreenToClient(*Pointer);
    // How far into the margin along each edge the pointer is; past the edge counts more.
    static constexpr int Margin = 16, MaxStep = 60;
    // Gives a signed step that grows with the depth into the margin, up to 60. With an extent of
    // 200, the pointer at 5 gives -11, at 100 gives 0, at 184 gives 1, and at -100 gives -60.
    auto Step = [](int AFromStart, int AExtent) {
        if (AFromStart < Margin) return -std::min(MaxStep, Margin - AFromStart);
        if (AFromStart >= AExtent - Margin) return std::min(MaxStep, AFromStart - (AExtent - Margin) + 1);
        return 0;
    };
    const int DX = Step(P.X, ClientWidth()), DY = Step(P.Y, ClientHeight());
    const int OldX = FHorzScrollBar->Position(), OldY = FVertScrollBar->Position();
    if (DX != 0) FHorzScrollBar->SetPosition(int(std::clamp<std::int64_t>(std::int64_t(OldX) + DX, 0, INT32_MAX)));
    if (DY != 0) FVertScrollBar->SetPosition(int(std::clamp<std::int64_t>(std::int64_t(OldY) + DY, 0, INT32_MAX)));
    // The content has moved under a pointer that may be standing still, so the captured control
    // needs the move again to follow. At the end of the range nothing has moved and this is left
    // out.
    if (FHorzScrollBar->Position() != OldX || FVertScrollBar->Position() != OldY) dzqt::RepeatCapturedMove();
    // Held still in the margin, the drag keeps scrolling (and the area may grow meanwhile).
    return DX != 0 || DY != 0;
}

namespace {

const char* const kHorzBarName = "dzHorzScrollBar";
const char* const kVertBarName = "dzVertScrollBar";
// The square between the two bars: covered, so that nothing scrolled shows through it.
const char* const kCornerName = "dzScrollCorner";

}  // namespace

// Builds the widget with both bars and the corner hidden; UpdateNativeScrollBars finds them later
// by object name, so the names must match there. The widget is the connection's context object, so
// the connections end with it.
QWidget* TScrollingWinControl::CreateNativeWidget() {
    auto* Widget = new dzqt::NativeWidget();
    auto* Corner = new QWidget(Widget);
    Corner->setObjectName(kCornerName);
    Corner->setAutoFillBackground(true);
    Corner->hide();
    for (TControlScrollBar* Bar : {FHorzScrollBar.get(), FVertScrollBar.get()}) {
        auto* Native = new QScrollBar(Bar->Kind() == sbHorizontal ? Qt::Horizontal : Qt::Vertical, Widget);
        Native->setObjectName(Bar->Kind() == sbHorizontal ? kHorzBarName : kVertBarName);
        Native->hide();
        // The bars live and die with the widget, which goes before the control.
        QObject::connect(Native, &QScrollBar::valueChanged, Widget, [Bar](int AValue) {
            try {
                Bar->SetPosition(AValue);
            } catch (...) {
                Application->HandleException(nullptr);
            }
        });
    }
    return Widget;
}

void TScrollingWinControl::UpdateNativeScrollBars() {
    if (!HandleAllocated()) return;
    QWidget* Widget = NativeWidget();
    auto* Horz = Widget->findChild<QScrollBar*>(kHorzBarName, Qt::FindDirectChildrenOnly);
    auto* Vert = Widget->findChild<QScrollBar*>(kVertBarName, Qt::FindDirectChildrenOnly);
    // A widget made by another CreateNativeWidget, such as the one of TCustomForm, has no bars,
    // and there is nothing to update.
    if (!Horz || !Vert) return;
    const bool ShowHorz = FHorzScrollBar->Visible() && FHorzScrollBar->Range() > ClientWidth();
    const bool ShowVert = FVertScrollBar->Visible() && FVertScrollBar->Range() > ClientHeight();
    const int W = Widget->width(), H = Widget->height();
    const int Thick = Horz->sizeHint().height(), VThick = Vert->sizeHint().width();
    auto Sync = [](QScrollBar* ANative, TControlScrollBar* ABar, int AExtent, bool AShow, const QRect& AGeometry) {
        // Setting the range or the value would emit valueChanged and lead back into SetPosition in
        // the middle of the update.
        const QSignalBlocker Block(ANative);
        ANative->setRange(0, std::max(0, ABar->Range() - AExtent));
        ANative->setPageStep(std::max(1, AExtent));
        ANative->setSingleStep(std::max(1, ABar->Increment()));
        ANative->setValue(ABar->Position());
        ANative->setGeometry(AGeometry);
        ANative->setVisible(AShow);
        if (AShow) ANative->raise();
    };
    // Each bar gives up the corner only when the other one shows. In a widget of 300 by 200 with
    // bars 15 thick, the horizontal bar is 285 wide when both show and 300 when it is alone.
    Sync(Horz, FHorzScrollBar.get(), ClientWidth(), ShowHorz, QRect(0, H - Thick, W - (ShowVert ? VThick : 0), Thick));
    Sync(Vert, FVertScrollBar.get(), ClientHeight(), ShowVert, QRect(W - VThick, 0, VThick, H - (ShowHorz ? Thick : 0)));
    if (auto* Corner = Widget->findChild<QWidget*>(kCornerName, Qt::FindDirectChildrenOnly)) {
        Corner->setGeometry(W - VThick, H - Thick, VThick, Thick);
        Corner->setVisible(ShowHorz && ShowVert);
        if (ShowHorz && ShowVert) Corner->raise();
    }
}

// Changes made by scrolling itself are ignored. Under a range lock the change is only noted, so
// that many child moves cost one recomputation when the last lock goes.
void TScrollingWinControl::ChildBoundsChanged(TControl*) {
    if (!FAutoScroll || FScrolling || Destroying()) return;
    if (FRangeLocks > 0) FRangesStale = true;
    else UpdateScrollRanges();
}

// Locks nest: only the call that brings the count to zero recomputes, and only if a child changed
// meanwhile. A call with no lock held does nothing. The conditions are tested again because they
// may have changed since the change was noted.
void TScrollingWinControl::EnableScrollRanges() {
    if (FRangeLocks == 0 || --FRangeLocks > 0 || !FRangesStale) return;
    FRangesStale = false;
    if (FAutoScroll && !FScrolling && !Destroying()) UpdateScrollRanges();
}

// ---------------------------------------------------------------------------
// TScrollRangeLock

TScrollRangeLock::TScrollRangeLock() : TComponent(nullptr) {}

TScrollRangeLock::~TScrollRangeLock() {
    // Unlocked last first; each one's recomputation may run handlers, which may free
    // the others (the notification then takes them out of the list).
    while (!FLocked.empty()) {
        TScrollingWinControl* Control = FLocked.back();
        // The entry leaves the list before the control is unlocked, so handlers run by the
        // recomputation cannot make this loop meet it twice.
        FLocked.pop_back();
        RemoveFreeNotification(Control);
        Control->EnableScrollRanges();
    }
}

// Accepts any windowed control, but locks only scrolling ones that are not being destroyed. A
// control already in the list is skipped, which keeps exactly one disable for the one enable in
// the destructor.
void TScrollRangeLock::Add(TWinControl* AControl) {
    auto* Control = dynamic_cast<TScrollingWinControl*>(AControl);
    if (!Control || Control->Destroying()) return;
    if (std::find(FLocked.begin(), FLocked.end(), Control) != FLocked.end()) return;
    FLocked.push_back(Control);
    FreeNotification(Control);
    Control->DisableScrollRanges();
}

// A control freed while locked just drops out of the list; the destructor must not touch it any
// more.
void TScrollRangeLock::Notification(TComponent* AComponent, TOperation AOperation) {
    TComponent::Notification(AComponent, AOperation);
    if (AOperation != opRemove) return;
    FLocked.erase(std::remove(FLocked.begin(), FLocked.end(), AComponent), FLocked.end());
}

TScrollBox::TScrollBox(TComponent* AOwner) : TScrollingWinControl(AOwner) {
    SetBounds(0, 0, 185, 41);
}

// ---------------------------------------------------------------------------
// TCustomForm

TCustomForm::TCustomForm(TComponent* AOwner) : TScrollingWinControl(AOwner) {
    detail::ControlAccess::MarkTopLevel(this);
    LiveForms().insert(this);
    SetVisible(false);
    SetBounds(0, 0, 640, 480);
    SetAutoScroll(false);
}

TCustomForm::~TCustomForm() {
    SetMenu(nullptr);
    LiveForms().erase(this);
}

// The old menu is let go completely before the new one is attached. FMenu is cleared before
// Detach, so code run by detaching already sees a form without a menu. The free notification makes
// a menu that is destroyed first reach Notification.
void TCustomForm::SetMenu(TMainMenu* AValue) {
    if (FMenu == AValue) return;
    if (FMenu) {
        TMainMenu* Old = FMenu;
        FMenu = nullptr;
        Old->Detach();
        RemoveFreeNotification(Old);
    }
    FMenu = AValue;
    if (FMenu) {
        FreeNotification(FMenu);
        FMenu->AttachTo(this, NativeWidget());
    }
    if (!Destroying()) Realign();
}

void TCustomForm::AlignControls(TControl* AControl, TRect& ARect) {
    // Aligned children start below the menu: with a height of 24, a Top of 0 becomes 24. The
    // minimum keeps the rectangle from turning inside out in a form lower than its menu.
    if (FMenu) ARect.Top = std::min(ARect.Bottom, ARect.Top + FMenu->Height());
    TScrollingWinControl::AlignControls(AControl, ARect);
}

void TCustomForm::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
    TScrollingWinControl::SetBounds(ALeft, ATop, AWidth, AHeight);
    if (FMenu) FMenu->FitWidth(std::max(0, Width()));
}

// Ignores the form itself and controls outside it. Null clears the choice without moving the
// focus. In a form not yet showing the control is only remembered, and Show focuses it.
void TCustomForm::SetActiveControl(TWinControl* AControl) {
    if (FActiveControl == AControl) return;
    if (AControl && (AControl == this || !ContainsControl(AControl))) return;
    FActiveControl = AControl;
    if (AControl && Showing() && AControl->CanFocus()) AControl->SetFocus();
}

void TCustomForm::SelectNext(TWinControl* ACurrent, bool AGoForward) { SelectNextControl(ACurrent, AGoForward, true); }

void TCustomForm::SelectNextControl(TWinControl* ACurrent, bool AGoForward, bool ACheckTabStop) {
    // Windowed descendants in tab order: depth first, children in stacking order.
    std::vector<TWinControl*> Order;
    // Only the windowed children are walked: a surface may hold thousands of graphic ones.
    std::function<void(TWinControl*)> Collect = [&](TWinControl* AParent) {
        for (TWinControl* W : detail::ControlAccess::State(AParent).Windowed) {
            Order.push_back(W);
            Collect(W);
        }
    };
    Collect(this);
    if (Order.empty()) return;
    auto Eligible = [&](TWinControl* W) { return W != ACurrent && W->CanFocus() && (!ACheckTabStop || W->TabStop()); };
    auto It = std::find(Order.begin(), Order.end(), ACurrent);
    const int N = int(Order.size());
    // A current control that is not in the list starts just outside it, so the first step lands on
    // the first entry going forward, or the last going back.
    int Start = It == Order.end() ? (AGoForward ? -1 : N) : int(It - Order.begin());
    for (int Step = 1; Step <= N; ++Step) {
        // The double modulo wraps negative values too: with three controls, one step back from
        // index 0 gives -1, which becomes 2. The final step comes round to the current control,
        // which Eligible rejects, so the focus stays when no other control fits.
        int I = ((Start + (AGoForward ? Step : -Step)) % N + N) % N;
        if (Eligible(Order[std::size_t(I)])) {
            Order[std::size_t(I)]->SetFocus();
            return;
        }
    }
}

// Centres the form for the centring positions and leaves its bounds alone otherwise. Without a
// showing main form other than this one, poMainFormCenter falls back to the screen. For a form 640
// wide in an area starting at 0 and 1920 wide, Left becomes 640.
void TCustomForm::PlaceOnScreen() {
    QScreen* Screen = QGuiApplication::primaryScreen();
    if (!Screen) return;
    QRect Area = Screen->availableGeometry();
    TCustomForm* Main = Application ? Application->MainForm() : nullptr;
    // Centred in 64 bits, so that no stored size can overflow the arithmetic.
    auto Centre = [](std::int64_t AStart, std::int64_t AExtent, std::int64_t ASize) {
        return int(std::clamp<std::int64_t>(AStart + (AExtent - ASize) / 2, INT32_MIN, INT32_MAX));
    };
    if (FPosition == poScreenCenter || FPosition == poDesktopCenter ||
        (FPosition == poMainFormCenter && (!Main || Main == this || !Main->Showing()))) {
        SetBounds(Centre(Area.left(), Area.width(), Width()), Centre(Area.top(), Area.height(), Height()), Width(),
                  Height());
    } else if (FPosition == poMainFormCenter) {
        SetBounds(Centre(Main->Left(), Main->Width(), Width()), Centre(Main->Top(), Main->Height(), Height()), Width(),
                  Height());
    }
}

// Placement comes before visibility, so the form does not appear at its old place and jump. A form
// already showing is not moved again, but its OnShow is raised on each call.
void TCustomForm::Show() {
    NativeWidget();
    if (!Showing()) PlaceOnScreen();
    SetVisible(true);
    if (FActiveControl && FActiveControl->CanFocus()) FActiveControl->SetFocus();
    if (OnShow) OnShow(this);
}

// OnClose may change the action, and caNone keeps the form open. For a main form any other action
// ends the application, so hiding or freeing applies only to the other forms.
void TCustomForm::Close() {
    TCloseAction Action = caHide;
    if (OnClose) OnClose(this, Action);
    if (Action == caNone) return;
    // Closing the main form ends the application that runs it.
    TApplication* App = dynamic_cast<TApplication*>(Owner());
    // An owning application counts only if this is its main form; otherwise the global one is
    // asked.
    if (!App || App->MainForm() != this) App = Application;
    if (App && App->MainForm() == this) {
        App->Terminate();
        return;
    }
    if (Action == caHide || Action == caMinimize) {
        Hide();
    } else if (Action == caFree) {
        Hide();
        winapi::PostMessage(Handle(), CM_RELEASE, 0, 0);
    }
}

bool TCustomForm::Showing() const { return HandleAllocated() && Visible(); }

void TCustomForm::DoCreate() {
    if (OnCreate) OnCreate(this);
}

void TCustomForm::DoDestroy() {
    if (OnDestroy) OnDestroy(this);
}

// Raises OnDestroy at most once, while the form is still whole. An exception from the handler is
// reported here, because the destruction has to go on regardless.
void TCustomForm::BeforeDestruction() {
    if (!FDestroyCalled) {
        FDestroyCalled = true;
        try {
            DoDestroy();
        } catch (...) {
            if (Application) Application->HandleException(this);
        }
    }
    TScrollingWinControl::BeforeDestruction();
}

void TCustomForm::WndProc(TMessage& AMessage) {
    switch (AMessage.Msg) {
        case CM_TEXTCHANGED:
            if (HandleAllocated()) NativeWidget()->setWindowTitle(QString::fromStdString(Caption()));
            break;
        case CM_RELEASE:
            // Nothing of this form may run after this point.
            Free(this);
            return;
        default: TScrollingWinControl::WndProc(AMessage); break;
    }
}

TRect TCustomForm::GetClientRect() const { return TRect(0, 0, Width(), Height()); }

QWidget* TCustomForm::CreateNativeWidget() {
    auto* Widget = new dzqt::NativeWidget();
    // Closing windows never ends the Qt loop by itself; that is left to Terminate.
    Widget->setAttribute(Qt::WA_QuitOnClose, false);
    return Widget;
}

// Clears the pointers directly instead of through the setters, since the component is already
// going away and must not be detached or unregistered again.
void TCustomForm::Notification(TComponent* AComponent, TOperation AOperation) {
    TScrollingWinControl::Notification(AComponent, AOperation);
    if (AOperation == opRemove && AComponent == FActiveControl) FActiveControl = nullptr;
    if (AOperation == opRemove && AComponent == FMenu) {
        FMenu = nullptr;
        if (!Destroying()) Realign();
    }
}

TForm::TForm(TComponent* AOwner) : TCustomForm(AOwner) {}

// Returns the nearest form, which may be AControl itself, or with ATopForm the outermost one. The
// outermost form counts only if it has no parent, so a form embedded in some other control gives
// null. A null control gives null as well.
TCustomForm* GetParentForm(TControl* AControl, bool ATopForm) {
    TCustomForm* Found = nullptr;
    for (TControl* C = AControl; C; C = C->Parent()) {
        if (auto* Form = dynamic_cast<TCustomForm*>(C)) {
            Found = Form;
            if (!ATopForm) return Found;
        }
    }
    if (!Found) return nullptr;
    // The topmost ancestor must be the form itself.
    TControl* Top = AControl;
    while (Top->Parent()) Top = Top->Parent();
    return Top == Found ? Found : nullptr;
}

// ---------------------------------------------------------------------------
// TApplication

TApplication::TApplication(TComponent* AOwner) : TComponent(AOwner) {}

TApplication::~TApplication() = default;

void TApplication::Initialize() {
    if (!QCoreApplication::instance()) dzqt::CreateApplication();
    if (auto* App = qobject_cast<QApplication*>(QCoreApplication::instance())) App->setQuitOnLastWindowClosed(false);
    dzqt::InstallGlue();
}

bool TApplication::Initialized() const { return QCoreApplication::instance() != nullptr; }

void TApplication::RegisterForm(TCustomForm* AForm) {
    // The first form becomes the main form before its OnCreate runs, so the handler can already
    // see it, and it stays the main form even if the handler throws.
    if (!FMainForm) FMainForm = AForm;
    try {
        AForm->DoCreate();
    } catch (...) {
        HandleException(AForm);
    }
}

void TApplication::Run() {
    if (!Initialized()) Initialize();
    FTerminated = false;
    if (FMainForm) {
        FMainForm->Show();
        // An error reported while the forms were created stays in sight.
        RaiseErrorBoxes();
        // QCoreApplication::exit does nothing before the loop runs, so a Terminate called while
        // the form was being shown is known only from the flag.
        if (!FTerminated) QCoreApplication::exec();
    }
    // Cleared first, so that code run while the owned components are destroyed finds no main form.
    FMainForm = nullptr;
    DestroyComponents();
}

void TApplication::ProcessMessages() { dzqt::ProcessPendingEvents(); }

void TApplication::Terminate() {
    FTerminated = true;
    if (QCoreApplication::instance()) QCoreApplication::exit(0);
}

// Must be called inside a catch block to learn the message: it rethrows the current exception to
// sort it by type. Outside one the text is that of an unknown exception.
void TApplication::HandleException(TObject*) {
    std::string Message;
    if (std::exception_ptr Current = std::current_exception()) {
        try {
            std::rethrow_exception(Current);
        } catch (const Exception& E) {
            Message = E.Message();
        } catch (const std::exception& E) {
            Message = E.what();
        } catch (...) {
            Message = "Unknown exception";
        }
    } else {
        Message = "Unknown exception";
    }
    FLastExceptionMessage = Message;
    std::cerr << Message << std::endl;
    if (qobject_cast<QApplication*>(QCoreApplication::instance())) {
        auto* Box = new QMessageBox(QMessageBox::Critical, QString::fromStdString(FTitle.empty() ? "Error" : FTitle),
                                    QString::fromStdString(Message));
        Box->setAttribute(Qt::WA_DeleteOnClose);
        // The box does not block, so the caller goes on at once. Without a QApplication no widget
        // can be made, and the message goes only to the error stream.
        Box->setModal(false);
        Box->show();
        ErrorBoxes().push_back(Box);
    }
}

// ---------------------------------------------------------------------------
// TScreen

TScreen::TScreen(TComponent* AOwner) : TComponent(AOwner) {}

// Keeps at most one entry on Qt's stack of override cursors: the old one is taken off before the
// new one is put on, and crDefault means none. Without a GUI application only the value is stored.
void TScreen::SetCursor(TCursor AValue) {
    if (FCursor == AValue) return;
    const bool Gui = qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
    if (Gui && FCursor != crDefault) QGuiApplication::restoreOverrideCursor();
    FCursor = AValue;
    if (Gui && FCursor != crDefault) QGuiApplication::setOverrideCursor(QCursor(dzqt::CursorShape(FCursor)));
}

int TScreen::Width() const {
    QScreen* S = qobject_cast<QGuiApplication*>(QCoreApplication::instance()) ? QGuiApplication::primaryScreen() : nullptr;
    return S ? S->geometry().width() : 0;
}

TRect TScreen::WorkAreaRect() const {
    QScreen* S = qobject_cast<QGuiApplication*>(QCoreApplication::instance()) ? QGuiApplication::primaryScreen() : nullptr;
    if (!S) return TRect();
    const QRect R = S->availableGeometry();
    // The right and bottom edges are exclusive here, while QRect::right() is the last pixel
    // inside: for a width of 1920 from 0 this gives 1920, not 1919.
    return TRect(R.left(), R.top(), R.left() + R.width(), R.top() + R.height());
}

int TScreen::Height() const {
    QScreen* S = qobject_cast<QGuiApplication*>(QCoreApplication::instance()) ? QGuiApplication::primaryScreen() : nullptr;
    return S ? S->geometry().height() : 0;
}

TCustomForm* TScreen::ActiveForm() const {
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return nullptr;
    return dynamic_cast<TCustomForm*>(dzqt::ControlOfWidget(QApplication::activeWindow()));
}

// Both objects are made during static initialisation, before any Qt application is set up by
// Initialize, which is why the methods above check for an instance first.
TApplication* Application = new TApplication(nullptr);
TScreen* Screen = new TScreen(nullptr);

}  // namespace vcl
