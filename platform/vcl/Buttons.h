// Speed buttons: flat tool-bar buttons that never take the keyboard focus.
#pragma once

#include "vcl/Controls.h"

namespace vcl {

// A window-less push button for tool strips. Being a graphic control it cannot take
// the keyboard focus, so a click leaves the focus where it was. With a GroupIndex
// other than 0 it stays down once clicked: buttons of the same group and parent
// release each other, and with AllowAllUp a click on the down button releases it.
class TSpeedButton : public TGraphicControl {
public:
    explicit TSpeedButton(TComponent* AOwner);
    int GroupIndex() const { return FGroupIndex; }
    void SetGroupIndex(int AValue) { FGroupIndex = AValue; }
    bool AllowAllUp() const { return FAllowAllUp; }
    void SetAllowAllUp(bool AValue) { FAllowAllUp = AValue; }
    bool Down() const { return FDown; }
    // Releases the other buttons of the group when set.
    void SetDown(bool AValue);
    // Toggles Down for a grouped button, then raises OnClick.
    void Click() override;

protected:
    void Paint() override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void MouseMove(TShiftState Shift, int X, int Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    // Repaints when the caption, the font or the enabled state changes.
    void WndProc(TMessage& AMessage) override;

private:
    int FGroupIndex = 0;
    bool FAllowAllUp = false;
    bool FDown = false;
    // The left button went down on the button and the pointer is still over it.
    bool FPressed = false;
    bool FTracking = false;
};

}  // namespace vcl
