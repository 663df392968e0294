/*
 * Hands out integer ids as window handles and finds controls from them through one hash map. A
 * widget carries only its id, as a dynamic property, so the way from widget to control also passes
 * through the map, and a widget whose handle was unregistered yields nullptr instead of a stale
 * pointer.
 */
#include "qt/HandleTable.h"

#include <QVariant>
#include <QWidget>
#include <cstdint>
#include <unordered_map>

namespace dzqt {

namespace {

const char* const kHandleProperty = "dzHandle";

std::unordered_map<std::uintptr_t, vcl::TWinControl*>& Table() {
    static std::unordered_map<std::uintptr_t, vcl::TWinControl*> Instance;
    return Instance;
}

// Only counts up, so a stale handle misses the map rather than finding a newer control.
std::uintptr_t gNextId = 0x100;

std::uintptr_t IdOf(winapi::HWND AHandle) { return reinterpret_cast<std::uintptr_t>(AHandle); }

}  // namespace

winapi::HWND RegisterHandle(vcl::TWinControl* AControl) {
    std::uintptr_t Id = gNextId++;
    Table()[Id] = AControl;
    return reinterpret_cast<winapi::HWND>(Id);
}

void UnregisterHandle(winapi::HWND AHandle) { Table().erase(IdOf(AHandle)); }

vcl::TWinControl* FindControl(winapi::HWND AHandle) {
    auto It = Table().find(IdOf(AHandle));
    return It == Table().end() ? nullptr : It->second;
}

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
