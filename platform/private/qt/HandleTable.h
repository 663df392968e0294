// Window handles: integer ids handed out as opaque HWND values, mapped to their controls.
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

// What the OS services ask of a window by its handle, so that they need not know the
// control classes: a message performed by its control (0 for an unknown handle), and
// the window's rectangle on the screen (its frame for a top-level window).
winapi::LRESULT PerformOnWindow(winapi::HWND AHandle, winapi::UINT AMsg, winapi::WPARAM AWParam,
                                winapi::LPARAM ALParam);
bool WindowScreenRect(winapi::HWND AHandle, vcl::TRect* ARect);

}  // namespace dzqt
