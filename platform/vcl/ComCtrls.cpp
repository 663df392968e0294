/*
 * Draws a status bar and a progress bar from filled rectangles, with one-pixel dark and light
 * edges for the sunken look. The setters return early on an unchanged value, otherwise store it
 * and invalidate, and Paint later draws from the stored state. The bar owns its panel list and the
 * list owns the panels, while both point back at the bar to ask for a repaint. Field positions and
 * the filled width are not stored but worked out anew for each paint.
 */
#include "vcl/ComCtrls.h"

#include <algorithm>
#include <cstdint>

namespace vcl {

void TStatusPanel::SetText(const std::string& AValue) {
    if (FText == AValue) return;
    FText = AValue;
    FBar->Invalidate();
}

void TStatusPanel::SetWidth(int AValue) {
    // A negative width becomes 0, so a field in PanelRect cannot end to the left of its start.
    AValue = std::max(0, AValue);
    if (FWidth == AValue) return;
    FWidth = AValue;
    FBar->Invalidate();
}

TStatusPanel* TStatusPanels::Add() {
    // Each panel is allocated apart, so the pointer returned stays good while more are added and
    // the vector grows; Clear ends it.
    FItems.push_back(std::make_unique<TStatusPanel>(FBar));
    FBar->Invalidate();
    return FItems.back().get();
}

TStatusPanel* TStatusPanels::Items(int AIndex) const {
    if (AIndex < 0 || AIndex >= Count()) throw EListError("List index out of bounds (" + std::to_string(AIndex) + ")");
    return FItems[std::size_t(AIndex)].get();
}

void TStatusPanels::Clear() {
    FItems.clear();
    FBar->Invalidate();
}

// The panel list receives the bar while it is still under construction and merely stores the
// pointer.
TStatusBar::TStatusBar(TComponent* AOwner) : TCustomControl(AOwner), FPanels(std::make_unique<TStatusPanels>(this)) {
    SetColor(clBtnFace);
    SetBounds(Left(), Top(), 200, 21);
    SetAlign(alBottom);
}

TStatusBar::~TStatusBar() = default;

void TStatusBar::SetSimplePanel(bool AValue) {
    if (FSimplePanel == AValue) return;
    FSimplePanel = AValue;
    Invalidate();
}

void TStatusBar::SetSimpleText(const std::string& AValue) {
    if (FSimpleText == AValue) return;
    FSimpleText = AValue;
    // Outside simple mode the text is not on screen, so it is just stored; SetSimplePanel repaints
    // when the mode changes.
    if (FSimplePanel) Invalidate();
}

TRect TStatusBar::PanelRect(int AIndex) const {
    const int H = std::max(0, Height());
    const int W = std::max(0, Width());
    if (FSimplePanel) return TRect(0, 0, W, H);
    int X = 0;
    for (int I = 0; I < FPanels->Count(); ++I) {
        const bool Last = I == FPanels->Count() - 1;
        // Widths 50, 80 and 50 in a bar 200 wide give 0 to 50, 50 to 130 and 130 to 200, the last
        // taking the rest. In a bar 100 wide the second is cut at 100 and the last is empty.
        const int Right = Last ? std::max(X, W) : std::min(W, X + FPanels->Items(I)->Width());
        if (I == AIndex) return TRect(X, 0, Right, H);
        X = Right;
    }
    // An index that names no panel gets an empty rectangle rather than an exception.
    return TRect();
}

void TStatusBar::Paint() {
    TCanvas* C = Canvas();
    const TRect All(0, 0, Width(), Height());
    if (All.IsEmpty()) return;
    // The canvas outlives one paint and Field leaves its brush at bsClear, so bitmap and style are
    // set again before the background is filled.
    C->Brush()->SetBitmap(nullptr);
    C->Brush()->SetStyle(bsSolid);
    C->Brush()->SetColor(Color());
    C->FillRect(All);
    C->Font()->Assign(*Font());

    auto Field = [C](TRect R, const std::string& AText) {
        // A row of the bar's face below the fields: a light edge on the window's last
        // row would read as a stray strip under the bar.
        R = TRect(R.Left + 1, R.Top + 2, R.Right - 1, R.Bottom - 1);
        if (R.IsEmpty()) return;
        // Sunken: dark above and left, light below and right.
        C->Brush()->SetStyle(bsSolid);
        C->Brush()->SetColor(clBtnShadow);
        C->FillRect(TRect(R.Left, R.Top, R.Right, R.Top + 1));
        C->FillRect(TRect(R.Left, R.Top, R.Left + 1, R.Bottom));
        C->Brush()->SetColor(clBtnHighlight);
        C->FillRect(TRect(R.Left, R.Bottom - 1, R.Right, R.Bottom));
        C->FillRect(TRect(R.Right - 1, R.Top, R.Right, R.Bottom));
        C->Brush()->SetStyle(bsClear);
        const TRect Inside(R.Left + 3, R.Top + 1, R.Right - 3, R.Bottom - 1);
        // In the default bar, 21 high, the field runs from row 2 to 20 and its inside from 3 to
        // 19; text 12 high then starts at 3 + (16 - 12) / 2 = 5.
        C->TextRect(Inside, Inside.Left, Inside.Top + (Inside.Bottom - Inside.Top - C->TextHeight(AText)) / 2, AText);
    };
    if (FSimplePanel) {
        Field(All, FSimpleText);
        return;
    }
    for (int I = 0; I < FPanels->Count(); ++I) Field(PanelRect(I), FPanels->Items(I)->Text());
}

void TStatusBar::WndProc(TMessage& AMessage) {
    TCustomControl::WndProc(AMessage);
    // Text is centred by the height of the font, so a new font moves it in every field.
    if (AMessage.Msg == CM_FONTCHANGED) Invalidate();
}

// ---------------------------------------------------------------- progress bar

TProgressBar::TProgressBar(TComponent* AOwner) : TCustomControl(AOwner) {
    SetBounds(Left(), Top(), 150, 17);
}

void TProgressBar::SetRange(int AMin, int AMax) {
    if (AMin > AMax) std::swap(AMin, AMax);
    if (AMin == FMin && AMax == FMax) return;
    FMin = AMin;
    FMax = AMax;
    // A position of 80 in 0 to 100 becomes 50 when the range shrinks to 0 to 50.
    FPosition = std::clamp(FPosition, FMin, FMax);
    Invalidate();
}

void TProgressBar::SetPosition(int AValue) {
    AValue = std::clamp(AValue, FMin, FMax);
    if (AValue == FPosition) return;
    FPosition = AValue;
    Invalidate();
}

int TProgressBar::FilledWidth(int AWidth) const {
    // The span of two ints can exceed an int, hence 64 bits. An empty range gives 0 and so avoids
    // the division by zero.
    const std::int64_t Span = std::int64_t(FMax) - FMin;
    if (Span <= 0 || AWidth <= 0) return 0;
    // Truncated towards zero: at 150 wide the inside is 148, so in 0 to 100 position 1 fills 1
    // pixel, 50 fills 74 and 100 fills all 148.
    return int(std::int64_t(AWidth) * (std::int64_t(FPosition) - FMin) / Span);
}

void TProgressBar::Paint() {
    TCanvas* C = Canvas();
    const TRect All(0, 0, Width(), Height());
    if (All.IsEmpty()) return;
    C->Brush()->SetBitmap(nullptr);
    C->Brush()->SetStyle(bsSolid);
    // Sunken: dark above and left, light below and right; the window's colour inside.
    C->Brush()->SetColor(clBtnShadow);
    C->FillRect(TRect(All.Left, All.Top, All.Right, All.Top + 1));
    C->FillRect(TRect(All.Left, All.Top, All.Left + 1, All.Bottom));
    C->Brush()->SetColor(clBtnHighlight);
    C->FillRect(TRect(All.Left, All.Bottom - 1, All.Right, All.Bottom));
    C->FillRect(TRect(All.Right - 1, All.Top, All.Right, All.Bottom));
    const TRect Inside(All.Left + 1, All.Top + 1, All.Right - 1, All.Bottom - 1);
    if (Inside.IsEmpty()) return;
    C->Brush()->SetColor(clWindow);
    C->FillRect(Inside);
    const int Filled = FilledWidth(Inside.Width());
    if (Filled <= 0) return;
    C->Brush()->SetColor(clHighlight);
    C->FillRect(TRect(Inside.Left, Inside.Top, Inside.Left + Filled, Inside.Bottom));
}

}  // namespace vcl
