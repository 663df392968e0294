#include "qt/PainterBaseline.h"

#include <QRegion>
#include <cmath>

namespace dzqt {

namespace {

bool WholePixelTranslation(const QTransform& ATransform) {
    return ATransform.type() <= QTransform::TxTranslate && std::floor(ATransform.dx()) == ATransform.dx() &&
           std::floor(ATransform.dy()) == ATransform.dy();
}

}  // namespace

PainterBaseline::PainterBaseline(QPainter& APainter)
    : FPainter(APainter),
      FDirect(WholePixelTranslation(APainter.deviceTransform())),
      FWorld(APainter.worldTransform()),
      FPen(APainter.pen()),
      FBrush(APainter.brush()),
      FFont(APainter.font()),
      FComposition(APainter.compositionMode()),
      FHints(APainter.renderHints()),
      FOpacity(APainter.opacity()),
      FBrushOrigin(APainter.brushOrigin()),
      FBackground(APainter.background()),
      FBackgroundMode(APainter.backgroundMode()),
      FDirection(APainter.layoutDirection()),
      FViewTransform(APainter.viewTransformEnabled()),
      FWindow(APainter.window()),
      FViewport(APainter.viewport()) {
    if (FDirect) FPainter.save();
}

PainterBaseline::~PainterBaseline() {
    if (FDirect) FPainter.restore();
}

bool PainterBaseline::Enter(const QRect& AClip, const QRegion* ARegionClip, const QPoint& AOrigin) {
    FLeftToCanvas = false;
    if (!FDirect) {
        FPainter.save();
        if (ARegionClip) FPainter.setClipRegion(*ARegionClip);
        else FPainter.setClipRect(AClip);
        FPainter.translate(AOrigin);
        return false;
    }
    // The same world transform as translate(AOrigin) gives; under a whole-pixel translation
    // the clip moved by -AOrigin lands on the same device pixels.
    if (ARegionClip) {
        QTransform World = FWorld;
        World.translate(AOrigin.x(), AOrigin.y());
        FPainter.setWorldTransform(World);
        FPainter.setClipRegion(ARegionClip->translated(-AOrigin));
        return false;
    }
    // Clipping off leaves the paint's own area, as a replacing clip would have.
    if (FPainter.hasClipping()) FPainter.setClipping(false);
    FDueClip = AClip.translated(-AOrigin);
    FLeftToCanvas = true;
    return true;
}

bool PainterBaseline::EnterMapped(const QRect& AClip, const QRegion* ARegionClip, const QTransform& AChildToPainter) {
    FLeftToCanvas = false;
    if (FDirect && !ARegionClip) {
        FPainter.setWorldTransform(AChildToPainter * FWorld);
        if (FPainter.hasClipping()) FPainter.setClipping(false);
        return true;
    }
    if (!FDirect) {
        FPainter.save();
    } else {
        FPainter.setWorldTransform(FWorld);
    }
    // Given before the mapping, so that the clip lies on whole pixels of the device.
    if (ARegionClip) FPainter.setClipRegion(*ARegionClip);
    else FPainter.setClipRect(AClip);
    FPainter.setWorldTransform(AChildToPainter, true);
    return false;
}

void PainterBaseline::Leave(bool AChildTouched) {
    if (!FDirect) {
        FPainter.restore();
        return;
    }
    if (FLeftToCanvas && !AChildTouched) return;
    // The brush origin is compared as the painter reports it, in whole pixels: the canvas
    // only ever sets whole pixels.
    if (FPainter.compositionMode() != FComposition || FPainter.renderHints() != FHints ||
        FPainter.opacity() != FOpacity || FPainter.brushOrigin() != FBrushOrigin ||
        FPainter.backgroundMode() != FBackgroundMode || FPainter.layoutDirection() != FDirection ||
        FPainter.viewTransformEnabled() != FViewTransform || FPainter.window() != FWindow ||
        FPainter.viewport() != FViewport || FPainter.background() != FBackground) {
        FPainter.restore();
        FPainter.save();
        return;
    }
    if (FPainter.pen() != FPen) FPainter.setPen(FPen);
    if (FPainter.brush() != FBrush) FPainter.setBrush(FBrush);
    if (FPainter.font() != FFont) FPainter.setFont(FFont);
}

}  // namespace dzqt
