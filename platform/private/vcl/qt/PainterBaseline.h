// One painter shared by many graphic children without a save() and restore() each.
#pragma once

#include <QBrush>
#include <QFont>
#include <QPainter>
#include <QPen>
#include <QRect>
#include <QTransform>

class QRegion;

namespace dzqt {

// The painter's state before the first child, which every child starts from, as it would
// inside a save() and restore() of its own; those cost more than most children's paint.
// Between children the clip and the transform are set afresh, pen, brush and font are put
// back when changed, and any rarer change brings the whole saved state back. The painter is
// saved once for the whole walk and restored at the end. A child's rectangular clip is left
// to its canvas, which sets it on the painter only when the child draws more than filled
// rectangles.
class PainterBaseline {
public:
    explicit PainterBaseline(QPainter& APainter);
    ~PainterBaseline();
    PainterBaseline(const PainterBaseline&) = delete;
    PainterBaseline& operator=(const PainterBaseline&) = delete;

    // Moves the origin to AOrigin and clips to AClip (in the painter's coordinates before
    // the walk; ARegionClip, when not null, is the same clip as a region of several
    // rectangles): what translate(AOrigin) after setClipRect(AClip) does. Returns true when
    // the rectangle is left for the child's canvas to set (DueClip, in the child's
    // coordinates), the painter then clipping to nothing but the paint's own area; the
    // move of the origin is then left to the canvas too (World() translated by AOrigin),
    // as most children only fill, which needs neither.
    bool Enter(const QRect& AClip, const QRegion* ARegionClip, const QPoint& AOrigin);
    const QTransform& World() const { return FWorld; }
    // The same for a child that paints in units of its own: clips to AClip (or
    // ARegionClip) in the painter's coordinates before the walk, then maps the child's
    // coordinates through AChildToPainter. Returns true when a rectangular clip is left
    // for the child's canvas, to be given there as the rectangle of the child's units
    // that covers AClip: what the child draws past AClip then lies in its own area, which
    // the paint draws the same, or outside the paint's area, which the device clips away.
    bool EnterMapped(const QRect& AClip, const QRegion* ARegionClip, const QTransform& AChildToPainter);
    const QRect& DueClip() const { return FDueClip; }
    // Undoes what the child painted with changed, before the next one enters. A child
    // that did not touch the painter (AChildTouched false) after an Enter that left the
    // clip and origin to its canvas changed nothing.
    void Leave(bool AChildTouched = true);

private:
    QPainter& FPainter;
    // False when the device transform is not a whole-pixel translation: a clip given after
    // the origin moved could round differently, so each child gets a save() and restore().
    bool FDirect;
    QTransform FWorld;
    QRect FDueClip;
    // The last Enter left the clip and origin to the child's canvas.
    bool FLeftToCanvas = false;
    QPen FPen;
    QBrush FBrush;
    QFont FFont;
    QPainter::CompositionMode FComposition;
    QPainter::RenderHints FHints;
    qreal FOpacity;
    QPoint FBrushOrigin;
    QBrush FBackground;
    Qt::BGMode FBackgroundMode;
    Qt::LayoutDirection FDirection;
    bool FViewTransform;
    QRect FWindow;
    QRect FViewport;
};

}  // namespace dzqt
