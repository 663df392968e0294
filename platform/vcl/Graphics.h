// Pens, brushes, fonts, canvases and bitmaps.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "vcl/Classes.h"
#include "vcl/Types.h"
#include "winapi/WinApi.h"

class QPainter;
class QImage;
class QTransform;

namespace dzqt {
struct PixelTarget;
}

namespace vcl {

class TBitmap;

enum TPenStyle { psSolid, psDash, psDot, psDashDot, psDashDotDot, psClear, psInsideFrame };
enum TPenMode { pmCopy, pmNot, pmXor };
enum TBrushStyle { bsSolid, bsClear, bsHorizontal, bsVertical, bsFDiagonal, bsBDiagonal, bsCross, bsDiagCross };
enum TFontStyle { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };
enum TPixelFormat { pfDevice, pf1bit, pf4bit, pf8bit, pf15bit, pf16bit, pf24bit, pf32bit, pfCustom };

// Base of pens, brushes and fonts: OnChange fires after every real change.
class TGraphicsObject : public TObject {
public:
    TNotifyEvent OnChange;
protected:
    void Changed();
    // Stores AValue and raises OnChange, unless the field already holds it.
    template <class T>
    void Change(T& AField, const T& AValue) {
        if (AField == AValue) return;
        AField = AValue;
        Changed();
    }
};

class TPen : public TGraphicsObject {
public:
    TColor Color() const { return FColor; }
    void SetColor(TColor AValue);
    int Width() const { return FWidth; }
    void SetWidth(int AValue);
    TPenStyle Style() const { return FStyle; }
    void SetStyle(TPenStyle AValue);
    TPenMode Mode() const { return FMode; }
    void SetMode(TPenMode AValue);
    void Assign(const TPen& ASource);
private:
    TColor FColor = clBlack;
    int FWidth = 1;
    TPenStyle FStyle = psSolid;
    TPenMode FMode = pmCopy;
};

class TBrush : public TGraphicsObject {
public:
    TBrush();
    ~TBrush() override;
    TColor Color() const { return FColor; }
    // Setting a colour turns a clear brush solid, as in the class library.
    void SetColor(TColor AValue);
    TBrushStyle Style() const { return FStyle; }
    void SetStyle(TBrushStyle AValue);
    // A pattern bitmap: fills tile it from the canvas origin. The brush keeps its own
    // copy of the pattern; nullptr removes it.
    TBitmap* Bitmap() const { return FBitmap.get(); }
    void SetBitmap(const TBitmap* AValue);
    void Assign(const TBrush& ASource);
private:
    TColor FColor = clWhite;
    TBrushStyle FStyle = bsSolid;
    std::unique_ptr<TBitmap> FBitmap;
};

class TFont : public TGraphicsObject {
public:
    const std::string& Name() const { return FName; }
    void SetName(const std::string& AValue);
    // Height in pixels: negative = character height (the usual form), positive = cell height.
    int Height() const { return FHeight; }
    void SetHeight(int AValue);
    // Size in points at 96 pixels per inch: Size = -Height * 72 / 96.
    int Size() const;
    void SetSize(int AValue);
    TColor Color() const { return FColor; }
    void SetColor(TColor AValue);
    int Style() const { return FStyle; }
    void SetStyle(int AValue);
    void Assign(const TFont& ASource);
private:
    std::string FName = "Tahoma";
    int FHeight = -11;
    TColor FColor = clWindowText;
    int FStyle = 0;
};

// A drawing surface. A canvas draws while it is bound to a target: a bitmap's
// canvas always is; a control's canvas is bound only while the control paints.
// Drawing on an unbound canvas does nothing. Pen, brush and font persist.
class TCanvas : public TObject {
public:
    TCanvas();
    ~TCanvas() override;

    // Pen, brush and font are created on first use: a control's canvas is often made
    // for one setting and never painted with.
    TPen* Pen() const;
    TBrush* Brush() const;
    TFont* Font() const;
    TPoint PenPos() const { return FPenPos; }
    void SetPenPos(TPoint AValue) { FPenPos = AValue; }

    // The area drawing may touch, in canvas coordinates.
    TRect ClipRect() const;
    // The part of it that the paint under way repaints (the smallest rectangle around
    // the painter's clip): drawing outside it is cut away anyway.
    TRect ClipBox() const;
    // An opaque device-context handle; 0 while the canvas is unbound.
    winapi::HDC Handle() const;
    bool HandleAllocated() const;

    void MoveTo(int AX, int AY);
    void LineTo(int AX, int AY);
    void Rectangle(int AX1, int AY1, int AX2, int AY2);
    void Rectangle(const TRect& ARect) { Rectangle(ARect.Left, ARect.Top, ARect.Right, ARect.Bottom); }
    void Ellipse(int AX1, int AY1, int AX2, int AY2);
    void Ellipse(const TRect& ARect) { Ellipse(ARect.Left, ARect.Top, ARect.Right, ARect.Bottom); }
    void RoundRect(int AX1, int AY1, int AX2, int AY2, int AX3, int AY3);
    void Polygon(const TPoint* APoints, int ACount);
    void Polyline(const TPoint* APoints, int ACount);
    // Fills with the brush, no outline.
    void FillRect(const TRect& ARect);
    // A one-pixel frame in the brush colour.
    void FrameRect(const TRect& ARect);
    void TextOut(int AX, int AY, const std::string& AText);
    void TextRect(const TRect& ARect, int AX, int AY, const std::string& AText);
    int TextWidth(const std::string& AText) const;
    int TextHeight(const std::string& AText) const;
    void Draw(int AX, int AY, const TBitmap* ABitmap);
    // Draw at each of ACount points in turn, for the cost of one call and a draw per point.
    void DrawAt(const TPoint* APoints, int ACount, const TBitmap* ABitmap);
    void StretchDraw(const TRect& ARect, const TBitmap* ABitmap);
    TColor Pixels(int AX, int AY) const;
    void SetPixels(int AX, int AY, TColor AColor);

    // Layer internals: binding the canvas to a painter whose coordinate system already
    // has the canvas origin at (0, 0) and whose clip is AClip.
    void BindPainter(QPainter* APainter, const TRect& AClip);
    // The same for a painter that has no clip of its own yet: APainterClip (canvas
    // coordinates) is what it should clip to. Fills of rectangles clip themselves to it;
    // the painter is given it only when something else draws, or asks for the painter.
    void BindPainter(QPainter* APainter, const TRect& AClip, const TRect& APainterClip);
    // The same where APixels holds the painter's pixels, the canvas origin at (ADX, ADY)
    // of them: while the clip is still due, a solid fill is written there straight. The
    // painter's coordinate system is still to be moved too: the canvas gives it
    // AWorld translated by AOrigin when something first asks for the painter.
    void BindPainter(QPainter* APainter, const TRect& AClip, const TRect& APainterClip,
                     const dzqt::PixelTarget* APixels, int ADX, int ADY, const QTransform* AWorld, TPoint AOrigin);
    void UnbindPainter();
    QPainter* Painter() const;
    // Whether anything has asked for the painter since BindPainter: every drawing call,
    // GDI+ on the canvas handle and direct use of Painter() do.
    bool PainterUsed() const { return FState.Used; }
    // Whether the painter was handed out since BindPainter (fills written straight into
    // its pixels leave it untouched).
    bool PainterTouched() const { return FState.Touched; }

private:
    friend class TBitmap;
    struct TState {
        // The painter of the control being painted, while bound.
        QPainter* Bound = nullptr;
        TRect Clip;
        // Set for a bitmap's canvas, which paints on the bitmap's picture with a painter of its own.
        TBitmap* Bitmap = nullptr;
        std::unique_ptr<QPainter> Own;
        // The device-context handle, given out when first asked for (0: none yet).
        std::uintptr_t HandleId = 0;
        bool Used = false;
        // A clip the bound painter has still to be given (see BindPainter).
        bool ClipDue = false;
        TRect DueClip;
        // The painter's pixels, while a solid fill may be written there (see BindPainter).
        const dzqt::PixelTarget* Pixels = nullptr;
        int PixelsDX = 0, PixelsDY = 0;
        // A world transform the bound painter has still to be given (see BindPainter).
        const QTransform* DueWorld = nullptr;
        TPoint DueOrigin;
        bool Touched = false;
    };
    // A fill of ARect written straight into the painter's pixels; false when it cannot be.
    bool FillStraight(const TRect& ARect);
    // The painter set up for one drawing call (mode, no anti-aliasing, brush origin at
    // the canvas origin); nullptr when the canvas cannot draw. AClipped false leaves a
    // clip still due to the painter unset: the caller clips its drawing itself.
    QPainter* BeginDraw(bool AClipped = true) const;
    // Gives the bound painter the coordinate system still due (see BindPainter).
    void GiveDueWorld() const;
    QPainter* Target(bool AClipped) const;
    mutable std::unique_ptr<TPen> FPen;
    mutable std::unique_ptr<TBrush> FBrush;
    mutable std::unique_ptr<TFont> FFont;
    TPoint FPenPos;
    mutable TState FState;
};

class TGraphic : public TObject {
public:
    virtual int Width() const = 0;
    virtual int Height() const = 0;
    virtual bool Empty() const = 0;
    virtual void LoadFromFile(const std::string& AFileName) = 0;
    virtual void SaveToFile(const std::string& AFileName) const = 0;
};

// A device-independent bitmap. pf32bit keeps four bytes per pixel (blue, green,
// red, alpha) exactly as loaded; pf24bit three (blue, green, red); pfDevice is
// stored like pf32bit with opaque alpha.
class TBitmap : public TGraphic {
public:
    TBitmap();
    TBitmap(int AWidth, int AHeight);
    ~TBitmap() override;

    int Width() const override;
    int Height() const override;
    void SetWidth(int AValue);
    void SetHeight(int AValue);
    void SetSize(int AWidth, int AHeight);
    bool Empty() const override;
    TPixelFormat PixelFormat() const { return FPixelFormat; }
    void SetPixelFormat(TPixelFormat AValue);
    TCanvas* Canvas() const;

    // Reads a bitmap file. Every failure raises: EFOpenError when the file cannot be
    // opened, EInvalidGraphic when its content is not a valid bitmap (wrong signature,
    // truncated, absurd or unsupported header); the message names the file and the
    // reason, and the bitmap is left unchanged.
    void LoadFromFile(const std::string& AFileName) override;
    // LoadFromFile on a file already open for reading, from its first byte whatever the
    // descriptor's offset; AFileName names it in messages. The descriptor stays open.
    void LoadFromDescriptor(int ADescriptor, const std::string& AFileName);
    // Writes a bitmap file (32-bit with alpha for pf32bit); EWriteError on failure.
    void SaveToFile(const std::string& AFileName) const override;
    void Assign(const TBitmap& ASource);

    // A pointer to the first byte of row AY; the row holds Width pixels in the
    // bitmap's pixel format. Rows are independent (no bottom-up addressing).
    void* ScanLine(int AY);
    const void* ScanLine(int AY) const;

    // Layer internals.
    const QImage& Image() const;
    QImage& Image();

private:
    friend class TCanvas;
    void EndPainting() const;
    // Allocates the pixels of the current size and format; keeps what overlaps the old picture.
    void Reallocate(int AWidth, int AHeight, TPixelFormat AFormat);
    TPixelFormat FPixelFormat = pfDevice;
    int FWidth = 0;
    int FHeight = 0;
    std::unique_ptr<QImage> FImage;
    std::unique_ptr<TCanvas> FCanvas;
};

}  // namespace vcl
