// Buttons, check boxes and single-line text fields, as native Qt widgets.
#pragma once

#include "vcl/Controls.h"

namespace vcl {

class TButton : public TWinControl {
public:
    explicit TButton(TComponent* AOwner);
    ~TButton() override;
    // Raises OnClick, as a mouse click or the space bar on the focused button does.
    void Click() override;
    void WndProc(TMessage& AMessage) override;

protected:
    QWidget* CreateNativeWidget() override;
};

enum TCheckBoxState { cbUnchecked, cbChecked, cbGrayed };

class TCheckBox : public TWinControl {
public:
    explicit TCheckBox(TComponent* AOwner);
    ~TCheckBox() override;
    bool Checked() const { return FState == cbChecked; }
    // A change of state raises OnClick once, whether the user or the program made it.
    void SetChecked(bool AValue);
    TCheckBoxState State() const { return FState; }
    void SetState(TCheckBoxState AValue);
    void WndProc(TMessage& AMessage) override;

protected:
    QWidget* CreateNativeWidget() override;

private:
    TCheckBoxState FState = cbUnchecked;
    bool FUpdatingNative = false;
};

// Where a field's text stands along its width.
enum TAlignment { taLeftJustify, taRightJustify, taCenter };

// A single-line text field. Its text is the control's caption, as in the class
// library. Keys reach OnKeyDown before the field sees them (setting the key to 0
// keeps it from the field): a host learns of Enter (VK_RETURN) and Escape there.
// Tab moves the focus as from any control; OnEnter and OnExit follow the focus.
class TEdit : public TWinControl {
public:
    explicit TEdit(TComponent* AOwner);
    ~TEdit() override;
    const std::string& Text() const { return Caption(); }
    // Replaces the text; OnChange follows when it differs. The field counts as
    // unmodified afterwards.
    void SetText(const std::string& AValue);
    // Whether the user changed the text since it was last set (the host may reset it).
    bool Modified() const { return FModified; }
    void SetModified(bool AValue) { FModified = AValue; }
    // A read-only field shows its text, lets it be selected and copied, and refuses edits.
    bool ReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool AValue);
    // Where the text stands in the field (taLeftJustify by default).
    TAlignment Alignment() const { return FAlignment; }
    void SetAlignment(TAlignment AValue);
    // Selects the whole text (the caret at its end).
    void SelectAll();
    // Arrows move the caret: the field wants them, and characters.
    void WndProc(TMessage& AMessage) override;

    // After every change of the text, by the user or by the program.
    TNotifyEvent OnChange;

protected:
    QWidget* CreateNativeWidget() override;
    // Raises OnChange.
    virtual void Change();

private:
    bool FModified = false;
    bool FReadOnly = false;
    TAlignment FAlignment = taLeftJustify;
    // A change the native field made itself: it need not be told of it.
    bool FFromNative = false;
};

class TLabel : public TGraphicControl {
public:
    explicit TLabel(TComponent* AOwner);
protected:
    void Paint() override;
    // Repaints when the caption or the font changes.
    void WndProc(TMessage& AMessage) override;
};

}  // namespace vcl
