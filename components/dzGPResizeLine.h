// Line objects and the measurement of what they actually draw.
#pragma once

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
class TdzGPResizeLine : public TdzBaseDragResize {
public:
    explicit TdzGPResizeLine(vcl::TComponent* AOwner);
    ~TdzGPResizeLine() override;

    void DrawRoutine(vcl::TCanvas* ACanvas, gdiplus::TGPBitmap* AGPBitmap, int AOffsetX, int AOffsetY) override;

    // The bounding rectangle of the pixels the line draws, in the coordinates of the
    // reference control's Left and Top (the panel's client coordinates).
    vcl::TRect GetOpaqueRect();
    // 0 left, 1 top, 2 right, 3 bottom, 4 width, 5 height of GetOpaqueRect; 0 otherwise.
    int GetOpaqueValue(int Index);

    // The control whose bounds the measurement uses: the line itself unless the host
    // sets another (nullptr returns to the line itself).
    vcl::TControl* ReferenceControl() const;
    void SetReferenceControl(vcl::TControl* AControl);

    vcl::TColor PenColor() const { return FPenColor; }
    void SetPenColor(vcl::TColor Value);
    int PenWidth() const { return FPenWidth; }
    void SetPenWidth(int Value);

    // False while the line draws for a measurement, true otherwise.
    bool Drawing() const { return FDrawing; }

protected:
    void Notification(vcl::TComponent* AComponent, vcl::TOperation AOperation) override;

private:
    vcl::TControl* FReferenceControl = nullptr;
    vcl::TColor FPenColor = vcl::clBlack;
    int FPenWidth = 2;
    bool FDrawing = true;
};
