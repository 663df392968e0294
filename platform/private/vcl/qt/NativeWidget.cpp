#include "qt/NativeWidget.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QPaintEvent>
#include <QPainter>
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "qt/ControlAccess.h"
#include "qt/Geometry.h"
#include "qt/InputRouter.h"
#include "qt/MessageQueue.h"
#include "qt/PainterBaseline.h"
#include "qt/PixelTarget.h"
#include "vcl/Forms.h"

namespace dzqt {

namespace {

using vcl::detail::ControlAccess;

const QEvent::Type kFlushDirty = QEvent::Type(QEvent::registerEventType());

class FlushEvent : public QEvent {
public:
    FlushEvent() : QEvent(kFlushDirty) { AddPendingWork(); }
    ~FlushEvent() override { RemovePendingWork(); }
};

std::uint64_t gPaintPass = 0;

// Errors raised by handlers must not cross Qt's event loop: they are reported and the
// program goes on, as with any message handler.
template <class F>
void Guarded(vcl::TObject* ASender, F AWork) {
    try {
        AWork();
    } catch (...) {
        vcl::Application->HandleException(ASender);
    }
}

// Paints the visible graphic children that meet ARegion, back to front. A Paint may
// free, hide, move or restack any child: the walk reads each child through the index
// at its turn, so one that has left is skipped and one that moved is painted where it is.
void PaintGraphicChildren(vcl::TWinControl* AControl, QPainter& APainter, const QRegion& ARegion) {
    auto& S = ControlAccess::State(AControl);
    ChildIndex& Index = S.Index;
    ChildIndex::Walk Walk(Index);
    std::vector<std::uint32_t> Order;
    const vcl::TViewScale& Scale = S.ChildScale;
    const bool Scaled = !Scale.IsIdentity();
    if (Scaled) {
        // The index files the children in design units.
        QRegion Design;
        for (const QRect& R : ARegion) Design += ToQRect(Scale.RectToDesign(ToTRect(R)));
        Index.Meeting(Design, Order);
    } else {
        Index.Meeting(ARegion, Order);
    }
    const qreal Factor = qreal(Scale.Numerator()) / Scale.Denominator();
    S.Painting = true;
    S.PaintPass = ++gPaintPass;
    S.PaintRegion = ARegion;
    for (std::uint32_t Slot : Order) ControlAccess::PaintStamp(Index.At(Slot)) = S.PaintPass;
    // Most clips are one rectangle, which the painter takes far faster than a region.
    const bool OneRect = ARegion.rectCount() == 1;
    const QRect Bounding = ARegion.boundingRect();
    PainterBaseline Shared(APainter);
    // A child whose clip is left to its canvas writes its solid fills straight into the
    // pixels: its origin lies at its place plus the painter's own translation.
    int BaseDX = 0, BaseDY = 0;
    const bool Translated = APainter.worldTransform().type() <= QTransform::TxTranslate &&
                            (!APainter.viewTransformEnabled() || APainter.window() == APainter.viewport());
    const PixelTarget Pixels = Translated ? PixelsUnder(APainter, BaseDX, BaseDY) : PixelTarget();
    for (std::uint32_t Slot : Order) {
        vcl::TControl* Node = Index.At(Slot);
        if (!Node) continue;
        ControlAccess::PaintStamp(Node) = 0;
        if (!Node->Visible()) continue;
        const vcl::TRect Bounds = ControlAccess::NormalisedBounds(Node);
        const bool Mapped = Scaled && ControlAccess::ScaledByParent(Node);
        QRect R = ToQRect(Mapped ? Scale.RectToScreen(Bounds) : Bounds);
        // A control of zero extent still gets its Paint (it may repair its size).
        QRect Probe = R.isEmpty() ? QRect(R.x(), R.y(), 1, 1) : R;
        if (!ARegion.intersects(Probe)) continue;
        vcl::TGraphicControl* Graphic = Index.GraphicAt(Slot);
        if (!Graphic) continue;
        if (Mapped) {
            // The child paints in its own design units; the painter scales them.
            const QTransform ToPainter(Factor, 0, 0, Factor, Bounds.Left * Factor, Bounds.Top * Factor);
            QRect ScreenClip;
            bool ClipDue;
            if (OneRect) {
                ScreenClip = Bounding & Probe;
                ClipDue = Shared.EnterMapped(ScreenClip, nullptr, ToPainter);
            } else {
                const QRegion Clip = ARegion.intersected(Probe);
                ScreenClip = Clip.boundingRect();
                ClipDue = Shared.EnterMapped(ScreenClip, Clip.rectCount() == 1 ? nullptr : &Clip, ToPainter);
            }
            const vcl::TRect Area(0, 0, Bounds.Width(), Bounds.Height());
            if (ClipDue) {
                // In the child's units, from its top-left corner.
                const vcl::TRect D = Scale.RectToDesign(ToTRect(ScreenClip));
                auto From = [](int A, int AOrigin) {
                    return int(std::clamp<std::int64_t>(std::int64_t(A) - AOrigin, INT32_MIN, INT32_MAX));
                };
                Graphic->Canvas()->BindPainter(&APainter, Area,
                                               vcl::TRect(From(D.Left, Bounds.Left), From(D.Top, Bounds.Top),
                                                          From(D.Right, Bounds.Left), From(D.Bottom, Bounds.Top)));
            } else {
                Graphic->Canvas()->BindPainter(&APainter, Area);
            }
            try {
                ControlAccess::Paint(Graphic);
            } catch (...) {
                vcl::Application->HandleException(Graphic);
            }
            if (Index.At(Slot) == Node || S.Children.count(Node)) Graphic->Canvas()->UnbindPainter();
            Shared.Leave();
            continue;
        }
        bool ClipDue;
        if (OneRect) {
            ClipDue = Shared.Enter(Bounding & R, nullptr, R.topLeft());
        } else {
            const QRegion Clip = ARegion.intersected(R);
            if (Clip.rectCount() == 1) ClipDue = Shared.Enter(Clip.boundingRect(), nullptr, R.topLeft());
            else ClipDue = Shared.Enter(QRect(), &Clip, R.topLeft());
        }
        const vcl::TRect Area(0, 0, R.width(), R.height());
        if (ClipDue)
            Graphic->Canvas()->BindPainter(&APainter, Area, ToTRect(Shared.DueClip()), &Pixels, BaseDX + R.x(),
                                           BaseDY + R.y(), &Shared.World(), vcl::TPoint(R.x(), R.y()));
        else
            Graphic->Canvas()->BindPainter(&APainter, Area);
        try {
            ControlAccess::Paint(Graphic);
        } catch (...) {
            vcl::Application->HandleException(Graphic);
        }
        // The control may be gone: only a child still in the list is unbound. One still
        // filed under its slot is (slots are not reused during the walk). A child gone
        // is taken to have changed the painter.
        bool Touched = true;
        if (Index.At(Slot) == Node || S.Children.count(Node)) {
            Touched = Graphic->Canvas()->PainterTouched();
            Graphic->Canvas()->UnbindPainter();
        }
        Shared.Leave(Touched);
    }
    S.Painting = false;
    S.PaintRegion = QRegion();
}

}  // namespace

NativeWidget::NativeWidget() {
    setMouseTracking(true);
    setFocusPolicy(Qt::NoFocus);
}

NativeWidget::~NativeWidget() = default;

QRect NativeWidget::ShownRect() const {
    if (!isVisible()) return QRect();
    QRect Shown = rect();
    QPoint Offset;
    for (const QWidget* W = this; !W->isWindow() && W->parentWidget(); W = W->parentWidget()) {
        Offset += W->pos();
        Shown &= QRect(-Offset, W->parentWidget()->size());
    }
    return Shown;
}

void NativeWidget::AddDirty(const QRect& ARect) {
    // Only the part on screen is collected: whatever comes into view later is exposed
    // and painted by Qt then. The shown part is measured with the first damage of a turn.
    if (!FFlushPosted) FShown = ShownRect();
    QRect R = ARect.intersected(FShown);
    if (R.isEmpty()) return;
    FDirty.Add(R, size());
    if (!FFlushPosted) {
        FFlushPosted = true;
        QCoreApplication::postEvent(this, new FlushEvent());
    }
}

void NativeWidget::FlushDirty() {
    QRegion Region = FDirty.Take();
    if (!Region.isEmpty()) update(Region);
}

void NativeWidget::PaintDirtyNow() {
    QRegion Region = FDirty.Take();
    if (!Region.isEmpty() && isVisible()) repaint(Region);
}

void NativeWidget::ApplyCursor(Qt::CursorShape AShape) {
    if (FHasCursor && FCursor == AShape) return;
    FHasCursor = true;
    FCursor = AShape;
    setCursor(AShape);
}

bool NativeWidget::event(QEvent* AEvent) {
    if (AEvent->type() == kFlushDirty) {
        FFlushPosted = false;
        FlushDirty();
        return true;
    }
    if (AEvent->type() == QEvent::KeyPress && FControl) {
        auto* Key = static_cast<QKeyEvent*>(AEvent);
        // Tab is ours: Qt's own focus chain must not move the focus behind the controls' back.
        if (Key->key() == Qt::Key_Tab || Key->key() == Qt::Key_Backtab) {
            Guarded(FControl, [&] { RouteKey(FControl, Key, true); });
            return true;
        }
    }
    return QWidget::event(AEvent);
}

void NativeWidget::SyncOpaque() {
    // A control that paints all of its area (csOpaque) needs no background from Qt,
    // and the parent's painting under it is skipped.
    const bool Opaque = FControl && (FControl->ControlStyle() & vcl::csOpaque);
    if (testAttribute(Qt::WA_OpaquePaintEvent) != Opaque) setAttribute(Qt::WA_OpaquePaintEvent, Opaque);
}

void NativeWidget::paintEvent(QPaintEvent* AEvent) {
    SyncOpaque();
    if (!FControl) return;
    QPainter Painter(this);
    const QRect Bounds = AEvent->rect();
    vcl::TRect Clip(Bounds.left(), Bounds.top(), Bounds.left() + Bounds.width(), Bounds.top() + Bounds.height());
    try {
        ControlAccess::PaintWindow(FControl, Painter, Clip);
    } catch (...) {
        vcl::Application->HandleException(FControl);
    }
    if (!FControl) return;
    PaintGraphicChildren(FControl, Painter, AEvent->region());
}

void NativeWidget::mousePressEvent(QMouseEvent* AEvent) {
    if (FControl) Guarded(FControl, [&] { RouteMouse(FControl, AEvent, MouseKind::Press); });
}

void NativeWidget::mouseDoubleClickEvent(QMouseEvent* AEvent) {
    if (FControl) Guarded(FControl, [&] { RouteMouse(FControl, AEvent, MouseKind::DoubleClick); });
}

void NativeWidget::mouseMoveEvent(QMouseEvent* AEvent) {
    if (FControl) Guarded(FControl, [&] { RouteMouse(FControl, AEvent, MouseKind::Move); });
}

void NativeWidget::mouseReleaseEvent(QMouseEvent* AEvent) {
    if (FControl) Guarded(FControl, [&] { RouteMouse(FControl, AEvent, MouseKind::Release); });
}

void NativeWidget::wheelEvent(QWheelEvent* AEvent) {
    // Taken here whether used or not: the router offers it to the parents itself.
    AEvent->accept();
    if (FControl) Guarded(FControl, [&] { RouteWheel(FControl, AEvent); });
}

void NativeWidget::leaveEvent(QEvent* AEvent) {
    if (FControl) Guarded(FControl, [&] { RouteMouseLeave(FControl); });
    QWidget::leaveEvent(AEvent);
}

void NativeWidget::keyPressEvent(QKeyEvent* AEvent) {
    bool Taken = false;
    if (FControl) Guarded(FControl, [&] { Taken = RouteKey(FControl, AEvent, true); });
    if (!Taken) QWidget::keyPressEvent(AEvent);
}

void NativeWidget::keyReleaseEvent(QKeyEvent* AEvent) {
    bool Taken = false;
    if (FControl) Guarded(FControl, [&] { Taken = RouteKey(FControl, AEvent, false); });
    if (!Taken) QWidget::keyReleaseEvent(AEvent);
}

void NativeWidget::closeEvent(QCloseEvent* AEvent) {
    // The form decides (OnClose); the window is hidden or freed through it.
    AEvent->ignore();
    if (auto* Form = dynamic_cast<vcl::TCustomForm*>(FControl)) Guarded(Form, [&] { Form->Close(); });
}

void NativeWidget::resizeEvent(QResizeEvent* AEvent) {
    QWidget::resizeEvent(AEvent);
    if (!FControl || !isWindow()) return;
    auto& S = ControlAccess::State(FControl);
    if (!S.TopLevel || S.GeometryFromNative) return;
    if (width() == std::max(0, FControl->Width()) && height() == std::max(0, FControl->Height())) return;
    S.GeometryFromNative = true;
    Guarded(FControl, [&] { FControl->SetBounds(FControl->Left(), FControl->Top(), width(), height()); });
    S.GeometryFromNative = false;
}

void NativeWidget::moveEvent(QMoveEvent* AEvent) {
    QWidget::moveEvent(AEvent);
    if (!FControl || !isWindow()) return;
    auto& S = ControlAccess::State(FControl);
    if (!S.TopLevel || S.GeometryFromNative || !isVisible()) return;
    if (pos().x() == FControl->Left() && pos().y() == FControl->Top()) return;
    S.GeometryFromNative = true;
    Guarded(FControl, [&] { FControl->SetBounds(pos().x(), pos().y(), FControl->Width(), FControl->Height()); });
    S.GeometryFromNative = false;
}

}  // namespace dzqt
