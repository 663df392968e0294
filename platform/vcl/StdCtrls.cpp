/*
 * Joins two controls to native Qt widgets and draws a third, the label, on its own canvas. The
 * control holds the caption, font and check state, and CreateNativeWidget copies them into a new
 * widget. Later changes reach the widget through WndProc or SetState, while user actions come back
 * through Qt signals that end in Click. The check box guards this loop with FUpdatingNative, so a
 * change made by the program is not taken for one made by the user.
 */
#include "vcl/StdCtrls.h"

#include <QCheckBox>
#include <QPushButton>

#include "qt/GraphicsGlue.h"

namespace vcl {

namespace {

Qt::CheckState ToQtState(TCheckBoxState AState) {
    switch (AState) {
    case cbUnchecked: return Qt::Unchecked;
    case cbChecked: return Qt::Checked;
    case cbGrayed: return Qt::PartiallyChecked;
    }
    // Reached only by a value outside the enumeration, which then shows as unchecked.
    return Qt::Unchecked;
}

// Takes an int because that is what the stateChanged signal delivers.
TCheckBoxState FromQtState(int AState) {
    switch (AState) {
    case Qt::Checked: return cbChecked;
    case Qt::PartiallyChecked: return cbGrayed;
    default: return cbUnchecked;
    }
}

}  // namespace

// ---------------------------------------------------------------- button

TButton::TButton(TComponent* AOwner) : TWinControl(AOwner) {
    // The native button reports its clicks; the generic mouse-click path stays off.
    SetControlStyle(csSetCaption | csDoubleClicks);
    SetTabStop(true);
    // Only the size gets a default; the position stays as the base class set it.
    SetBounds(Left(), Top(), 75, 25);
}

TButton::~TButton() = default;

void TButton::Click() { TControl::Click(); }

QWidget* TButton::CreateNativeWidget() {
    auto* Button = new QPushButton(QString::fromStdString(Caption()));
    Button->setFont(dzqt::ToQFont(*Font()));
    // Passing Button as the context ends the connection when the widget is destroyed. The lambda
    // holds the control itself, so the control must outlive the widget. Click is virtual, so an
    // override in a derived class also sees native clicks.
    QObject::connect(Button, &QPushButton::clicked, Button, [this] { Click(); });
    return Button;
}

void TButton::WndProc(TMessage& AMessage) {
    TWinControl::WndProc(AMessage);
    // Without a handle nothing needs updating: CreateNativeWidget reads the current caption and
    // font when the widget is made.
    if (!HandleAllocated()) return;
    auto* Button = qobject_cast<QPushButton*>(NativeWidget());
    if (Button == nullptr) return;
    if (AMessage.Msg == CM_TEXTCHANGED) Button->setText(QString::fromStdString(Caption()));
    else if (AMessage.Msg == CM_FONTCHANGED) Button->setFont(dzqt::ToQFont(*Font()));
}

// ---------------------------------------------------------------- check box

TCheckBox::TCheckBox(TComponent* AOwner) : TWinControl(AOwner) {
    SetControlStyle(csSetCaption | csDoubleClicks);
    SetTabStop(true);
    SetBounds(Left(), Top(), 97, 17);
}

TCheckBox::~TCheckBox() = default;

// Clearing a grayed box is a real change too: cbGrayed becomes cbUnchecked and raises Click.
void TCheckBox::SetChecked(bool AValue) { SetState(AValue ? cbChecked : cbUnchecked); }

// Setting the present state again does nothing and raises no Click. Otherwise the field changes
// first, then the widget, and Click comes last, so a handler that reads State or calls SetState
// again finds both already settled.
void TCheckBox::SetState(TCheckBoxState AValue) {
    if (FState == AValue) return;
    FState = AValue;
    if (HandleAllocated()) {
        if (auto* Box = qobject_cast<QCheckBox*>(NativeWidget())) {
            // setCheckState emits stateChanged before it returns. The flag makes the connected
            // lambda ignore that signal, leaving the Click below as the only one for this change.
            FUpdatingNative = true;
            Box->setTristate(AValue == cbGrayed);
            Box->setCheckState(ToQtState(AValue));
            FUpdatingNative = false;
        }
    }
    Click();
}

QWidget* TCheckBox::CreateNativeWidget() {
    auto* Box = new QCheckBox(QString::fromStdString(Caption()));
    Box->setFont(dzqt::ToQFont(*Font()));
    Box->setTristate(FState == cbGrayed);
    // Must stay ahead of the connect below, so that restoring the stored state in a new widget
    // raises no Click.
    Box->setCheckState(ToQtState(FState));
    // A user toggle arrives here; a change made by SetState is already accounted for.
    QObject::connect(Box, &QCheckBox::stateChanged, Box, [this, Box](int AState) {
        if (FUpdatingNative) return;
        const TCheckBoxState New = FromQtState(AState);
        // A tristate box steps through unchecked, grayed and checked in turn. Once the user clicks
        // a grayed box it becomes checked, and dropping tristate here makes the next clicks
        // alternate between unchecked and checked instead of returning to grayed.
        if (New != cbGrayed && Box->isTristate()) Box->setTristate(false);
        if (New == FState) return;
        // Stored before Click so that a handler reading Checked sees the new state.
        FState = New;
        Click();
    });
    return Box;
}

void TCheckBox::WndProc(TMessage& AMessage) {
    TWinControl::WndProc(AMessage);
    if (!HandleAllocated()) return;
    auto* Box = qobject_cast<QCheckBox*>(NativeWidget());
    if (Box == nullptr) return;
    if (AMessage.Msg == CM_TEXTCHANGED) Box->setText(QString::fromStdString(Caption()));
    else if (AMessage.Msg == CM_FONTCHANGED) Box->setFont(dzqt::ToQFont(*Font()));
}

// ---------------------------------------------------------------- label

TLabel::TLabel(TComponent* AOwner) : TGraphicControl(AOwner) {
    SetParentColor(true);
    SetBounds(Left(), Top(), 65, 17);
}

void TLabel::Paint() {
    TCanvas* C = Canvas();
    C->Font()->Assign(*Font());
    // A clear brush leaves the background visible behind the letters.
    C->Brush()->SetStyle(bsClear);
    C->TextRect(TRect(0, 0, Width(), Height()), 0, 0, Caption());
}

void TLabel::WndProc(TMessage& AMessage) {
    TGraphicControl::WndProc(AMessage);
    if (AMessage.Msg == CM_TEXTCHANGED || AMessage.Msg == CM_FONTCHANGED) Invalidate();
}

}  // namespace vcl
