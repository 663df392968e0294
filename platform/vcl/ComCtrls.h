// The status bar and the progress bar.
#pragma once

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "vcl/Controls.h"

namespace vcl {

class TStatusBar;

// One field of a status bar: its text and its width (the last field takes what is left).
class TStatusPanel {
public:
    explicit TStatusPanel(TStatusBar* ABar) : FBar(ABar) {}
    const std::string& Text() const { return FText; }
    void SetText(const std::string& AValue);
    int Width() const { return FWidth; }
    void SetWidth(int AValue);
private:
    TStatusBar* FBar;
    std::string FText;
    int FWidth = 50;
};

class TStatusPanels {
public:
    explicit TStatusPanels(TStatusBar* ABar) : FBar(ABar) {}
    TStatusPanel* Add();
    int Count() const { return int(FItems.size()); }
    TStatusPanel* Items(int AIndex) const;
    void Clear();
private:
    TStatusBar* FBar;
    std::vector<std::unique_ptr<TStatusPanel>> FItems;
};

// A strip along the bottom of its form (alBottom) that shows texts in sunken fields,
// or one text across the whole bar while SimplePanel is on.
class TStatusBar : public TCustomControl {
public:
    explicit TStatusBar(TComponent* AOwner);
    ~TStatusBar() override;
    TStatusPanels* Panels() const { return FPanels.get(); }
    bool SimplePanel() const { return FSimplePanel; }
    void SetSimplePanel(bool AValue);
    const std::string& SimpleText() const { return FSimpleText; }
    void SetSimpleText(const std::string& AValue);
    // The rectangle of field AIndex, in client coordinates.
    TRect PanelRect(int AIndex) const;

protected:
    void Paint() override;
    void WndProc(TMessage& AMessage) override;

private:
    std::unique_ptr<TStatusPanels> FPanels;
    bool FSimplePanel = false;
    std::string FSimpleText;
};

// A bar that fills from the left as Position goes from Min to Max (0 to 100 at the
// start); Position is kept within them, and a range set the wrong way round is swapped.
class TProgressBar : public TCustomControl {
public:
    explicit TProgressBar(TComponent* AOwner);
    int Min() const { return FMin; }
    void SetMin(int AValue) { SetRange(AValue, std::max(AValue, FMax)); }
    int Max() const { return FMax; }
    void SetMax(int AValue) { SetRange(std::min(AValue, FMin), AValue); }
    void SetRange(int AMin, int AMax);
    int Position() const { return FPosition; }
    void SetPosition(int AValue);
    // The filled width for the client width AWidth (the frame's pixels excluded).
    int FilledWidth(int AWidth) const;

protected:
    void Paint() override;

private:
    int FMin = 0;
    int FMax = 100;
    int FPosition = 0;
};

}  // namespace vcl
