// Line objects and the measurement of what they actually draw.
#pragma once

#include <memory>

#include "components/dzBaseDragResize.h"
#include "gdiplus/GdiPlus.h"

// Overwrites Region with exactly the pixels of Bitmap whose alpha is not 0, one
// rectangle per horizontal run. False (Region empty) when the pixels cannot be read.
bool RegionFromAlpha(gdiplus::TGPBitmap* Bitmap, gdiplus::TGPRegion* Region);
bool RegionFromAlpha(gdiplus::TGPBitmap& Bitmap, gdiplus::TGPRegion& Region);

// A straight line between two opposite corners of the drawing rectangle: top-left to
// bottom-right, so that mirroring the drawing rectangle (InverseDisp with a flip)
// turns its direction. Drawn with its pen colour and width, anti-aliased while
// AntiAliasing is on, on a canvas and on a GDI+ bitmap alike.
//
// Both targets get the same pixels: the line is rasterised once into a 32-bit ARGB
// bitmap covering the visible part of the drawing rectangle, which is then drawn
// onto the canvas or the GDI+ bitmap (a measurement, whose bitmap is fresh, gets
// the stroke straight, with the same result). The stroke is a band as wide as the pen,
// clipped to the drawing rectangle and reaching its edges, so the measured extent
// of a line is its bounds: the panel, which places a line in an export by its
// measured left and top, puts it where the screen shows it.
//
// The drawing flag (Drawing) is false only while GetOpaqueRect lets the line draw
// into its measuring bitmap. It changes nothing in how the line looks, so the
// measurement sees exactly the pixels the screen and an export get; it only places
// them relative to the reference control's top-left corner (the measuring bitmap's
// origin), which moves nothing while the reference control is the line itself.
class TdzGPResizeLine : public TdzBaseDragResize {
public:
    explicit TdzGPResizeLine(vcl::TComponent* AOwner);
    ~TdzGPResizeLine() override;

    void DrawRoutine(vcl::TCanvas* ACanvas, gdiplus::TGPBitmap* AGPBitmap, int AOffsetX, int AOffsetY) override;
    // Files the pen (PenColor, PenWidth) and the direction the line is drawn in
    // ("down": top-left to bottom-right, "up": bottom-left to top-right).
    void DefineProperties(TdzPropertyFiler& AFiler) override;

    // The bounding rectangle of the pixels the line draws, in the coordinates of the
    // reference control's Left and Top (the panel's client coordinates). When the pixels
    // cannot be measured (a reference control without pixels, or one too large for a
    // bitmap), the line's own bounds instead: MeasureFailed() then reads true and
    // OnMeasureFail is raised.
    vcl::TRect GetOpaqueRect();
    // A line lines up with others by its measured extent (GetOpaqueRect).
    vcl::TRect Extent() override { return GetOpaqueRect(); }
    // 0 left, 1 top, 2 right, 3 bottom, 4 width, 5 height of GetOpaqueRect; 0 otherwise.
    int GetOpaqueValue(int Index);

    // The control whose bounds the measurement uses: the line itself unless the host
    // sets another (nullptr returns to the line itself).
    vcl::TControl* ReferenceControl() const;
    void SetReferenceControl(vcl::TControl* AControl);

    vcl::TColor PenColor() const { return FPenColor; }
    void SetPenColor(vcl::TColor Value);
    // In pixels; widths below 1 are ignored.
    int PenWidth() const { return FPenWidth; }
    void SetPenWidth(int Value);
    // Off by default: the pen is PenWidth pixels wide at any zoom. On, it is drawn (and
    // measured and hit-tested) at PenWidth times the object's zoom, at least 1 pixel.
    bool PenFollowsZoom() const { return FPenFollowsZoom; }
    void SetPenFollowsZoom(bool Value);
    // The width the pen is drawn with.
    int DrawnPenWidth() const;

    // False while the line draws for a measurement, true otherwise.
    bool Drawing() const { return FDrawing; }

    // Off by default: the line takes the mouse anywhere in its bounds. On, only within
    // half the pen width plus 3 pixels of the stroke's centre line, so that a press
    // beside a diagonal line reaches what lies beneath it.
    bool HitTestByStroke() const { return FHitTestByStroke; }
    void SetHitTestByStroke(bool Value) { FHitTestByStroke = Value; }
    // Whether (X, Y), in the line's client coordinates, lies that close to the stroke.
    bool PtNearStroke(int X, int Y) const;

    // The last measurement failed and took the line's bounds instead.
    bool MeasureFailed() const { return FMeasureFailed; }
    // Raised (Sender = the line) after each measurement that fails, once it has taken
    // the line's bounds; the handler may free the line.
    vcl::TNotifyEvent OnMeasureFail;

protected:
    void WndProc(vcl::TMessage& Message) override;
    // True when the line draws nothing but its own stroke, whose pixels follow from its
    // bounds, pen, smoothing, mirroring and zoom and the reference control's bounds. The
    // measurement then keeps its result until one of those changes, and lets the line
    // draw piece by piece at the two ends of the stroke, so that neither its memory nor
    // its time follows the line's bounds or length. A descendant that draws something else is measured in full on every
    // call; one that keeps the stroke may return true.
    virtual bool MeasuresOwnStroke() const;

private:
    // The stroke of the line whose drawing rectangle runs from (SX, SY) to (EX, EY).
    struct TStroke {
        double X1, Y1, X2, Y2;  // the band's centre line, before extending it
        double RunX, RunY;      // how far the band is drawn on past both points
        double Half;            // half the pen width
    };
    TStroke StrokeOf(double SX, double SY, double EX, double EY) const;

    // Everything the measured pixels of the line's own stroke depend on.
    struct TMeasureKey {
        int Left, Top, Width, Height;
        const vcl::TControl* Reference;
        int RefLeft, RefTop, RefWidth, RefHeight;
        int PenWidth;
        vcl::TColor PenColor;
        bool AntiAliasing, InverseDisp, InverseHolz, InverseVert;
        int Zoom;
        friend bool operator==(const TMeasureKey&, const TMeasureKey&) = default;
    };
    TMeasureKey MeasureKey() const;
    // The two ways of measuring; each returns false when the pixels cannot be read.
    // The whole reference area at once, as large as the reference control:
    bool MeasureWhole(vcl::TRect& AResult);
    // Piece by piece at the ends of the line's own stroke:
    bool MeasureAlongStroke(vcl::TRect& AResult);

    class TReferenceWatch;

    // Strokes the line from (AX1, AY1) to (AX2, AY2), target coordinates, with the
    // line's pen and smoothing, through AGraphics whose origin is AWindow's top-left.
    void StrokeLine(gdiplus::TGPGraphics& AGraphics, const vcl::TRect& AWindow, double AX1, double AY1, double AX2,
                    double AY2) const;
    // The line from (AX1, AY1) to (AX2, AY2), target coordinates, rasterised into a
    // new bitmap covering AWindow of the target; nullptr when it cannot be created.
    std::unique_ptr<gdiplus::TGPBitmap> RenderLine(const vcl::TRect& AWindow, double AX1, double AY1, double AX2,
                                                   double AY2) const;

    // Knows the reference control set by the host (none: the line itself) and
    // forgets it when it is freed.
    std::unique_ptr<TReferenceWatch> FReferenceWatch;
    vcl::TColor FPenColor = vcl::clBlack;
    int FPenWidth = 2;
    bool FDrawing = true;
    bool FHitTestByStroke = false;
    bool FPenFollowsZoom = false;

    bool FMeasureFailed = false;
    // The last measurement of the line's own stroke and what it was taken for.
    bool FMeasureKept = false;
    TMeasureKey FMeasuredKey{};
    vcl::TRect FMeasuredRect;
};
