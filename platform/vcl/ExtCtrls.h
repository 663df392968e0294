// Shapes and panels.
#pragma once

#include <memory>

#include "vcl/Controls.h"
#include "vcl/Graphics.h"

class QTimer;

namespace vcl {

enum TShapeType { stRectangle, stSquare, stRoundRect, stRoundSquare, stEllipse, stCircle };

// A graphic control that draws one shape with its pen and brush. The outline lies
// inside the bounds: a pen of width w draws a frame w pixels wide along the edges.
class TShape : public TGraphicControl {
public:
    explicit TShape(TComponent* AOwner);
    ~TShape() override;
    TPen* Pen() const { return &FPen; }
    TBrush* Brush() const { return &FBrush; }
    TShapeType Shape() const { return FShape; }
    void SetShape(TShapeType AValue);

protected:
    void Paint() override;

private:
    // Held in the shape itself: a surface shows thousands of shapes (frames, handles),
    // and a heap block each for pen and brush would double their allocations.
    mutable TPen FPen;
    mutable TBrush FBrush;
    TShapeType FShape = stRectangle;
};

enum TBevelCut { bvNone, bvLowered, bvRaised, bvSpace };

// A windowed container that paints its colour, a bevel and its caption, centred.
// Its mouse press captures the mouse until the release.
class TCustomPanel : public TCustomControl {
public:
    explicit TCustomPanel(TComponent* AOwner);
    ~TCustomPanel() override;
    TBevelCut BevelOuter() const { return FBevelOuter; }
    void SetBevelOuter(TBevelCut AValue);
    TBevelCut BevelInner() const { return FBevelInner; }
    void SetBevelInner(TBevelCut AValue);
    int BevelWidth() const { return FBevelWidth; }
    void SetBevelWidth(int AValue);
    TBorderStyle BorderStyle() const { return FBorderStyle; }
    void SetBorderStyle(TBorderStyle AValue);
    bool ShowCaption() const { return FShowCaption; }
    void SetShowCaption(bool AValue);
    TRect GetClientRect() const override;

protected:
    void PaintWindow(QPainter& APainter, const TRect& AClip) override;
    void Paint() override;

private:
    // Set while the window's own background fill has painted FWindowFillColor under the
    // panel and nothing has drawn since: the panel's fill of that colour would change no pixel.
    bool FWindowFilled = false;
    TColor FWindowFillColor = clNone;
    TBevelCut FBevelOuter = bvRaised;
    TBevelCut FBevelInner = bvNone;
    int FBevelWidth = 1;
    TBorderStyle FBorderStyle = bsNone;
    bool FShowCaption = true;
};

class TPanel : public TCustomPanel {
public:
    explicit TPanel(TComponent* AOwner);
};

// Raises OnTimer every Interval milliseconds while Enabled (on at the start) and
// OnTimer is assigned, from the message loop. Changing Interval or Enabled starts the
// count afresh.
class TTimer : public TComponent {
public:
    explicit TTimer(TComponent* AOwner);
    ~TTimer() override;
    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool AValue);
    unsigned Interval() const { return FInterval; }
    void SetInterval(unsigned AValue);
    TNotifyEvent OnTimer;

private:
    void Restart();
    bool FEnabled = true;
    unsigned FInterval = 1000;
    std::unique_ptr<QTimer> FTimer;
};

}  // namespace vcl
