// Window handles: integer ids handed out as opaque HWND values, mapped to their controls.
// The table answers the OS services' questions about a handle (qt/WindowDirectory.h) from
// the first handle on.
#pragma once

#include "winapi/WinApi.h"

class QWidget;

namespace vcl {
class TWinControl;
}

namespace dzqt {

// A fresh handle for AControl; ids are never reused.
winapi::HWND RegisterHandle(vcl::TWinControl* AControl);
void UnregisterHandle(winapi::HWND AHandle);
// The control of a handle, nullptr when the handle is unknown or its window is gone.
vcl::TWinControl* FindControl(winapi::HWND AHandle);
// The control whose native widget is AWidget, nullptr for foreign widgets.
vcl::TWinControl* ControlOfWidget(const QWidget* AWidget);
// Marks AWidget as the native widget of the handle.
void TagWidget(QWidget* AWidget, winapi::HWND AHandle);

}  // namespace dzqt
