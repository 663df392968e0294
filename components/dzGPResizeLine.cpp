#include "components/dzGPResizeLine.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <typeinfo>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "vcl/Graphics.h"
#include "winapi/WinApi.h"

using gdiplus::TGPBitmap;
using gdiplus::TGPRect;
using gdiplus::TGPRegion;

namespace {

// Adds in 64 bits and wraps to 32 bits, as 32-bit integer arithmetic does, without UB.
int WrapAdd(std::int64_t A, std::int64_t B) {
    return static_cast<int>(static_cast<std::int32_t>(static_cast<std::uint32_t>(A + B)));
}

// Locked pixels of a bitmap, unlocked again on every way out of the scope.
class TLockedPixels {
public:
    TLockedPixels(TGPBitmap& ABitmap, const TGPRect& ARect, gdiplus::UINT AMode)
        : FBitmap(ABitmap),
          FLocked(ABitmap.LockBits(ARect, AMode, gdiplus::PixelFormat32bppARGB, FData) == gdiplus::Ok) {}
    ~TLockedPixels() {
        if (FLocked) FBitmap.UnlockBits(FData);
    }
    TLockedPixels(const TLockedPixels&) = delete;
    TLockedPixels& operator=(const TLockedPixels&) = delete;
    bool Locked() const { return FLocked; }
    const gdiplus::TBitmapData& Data() const { return FData; }

private:
    TGPBitmap& FBitmap;
    gdiplus::TBitmapData FData;
    bool FLocked;
};

// The alpha byte is the fourth byte of each pixel in memory; read as a little-endian
// 32-bit word it is the top byte. Rows are scanned a block of pixels (one cache line)
// at a time; the pixels after the last whole block, one at a time.
constexpr std::uint32_t kAlphaMask32 = 0xFF000000u;
constexpr int kBlock = 16;

inline std::uint32_t LoadPixel(const unsigned char* APixel) {
    std::uint32_t V;
    std::memcpy(&V, APixel, sizeof V);
    return V;
}

#if defined(__SSE2__)
inline __m128i LoadQuad(const unsigned char* APixels) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(APixels));
}

// True when every pixel of the block has alpha 0.
inline bool BlockTransparent(const unsigned char* ABlock) {
    const __m128i Any = _mm_or_si128(_mm_or_si128(LoadQuad(ABlock), LoadQuad(ABlock + 16)),
                                     _mm_or_si128(LoadQuad(ABlock + 32), LoadQuad(ABlock + 48)));
    const __m128i Alpha = _mm_and_si128(Any, _mm_set1_epi32(int(kAlphaMask32)));
    return _mm_movemask_epi8(_mm_cmpeq_epi32(Alpha, _mm_setzero_si128())) == 0xFFFF;
}

// True when every pixel of the block has an alpha other than 0: the byte-wise
// minimum over the block keeps a zero alpha byte wherever one occurs.
inline bool BlockDrawn(const unsigned char* ABlock) {
    const __m128i Least = _mm_min_epu8(_mm_min_epu8(LoadQuad(ABlock), LoadQuad(ABlock + 16)),
                                       _mm_min_epu8(LoadQuad(ABlock + 32), LoadQuad(ABlock + 48)));
    const __m128i Alpha = _mm_and_si128(Least, _mm_set1_epi32(int(kAlphaMask32)));
    return _mm_movemask_epi8(_mm_cmpeq_epi32(Alpha, _mm_setzero_si128())) == 0;
}

// Bit i is set when pixel i of the block has alpha 0.
inline unsigned TransparentMask(const unsigned char* ABlock) {
    const __m128i Mask = _mm_set1_epi32(int(kAlphaMask32));
    const __m128i Zero = _mm_setzero_si128();
    unsigned Bits = 0;
    for (int I = 0; I < kBlock / 4; ++I) {
        const __m128i IsZero = _mm_cmpeq_epi32(_mm_and_si128(LoadQuad(ABlock + 16 * I), Mask), Zero);
        Bits |= unsigned(_mm_movemask_ps(_mm_castsi128_ps(IsZero))) << (4 * I);
    }
    return Bits;
}
#else
inline bool BlockTransparent(const unsigned char* ABlock) {
    std::uint32_t Any = 0;
    for (int I = 0; I < kBlock; ++I) Any |= LoadPixel(ABlock + 4 * I);
    return (Any & kAlphaMask32) == 0;
}

inline bool BlockDrawn(const unsigned char* ABlock) {
    bool All = true;
    for (int I = 0; I < kBlock; ++I) All &= (LoadPixel(ABlock + 4 * I) & kAlphaMask32) != 0;
    return All;
}

inline unsigned TransparentMask(const unsigned char* ABlock) {
    unsigned Bits = 0;
    for (int I = 0; I < kBlock; ++I) Bits |= unsigned((LoadPixel(ABlock + 4 * I) & kAlphaMask32) == 0) << I;
    return Bits;
}
#endif

constexpr unsigned kBlockBits = (1u << kBlock) - 1;

// The first column from AX on whose alpha is not 0 (AWidth when there is none).
int NextOpaque(const unsigned char* ARow, int AX, int AWidth) {
    for (; AX + kBlock <= AWidth; AX += kBlock) {
        const unsigned char* Block = ARow + std::size_t(AX) * 4;
        if (!BlockTransparent(Block)) return AX + std::countr_zero(~TransparentMask(Block) & kBlockBits);
    }
    while (AX < AWidth && (LoadPixel(ARow + std::size_t(AX) * 4) & kAlphaMask32) == 0) ++AX;
    return AX;
}

// The first column from AX on whose alpha is 0 (AWidth when there is none).
int NextTransparent(const unsigned char* ARow, int AX, int AWidth) {
    for (; AX + kBlock <= AWidth; AX += kBlock) {
        const unsigned char* Block = ARow + std::size_t(AX) * 4;
        if (!BlockDrawn(Block)) return AX + std::countr_zero(TransparentMask(Block));
    }
    while (AX < AWidth && (LoadPixel(ARow + std::size_t(AX) * 4) & kAlphaMask32) != 0) ++AX;
    return AX;
}

// Keeps the drawing flag false for the measuring pass and sets it true afterwards,
// also when the drawing raises.
class TMeasuringPass {
public:
    explicit TMeasuringPass(bool& AFlag) : FFlag(AFlag) { FFlag = false; }
    ~TMeasuringPass() { FFlag = true; }
    TMeasuringPass(const TMeasuringPass&) = delete;
    TMeasuringPass& operator=(const TMeasuringPass&) = delete;

private:
    bool& FFlag;
};

// The bounding box of drawn pixels, gathered window by window.
struct TOpaqueBox {
    bool Any = false;
    std::int64_t MinX = 0, MinY = 0, MaxX = 0, MaxY = 0;  // inclusive
    void Add(std::int64_t AX, std::int64_t AY) {
        if (!Any) {
            Any = true;
            MinX = MaxX = AX;
            MinY = MaxY = AY;
            return;
        }
        MinX = std::min(MinX, AX);
        MaxX = std::max(MaxX, AX);
        MinY = std::min(MinY, AY);
        MaxY = std::max(MaxY, AY);
    }
    void Add(const TOpaqueBox& ABox) {
        if (!ABox.Any) return;
        Add(ABox.MinX, ABox.MinY);
        Add(ABox.MaxX, ABox.MaxY);
    }
};

// Adds the pixels of ABitmap whose alpha is not 0 to ABox, the bitmap's top-left pixel
// standing at (AOriginX, AOriginY). False when the pixels cannot be read.
bool AddOpaquePixels(TGPBitmap& ABitmap, int AOriginX, int AOriginY, TOpaqueBox& ABox) {
    const int W = static_cast<int>(ABitmap.GetWidth());
    const int H = static_cast<int>(ABitmap.GetHeight());
    TLockedPixels Pixels(ABitmap, TGPRect(0, 0, W, H), gdiplus::ImageLockModeRead);
    if (!Pixels.Locked()) return false;
    const gdiplus::TBitmapData& Data = Pixels.Data();
    const auto* Row = static_cast<const unsigned char*>(Data.Scan0);
    for (int Y = 0; Y < H; ++Y, Row += static_cast<std::ptrdiff_t>(Data.Stride)) {
        const int First = NextOpaque(Row, 0, W);
        if (First == W) continue;
        int Last = W - 1;
        while (Last > First && (LoadPixel(Row + std::size_t(Last) * 4) & kAlphaMask32) == 0) --Last;
        ABox.Add(std::int64_t(AOriginX) + First, std::int64_t(AOriginY) + Y);
        ABox.Add(std::int64_t(AOriginX) + Last, std::int64_t(AOriginY) + Y);
    }
    return true;
}

// The measurement of a line's own stroke lets it draw into windows of at most about
// this many pixels along the stroke (and the pen's width plus a margin across it); a
// reference area this small or smaller is measured in one window.
constexpr int kStrip = 128;
constexpr std::int64_t kOneWindowArea = std::int64_t(2) * kStrip * kStrip;

}  // namespace

bool RegionFromAlpha(TGPBitmap* Bitmap, TGPRegion* Region) {
    if (Region == nullptr) return false;
    Region->MakeEmpty();
    if (Bitmap == nullptr) return false;

    const int W = static_cast<int>(Bitmap->GetWidth());
    const int H = static_cast<int>(Bitmap->GetHeight());
    TLockedPixels Pixels(*Bitmap, TGPRect(0, 0, W, H), gdiplus::ImageLockModeWrite);
    if (!Pixels.Locked()) return false;

    const gdiplus::TBitmapData& Data = Pixels.Data();
    const auto* Row = static_cast<const unsigned char*>(Data.Scan0);
    for (int Y = 0; Y < H; ++Y, Row += static_cast<std::ptrdiff_t>(Data.Stride)) {
        int X = NextOpaque(Row, 0, W);
        while (X < W) {
            const int End = NextTransparent(Row, X, W);
            // A run ends at its first transparent pixel, or at the row's end.
            Region->Union(TGPRect(X, Y, End - X, 1));
            X = NextOpaque(Row, End, W);
        }
    }
    return true;
}

bool RegionFromAlpha(TGPBitmap& Bitmap, TGPRegion& Region) {
    return RegionFromAlpha(&Bitmap, &Region);
}

// Watches the reference control through a component of its own, so that setting,
// changing or freeing the reference never adds or removes a free notification that
// the line and that control keep for other reasons (a container panel watches every
// object it enrols).
class TdzGPResizeLine::TReferenceWatch : public vcl::TComponent {
public:
    TReferenceWatch() : vcl::TComponent(nullptr) {}
    vcl::TControl* Control() const { return FControl; }
    void SetControl(vcl::TControl* AControl) {
        if (FControl != nullptr) FControl->RemoveFreeNotification(this);
        FControl = AControl;
        if (FControl != nullptr) FControl->FreeNotification(this);
    }

protected:
    void Notification(vcl::TComponent* AComponent, vcl::TOperation AOperation) override {
        vcl::TComponent::Notification(AComponent, AOperation);
        if (AOperation == vcl::opRemove && AComponent == FControl) FControl = nullptr;
    }

private:
    vcl::TControl* FControl = nullptr;
};

TdzGPResizeLine::TdzGPResizeLine(vcl::TComponent* AOwner)
    : TdzBaseDragResize(AOwner), FReferenceWatch(std::make_unique<TReferenceWatch>()) {}

TdzGPResizeLine::~TdzGPResizeLine() = default;

vcl::TControl* TdzGPResizeLine::ReferenceControl() const {
    vcl::TControl* Reference = FReferenceWatch->Control();
    return Reference != nullptr ? Reference : const_cast<TdzGPResizeLine*>(this);
}

void TdzGPResizeLine::SetReferenceControl(vcl::TControl* AControl) {
    if (AControl == this) AControl = nullptr;
    if (AControl == FReferenceWatch->Control()) return;
    FReferenceWatch->SetControl(AControl);
}

void TdzGPResizeLine::SetPenColor(vcl::TColor Value) {
    if (Value == FPenColor) return;
    FPenColor = Value;
    Invalidate();
}

void TdzGPResizeLine::SetPenWidth(int Value) {
    if (Value < 1 || Value == FPenWidth) return;
    FPenWidth = Value;
    Invalidate();
}

void TdzGPResizeLine::SetPenFollowsZoom(bool Value) {
    if (Value == FPenFollowsZoom) return;
    FPenFollowsZoom = Value;
    Invalidate();
}

int TdzGPResizeLine::DrawnPenWidth() const {
    if (!FPenFollowsZoom || ZoomValue() == 100 || ZoomValue() <= 0) return FPenWidth;
    return int(std::clamp<std::int64_t>((std::int64_t(FPenWidth) * ZoomValue() + 50) / 100, 1, 1 << 20));
}

void TdzGPResizeLine::StrokeLine(gdiplus::TGPGraphics& AGraphics, const vcl::TRect& AWindow, double AX1, double AY1,
                                 double AX2, double AY2) const {
    AGraphics.SetSmoothingMode(AntiAliasing() ? gdiplus::SmoothingModeAntiAlias : gdiplus::SmoothingModeNone);
    const gdiplus::TGPPen Pen(gdiplus::TGPColor::FromTColor(FPenColor), float(DrawnPenWidth()));
    // The ends are given on pixel edges; the imaging API puts pixel centres on integer
    // coordinates, half a pixel further on.
    const double DX = -double(AWindow.Left) - 0.5, DY = -double(AWindow.Top) - 0.5;
    AGraphics.DrawLine(&Pen, float(AX1 + DX), float(AY1 + DY), float(AX2 + DX), float(AY2 + DY));
    AGraphics.Flush();
}

std::unique_ptr<TGPBitmap> TdzGPResizeLine::RenderLine(const vcl::TRect& AWindow, double AX1, double AY1,
                                                       double AX2, double AY2) const {
    auto Image = std::make_unique<TGPBitmap>(AWindow.Right - AWindow.Left, AWindow.Bottom - AWindow.Top,
                                             gdiplus::PixelFormat32bppARGB);
    if (Image->GetLastStatus() != gdiplus::Ok) return nullptr;
    gdiplus::TGPGraphics Graphics(Image.get());
    StrokeLine(Graphics, AWindow, AX1, AY1, AX2, AY2);
    return Image;
}

TdzGPResizeLine::TStroke TdzGPResizeLine::StrokeOf(double SX, double SY, double EX, double EY) const {
    // The line runs from the drawing rectangle's start corner (SX, SY) to its opposite
    // corner (EX, EY): a band as wide as the pen along the line through the points half
    // a pen width inside those corners (less when the rectangle is thinner than the
    // pen), clipped to the rectangle. The band is drawn on past both points far enough
    // to reach the rectangle's edges, so the line stays within its rectangle and its
    // measured extent is the rectangle.
    TStroke S;
    S.Half = double(DrawnPenWidth()) / 2.0;
    S.X1 = SX + std::min(S.Half, std::abs(EX - SX) / 2.0) * (EX >= SX ? 1.0 : -1.0);
    S.Y1 = SY + std::min(S.Half, std::abs(EY - SY) / 2.0) * (EY >= SY ? 1.0 : -1.0);
    S.X2 = EX - (S.X1 - SX);
    S.Y2 = EY - (S.Y1 - SY);
    const double Length = std::hypot(S.X2 - S.X1, S.Y2 - S.Y1);
    // Half a pen width times the square root of 2 reaches the edges at any slope; one
    // more pixel covers the last pixel that aliased drawing leaves out. A rectangle
    // too small for a direction gets a square dot.
    const double Run = 2.0 * S.Half + 1.0;
    S.RunX = Length > 0 ? (S.X2 - S.X1) / Length * Run : Run;
    S.RunY = Length > 0 ? (S.Y2 - S.Y1) / Length * Run : 0.0;
    return S;
}

bool TdzGPResizeLine::PtNearStroke(int X, int Y) const {
    // The drawing rectangle as a paint at the line's own place computes it.
    const vcl::TRect CR = GetClientRect();
    const bool MirrorX = InverseDisp() && InverseHolz(), MirrorY = InverseDisp() && InverseVert();
    const TStroke S = StrokeOf(MirrorX ? CR.Right : CR.Left, MirrorY ? CR.Bottom : CR.Top, MirrorX ? CR.Left : CR.Right,
                               MirrorY ? CR.Top : CR.Bottom);
    // The distance from the pixel's centre to the centre line's segment.
    const double PX = X + 0.5, PY = Y + 0.5;
    const double DX = S.X2 - S.X1, DY = S.Y2 - S.Y1;
    const double Length2 = DX * DX + DY * DY;
    double T = Length2 > 0 ? ((PX - S.X1) * DX + (PY - S.Y1) * DY) / Length2 : 0.0;
    T = std::clamp(T, 0.0, 1.0);
    const double Distance = std::hypot(PX - (S.X1 + T * DX), PY - (S.Y1 + T * DY));
    return Distance <= S.Half + 3.0;
}

void TdzGPResizeLine::WndProc(vcl::TMessage& Message) {
    TdzBaseDragResize::WndProc(Message);
    if (Message.Msg != vcl::CM_HITTEST || !FHitTestByStroke || Message.Result == vcl::HTNOWHERE) return;
    const int X = std::int16_t(std::uint16_t(Message.LParam & 0xFFFF));
    const int Y = std::int16_t(std::uint16_t((Message.LParam >> 16) & 0xFFFF));
    if (!PtNearStroke(X, Y)) Message.Result = vcl::HTNOWHERE;
}

void TdzGPResizeLine::DrawRoutine(vcl::TCanvas* ACanvas, TGPBitmap* AGPBitmap, int AOffsetX, int AOffsetY) {
    // While measuring, the pixels go where they lie relative to the reference control.
    if (!FDrawing) {
        const vcl::TControl* Ref = ReferenceControl();
        AOffsetX = WrapAdd(AOffsetX, std::int64_t(Left()) - Ref->Left());
        AOffsetY = WrapAdd(AOffsetY, std::int64_t(Top()) - Ref->Top());
    }
    TdzBaseDragResize::DrawRoutine(ACanvas, AGPBitmap, AOffsetX, AOffsetY);
    if (ACanvas == nullptr && AGPBitmap == nullptr) return;

    const double SX = DrawLeft(), SY = DrawTop(), EX = DrawRight(), EY = DrawBottom();
    const TStroke S = StrokeOf(SX, SY, EX, EY);
    const double X1 = S.X1, Y1 = S.Y1, X2 = S.X2, Y2 = S.Y2, RunX = S.RunX, RunY = S.RunY;

    // Only the part of the drawing rectangle that the target can show is rasterised,
    // once, in the same way for both targets, so that the screen and a bitmap export
    // show the same pixels.
    vcl::TRect Target = ACanvas != nullptr
        ? ACanvas->ClipRect()
        : vcl::TRect(0, 0, int(AGPBitmap->GetWidth()), int(AGPBitmap->GetHeight()));
    const vcl::TRect Box(int(std::min(SX, EX)), int(std::min(SY, EY)), int(std::max(SX, EX)), int(std::max(SY, EY)));
    vcl::TRect Window;
    if (!winapi::IntersectRect(&Window, &Box, &Target)) return;

    // The measuring bitmap is fresh and transparent: when the line covers all of it,
    // the line is stroked into it directly, which gives the same pixels as the
    // rasterise-and-copy below, at half the cost.
    if (!FDrawing && AGPBitmap != nullptr && Window == Target) {
        gdiplus::TGPGraphics Graphics(AGPBitmap);
        StrokeLine(Graphics, Window, X1 - RunX, Y1 - RunY, X2 + RunX, Y2 + RunY);
        return;
    }

    const std::unique_ptr<TGPBitmap> Line = RenderLine(Window, X1 - RunX, Y1 - RunY, X2 + RunX, Y2 + RunY);
    if (!Line) return;

    if (AGPBitmap != nullptr) {
        gdiplus::TGPGraphics Graphics(AGPBitmap);
        Graphics.DrawImage(Line.get(), Window.Left, Window.Top);
        Graphics.Flush();
    }
    if (ACanvas != nullptr) {
        gdiplus::TGPGraphics Graphics(ACanvas->Handle());
        Graphics.DrawImage(Line.get(), Window.Left, Window.Top);
        Graphics.Flush();
    }
}

bool TdzGPResizeLine::MeasuresOwnStroke() const { return typeid(*this) == typeid(TdzGPResizeLine); }

TdzGPResizeLine::TMeasureKey TdzGPResizeLine::MeasureKey() const {
    const vcl::TControl* Ref = ReferenceControl();
    return {Left(),        Top(),         Width(),      Height(),      Ref,           Ref->Left(),
            Ref->Top(),    Ref->Width(),  Ref->Height(), DrawnPenWidth(), FPenColor,  AntiAliasing(),
            InverseDisp(), InverseHolz(), InverseVert(), ZoomValue()};
}

vcl::TRect TdzGPResizeLine::GetOpaqueRect() {
    const bool Keep = MeasuresOwnStroke();
    const TMeasureKey Key = MeasureKey();
    if (Keep && FMeasureKept && Key == FMeasuredKey) return FMeasuredRect;

    FMeasureKept = false;
    vcl::TRect Result;
    const bool Measured = Keep ? MeasureAlongStroke(Result) : MeasureWhole(Result);
    FMeasureFailed = !Measured;
    if (!Measured) {
        // Nothing to read the pixels from: the line stands for its bounds.
        const std::int64_t L = Left(), T = Top(), R = L + Width(), B = T + Height();
        Result = vcl::TRect(int(std::min(L, R)), int(std::min(T, B)), int(std::clamp<std::int64_t>(std::max(L, R), INT32_MIN, INT32_MAX)),
                            int(std::clamp<std::int64_t>(std::max(T, B), INT32_MIN, INT32_MAX)));
    }
    if (Keep) {
        FMeasureKept = true;
        FMeasuredKey = Key;
        FMeasuredRect = Result;
    }
    // Raised last, through a copy: the handler may free the line, and its event with it.
    if (!Measured && OnMeasureFail) {
        const vcl::TNotifyEvent Handler = OnMeasureFail;
        Handler(this);
    }
    return Result;
}

bool TdzGPResizeLine::MeasureWhole(vcl::TRect& AResult) {
    const vcl::TControl* Ref = ReferenceControl();
    const auto Bitmap = std::make_unique<TGPBitmap>(Ref->Width(), Ref->Height(), gdiplus::PixelFormat32bppARGB);
    {
        TMeasuringPass Pass(FDrawing);
        DrawRoutine(nullptr, Bitmap.get(), 0, 0);
    }
    const auto Region = std::make_unique<TGPRegion>();
    if (!RegionFromAlpha(Bitmap.get(), Region.get())) return false;
    const gdiplus::TGPGraphics Graphics(Canvas()->Handle());
    TGPRect Bounds;
    Region->GetBounds(&Bounds, &Graphics);
    const int L = Ref->Left(), T = Ref->Top();
    AResult = vcl::TRect(WrapAdd(L, Bounds.X), WrapAdd(T, Bounds.Y), WrapAdd(std::int64_t(L) + Bounds.X, Bounds.Width),
                         WrapAdd(std::int64_t(T) + Bounds.Y, Bounds.Height));
    return true;
}

bool TdzGPResizeLine::MeasureAlongStroke(vcl::TRect& AResult) {
    const vcl::TControl* Ref = ReferenceControl();
    const int RefWidth = Ref->Width(), RefHeight = Ref->Height();
    // A reference without pixels: there is nothing to draw into and read back.
    if (RefWidth <= 0 || RefHeight <= 0) return false;

    // The drawing rectangle as DrawRoutine computes it while measuring, in the
    // coordinates of the reference area.
    const vcl::TRect CR = GetClientRect();
    const bool MirrorX = InverseDisp() && InverseHolz(), MirrorY = InverseDisp() && InverseVert();
    const int OX = WrapAdd(0, std::int64_t(Left()) - Ref->Left()), OY = WrapAdd(0, std::int64_t(Top()) - Ref->Top());
    const int SX = WrapAdd(MirrorX ? CR.Right : CR.Left, OX), EX = WrapAdd(MirrorX ? CR.Left : CR.Right, OX);
    const int SY = WrapAdd(MirrorY ? CR.Bottom : CR.Top, OY), EY = WrapAdd(MirrorY ? CR.Top : CR.Bottom, OY);
    const int RefLeft = Ref->Left(), RefTop = Ref->Top();
    AResult = vcl::TRect(RefLeft, RefTop, RefLeft, RefTop);  // nothing drawn

    // The line draws only inside its drawing rectangle, and only where the reference
    // area is.
    const vcl::TRect Box(std::min(SX, EX), std::min(SY, EY), std::max(SX, EX), std::max(SY, EY));
    const vcl::TRect RefArea(0, 0, RefWidth, RefHeight);
    vcl::TRect Area;
    if (!winapi::IntersectRect(&Area, &Box, &RefArea)) return true;

    // The windows to draw into: the whole area when it is small, else strips across the
    // stroke's main direction, each as wide as the band within it. A pixel the band
    // touches lies within half a pen width (plus smoothing and a safety margin) of the
    // band's centre segment.
    std::vector<vcl::TRect> Windows;
    if (std::int64_t(Area.Right - Area.Left) * (Area.Bottom - Area.Top) <= kOneWindowArea) {
        Windows.push_back(Area);
    } else {
        const TStroke S = StrokeOf(SX, SY, EX, EY);
        const double P0X = S.X1 - S.RunX, P0Y = S.Y1 - S.RunY, P1X = S.X2 + S.RunX, P1Y = S.Y2 + S.RunY;
        const double Margin = S.Half + 3.0;
        const bool AlongX = std::abs(P1X - P0X) >= std::abs(P1Y - P0Y);
        // Main and cross coordinates of the segment and of the area.
        const double M0 = AlongX ? P0X : P0Y, D = AlongX ? P1X - P0X : P1Y - P0Y;
        const double C0 = AlongX ? P0Y : P0X, DC = AlongX ? P1Y - P0Y : P1X - P0X;
        const int MainFrom = AlongX ? Area.Left : Area.Top, MainTo = AlongX ? Area.Right : Area.Bottom;
        const int CrossFrom = AlongX ? Area.Top : Area.Left, CrossTo = AlongX ? Area.Bottom : Area.Right;
        for (int A0 = MainFrom; A0 < MainTo; A0 = A0 + std::min(kStrip, MainTo - A0)) {
            const int A1 = A0 + std::min(kStrip, MainTo - A0);
            // The part of the segment whose main coordinate comes within the margin of
            // the strip (D is never 0: the segment is drawn on past both its points).
            double T0 = (A0 - Margin - M0) / D, T1 = (A1 + Margin - M0) / D;
            if (T0 > T1) std::swap(T0, T1);
            T0 = std::max(T0, 0.0);
            T1 = std::min(T1, 1.0);
            if (T0 > T1) continue;
            const double CA = C0 + DC * T0, CB = C0 + DC * T1;
            const double Lo = std::floor(std::min(CA, CB) - Margin), Hi = std::ceil(std::max(CA, CB) + Margin);
            const int CrossLo = int(std::clamp<double>(Lo, CrossFrom, CrossTo));
            const int CrossHi = int(std::clamp<double>(Hi, CrossFrom, CrossTo));
            if (CrossLo >= CrossHi) continue;
            Windows.push_back(AlongX ? vcl::TRect(A0, CrossLo, A1, CrossHi) : vcl::TRect(CrossLo, A0, CrossHi, A1));
        }
    }

    // A straight band clipped to a rectangle draws, in each column across its main
    // direction, one run of pixels that only moves one way along the stroke; so its
    // extreme pixels lie in the first and the last window that it draws into, and the
    // windows between them cannot widen the extent: they are not drawn, and a line of
    // any length costs a few windows.
    TOpaqueBox Drawn;
    {
        TMeasuringPass Pass(FDrawing);
        auto DrawWindow = [this, &Drawn](const vcl::TRect& W, bool& ADrewAny) {
            TGPBitmap Piece(W.Right - W.Left, W.Bottom - W.Top, gdiplus::PixelFormat32bppARGB);
            if (Piece.GetLastStatus() != gdiplus::Ok) return false;
            DrawRoutine(nullptr, &Piece, -W.Left, -W.Top);
            TOpaqueBox Own;
            if (!AddOpaquePixels(Piece, W.Left, W.Top, Own)) return false;
            ADrewAny = Own.Any;
            Drawn.Add(Own);
            return true;
        };
        std::size_t First = 0;
        bool Any = false;
        for (; First < Windows.size() && !Any; ++First)
            if (!DrawWindow(Windows[First], Any)) return false;
        Any = false;
        for (std::size_t Last = Windows.size(); Last > First && !Any; --Last)
            if (!DrawWindow(Windows[Last - 1], Any)) return false;
    }
    if (Drawn.Any)
        AResult = vcl::TRect(WrapAdd(RefLeft, Drawn.MinX), WrapAdd(RefTop, Drawn.MinY), WrapAdd(RefLeft, Drawn.MaxX + 1),
                             WrapAdd(RefTop, Drawn.MaxY + 1));
    return true;
}

int TdzGPResizeLine::GetOpaqueValue(int Index) {
    const vcl::TRect R = GetOpaqueRect();
    switch (Index) {
        case 0: return R.Left;
        case 1: return R.Top;
        case 2: return R.Right;
        case 3: return R.Bottom;
        case 4: return WrapAdd(R.Right, -std::int64_t(R.Left));
        case 5: return WrapAdd(R.Bottom, -std::int64_t(R.Top));
        default: return 0;
    }
}
