/*
 * Free functions pass each request about a handle through one shared pointer to the installed
 * directory, testing it for null on every call.
 */
#include "qt/WindowDirectory.h"

namespace dzqt {

namespace {
// Not owned: nothing here deletes it, so the directory must outlive its last use.
TWindowDirectory* gDirectory = nullptr;
}

void InstallWindowDirectory(TWindowDirectory* ADirectory) { gDirectory = ADirectory; }

bool IsKnownWindow(winapi::HWND AHandle) { return gDirectory && gDirectory->IsWindow(AHandle); }

winapi::LRESULT PerformOnWindow(winapi::HWND AHandle, winapi::UINT AMsg, winapi::WPARAM AWParam,
                                winapi::LPARAM ALParam) {
    return gDirectory ? gDirectory->Perform(AHandle, AMsg, AWParam, ALParam) : 0;
}

void DeliverToWindow(winapi::HWND AHandle, winapi::UINT AMsg, winapi::WPARAM AWParam, winapi::LPARAM ALParam) {
    if (gDirectory) gDirectory->Deliver(AHandle, AMsg, AWParam, ALParam);
}

// With no directory installed ARect is left unwritten, so read it only after true.
bool WindowScreenRect(winapi::HWND AHandle, vcl::TRect* ARect) {
    return gDirectory && gDirectory->ScreenRect(AHandle, ARect);
}

}  // namespace dzqt
