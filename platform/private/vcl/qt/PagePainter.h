// The canvas of a device drawn one part at a time (a picture file, a printer's page).
// Private to the platform layer.
#pragma once

#include <QPainter>
#include <QTransform>

#include "vcl/Graphics.h"

namespace dzqt {

// ACanvas bound to APainter for the part whose origin lies at (AX, AY) of the device's
// base transform, clipped to AClip; unbound, and returned as it is, once the painter
// has ended. The clip of the part drawn before goes; the new one is given to the
// painter only when a drawing call needs it (a fill clips itself).
inline vcl::TCanvas* CanvasForPart(vcl::TCanvas& ACanvas, QPainter& APainter, const QTransform& ABase, int AX,
                                   int AY, const vcl::TRect& AClip) {
    ACanvas.UnbindPainter();
    if (!APainter.isActive()) return &ACanvas;
    if (APainter.hasClipping()) APainter.setClipping(false);
    QTransform At = ABase;
    At.translate(AX, AY);
    APainter.setTransform(At);
    ACanvas.BindPainter(&APainter, AClip, AClip);
    return &ACanvas;
}

}  // namespace dzqt
