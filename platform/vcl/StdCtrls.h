// Buttons and check boxes, as native Qt widgets.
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

class TLabel : public TGraphicControl {
public:
    explicit TLabel(TComponent* AOwner);
protected:
    void Paint() override;
    // Repaints when the caption or the font changes.
    void WndProc(TMessage& AMessage) override;
};

}  // namespace vcl
