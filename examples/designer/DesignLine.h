// The designer's line: the component's line whose direction turns when a resize drags
// an edge past the opposite one, and which can be given a direction when it is loaded.
#pragma once

#include <functional>

#include "components/dzGPResizeLine.h"

class TDesignLine : public TdzGPResizeLine {
public:
    explicit TDesignLine(vcl::TComponent* AOwner);
    void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;
    // From the bottom-left to the top-right corner (else top-left to bottom-right).
    bool Rising() const;
    // Turns the line by mirroring it horizontally in place, as a resize past the
    // opposite edge does. Needs a parent.
    void SetRising(bool AValue);

    std::function<void()> OnBoundsChanged;

protected:
    // The line, then on the screen a padlock at its middle while it is locked.
    void Paint() override;
};
