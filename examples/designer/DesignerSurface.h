// The designer's surface: the library's panel, telling the designer when it moves on
// its scroll box (the view scrolled) so that the rulers follow.
#pragma once

#include <functional>

#include "components/dzContainerPanel.h"

class TDesignerSurface : public TdzContainerPanel {
public:
    using TdzContainerPanel::TdzContainerPanel;
    void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override {
        TdzContainerPanel::SetBounds(ALeft, ATop, AWidth, AHeight);
        if (OnMoved) OnMoved();
    }
    std::function<void()> OnMoved;
};
