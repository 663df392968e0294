// The guide lines of a running drag, drawn above every object on the panel.
#pragma once

#include <vector>

#include "components/dzSmartGuides.h"
#include "vcl/Controls.h"

class TdzGuideOverlay : public vcl::TGraphicControl {
public:
    // Magenta: a colour that designs rarely use, so a guide never reads as content.
    static constexpr vcl::TColor GuideColor = 0xFF00FF;

    explicit TdzGuideOverlay(vcl::TComponent* AOwner);

    // Shows AGuides (the parent's client pixels, unscaled when the parent shows its
    // children scaled) above every sibling, or hides the overlay when there are none.
    void SetGuides(const std::vector<TdzGuide>& AGuides);
    const std::vector<TdzGuide>& Guides() const { return FGuides; }

protected:
    void Paint() override;
    // The overlay is never hit: the mouse reaches what lies beneath.
    void WndProc(vcl::TMessage& Message) override;

private:
    std::vector<TdzGuide> FGuides;
};
