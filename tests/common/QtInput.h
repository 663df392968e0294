// Drives windowed controls with real Qt input events sent to their native widgets,
// so that the layer's routing, capture and hit testing take part.
#pragma once

#include <string>

#include "vcl/Controls.h"

namespace dztest {

// Points are in the control's client coordinates.
void MousePress(vcl::TWinControl* AControl, int AX, int AY, vcl::TMouseButton AButton = vcl::mbLeft,
                vcl::TShiftState AShift = {});
void MouseMove(vcl::TWinControl* AControl, int AX, int AY, vcl::TShiftState AShift = {});
void MouseRelease(vcl::TWinControl* AControl, int AX, int AY, vcl::TMouseButton AButton = vcl::mbLeft,
                  vcl::TShiftState AShift = {});
// Press at the start, ASteps moves along the straight line, release at the end.
void MouseDrag(vcl::TWinControl* AControl, int AX1, int AY1, int AX2, int AY2, int ASteps = 4,
               vcl::TShiftState AShift = {});
// A left double click as Qt delivers it: press, release, double-click press, release.
// The later events go only where the control lived through the earlier ones.
void MouseDoubleClick(vcl::TWinControl* AControl, int AX, int AY, vcl::TShiftState AShift = {});
void MouseClick(vcl::TWinControl* AControl, int AX, int AY, vcl::TMouseButton AButton = vcl::mbLeft,
                vcl::TShiftState AShift = {});
// A turn of the wheel at (AX, AY): ADelta 120 per notch, positive away from the user;
// AHorizontal for a sideways wheel.
void MouseWheel(vcl::TWinControl* AControl, int AX, int AY, int ADelta, vcl::TShiftState AShift = {},
                bool AHorizontal = false);
// A key press (and its release) with a virtual-key code.
void KeyPress(vcl::TWinControl* AControl, vcl::WORD AKey, vcl::TShiftState AShift = {});
// Types AText (UTF-8) as key presses that carry each character, as a keyboard does,
// into AControl's native widget (a text field takes them).
void TypeText(vcl::TWinControl* AControl, const std::string& AText);
// The press alone, for a handler that may free the control before any release, and
// the release alone.
void KeyDown(vcl::TWinControl* AControl, vcl::WORD AKey, vcl::TShiftState AShift = {});
void KeyUp(vcl::TWinControl* AControl, vcl::WORD AKey, vcl::TShiftState AShift = {});
// The number of native widgets below AControl's own (scroll bars included).
int NativeWidgetCount(vcl::TWinControl* AControl);
// Dispatches posted messages, pending paints included.
void ProcessMessages();
// Forgets the buttons held by earlier calls (between tests).
void ResetInput();

}  // namespace dztest
