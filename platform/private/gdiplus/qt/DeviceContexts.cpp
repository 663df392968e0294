/*
 * Forwards handle queries through one shared pointer, which stays null until a lookup is
 * installed.
 */
#include "qt/DeviceContexts.h"

namespace dzqt {

namespace {
const TDeviceContexts* gContexts = nullptr;
}

// Keeps only the address, so AContexts must outlive every later query.
void InstallDeviceContexts(const TDeviceContexts* AContexts) { gContexts = AContexts; }

bool IsLiveDeviceContext(winapi::HDC ADC) { return gContexts && gContexts->IsLive(ADC); }

QPainter* PainterOfDeviceContext(winapi::HDC ADC) { return gContexts ? gContexts->Painter(ADC) : nullptr; }

}  // namespace dzqt
