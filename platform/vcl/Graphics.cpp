#include "vcl/Graphics.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_map>
#include <vector>

#include <QFontMetrics>
#include <QPaintEngine>
#include <QPainter>
#include <QPolygon>
#include <QPolygonF>
#include <QTransform>

#include "qt/BmpCodec.h"
#include "qt/DeviceContexts.h"
#include "qt/DottedOutline.h"
#include "qt/Geometry.h"
#include "qt/GraphicsGlue.h"
#include "qt/PixelTarget.h"
#include "vcl/SysUtils.h"

namespace vcl {

namespace {

// Live canvases by handle, so that a device-context handle never has to be a pointer.
// Never destroyed, so that canvases of static lifetime may outlive every other static.
std::unordered_map<std::uintptr_t, TCanvas*>& CanvasHandles() {
    static auto* Handles = new std::unordered_map<std::uintptr_t, TCanvas*>();
    return *Handles;
}
// Counts upwards, so the number of a destroyed canvas is not given to a later one. Starting above
// zero leaves 0 free to mean that a canvas has no handle yet.
std::uintptr_t GNextCanvasHandle = 0x10000;

TCanvas* CanvasFromHandle(winapi::HDC ADC) {
    const auto& Handles = CanvasHandles();
    const auto It = Handles.find(reinterpret_cast<std::uintptr_t>(ADC));
    return It == Handles.end() ? nullptr : It->second;
}

// The canvases' handles, as the imaging API draws on them.
class TCanvasContexts final : public dzqt::TDeviceContexts {
public:
    bool IsLive(winapi::HDC ADC) const override { return CanvasFromHandle(ADC) != nullptr; }
    QPainter* Painter(winapi::HDC ADC) const override {
        TCanvas* Canvas = CanvasFromHandle(ADC);
        return Canvas ? Canvas->Painter() : nullptr;
    }
};

void InstallCanvasContextsOnce() {
    // Never destroyed, as the handle table is not.
    static const bool Installed = (dzqt::InstallDeviceContexts(new TCanvasContexts()), true);
    (void)Installed;
}

// pf24bit takes three bytes a pixel; pfDevice and pf32bit share the four-byte layout and differ in
// whether the alpha is kept.
QImage::Format FormatFor(TPixelFormat AFormat) {
    return AFormat == pf24bit ? QImage::Format_BGR888 : QImage::Format_ARGB32;
}

// Every pixel fully opaque, colours untouched.
void MakeOpaque(QImage& AImage) {
    // The cast to QRgb needs an image of 32 bits a pixel, which both callers pass. scanLine
    // detaches shared pixels, so another QImage holding the same data keeps its alpha.
    for (int Y = 0; Y < AImage.height(); ++Y) {
        QRgb* Row = reinterpret_cast<QRgb*>(AImage.scanLine(Y));
        for (int X = 0; X < AImage.width(); ++X) Row[X] |= 0xFF000000u;
    }
}

// Rounds halves away from zero, as the OS helper does.
int RoundedScale(int AValue, int ANum, int ADen) {
    // The product is taken in 64 bits so that it cannot overflow. Integer division cuts towards
    // zero, so half the divisor is added with the sign of the product: -2 * 72 / 96 is -1.5,
    // computed as (-144 - 48) / 96 = -2.
    const long long P = (long long)AValue * ANum;
    const long long Q = P >= 0 ? (P + ADen / 2) / ADen : (P - ADen / 2) / ADen;
    return int(Q);
}

// Turns the pen into a Qt pen; widths below 1 count as 1, and psClear gives a pen that draws
// nothing.
QPen MakePen(const TPen& APen) {
    if (APen.Style() == psClear) return QPen(Qt::NoPen);
    const int W = std::max(1, APen.Width());
    QPen Pen(dzqt::ToQColor(APen.Color()), W);
    Pen.setJoinStyle(Qt::MiterJoin);
    Pen.setCapStyle(Qt::SquareCap);
    // Styled pens are one pixel wide; wider ones draw solid.
    if (W == 1) {
        // Pattern entries alternate drawn and blank lengths in units of the pen width, here
        // pixels: psDash draws 18 and skips 6.
        switch (APen.Style()) {
        case psDot: Pen.setDashPattern({1, 1}); break;
        case psDash: Pen.setDashPattern({18, 6}); break;
        case psDashDot: Pen.setDashPattern({9, 6, 3, 6}); break;
        case psDashDotDot: Pen.setDashPattern({9, 3, 3, 3, 3, 3}); break;
        default: break;
        }
        if (APen.Style() != psSolid && APen.Style() != psInsideFrame) {
            // Qt puts the cap on the ends of the dashes too. A square cap would lengthen them by
            // half a pixel at both ends and close the one-pixel gaps of psDot.
            Pen.setCapStyle(Qt::FlatCap);
            // Start with a drawn pixel at the first point, as the pattern does on screen.
            Pen.setDashOffset(1);
        }
    }
    return Pen;
}

// The brush as a Qt brush; false when it fills nothing.
bool MakeBrush(const TBrush& ABrush, QBrush& AOut) {
    // A bitmap that is not empty outranks the style, so such a brush fills even when its style is
    // bsClear. An empty bitmap counts as none.
    if (ABrush.Bitmap() != nullptr && !ABrush.Bitmap()->Empty()) {
        AOut = QBrush(dzqt::DrawableImage(*ABrush.Bitmap()));
        return true;
    }
    const QColor C = dzqt::ToQColor(ABrush.Color());
    switch (ABrush.Style()) {
    case bsClear: return false;
    case bsSolid: AOut = QBrush(C); return true;
    case bsHorizontal: AOut = QBrush(C, Qt::HorPattern); return true;
    case bsVertical: AOut = QBrush(C, Qt::VerPattern); return true;
    case bsFDiagonal: AOut = QBrush(C, Qt::FDiagPattern); return true;
    case bsBDiagonal: AOut = QBrush(C, Qt::BDiagPattern); return true;
    case bsCross: AOut = QBrush(C, Qt::CrossPattern); return true;
    case bsDiagCross: AOut = QBrush(C, Qt::DiagCrossPattern); return true;
    }
    return false;
}

// Fills ARect with the brush; a plain colour takes the painter's fastest path, with no
// brush object made.
void FillWithBrush(QPainter& APainter, const QRect& ARect, const TBrush& ABrush) {
    // bsSolid alone does not prove a plain colour: the bitmap test repeats the precedence that
    // MakeBrush uses.
    if (ABrush.Style() == bsSolid && (ABrush.Bitmap() == nullptr || ABrush.Bitmap()->Empty())) {
        APainter.fillRect(ARect, dzqt::ToQColor(ABrush.Color()));
        return;
    }
    QBrush Brush;
    if (MakeBrush(ABrush, Brush)) APainter.fillRect(ARect, Brush);
}

// A rectangle that came from Qt back as Qt's, unclamped.
QRect FromQtRect(const TRect& ARect) {
    // TRect excludes its right and bottom edges, while QRect::right() is the last column inside.
    // Passing width and height avoids the difference: Left 0 and Right 10 give width 10 and
    // right() 9.
    return QRect(ARect.Left, ARect.Top, ARect.Right - ARect.Left, ARect.Bottom - ARect.Top);
}

// Corners in any order; coordinates far outside any surface are clamped first, so the
// extents never overflow.
QRect NormalizedRect(int AX1, int AY1, int AX2, int AY2) {
    // Corners (10, 8) and (2, 3) give the rectangle at (2, 3) with size 8 x 5. Equal coordinates
    // give a zero extent, which the callers catch with isEmpty.
    AX1 = dzqt::ClampCoordinate(AX1);
    AX2 = dzqt::ClampCoordinate(AX2);
    AY1 = dzqt::ClampCoordinate(AY1);
    AY2 = dzqt::ClampCoordinate(AY2);
    const int L = std::min(AX1, AX2), R = std::max(AX1, AX2);
    const int T = std::min(AY1, AY2), B = std::max(AY1, AY2);
    return QRect(L, T, R - L, B - T);
}

std::string ErrnoText(int AErr) { return std::strerror(AErr); }

// Whether outlines are drawn as the pixels they stand for rather than as Qt's aliased
// lines: on a scaled painter (a screen of several device pixels per pixel, a picture at
// a scale) and on vector devices. Qt centres a stroke on its coordinates; at one device
// pixel per pixel an aliased stroke still covers exactly the pixel right of and below
// them, but once scaled half of it lies left of and above that pixel, where the clip
// of a control's rectangle cuts it away, and a vector drawing shows it half a pixel off.
bool ExactOutlines(const QPainter& APainter) {
    return APainter.deviceTransform().isScaling() || APainter.paintEngine()->type() != QPaintEngine::Raster;
}

// Where an exact stroke of the pen's width lies from its pixel coordinate: the pixels an
// aliased stroke covers at one device pixel per pixel are the pixel itself and, for a
// wider pen, as many on either side (one more before it for an even width).
double StrokeShift(const QPen& APen) { return int(APen.widthF()) % 2 ? 0.5 : 0.0; }

}  // namespace

// ---------------------------------------------------------------- pens, brushes, fonts

void TGraphicsObject::Changed() {
    if (OnChange) OnChange(this);
}

void TPen::SetColor(TColor AValue) { Change(FColor, AValue); }

void TPen::SetWidth(int AValue) { Change(FWidth, AValue); }

void TPen::SetStyle(TPenStyle AValue) { Change(FStyle, AValue); }

void TPen::SetMode(TPenMode AValue) { Change(FMode, AValue); }

// Writes the fields directly so that a change of several of them is reported once, and equal pens
// report nothing.
void TPen::Assign(const TPen& ASource) {
    if (&ASource == this) return;
    if (FColor == ASource.FColor && FWidth == ASource.FWidth && FStyle == ASource.FStyle && FMode == ASource.FMode)
        return;
    FColor = ASource.FColor;
    FWidth = ASource.FWidth;
    FStyle = ASource.FStyle;
    FMode = ASource.FMode;
    Changed();
}

TBrush::TBrush() = default;
TBrush::~TBrush() = default;

void TBrush::SetColor(TColor AValue) {
    // A clear brush must get past this test even when the colour is the same, because setting a
    // colour also turns bsClear into bsSolid.
    if (FColor == AValue && FStyle != bsClear) return;
    FColor = AValue;
    if (FStyle == bsClear) FStyle = bsSolid;
    Changed();
}

void TBrush::SetStyle(TBrushStyle AValue) { Change(FStyle, AValue); }

// The brush keeps its own copy, so the caller still owns AValue and later drawing on it does not
// reach the brush. Null removes the bitmap.
void TBrush::SetBitmap(const TBitmap* AValue) {
    if (AValue == nullptr) {
        if (!FBitmap) return;
        FBitmap.reset();
    } else {
        if (AValue == FBitmap.get()) return;
        auto Copy = std::make_unique<TBitmap>();
        // The copy is filled before the old bitmap is released, so an exception here leaves the
        // brush as it was.
        Copy->Assign(*AValue);
        FBitmap = std::move(Copy);
    }
    Changed();
}

void TBrush::Assign(const TBrush& ASource) {
    if (&ASource == this) return;
    FColor = ASource.FColor;
    FStyle = ASource.FStyle;
    if (ASource.FBitmap) {
        auto Copy = std::make_unique<TBitmap>();
        Copy->Assign(*ASource.FBitmap);
        FBitmap = std::move(Copy);
    } else {
        FBitmap.reset();
    }
    // Reported even when both brushes were equal, since the bitmaps are copied without being
    // compared.
    Changed();
}

void TFont::SetName(const std::string& AValue) { Change(FName, AValue); }

void TFont::SetHeight(int AValue) { Change(FHeight, AValue); }

// Height is in pixels at 96 to the inch and Size in points at 72, with opposite signs. Height -13
// gives -936 / 96 = -9.75, rounded to -10, so Size is 10.
int TFont::Size() const { return -RoundedScale(FHeight, 72, 96); }

// Size 10 gives 960 / 72 = 13.33, rounded to 13, and so height -13, which Size turns back into 10.
void TFont::SetSize(int AValue) { SetHeight(-RoundedScale(AValue, 96, 72)); }

void TFont::SetColor(TColor AValue) { Change(FColor, AValue); }

void TFont::SetStyle(int AValue) { Change(FStyle, AValue); }

void TFont::Assign(const TFont& ASource) {
    if (&ASource == this) return;
    if (FName == ASource.FName && FHeight == ASource.FHeight && FColor == ASource.FColor && FStyle == ASource.FStyle)
        return;
    FName = ASource.FName;
    FHeight = ASource.FHeight;
    FColor = ASource.FColor;
    FStyle = ASource.FStyle;
    Changed();
}

// ---------------------------------------------------------------- canvas

TCanvas::TCanvas() = default;

TCanvas::~TCanvas() {
    // Without this, CanvasFromHandle would go on returning a pointer to the destroyed canvas.
    if (FState.HandleId) CanvasHandles().erase(FState.HandleId);
    if (FState.Own && FState.Own->isActive()) FState.Own->end();
}

// Made on first request, even for a const canvas, and owned by it. BeginDraw reads a missing pen
// as pmCopy without making one.
TPen* TCanvas::Pen() const {
    if (!FPen) FPen = std::make_unique<TPen>();
    return FPen.get();
}

TBrush* TCanvas::Brush() const {
    if (!FBrush) FBrush = std::make_unique<TBrush>();
    return FBrush.get();
}

TFont* TCanvas::Font() const {
    if (!FFont) FFont = std::make_unique<TFont>();
    return FFont.get();
}

// A bound painter takes precedence over the bitmap; with neither, the rectangle is empty.
TRect TCanvas::ClipRect() const {
    if (FState.Bound) return FState.Clip;
    if (FState.Bitmap) return TRect(0, 0, FState.Bitmap->Width(), FState.Bitmap->Height());
    return TRect();
}

// Narrows ClipRect to the clip of the painter. It only looks: a clip still due is read from
// DueClip and stays due.
TRect TCanvas::ClipBox() const {
    const TRect Area = ClipRect();
    QPainter* P = FState.Bound;
    if (!P || (!FState.ClipDue && !P->hasClipping())) return Area;
    // While a clip is due the painter does not have it yet, so the painter's own clip would be the
    // wrong one to ask for.
    const QRect Box = FState.ClipDue ? FromQtRect(FState.DueClip) : P->clipBoundingRect().toAlignedRect();
    // left() + width() is the exclusive right edge that TRect needs; right() would lose a column.
    // An area of 0 to 100 and a box of 20 to 120 give 20 to 100.
    const TRect Both(std::max(Area.Left, Box.left()), std::max(Area.Top, Box.top()),
                     std::min(Area.Right, Box.left() + Box.width()), std::min(Area.Bottom, Box.top() + Box.height()));
    // Rectangles that do not meet would give an inverted result, so the empty rectangle is
    // returned instead.
    return Both.Right > Both.Left && Both.Bottom > Both.Top ? Both : TRect();
}

winapi::HDC TCanvas::Handle() const {
    if (!HandleAllocated()) return nullptr;
    if (!FState.HandleId) {
        InstallCanvasContextsOnce();
        FState.HandleId = GNextCanvasHandle++;
        CanvasHandles()[FState.HandleId] = const_cast<TCanvas*>(this);
    }
    return reinterpret_cast<winapi::HDC>(FState.HandleId);
}

bool TCanvas::HandleAllocated() const { return FState.Bound != nullptr || FState.Bitmap != nullptr; }

void TCanvas::BindPainter(QPainter* APainter, const TRect& AClip) {
    FState.Bound = APainter;
    FState.Clip = AClip;
    FState.Used = false;
    FState.ClipDue = false;
    FState.Pixels = nullptr;
    FState.DueWorld = nullptr;
    FState.Touched = false;
}

void TCanvas::BindPainter(QPainter* APainter, const TRect& AClip, const TRect& APainterClip) {
    // Must come first, because the shorter overload clears ClipDue.
    BindPainter(APainter, AClip);
    FState.ClipDue = true;
    FState.DueClip = APainterClip;
}

void TCanvas::BindPainter(QPainter* APainter, const TRect& AClip, const TRect& APainterClip,
                          const dzqt::PixelTarget* APixels, int ADX, int ADY, const QTransform* AWorld,
                          TPoint AOrigin) {
    BindPainter(APainter, AClip, APainterClip);
    FState.Pixels = APixels && APixels->Ready() ? APixels : nullptr;
    FState.PixelsDX = ADX;
    FState.PixelsDY = ADY;
    FState.DueWorld = AWorld;
    FState.DueOrigin = AOrigin;
}

void TCanvas::UnbindPainter() {
    FState.Bound = nullptr;
    FState.Clip = TRect();
    FState.ClipDue = false;
    FState.Pixels = nullptr;
    FState.DueWorld = nullptr;
}

// Code outside gets the bare painter, so a due clip has to be set on it first.
QPainter* TCanvas::Painter() const { return Target(true); }

void TCanvas::GiveDueWorld() const {
    FState.Touched = true;
    if (!FState.DueWorld) return;
    QTransform World = *FState.DueWorld;
    World.translate(FState.DueOrigin.X, FState.DueOrigin.Y);
    FState.DueWorld = nullptr;
    FState.Bound->setWorldTransform(World);
}

QPainter* TCanvas::Target(bool AClipped) const {
    FState.Used = true;
    if (FState.Bound) {
        // The coordinate system before the clip, which is given in the canvas's coordinates.
        GiveDueWorld();
        if (AClipped && FState.ClipDue) {
            FState.ClipDue = false;
            FState.Bound->setClipRect(FromQtRect(FState.DueClip));
        }
        return FState.Bound;
    }
    TBitmap* Bitmap = FState.Bitmap;
    if (Bitmap == nullptr || Bitmap->FImage->isNull()) return nullptr;
    if (!FState.Own) FState.Own = std::make_unique<QPainter>(Bitmap->FImage.get());
    return FState.Own->isActive() ? FState.Own.get() : nullptr;
}

// Prepares the painter for one drawing call; null means there is nothing to draw on. The mode of
// the pen is set on the whole painter, so fills, text and pictures are combined with it too, not
// just lines.
QPainter* TCanvas::BeginDraw(bool AClipped) const {
    QPainter* P = Target(AClipped);
    if (P == nullptr) return nullptr;
    // Each setting costs the painter work even when it does not change, and a control's
    // paint sets the same ones call after call.
    if (P->testRenderHint(QPainter::Antialiasing)) P->setRenderHint(QPainter::Antialiasing, false);
    QPainter::CompositionMode Mode = QPainter::CompositionMode_SourceOver;
    // A pen not made yet is a plain copying one: filling with the brush does not make it.
    switch (FPen ? FPen->Mode() : pmCopy) {
    case pmCopy: break;
    case pmNot: Mode = QPainter::RasterOp_NotDestination; break;
    case pmXor: Mode = QPainter::RasterOp_SourceXorDestination; break;
    }
    if (P->compositionMode() != Mode) P->setCompositionMode(Mode);
    // A fixed origin makes the patterns of neighbouring fills line up, wherever the shapes start.
    P->setBrushOrigin(0, 0);
    return P;
}

void TCanvas::MoveTo(int AX, int AY) { FPenPos = TPoint(AX, AY); }

void TCanvas::LineTo(int AX, int AY) {
    const TPoint From = FPenPos;
    FPenPos = TPoint(AX, AY);
    QPainter* P = BeginDraw();
    if (P == nullptr || Pen()->Style() == psClear) return;
    if (From == FPenPos) return;
    P->setPen(MakePen(*Pen()));
    P->setBrush(Qt::NoBrush);
    if (ExactOutlines(*P)) {
        // Flat at both ends: the end pixel is left out as below.
        QPen Pen = P->pen();
        Pen.setCapStyle(Qt::FlatCap);
        Pen.setDashOffset(0);
        P->setPen(Pen);
        // Half a step back along the line from both pixel centres: from the first
        // pixel's near edge to the end pixel's near edge.
        const double D = StrokeShift(Pen);
        const int DX = AX - From.X, DY = AY - From.Y;
        const double Steps = std::max(std::abs(DX), std::abs(DY));
        const double BX = D - 0.5 * DX / Steps, BY = D - 0.5 * DY / Steps;
        P->drawLine(QPointF(From.X + BX, From.Y + BY), QPointF(AX + BX, AY + BY));
        return;
    }
    // The end point itself is not drawn, so that joined lines do not overlap.
    if (Pen()->Width() <= 1) {
        QPen Pen = P->pen();
        if (Pen.style() == Qt::CustomDashLine) {
            // A styled pen's flat ends already leave out the end point, and an open
            // line's pattern starts with a drawn pixel at its first point without the
            // shift that a closed outline needs.
            Pen.setDashOffset(0);
            P->setPen(Pen);
            P->drawLine(QPoint(From.X, From.Y), QPoint(AX, AY));
            return;
        }
        const int DX = AX - From.X, DY = AY - From.Y;
        const int Steps = std::max(std::abs(DX), std::abs(DY));
        const double EX = AX - double(DX) / Steps, EY = AY - double(DY) / Steps;
        const QPoint End(int(std::lround(EX)), int(std::lround(EY)));
        P->drawLine(QPoint(From.X, From.Y), End);
    } else {
        QPen Pen = P->pen();
        Pen.setCapStyle(Qt::FlatCap);
        P->setPen(Pen);
        P->drawLine(QPoint(From.X, From.Y), QPoint(AX, AY));
    }
}

void TCanvas::Rectangle(int AX1, int AY1, int AX2, int AY2) {
    QPainter* P = BeginDraw();
    if (P == nullptr) return;
    const QRect R = NormalizedRect(AX1, AY1, AX2, AY2);
    if (R.isEmpty()) return;
    FillWithBrush(*P, R, *Brush());
    if (Pen()->Style() == psClear) return;
    // A dotted outline (the frame of a selection) is drawn much faster from pictures of
    // dots, where it gives the pixels of the stroke below.
    if (Pen()->Style() == psDot && Pen()->Width() <= 1 && !ExactOutlines(*P) &&
        dzqt::DrawDottedOutline(*P, R, dzqt::ToQColor(Pen()->Color())))
        return;
    P->setPen(MakePen(*Pen()));
    P->setBrush(Qt::NoBrush);
    if (ExactOutlines(*P)) {
        // The same pixels as the aliased outline below, at any scale.
        const double D = StrokeShift(P->pen());
        P->drawRect(QRectF(R.left() + D, R.top() + D, R.width() - 1, R.height() - 1));
        return;
    }
    // An aliased outline of a w x h rectangle covers w + 1 pixels: shrink by one so that
    // the right and bottom edges stay exclusive.
    P->drawRect(R.adjusted(0, 0, -1, -1));
}

void TCanvas::Ellipse(int AX1, int AY1, int AX2, int AY2) {
    QPainter* P = BeginDraw();
    if (P == nullptr) return;
    const QRect R = NormalizedRect(AX1, AY1, AX2, AY2);
    if (R.isEmpty()) return;
    QBrush Fill;
    P->setBrush(MakeBrush(*Brush(), Fill) ? Fill : QBrush(Qt::NoBrush));
    P->setPen(MakePen(*Pen()));
    if (ExactOutlines(*P)) P->drawEllipse(QRectF(R).adjusted(0.5, 0.5, -0.5, -0.5));
    else P->drawEllipse(R.adjusted(0, 0, -1, -1));
}

void TCanvas::RoundRect(int AX1, int AY1, int AX2, int AY2, int AX3, int AY3) {
    QPainter* P = BeginDraw();
    if (P == nullptr) return;
    const QRect R = NormalizedRect(AX1, AY1, AX2, AY2);
    if (R.isEmpty()) return;
    QBrush Fill;
    P->setBrush(MakeBrush(*Brush(), Fill) ? Fill : QBrush(Qt::NoBrush));
    P->setPen(MakePen(*Pen()));
    if (ExactOutlines(*P))
        P->drawRoundedRect(QRectF(R).adjusted(0.5, 0.5, -0.5, -0.5), AX3 / 2.0, AY3 / 2.0, Qt::AbsoluteSize);
    else
        P->drawRoundedRect(R.adjusted(0, 0, -1, -1), AX3 / 2.0, AY3 / 2.0, Qt::AbsoluteSize);
}

void TCanvas::Polygon(const TPoint* APoints, int ACount) {
    QPainter* P = BeginDraw();
    if (P == nullptr || APoints == nullptr || ACount <= 0) return;
    QBrush Fill;
    P->setBrush(MakeBrush(*Brush(), Fill) ? Fill : QBrush(Qt::NoBrush));
    P->setPen(MakePen(*Pen()));
    if (ExactOutlines(*P)) {
        QPolygonF Poly;
        for (int I = 0; I < ACount; ++I) Poly << QPointF(APoints[I].X + 0.5, APoints[I].Y + 0.5);
        P->drawPolygon(Poly);
        return;
    }
    QPolygon Poly;
    for (int I = 0; I < ACount; ++I) Poly << QPoint(APoints[I].X, APoints[I].Y);
    P->drawPolygon(Poly);
}

// Built from LineTo, so the last point is not drawn, a single point draws nothing, and a dash
// pattern starts again at each segment. The pen position is put back afterwards.
void TCanvas::Polyline(const TPoint* APoints, int ACount) {
    if (APoints == nullptr || ACount <= 0) return;
    const TPoint Saved = FPenPos;
    MoveTo(APoints[0].X, APoints[0].Y);
    for (int I = 1; I < ACount; ++I) LineTo(APoints[I].X, APoints[I].Y);
    FPenPos = Saved;
}

bool TCanvas::FillStraight(const TRect& ARect) {
    // While the clip is due, the painter clips to nothing but the device's clip, which
    // the pixels hold, and this canvas has not handed the painter out: the painter's
    // fill of an opaque colour with a copying pen sets exactly these pixels.
    if (!FState.Pixels || !FState.ClipDue || !FState.Bound) return false;
    const TBrush* B = Brush();
    if (B->Style() != bsSolid || (B->Bitmap() != nullptr && !B->Bitmap()->Empty())) return false;
    if (FPen && FPen->Mode() != pmCopy) return false;
    FState.Used = true;
    const QRect R = NormalizedRect(ARect.Left, ARect.Top, ARect.Right, ARect.Bottom) & FromQtRect(FState.DueClip);
    if (!R.isEmpty())
        FState.Pixels->Fill(R.translated(FState.PixelsDX, FState.PixelsDY),
                            dzqt::OpaquePixel(dzqt::ToQColor(B->Color()).rgba()));
    return true;
}

void TCanvas::FillRect(const TRect& ARect) {
    if (FillStraight(ARect)) return;
    // The fill of the part inside a clip still due is the fill clipped by the painter:
    // setting a clip costs the painter more than most fills.
    QPainter* P = BeginDraw(false);
    if (P == nullptr) return;
    QRect R = NormalizedRect(ARect.Left, ARect.Top, ARect.Right, ARect.Bottom);
    if (FState.ClipDue) R &= FromQtRect(FState.DueClip);
    if (!R.isEmpty()) FillWithBrush(*P, R, *Brush());
}

// Draws a border one pixel wide in the brush colour, whatever the brush style.
void TCanvas::FrameRect(const TRect& ARect) {
    QPainter* P = BeginDraw();
    if (P == nullptr) return;
    const QRect R = NormalizedRect(ARect.Left, ARect.Top, ARect.Right, ARect.Bottom);
    if (R.isEmpty()) return;
    const QColor C = dzqt::ToQColor(Brush()->Color());
    P->fillRect(QRect(R.left(), R.top(), R.width(), 1), C);
    if (R.height() > 1) P->fillRect(QRect(R.left(), R.bottom(), R.width(), 1), C);
    // The sides leave out the top and bottom rows, so no pixel is painted twice; under pmXor a
    // second pass would undo the first. A 4 x 3 frame is two rows of 4 and one pixel on either
    // side.
    if (R.height() > 2) {
        P->fillRect(QRect(R.left(), R.top() + 1, 1, R.height() - 2), C);
        if (R.width() > 1) P->fillRect(QRect(R.right(), R.top() + 1, 1, R.height() - 2), C);
    }
}

void TCanvas::TextOut(int AX, int AY, const std::string& AText) {
    const int W = TextWidth(AText);
    // Moves the pen to the end of the text even when there is no painter, as measuring needs only
    // the font.
    FPenPos = TPoint(AX + W, AY);
    QPainter* P = BeginDraw();
    if (P == nullptr) return;
    const QFont QtFont = dzqt::ToQFont(*Font());
    const QFontMetrics Metrics(QtFont);
    if (Brush()->Style() != bsClear)
        P->fillRect(QRect(AX, AY, W, Metrics.height()), dzqt::ToQColor(Brush()->Color()));
    P->setFont(QtFont);
    P->setPen(dzqt::ToQColor(Font()->Color()));
    // AY is the top of the text and Qt wants the baseline, so the ascent is added: top 20 with
    // ascent 12 draws at 32.
    P->drawText(QPoint(AX, AY + Metrics.ascent()), QString::fromStdString(AText));
}

void TCanvas::TextRect(const TRect& ARect, int AX, int AY, const std::string& AText) {
    QPainter* P = BeginDraw();
    if (P == nullptr) return;
    const QRect R = NormalizedRect(ARect.Left, ARect.Top, ARect.Right, ARect.Bottom);
    const QFont QtFont = dzqt::ToQFont(*Font());
    const QFontMetrics Metrics(QtFont);
    // Keeps the narrower clip, font and pen to this call. BeginDraw has set a due clip before this
    // point; set after the save, it would be lost at the restore while no longer marked as due.
    P->save();
    P->setClipRect(R, Qt::IntersectClip);
    // The background fills the whole rectangle, not just the width of the text as in TextOut, and
    // the pen position stays where it was.
    if (Brush()->Style() != bsClear) P->fillRect(R, dzqt::ToQColor(Brush()->Color()));
    P->setFont(QtFont);
    P->setPen(dzqt::ToQColor(Font()->Color()));
    P->drawText(QPoint(AX, AY + Metrics.ascent()), QString::fromStdString(AText));
    P->restore();
}

int TCanvas::TextWidth(const std::string& AText) const {
    return QFontMetrics(dzqt::ToQFont(*Font())).horizontalAdvance(QString::fromStdString(AText));
}

int TCanvas::TextHeight(const std::string&) const { return QFontMetrics(dzqt::ToQFont(*Font())).height(); }

void TCanvas::Draw(int AX, int AY, const TBitmap* ABitmap) {
    if (ABitmap == nullptr || ABitmap->Empty()) return;
    // Must come before BeginDraw: reading the image ends the bitmap's own painter, which would
    // destroy the one just obtained when a bitmap is drawn on itself.
    QImage Image = dzqt::DrawableImage(*ABitmap);
    // A bitmap drawn on its own canvas is read from a copy.
    if (ABitmap == FState.Bitmap) Image = Image.copy();
    QPainter* P = BeginDraw();
    if (P == nullptr) return;
    P->drawImage(QPoint(AX, AY), Image);
}

void TCanvas::DrawAt(const TPoint* APoints, int ACount, const TBitmap* ABitmap) {
    if (ABitmap == nullptr || ABitmap->Empty() || APoints == nullptr) return;
    // A bitmap drawn on its own canvas is read afresh for each point, as Draw reads it.
    if (ABitmap == FState.Bitmap) {
        for (int I = 0; I < ACount; ++I) Draw(APoints[I].X, APoints[I].Y, ABitmap);
        return;
    }
    const QImage Image = dzqt::DrawableImage(*ABitmap);
    QPainter* P = ACount > 0 ? BeginDraw() : nullptr;
    if (P == nullptr) return;
    for (int I = 0; I < ACount; ++I) P->drawImage(QPoint(APoints[I].X, APoints[I].Y), Image);
}

void TCanvas::StretchDraw(const TRect& ARect, const TBitmap* ABitmap) {
    if (ABitmap == nullptr || ABitmap->Empty()) return;
    QImage Image = dzqt::DrawableImage(*ABitmap);
    if (ABitmap == FState.Bitmap) Image = Image.copy();
    QPainter* P = BeginDraw();
    if (P == nullptr) return;
    // Stretched pixels keep hard edges instead of being blended with their neighbours.
    P->setRenderHint(QPainter::SmoothPixmapTransform, false);
    // A rectangle whose corners are swapped mirrors the picture, so only clamp, never sort.
    const int L = dzqt::ClampCoordinate(ARect.Left), T = dzqt::ClampCoordinate(ARect.Top);
    const int R = dzqt::ClampCoordinate(ARect.Right), B = dzqt::ClampCoordinate(ARect.Bottom);
    P->drawImage(QRect(L, T, R - L, B - T), Image);
}

TColor TCanvas::Pixels(int AX, int AY) const {
    constexpr TColor Invalid = TColor(0xFFFFFFFFu);
    const QImage* Image = nullptr;
    QPoint At(AX, AY);
    if (FState.Bound) {
        GiveDueWorld();
        QPaintDevice* Device = FState.Bound->device();
        if (Device == nullptr || Device->devType() != QInternal::Image) return Invalid;
        Image = static_cast<QImage*>(Device);
        At = FState.Bound->deviceTransform().map(At);
    } else if (FState.Bitmap) {
        FState.Bitmap->EndPainting();
        Image = FState.Bitmap->FImage.get();
    }
    if (Image == nullptr || !Image->valid(At)) return Invalid;
    const QRgb C = Image->pixel(At);
    return RGB(qRed(C), qGreen(C), qBlue(C));
}

void TCanvas::SetPixels(int AX, int AY, TColor AColor) {
    QPainter* P = BeginDraw();
    if (P == nullptr) return;
    // Overrides the mode that BeginDraw took from the pen, so the pixel gets exactly AColor even
    // under pmXor or pmNot.
    P->setCompositionMode(QPainter::CompositionMode_SourceOver);
    P->fillRect(QRect(AX, AY, 1, 1), dzqt::ToQColor(AColor));
}

// ---------------------------------------------------------------- bitmap

TBitmap::TBitmap() : FImage(std::make_unique<QImage>()), FCanvas(std::make_unique<TCanvas>()) {
    FCanvas->FState.Bitmap = this;
}

TBitmap::TBitmap(int AWidth, int AHeight) : TBitmap() { SetSize(AWidth, AHeight); }

// The painter has to end while the image it draws on still exists.
TBitmap::~TBitmap() { EndPainting(); }

int TBitmap::Width() const { return FWidth; }
int TBitmap::Height() const { return FHeight; }
void TBitmap::SetWidth(int AValue) { SetSize(AValue, FHeight); }
void TBitmap::SetHeight(int AValue) { SetSize(FWidth, AValue); }

// Negative sides count as 0. A size with one zero side is remembered without an image:
// SetWidth(10) on a new bitmap gives 10 x 0, and SetHeight(5) then allocates 10 x 5.
void TBitmap::SetSize(int AWidth, int AHeight) {
    AWidth = std::max(0, AWidth);
    AHeight = std::max(0, AHeight);
    if (AWidth == FWidth && AHeight == FHeight) return;
    Reallocate(AWidth, AHeight, FPixelFormat);
}

bool TBitmap::Empty() const { return FWidth == 0 || FHeight == 0; }

void TBitmap::Reallocate(int AWidth, int AHeight, TPixelFormat AFormat) {
    // Multiplied in 64 bits, so that two large sides cannot wrap round to a small product. Thrown
    // before anything has changed.
    if (std::int64_t(AWidth) * AHeight > MaxBitmapPixels)
        throw EOutOfResources("Out of system resources: a bitmap of " + std::to_string(AWidth) + " x " +
                              std::to_string(AHeight) + " pixels is too large");
    // The open painter draws on the image that is about to be replaced.
    EndPainting();
    QImage New;
    if (AWidth > 0 && AHeight > 0) {
        New = QImage(AWidth, AHeight, FormatFor(AFormat));
        if (New.isNull())
            throw EOutOfResources("Out of system resources: cannot allocate a bitmap of " + std::to_string(AWidth) +
                                  " x " + std::to_string(AHeight) + " pixels");
        // New pixels are white, as a fresh bitmap is; the overlap keeps the old picture.
        New.fill(QColor(255, 255, 255, 255));
        if (!FImage->isNull()) {
            // With both images in the same format, rows can be copied as plain bytes.
            const QImage Old = FImage->convertToFormat(New.format());
            const int Rows = std::min(Old.height(), AHeight);
            const std::size_t Bytes = std::size_t(std::min(Old.width(), AWidth)) * (New.depth() / 8);
            // Copied row by row because lines are padded and their lengths differ between the
            // images. Narrowing from 10 to 4 pixels at 24 bits copies 12 bytes a row.
            for (int Y = 0; Y < Rows; ++Y) std::memcpy(New.scanLine(Y), Old.constScanLine(Y), Bytes);
        }
    }
    *FImage = std::move(New);
    // Set after the last step that can throw, so a failed allocation leaves the old size and the
    // old picture together.
    FWidth = AWidth;
    FHeight = AHeight;
}

void TBitmap::SetPixelFormat(TPixelFormat AValue) {
    // Only the formats the layer stores; the narrower ones are kept in 24 bits.
    if (AValue != pfDevice && AValue != pf32bit) AValue = pf24bit;
    // Compared after the narrowing above, so asking a pf24bit bitmap for a narrower format does
    // nothing.
    if (AValue == FPixelFormat) return;
    EndPainting();
    if (!FImage->isNull()) {
        QImage Converted = FImage->convertToFormat(FormatFor(AValue));
        // Pixels coming from pf32bit may be partly transparent, and a pfDevice image is drawn as
        // it is, without the opaque copy that DrawableImage makes for pf32bit.
        if (AValue == pfDevice) MakeOpaque(Converted);
        *FImage = std::move(Converted);
    }
    FPixelFormat = AValue;
}

TCanvas* TBitmap::Canvas() const { return FCanvas.get(); }

// Closes the painter that Target opened, if there is one, so that the pixels can be read, changed
// or replaced. A painter pointer taken earlier from this bitmap's canvas is dead afterwards. It is
// const because reading needs it too.
void TBitmap::EndPainting() const {
    TCanvas::TState& State = FCanvas->FState;
    if (State.Own) {
        if (State.Own->isActive()) State.Own->end();
        State.Own.reset();
    }
}

void TBitmap::LoadFromFile(const std::string& AFileName) {
    const std::string Where = "\"" + AFileName + "\"";
    // Only regular files: opening a pipe or a device could block or never end.
    struct stat Before {};
    // When stat itself fails, the open below fails or succeeds on its own and supplies the reason.
    if (stat(AFileName.c_str(), &Before) == 0 && !S_ISREG(Before.st_mode))
        throw EFOpenError("Cannot open file " + Where + ". It is not a regular file");
    const int File = open(AFileName.c_str(), O_RDONLY | O_CLOEXEC);
    if (File < 0) {
        // Saved at once, since building the message may overwrite errno.
        const int Err = errno;
        throw EFOpenError("Cannot open file " + Where + ". " + ErrnoText(Err));
    }
    try {
        LoadFromDescriptor(File, AFileName);
    } catch (...) {
        // LoadFromDescriptor leaves the descriptor open, so it is closed here on failure and below
        // on success.
        close(File);
        throw;
    }
    close(File);
}

void TBitmap::LoadFromDescriptor(int ADescriptor, const std::string& AFileName) {
    const std::string Where = "\"" + AFileName + "\"";
    struct stat Info {};
    // Checks the file that is actually open; the name may have come to mean another one since it
    // was looked up.
    if (fstat(ADescriptor, &Info) != 0 || !S_ISREG(Info.st_mode))
        throw EFOpenError("Cannot open file " + Where + ". It is not a regular file");
    // Read into a local image, so a failed load leaves the bitmap unchanged.
    QImage Image;
    std::string Reason;
    switch (dzqt::ReadBmpFile(ADescriptor, Image, Reason)) {
    case dzqt::TBmpReadError::None: break;
    case dzqt::TBmpReadError::Read: throw EReadError("Cannot read file " + Where + ": " + Reason);
    case dzqt::TBmpReadError::Invalid: throw EInvalidGraphic("Cannot load bitmap " + Where + ": " + Reason);
    }
    EndPainting();
    // The loaded image decides the format, and the one set before is dropped.
    FPixelFormat = Image.format() == QImage::Format_ARGB32 ? pf32bit : pf24bit;
    FWidth = Image.width();
    FHeight = Image.height();
    *FImage = std::move(Image);
}

void TBitmap::SaveToFile(const std::string& AFileName) const {
    const std::string Where = "\"" + AFileName + "\"";
    if (Empty()) throw EWriteError("Cannot write bitmap " + Where + ": the bitmap is empty");
    EndPainting();
    std::string Reason;
    // The flag is true for pfDevice as well as pf32bit, the two formats stored in 32 bits.
    if (dzqt::WriteBmpFile(AFileName, *FImage, FPixelFormat != pf24bit, Reason) != dzqt::TBmpWriteError::None)
        throw EWriteError("Cannot write bitmap " + Where + ": " + Reason);
}

// Makes a deep copy of the pixels, so drawing on one bitmap does not show in the other. Both
// painters are ended first: this one's image is replaced and the source's is read. The pen, brush
// and font of the canvas are not copied.
void TBitmap::Assign(const TBitmap& ASource) {
    if (&ASource == this) return;
    EndPainting();
    ASource.EndPainting();
    *FImage = ASource.FImage->copy();
    FPixelFormat = ASource.FPixelFormat;
    FWidth = ASource.FWidth;
    FHeight = ASource.FHeight;
}

// Gives direct access to one row, of 3 bytes a pixel for pf24bit and 4 otherwise. The pointer
// holds until the image is replaced, as by a new size, format or load.
void* TBitmap::ScanLine(int AY) {
    if (AY < 0 || AY >= FHeight) throw EInvalidOperation("Scan line index out of range");
    EndPainting();
    return FImage->scanLine(AY);
}

const void* TBitmap::ScanLine(int AY) const {
    if (AY < 0 || AY >= FHeight) throw EInvalidOperation("Scan line index out of range");
    EndPainting();
    return FImage->constScanLine(AY);
}

const QImage& TBitmap::Image() const {
    EndPainting();
    return *FImage;
}

// The caller may change pixels, but an image of another size put here would no longer match FWidth
// and FHeight.
QImage& TBitmap::Image() {
    EndPainting();
    return *FImage;
}

}  // namespace vcl

namespace dzqt {

QColor ToQColor(vcl::TColor AColor) {
    const vcl::TColor C = vcl::ColorToRGB(AColor);
    // Red is in the lowest byte: 0x00FF8000 gives red 0, green 128 and blue 255.
    return QColor(C & 0xFF, (C >> 8) & 0xFF, (C >> 16) & 0xFF);
}

QFont ToQFont(const vcl::TFont& AFont) {
    QFont Font(QString::fromStdString(AFont.Name()));
    // The sign is dropped, so heights -13 and 13 both give 13 pixels. Height 0 falls back to 11,
    // since Qt needs a pixel size above zero.
    const int Height = std::abs(AFont.Height());
    Font.setPixelSize(Height > 0 ? Height : 11);
    Font.setBold((AFont.Style() & vcl::fsBold) != 0);
    Font.setItalic((AFont.Style() & vcl::fsItalic) != 0);
    Font.setUnderline((AFont.Style() & vcl::fsUnderline) != 0);
    Font.setStrikeOut((AFont.Style() & vcl::fsStrikeOut) != 0);
    return Font;
}

// Returns the picture as it is to be drawn, without transparency. A pf32bit image is copied first,
// so the alpha stored in the bitmap survives; the other formats share their pixels at little cost.
QImage DrawableImage(const vcl::TBitmap& ABitmap) {
    const QImage& Image = ABitmap.Image();
    if (ABitmap.PixelFormat() != vcl::pf32bit) return Image;
    QImage Opaque = Image.copy();
    vcl::MakeOpaque(Opaque);
    return Opaque;
}

}  // namespace dzqt
