/*
 * Draws a button that has no window of its own and keeps its look in two flags, one for being
 * pressed and one for staying down. The mouse handlers follow the pointer from press to release
 * and change the pressed flag, while Click works on the down state of a grouped button. Both kinds
 * of change ask for a repaint, and Paint derives bevel, face and text offset from the flags.
 */
#include "vcl/Buttons.h"

namespace vcl {

TSpeedButton::TSpeedButton(TComponent* AOwner) : TGraphicControl(AOwner) {
    SetBounds(Left(), Top(), 23, 22);
}

void TSpeedButton::SetDown(bool AValue) {
    if (FDown == AValue) return;
    FDown = AValue;
    Invalidate();
    // Releasing a button ends here, so the SetDown(false) calls below do not spread through the
    // group again.
    if (!AValue || FGroupIndex == 0 || !Parent()) return;
    TWinControl* P = Parent();
    for (int I = 0; I < P->ControlCount(); ++I) {
        auto* Other = dynamic_cast<TSpeedButton*>(P->Controls(I));
        if (Other && Other != this && Other->FGroupIndex == FGroupIndex) Other->SetDown(false);
    }
}

void TSpeedButton::Click() {
    if (FGroupIndex != 0) {
        if (!FDown) SetDown(true);
        else if (FAllowAllUp) SetDown(false);
    }
    TGraphicControl::Click();
}

void TSpeedButton::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
    if (Button == mbLeft && Enabled()) {
        FTracking = true;
        FPressed = true;
        Invalidate();
    }
    TGraphicControl::MouseDown(Button, Shift, X, Y);
}

void TSpeedButton::MouseMove(TShiftState Shift, int X, int Y) {
    if (FTracking) {
        // Sliding off the button shows it released and sliding back shows it pressed again, as
        // long as the left button is tracked.
        const bool Inside = ClientRect().Contains(TPoint(X, Y));
        if (Inside != FPressed) {
            FPressed = Inside;
            Invalidate();
        }
    }
    TGraphicControl::MouseMove(Shift, X, Y);
}

void TSpeedButton::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
    if (Button == mbLeft && FTracking) {
        FTracking = false;
        FPressed = false;
        Invalidate();
    }
    TGraphicControl::MouseUp(Button, Shift, X, Y);
}

void TSpeedButton::WndProc(TMessage& AMessage) {
    TGraphicControl::WndProc(AMessage);
    if (AMessage.Msg == CM_TEXTCHANGED || AMessage.Msg == CM_FONTCHANGED || AMessage.Msg == CM_ENABLEDCHANGED)
        Invalidate();
}

void TSpeedButton::Paint() {
    TCanvas* C = Canvas();
    const int W = Width(), H = Height();
    if (W <= 0 || H <= 0) return;
    const bool Sunken = FPressed || FDown;
    C->Brush()->SetBitmap(nullptr);
    C->Brush()->SetStyle(bsSolid);
    // The lighter face marks a button that stays down but is not being pressed at the moment.
    C->Brush()->SetColor(Sunken && FDown && !FPressed ? clBtnHighlight : Color());
    C->FillRect(TRect(0, 0, W, H));
    // A one-pixel bevel: light above and left, dark below and right (swapped when down).
    const TColor Light = Sunken ? clBtnShadow : clBtnHighlight;
    const TColor Dark = Sunken ? clBtnHighlight : clBtnShadow;
    // The light strips stop one pixel short, which leaves the top right and bottom left corners to
    // the dark ones.
    C->Brush()->SetColor(Light);
    C->FillRect(TRect(0, 0, W - 1, 1));
    C->FillRect(TRect(0, 0, 1, H - 1));
    C->Brush()->SetColor(Dark);
    C->FillRect(TRect(W - 1, 0, W, H));
    C->FillRect(TRect(0, H - 1, W, H));

    // A copy goes to the canvas, so greying the text does not touch the control's own font, whose
    // change hook would end ParentFont.
    C->Font()->Assign(*Font());
    C->Font()->SetColor(Enabled() ? clBtnText : clGrayText);
    C->Brush()->SetStyle(bsClear);
    const int Shift = Sunken ? 1 : 0;
    // On a button 23 wide a text of 8 starts at (23 - 8) / 2 = 7, or at 8 while sunken.
    const int TX = (W - C->TextWidth(Caption())) / 2 + Shift;
    const int TY = (H - C->TextHeight(Caption())) / 2 + Shift;
    C->TextRect(TRect(1, 1, W - 1, H - 1), TX, TY, Caption());
}

}  // namespace vcl
