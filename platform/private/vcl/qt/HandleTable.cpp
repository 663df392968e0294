/*
 * Hands out window ids as opaque HWND values and resolves them back to controls. One process-wide
 * map holds the pairs, and registering a handle first makes sure that the directory through which
 * OS services reach the same map is installed. A native widget carries its id as a dynamic
 * property, so the way from widget to control leads through the id and the map. The map holds
 * plain pointers it does not own: an entry has to be unregistered before its control is destroyed,
 * and from then on the handle resolves to nullptr.
 */
#include "qt/HandleTable.h"

#include <QVariant>
#include <QWidget>
#include <algorithm>
#include <cstdint>
#include <unordered_map>

#include "qt/WindowDirectory.h"
#include "vcl/Controls.h"
#include "vcl/Forms.h"

namespace dzqt {

namespace {

const char* const kHandleProperty = "dzHandle";

// Built on first use, so a handle registered while other statics are still being set up finds a
// live map.
std::unordered_map<std::uintptr_t, vcl::TWinControl*>& Table() {
    static std::unordered_map<std::uintptr_t, vcl::TWinControl*> Instance;
    return Instance;
}

// Starts above 0, so that no control's id reads as a null HWND.
std::uintptr_t gNextId = 0x100;

std::uintptr_t IdOf(winapi::HWND AHandle) { return reinterpret_cast<std::uintptr_t>(AHandle); }

// The handles' controls, as the OS services ask for them.
class TControlDirectory final : public TWindowDirectory {
public:
    bool IsWindow(winapi::HWND AHandle) const override { return FindControl(AHandle) != nullptr; }

    winapi::LRESULT Perform(winapi::HWND AHandle, winapi::UINT AMsg, winapi::WPARAM AWParam,
                            winapi::LPARAM ALParam) override {
        vcl::TWinControl* Control = FindControl(AHandle);
        return Control ? Control->Perform(AMsg, AWParam, ALParam) : 0;
    }

    // Unlike Perform, which lets a handler's exception reach its caller, this reports it to the
    // application and returns. A message for an unknown handle is dropped.
    void Deliver(winapi::HWND AHandle, winapi::UINT AMsg, winapi::WPARAM AWParam, winapi::LPARAM ALParam) override {
        vcl::TWinControl* Control = FindControl(AHandle);
        if (!Control) return;
        try {
            Control->Perform(AMsg, AWParam, ALParam);
        } catch (...) {
            vcl::Application->HandleException(nullptr);
        }
    }

    bool ScreenRect(winapi::HWND AHandle, vcl::TRect* ARect) const override {
        vcl::TWinControl* Control = FindControl(AHandle);
        if (!Control || !ARect) return false;
        QWidget* Widget = Control->NativeWidget();
        if (Widget->isWindow()) {
            // QRect::right() is left + width - 1, while TRect's right edge lies just past the last
            // pixel, hence the sums.
            const QRect F = Widget->frameGeometry();
            *ARect = vcl::TRect(F.left(), F.top(), F.left() + F.width(), F.top() + F.height());
            return true;
        }
        const vcl::TPoint Origin = Control->ClientToScreen(vcl::TPoint(0, 0));
        *ARect = vcl::Bounds(Origin.X, Origin.Y, std::max(0, Control->Width()), std::max(0, Control->Height()));
        return true;
    }
};

void InstallDirectoryOnce() {
    // Never destroyed: a message may still be posted while statics go.
    static const bool Installed = (InstallWindowDirectory(new TControlDirectory()), true);
    (void)Installed;
}

}  // namespace

winapi::HWND RegisterHandle(vcl::TWinControl* AControl) {
    InstallDirectoryOnce();
    std::uintptr_t Id = gNextId++;
    Table()[Id] = AControl;
    return reinterpret_cast<winapi::HWND>(Id);
}

void UnregisterHandle(winapi::HWND AHandle) { Table().erase(IdOf(AHandle)); }

vcl::TWinControl* FindControl(winapi::HWND AHandle) {
    auto It = Table().find(IdOf(AHandle));
    return It == Table().end() ? nullptr : It->second;
}

// The property outlasts the map entry, so a tagged widget whose handle is unregistered also gives
// nullptr.
vcl::TWinControl* ControlOfWidget(const QWidget* AWidget) {
    if (!AWidget) return nullptr;
    QVariant Value = AWidget->property(kHandleProperty);
    if (!Value.isValid()) return nullptr;
    return FindControl(reinterpret_cast<winapi::HWND>(std::uintptr_t(Value.toULongLong())));
}

void TagWidget(QWidget* AWidget, winapi::HWND AHandle) {
    AWidget->setProperty(kHandleProperty, QVariant::fromValue<qulonglong>(IdOf(AHandle)));
}

}  // namespace dzqt
