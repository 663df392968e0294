// The layer's own native widget: paints its control and the control's graphic
// children, and hands mouse and keyboard input to the router.
#pragma once

#include <QRect>
#include <QWidget>

#include "qt/DamageArea.h"

namespace vcl {
class TWinControl;
}

namespace dzqt {

class NativeWidget : public QWidget {
public:
    NativeWidget();
    ~NativeWidget() override;

    vcl::TWinControl* Control() const { return FControl; }
    void Attach(vcl::TWinControl* AControl) {
        FControl = AControl;
        SyncOpaque();
    }
    void Detach() {
        FControl = nullptr;
        SyncOpaque();
    }

    // Collects an area to repaint; the collected area reaches Qt once per turn of the
    // event loop.
    void AddDirty(const QRect& ARect);
    // Paints the collected area now.
    void PaintDirtyNow();
    // Sets the pointer shape only when it really changes.
    void ApplyCursor(Qt::CursorShape AShape);
    // The part of the widget that its ancestors leave on screen (empty when hidden).
    QRect ShownRect() const;

protected:
    bool event(QEvent* AEvent) override;
    void paintEvent(QPaintEvent* AEvent) override;
    void mousePressEvent(QMouseEvent* AEvent) override;
    void mouseDoubleClickEvent(QMouseEvent* AEvent) override;
    void mouseMoveEvent(QMouseEvent* AEvent) override;
    void mouseReleaseEvent(QMouseEvent* AEvent) override;
    void wheelEvent(QWheelEvent* AEvent) override;
    void leaveEvent(QEvent* AEvent) override;
    void keyPressEvent(QKeyEvent* AEvent) override;
    void keyReleaseEvent(QKeyEvent* AEvent) override;
    void closeEvent(QCloseEvent* AEvent) override;
    void resizeEvent(QResizeEvent* AEvent) override;
    void moveEvent(QMoveEvent* AEvent) override;

private:
    void FlushDirty();
    // Follows the control's csOpaque style (checked again at every paint).
    void SyncOpaque();
    vcl::TWinControl* FControl = nullptr;
    DamageArea FDirty;
    QRect FShown;
    bool FFlushPosted = false;
    bool FHasCursor = false;
    Qt::CursorShape FCursor = Qt::ArrowCursor;
};

}  // namespace dzqt
