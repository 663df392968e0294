// Mouse and keyboard routing from native widgets to controls: hit testing, mouse
// capture, hover and cursor, context menus, key translation and focus navigation.
#pragma once

class QMouseEvent;
class QKeyEvent;
class QWheelEvent;
class QWidget;

#include "vcl/Types.h"

namespace vcl {
class TControl;
class TWinControl;
}

namespace dzqt {

enum class MouseKind { Press, DoubleClick, Move, Release };

// The frontmost visible graphic child of AParent whose rectangle holds the point and that
// does not answer CM_HITTEST with 0; disabled children only when asked for. nullptr when
// there is none. AScreen is the point in AParent's client pixels, ADesign the same point
// in the units of the children it scales (ChildScale); the two are equal without a scale.
vcl::TControl* GraphicChildAt(vcl::TWinControl* AParent, vcl::TPoint AScreen, vcl::TPoint ADesign,
                              bool AAllowDisabled);

void RouteMouse(vcl::TWinControl* ASource, QMouseEvent* AEvent, MouseKind AKind);
void RouteMouseLeave(vcl::TWinControl* ASource);
// Offers a wheel turn to ASource and then to its parents, until one uses it.
void RouteWheel(vcl::TWinControl* ASource, QWheelEvent* AEvent);
// Gives the capture control the last pointer move again, where the pointer is now: what
// lies under it has scrolled.
void RepeatCapturedMove();
// True when the key was taken (delivered or used for navigation).
bool RouteKey(vcl::TWinControl* ASource, QKeyEvent* AEvent, bool APress);
// A key press on a native control that edits text itself: the control's KeyDown sees
// it first and keeps it from the native control by setting the key to 0; Tab moves
// the focus as RouteKey does. True when the native control must not see the key.
bool OfferKeyDown(vcl::TWinControl* AControl, QKeyEvent* AEvent);

vcl::TControl* CaptureControl();
void SetCaptureControl(vcl::TControl* AControl);
vcl::TControl* HoverControl();
// The windowed control that last received the keyboard focus through the layer.
vcl::TWinControl* FocusControl();
void SetFocusControl(vcl::TWinControl* AControl);
// Re-applies the hovered control's cursor (after its Cursor changed).
void RefreshHoverCursor(vcl::TControl* AControl);
// Clears every reference the router keeps to AControl (it is going away or hiding).
void ForgetControl(const vcl::TControl* AControl);
// Hooks the router to application-wide signals (focus changes); idempotent.
void InstallGlue();

}  // namespace dzqt
