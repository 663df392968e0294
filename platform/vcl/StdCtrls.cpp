/*
 * Keeps controls and their native Qt widgets in step, in both directions. A property change is
 * stored in the control first and passed on to the widget if there is one; CreateNativeWidget
 * applies the stored values when the widget is made later. User actions come back through Qt
 * signals, and the flags FUpdatingNative and FFromNative stop a change from echoing to the side it
 * came from. Handlers may free the control or its widget, so the edit field's event code checks
 * weak references before touching either again. The label has no widget here and paints itself.
 */
#include "vcl/StdCtrls.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

#include "qt/GraphicsGlue.h"
#include "qt/InputRouter.h"
#include "vcl/Forms.h"

namespace vcl {

namespace {

Qt::CheckState ToQtState(TCheckBoxState AState) {
    switch (AState) {
    case cbUnchecked: return Qt::Unchecked;
    case cbChecked: return Qt::Checked;
    case cbGrayed: return Qt::PartiallyChecked;
    }
    return Qt::Unchecked;
}

// Takes an int because that is what QCheckBox::stateChanged delivers.
TCheckBoxState FromQtState(int AState) {
    switch (AState) {
    case Qt::Checked: return cbChecked;
    case Qt::PartiallyChecked: return cbGrayed;
    default: return cbUnchecked;
    }
}

// The native field of a TEdit: keys go to the control's handlers first, and none
// goes on to the parent widgets (whose controls would take the field's arrows and
// Enter for their own).
class LineEdit : public QLineEdit {
public:
    explicit LineEdit(TEdit* AEdit) : FEdit(AEdit) {}

protected:
    bool event(QEvent* AEvent) override {
        // Caught here and not in keyPressEvent, since QWidget::event moves the focus on Tab before
        // keyPressEvent would see the key.
        if (AEvent->type() == QEvent::KeyPress) {
            auto* Key = static_cast<QKeyEvent*>(AEvent);
            // Tab is the layer's: Qt's own focus chain must not move the focus behind
            // the controls' back.
            if (Key->key() == Qt::Key_Tab || Key->key() == Qt::Key_Backtab) {
                // The answer does not matter: taken or not, Tab ends here and the line edit never
                // receives it.
                Offer(Key);
                return true;
            }
        }
        return QLineEdit::event(AEvent);
    }
    void keyPressEvent(QKeyEvent* AEvent) override {
        // Becomes null when the widget is destroyed, which a key handler can bring about; after
        // that not even the base class may be called.
        const QPointer<QLineEdit> Self(this);
        const bool Taken = Offer(AEvent);
        if (!Self) return;  // a handler freed the field
        if (!Taken) QLineEdit::keyPressEvent(AEvent);
        // QLineEdit ignores keys it has no use for, and Qt would pass an ignored key on to the
        // parent widget. Accepting comes last to override that.
        AEvent->accept();
    }
    void keyReleaseEvent(QKeyEvent* AEvent) override {
        const QPointer<QLineEdit> Self(this);
        // Two guards for two lifetimes: Alive follows the control, needed to report an error, and
        // Self the widget, needed to go on with the event.
        const TWeakRef<TEdit> Alive(FEdit);
        try {
            dzqt::RouteKey(FEdit, AEvent, false);
        } catch (...) {
            if (Alive) Application->HandleException(FEdit);
        }
        if (!Self) return;
        QLineEdit::keyReleaseEvent(AEvent);
        AEvent->accept();
    }

private:
    // True when the control's handlers took the key.
    bool Offer(QKeyEvent* AEvent) {
        const TWeakRef<TEdit> Alive(FEdit);
        try {
            return dzqt::OfferKeyDown(FEdit, AEvent);
        } catch (...) {
            // Errors raised by handlers must not cross Qt's event loop.
            if (Alive) Application->HandleException(FEdit);
            // A key whose handler failed counts as taken, so the field does not act on it as well.
            return true;
        }
    }
    TEdit* FEdit;
};

}  // namespace

// ---------------------------------------------------------------- button

TButton::TButton(TComponent* AOwner) : TWinControl(AOwner) {
    // The native button reports its clicks; the generic mouse-click path stays off.
    SetControlStyle(csSetCaption | csDoubleClicks);
    SetTabStop(true);
    SetBounds(Left(), Top(), 75, 25);
}

TButton::~TButton() = default;

void TButton::Click() { TControl::Click(); }

QWidget* TButton::CreateNativeWidget() {
    auto* Button = new QPushButton(QString::fromStdString(Caption()));
    Button->setFont(dzqt::ToQFont(*Font()));
    // The button is also the context object, so the connection ends with the widget. Click is
    // virtual, so an override in a derived class runs for native clicks too.
    QObject::connect(Button, &QPushButton::clicked, Button, [this] { Click(); });
    return Button;
}

void TButton::WndProc(TMessage& AMessage) {
    TWinControl::WndProc(AMessage);
    // Without a widget there is nothing to update: CreateNativeWidget reads the caption and font
    // as they are when it runs.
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

void TCheckBox::SetChecked(bool AValue) { SetState(AValue ? cbChecked : cbUnchecked); }

// Stores the state, brings the box into line, then raises Click once. Going from unchecked to
// grayed, setCheckState emits stateChanged, but FUpdatingNative makes the slot return at once, so
// the Click at the end is the only one. Setting the present state again raises nothing.
void TCheckBox::SetState(TCheckBoxState AValue) {
    if (FState == AValue) return;
    FState = AValue;
    if (HandleAllocated()) {
        if (auto* Box = qobject_cast<QCheckBox*>(NativeWidget())) {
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
    // The state is applied before the signal is connected, so making the widget raises no Click.
    Box->setTristate(FState == cbGrayed);
    Box->setCheckState(ToQtState(FState));
    // A user toggle arrives here; a change made by SetState is already accounted for.
    QObject::connect(Box, &QCheckBox::stateChanged, Box, [this, Box](int AState) {
        if (FUpdatingNative) return;
        const TCheckBoxState New = FromQtState(AState);
        // The third state can be set by the program only. A user's click on a grayed box moves it
        // to checked, and turning tristate off here makes later clicks alternate between checked
        // and unchecked.
        if (New != cbGrayed && Box->isTristate()) Box->setTristate(false);
        if (New == FState) return;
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

// ---------------------------------------------------------------- edit

TEdit::TEdit(TComponent* AOwner) : TWinControl(AOwner) {
    SetControlStyle(csDoubleClicks);
    SetTabStop(true);
    SetBounds(Left(), Top(), 121, 21);
}

TEdit::~TEdit() = default;

void TEdit::SetText(const std::string& AValue) {
    SetCaption(AValue);
    // Cleared last, so that nothing SetCaption sets off can leave the field marked as modified.
    FModified = false;
}

void TEdit::SetReadOnly(bool AValue) {
    if (FReadOnly == AValue) return;
    FReadOnly = AValue;
    if (HandleAllocated())
        if (auto* Field = qobject_cast<QLineEdit*>(NativeWidget())) Field->setReadOnly(AValue);
}

namespace {

// The vertical flag is part of each result because setAlignment replaces the whole alignment, not
// just the horizontal half.
Qt::Alignment ToQtAlignment(TAlignment AValue) {
    switch (AValue) {
        case taRightJustify: return Qt::AlignRight | Qt::AlignVCenter;
        case taCenter: return Qt::AlignHCenter | Qt::AlignVCenter;
        default: return Qt::AlignLeft | Qt::AlignVCenter;
    }
}

}  // namespace

void TEdit::SetAlignment(TAlignment AValue) {
    if (FAlignment == AValue) return;
    FAlignment = AValue;
    if (HandleAllocated())
        if (auto* Field = qobject_cast<QLineEdit*>(NativeWidget())) Field->setAlignment(ToQtAlignment(AValue));
}

void TEdit::SelectAll() {
    if (auto* Field = qobject_cast<QLineEdit*>(NativeWidget())) Field->selectAll();
}

void TEdit::Change() {
    if (OnChange) OnChange(this);
}

QWidget* TEdit::CreateNativeWidget() {
    auto* Field = new LineEdit(this);
    Field->setFont(dzqt::ToQFont(*Font()));
    Field->setText(QString::fromStdString(Caption()));
    Field->setReadOnly(FReadOnly);
    Field->setAlignment(ToQtAlignment(FAlignment));
    // Only the user's edits arrive here; the program's come through SetText.
    QObject::connect(Field, &QLineEdit::textEdited, Field, [this](const QString& AText) {
        // Both flags are set before SetCaption, because OnChange runs inside it: a handler then
        // finds Modified() true, and WndProc knows that the field already shows this text.
        FModified = true;
        FFromNative = true;
        const TWeakRef<TEdit> Alive(this);
        try {
            SetCaption(AText.toStdString());
        } catch (...) {
            // Errors raised by OnChange must not cross Qt's event loop.
            if (Alive) Application->HandleException(this);
        }
        // OnChange may have freed the control, and its members with it.
        if (Alive) FFromNative = false;
    });
    return Field;
}

void TEdit::WndProc(TMessage& AMessage) {
    // Answered without the base class, so this reply stands as the whole result.
    if (AMessage.Msg == WM_GETDLGCODE) {
        AMessage.Result = DLGC_WANTARROWS | DLGC_WANTCHARS;
        return;
    }
    TWinControl::WndProc(AMessage);
    if (AMessage.Msg == CM_TEXTCHANGED) {
        // Writes the caption to the field only if the texts differ, since setText moves the caret
        // to the end and drops the selection and undo history. Change comes afterwards, so that
        // OnChange finds field and caption in agreement.
        if (!FFromNative && HandleAllocated())
            if (auto* Field = qobject_cast<QLineEdit*>(NativeWidget()))
                if (Field->text().toStdString() != Caption()) Field->setText(QString::fromStdString(Caption()));
        Change();
    } else if (AMessage.Msg == CM_FONTCHANGED && HandleAllocated()) {
        if (auto* Field = qobject_cast<QLineEdit*>(NativeWidget())) Field->setFont(dzqt::ToQFont(*Font()));
    }
}

// ---------------------------------------------------------------- label

TLabel::TLabel(TComponent* AOwner) : TGraphicControl(AOwner) {
    SetParentColor(true);
    SetBounds(Left(), Top(), 65, 17);
}

void TLabel::Paint() {
    TCanvas* C = Canvas();
    C->Font()->Assign(*Font());
    // A clear brush draws the text without filling the rectangle behind it.
    C->Brush()->SetStyle(bsClear);
    C->TextRect(TRect(0, 0, Width(), Height()), 0, 0, Caption());
}

void TLabel::WndProc(TMessage& AMessage) {
    TGraphicControl::WndProc(AMessage);
    if (AMessage.Msg == CM_TEXTCHANGED || AMessage.Msg == CM_FONTCHANGED) Invalidate();
}

}  // namespace vcl
