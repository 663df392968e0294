// The windows behind handles, as the OS services see them. The services know handles
// only; what a handle stands for belongs to the floor that makes the windows (the
// class library), which installs its directory when it gives out its first handle.
// Until then no handle is known.
#pragma once

#include "winapi/WinApi.h"

namespace dzqt {

class TWindowDirectory {
public:
    virtual bool IsWindow(winapi::HWND AHandle) const = 0;
    // The message performed by the handle's window at once; 0 for an unknown handle.
    virtual winapi::LRESULT Perform(winapi::HWND AHandle, winapi::UINT AMsg, winapi::WPARAM AWParam,
                                    winapi::LPARAM ALParam) = 0;
    // A posted message, performed by the handle's window if it is still there. What
    // the window throws is reported to the user here, not to the event loop.
    virtual void Deliver(winapi::HWND AHandle, winapi::UINT AMsg, winapi::WPARAM AWParam,
                         winapi::LPARAM ALParam) = 0;
    // The window's rectangle on the screen (its frame for a top-level window).
    virtual bool ScreenRect(winapi::HWND AHandle, vcl::TRect* ARect) const = 0;

protected:
    ~TWindowDirectory() = default;
};

// Installs the directory that answers for every handle from now on.
void InstallWindowDirectory(TWindowDirectory* ADirectory);

// The directory's answers, or those for an unknown handle while none is installed.
bool IsKnownWindow(winapi::HWND AHandle);
winapi::LRESULT PerformOnWindow(winapi::HWND AHandle, winapi::UINT AMsg, winapi::WPARAM AWParam,
                                winapi::LPARAM ALParam);
void DeliverToWindow(winapi::HWND AHandle, winapi::UINT AMsg, winapi::WPARAM AWParam, winapi::LPARAM ALParam);
bool WindowScreenRect(winapi::HWND AHandle, vcl::TRect* ARect);

}  // namespace dzqt
