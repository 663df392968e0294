// The device contexts behind HDC handles, as the imaging API draws on them. The
// imaging API knows handles only; what a handle stands for belongs to the floor whose
// canvases hand them out (the class library), which installs its lookup when it gives
// out its first handle. Until then no handle is known.
#pragma once

#include "winapi/WinApi.h"

class QPainter;

namespace dzqt {

class TDeviceContexts {
public:
    // Whether ADC is the handle of a live device context.
    virtual bool IsLive(winapi::HDC ADC) const = 0;
    // The painter that draws on ADC, nullptr when it is not live or has nothing to draw on.
    virtual QPainter* Painter(winapi::HDC ADC) const = 0;

protected:
    ~TDeviceContexts() = default;
};

// Installs the lookup that answers for every handle from now on.
void InstallDeviceContexts(const TDeviceContexts* AContexts);

// The lookup's answers, or those for an unknown handle while none is installed.
bool IsLiveDeviceContext(winapi::HDC ADC);
QPainter* PainterOfDeviceContext(winapi::HDC ADC);

}  // namespace dzqt
