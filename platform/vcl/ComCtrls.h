// The status bar.
#pragma once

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

}  // namespace vcl
