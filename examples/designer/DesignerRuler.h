// A ruler along the top or the left of the designer's view: design units (100 % units)
// marked where they lie on the screen at the current zoom and scroll position.
#pragma once

#include "vcl/Controls.h"

class TDesignerRuler : public vcl::TCustomControl {
public:
    enum TSide { rsTop, rsLeft };
    TDesignerRuler(vcl::TComponent* AOwner, TSide ASide);
    static constexpr int Thickness = 20;

    // AOrigin: where design coordinate 0 lies, in the ruler's pixels along its length;
    // AZoom: the zoom in percent. Repaints only when they change.
    void SetView(int AOrigin, int AZoom);
    int Origin() const { return FOrigin; }
    int Zoom() const { return FZoom; }

protected:
    void Paint() override;

private:
    TSide FSide;
    int FOrigin = 0;
    int FZoom = 100;
};

// The design units between labelled marks at AZoom percent: 1, 2, 5, 10, 20, 50, ...
// whichever first lies at least AMinPixels apart on the screen.
int RulerStep(int AZoom, int AMinPixels);
