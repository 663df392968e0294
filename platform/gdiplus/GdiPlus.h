// The 2-D imaging API: 32-bit ARGB bitmaps, pixel locking, regions, graphics
// objects, pens and brushes, encoders and saving. Failures are reported through
// statuses, never exceptions.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "vcl/Types.h"
#include "winapi/WinApi.h"

class QImage;
class QPainter;
class QRegion;

namespace gdiplus {

using winapi::BYTE;
using winapi::UINT;
using ARGB = std::uint32_t;
using PixelFormat = std::int32_t;

enum Status {
    Ok = 0,
    GenericError = 1,
    InvalidParameter = 2,
    OutOfMemory = 3,
    ObjectBusy = 4,
    InsufficientBuffer = 5,
    NotImplemented = 6,
    Win32Error = 7,
    WrongState = 8,
    Aborted = 9,
    FileNotFound = 10,
    ValueOverflow = 11,
    AccessDenied = 12,
    UnknownImageFormat = 13,
};
using TStatus = Status;

constexpr PixelFormat PixelFormat32bppARGB = 0x0026200A;
constexpr PixelFormat PixelFormat32bppRGB = 0x00022009;
constexpr PixelFormat PixelFormat24bppRGB = 0x00021808;

enum ImageLockMode : UINT { ImageLockModeRead = 1, ImageLockModeWrite = 2, ImageLockModeUserInputBuf = 4 };

enum SmoothingMode { SmoothingModeDefault = 0, SmoothingModeHighSpeed = 1, SmoothingModeHighQuality = 2, SmoothingModeNone = 3, SmoothingModeAntiAlias = 4 };

struct TGUID {
    std::uint32_t D1 = 0;
    std::uint16_t D2 = 0;
    std::uint16_t D3 = 0;
    std::uint8_t D4[8] = {};
    friend bool operator==(const TGUID& A, const TGUID& B);
};
using CLSID = TGUID;

struct TGPRect {
    int X = 0;
    int Y = 0;
    int Width = 0;
    int Height = 0;
    constexpr TGPRect() = default;
    constexpr TGPRect(int AX, int AY, int AWidth, int AHeight) : X(AX), Y(AY), Width(AWidth), Height(AHeight) {}
    friend constexpr bool operator==(const TGPRect&, const TGPRect&) = default;
};
using Rect = TGPRect;

struct TGPPoint {
    int X = 0;
    int Y = 0;
    constexpr TGPPoint() = default;
    constexpr TGPPoint(int AX, int AY) : X(AX), Y(AY) {}
    friend constexpr bool operator==(const TGPPoint&, const TGPPoint&) = default;
};

// An ARGB colour value: alpha in the high byte, then red, green, blue. A plain ARGB
// value converts to it, as in the API it stands in for.
class TGPColor {
public:
    constexpr TGPColor() = default;
    constexpr TGPColor(ARGB AValue) : FValue(AValue) {}
    constexpr TGPColor(BYTE AR, BYTE AG, BYTE AB) : FValue(MakeARGB(255, AR, AG, AB)) {}
    constexpr TGPColor(BYTE AA, BYTE AR, BYTE AG, BYTE AB) : FValue(MakeARGB(AA, AR, AG, AB)) {}
    constexpr ARGB GetValue() const { return FValue; }
    constexpr BYTE GetA() const { return BYTE(FValue >> 24); }
    constexpr BYTE GetR() const { return BYTE(FValue >> 16); }
    constexpr BYTE GetG() const { return BYTE(FValue >> 8); }
    constexpr BYTE GetB() const { return BYTE(FValue); }
    constexpr BYTE GetAlpha() const { return GetA(); }
    constexpr BYTE GetRed() const { return GetR(); }
    constexpr BYTE GetGreen() const { return GetG(); }
    constexpr BYTE GetBlue() const { return GetB(); }
    static constexpr ARGB MakeARGB(BYTE AA, BYTE AR, BYTE AG, BYTE AB) {
        return (ARGB(AA) << 24) | (ARGB(AR) << 16) | (ARGB(AG) << 8) | ARGB(AB);
    }
    // A class-library colour (0x00BBGGRR, system colours resolved) made opaque.
    static TGPColor FromTColor(vcl::TColor AColor, BYTE AAlpha = 255);
    friend constexpr bool operator==(const TGPColor&, const TGPColor&) = default;
private:
    ARGB FValue = 0xFF000000u;
};

constexpr TGPColor MakeColor(BYTE AR, BYTE AG, BYTE AB) { return TGPColor(AR, AG, AB); }
constexpr TGPColor MakeColor(BYTE AA, BYTE AR, BYTE AG, BYTE AB) { return TGPColor(AA, AR, AG, AB); }

// What LockBits reports: Scan0 points at row 0; rows lie Stride bytes apart.
struct TBitmapData {
    UINT Width = 0;
    UINT Height = 0;
    int Stride = 0;
    gdiplus::PixelFormat PixelFormat = 0;
    void* Scan0 = nullptr;
    std::uintptr_t Reserved = 0;
};
using BitmapData = TBitmapData;

struct EncoderParameters;

class TGPImage {
public:
    virtual ~TGPImage();
    TGPImage(const TGPImage&) = delete;
    TGPImage& operator=(const TGPImage&) = delete;
    // The status of the last operation, reset to Ok by reading it.
    Status GetLastStatus() const;
    UINT GetWidth() const;
    UINT GetHeight() const;
    PixelFormat GetPixelFormat() const;
    // A copy of the image; an object without an image (its status says why) when
    // this one has none.
    virtual TGPImage* Clone() const;
    // Saves with the encoder AClsidEncoder; parameters are not supported (pass nullptr).
    Status Save(const std::string& AFileName, const TGUID& AClsidEncoder, const EncoderParameters* AParams = nullptr);
    // The same into a file already open for writing (winapi::TUniqueFile::Descriptor()):
    // written from its first byte and cut to the picture's length; the descriptor stays open.
    Status Save(int ADescriptor, const TGUID& AClsidEncoder, const EncoderParameters* AParams = nullptr);

    // Layer internals: the image, or nullptr when there is none.
    QImage* NativeImage() const;

protected:
    TGPImage();
    Status SetStatus(Status AStatus) const;
    std::unique_ptr<QImage> FImage;
    mutable Status FLastStatus = Ok;
};

class TGPBitmap : public TGPImage {
public:
    // A fully transparent AWidth x AHeight bitmap; a size that is not positive or too
    // large gives an object without an image whose status reports InvalidParameter
    // (or OutOfMemory).
    TGPBitmap(int AWidth, int AHeight, PixelFormat AFormat = PixelFormat32bppARGB);
    ~TGPBitmap() override;
    TGPBitmap* Clone() const override;
    Status LockBits(const TGPRect& ARect, UINT AFlags, PixelFormat AFormat, TBitmapData& ALockedData);
    Status LockBits(const TGPRect* ARect, UINT AFlags, PixelFormat AFormat, TBitmapData* ALockedData);
    Status UnlockBits(TBitmapData& ALockedData);
    Status UnlockBits(TBitmapData* ALockedData);
    Status GetPixel(int AX, int AY, TGPColor* AColor) const;
    Status SetPixel(int AX, int AY, const TGPColor& AColor);

private:
    TGPBitmap();
    bool FLocked = false;
    // The locked area and mode; with ImageLockModeUserInputBuf the caller's buffer,
    // which UnlockBits copies back when the lock was for writing.
    TGPRect FLockRect;
    UINT FLockFlags = 0;
    TBitmapData FLockUser;
};

class TGPPen {
public:
    explicit TGPPen(const TGPColor& AColor, float AWidth = 1.0f) : FColor(AColor), FWidth(AWidth) {}
    TGPColor GetColor() const { return FColor; }
    float GetWidth() const { return FWidth; }
    void SetColor(const TGPColor& AColor) { FColor = AColor; }
    void SetWidth(float AWidth) { FWidth = AWidth; }
private:
    TGPColor FColor;
    float FWidth;
};

class TGPBrush {
public:
    virtual ~TGPBrush() = default;
    virtual TGPColor GetColor() const = 0;
};

class TGPSolidBrush : public TGPBrush {
public:
    explicit TGPSolidBrush(const TGPColor& AColor) : FColor(AColor) {}
    TGPColor GetColor() const override { return FColor; }
    void SetColor(const TGPColor& AColor) { FColor = AColor; }
private:
    TGPColor FColor;
};

class TGPGraphics;

// A union of integer rectangles with integer bounds. Unions of rectangles given row
// by row, left to right, cost amortised constant time each.
class TGPRegion {
public:
    // The infinite region, as the API it stands in for starts with.
    TGPRegion();
    ~TGPRegion();
    TGPRegion(const TGPRegion&) = delete;
    TGPRegion& operator=(const TGPRegion&) = delete;
    Status MakeEmpty();
    Status MakeInfinite();
    Status Union(const TGPRect& ARect);
    // The smallest rectangle holding the region; (0, 0, 0, 0) for an empty region.
    Status GetBounds(TGPRect* ARect, const TGPGraphics* AGraphics) const;
    bool IsEmpty(const TGPGraphics* AGraphics) const;
    bool IsInfinite(const TGPGraphics* AGraphics) const;
    bool IsVisible(int AX, int AY, const TGPGraphics* AGraphics = nullptr) const;
    Status GetLastStatus() const;
    // Layer internals.
    const QRegion& NativeRegion() const;
private:
    std::unique_ptr<QRegion> FRegion;
    bool FInfinite = true;
    mutable Status FLastStatus = Ok;
};

// Draws on a bitmap, or serves a canvas's device context (for reading region bounds).
class TGPGraphics {
public:
    explicit TGPGraphics(TGPImage* AImage);
    explicit TGPGraphics(winapi::HDC ADC);
    ~TGPGraphics();
    TGPGraphics(const TGPGraphics&) = delete;
    TGPGraphics& operator=(const TGPGraphics&) = delete;
    Status GetLastStatus() const;
    Status SetSmoothingMode(SmoothingMode AMode);
    SmoothingMode GetSmoothingMode() const { return FSmoothingMode; }
    Status Clear(const TGPColor& AColor);
    Status DrawLine(const TGPPen* APen, int AX1, int AY1, int AX2, int AY2);
    Status DrawLine(const TGPPen* APen, float AX1, float AY1, float AX2, float AY2);
    Status DrawLine(const TGPPen* APen, const TGPPoint& APt1, const TGPPoint& APt2) {
        return DrawLine(APen, APt1.X, APt1.Y, APt2.X, APt2.Y);
    }
    Status DrawRectangle(const TGPPen* APen, int AX, int AY, int AWidth, int AHeight);
    Status FillRectangle(const TGPBrush* ABrush, int AX, int AY, int AWidth, int AHeight);
    Status DrawEllipse(const TGPPen* APen, int AX, int AY, int AWidth, int AHeight);
    Status FillEllipse(const TGPBrush* ABrush, int AX, int AY, int AWidth, int AHeight);
    Status DrawRectangle(const TGPPen* APen, const TGPRect& ARect) {
        return DrawRectangle(APen, ARect.X, ARect.Y, ARect.Width, ARect.Height);
    }
    Status FillRectangle(const TGPBrush* ABrush, const TGPRect& ARect) {
        return FillRectangle(ABrush, ARect.X, ARect.Y, ARect.Width, ARect.Height);
    }
    Status DrawEllipse(const TGPPen* APen, const TGPRect& ARect) {
        return DrawEllipse(APen, ARect.X, ARect.Y, ARect.Width, ARect.Height);
    }
    Status FillEllipse(const TGPBrush* ABrush, const TGPRect& ARect) {
        return FillEllipse(ABrush, ARect.X, ARect.Y, ARect.Width, ARect.Height);
    }
    Status DrawImage(TGPImage* AImage, int AX, int AY);
    Status Flush();
private:
    // The painter of the bitmap, or of the canvas behind the device context; nullptr
    // when there is nothing to draw on. Calls bracket their drawing with save/restore.
    QPainter* Painter();
    // Starts one drawing call: the painter with the smoothing mode applied, or nullptr.
    QPainter* BeginDraw();
    TGPImage* FImage = nullptr;
    winapi::HDC FDC = nullptr;
    std::unique_ptr<QPainter> FPainter;
    SmoothingMode FSmoothingMode = SmoothingModeDefault;
    mutable Status FLastStatus = Ok;
};

// The installed image encoders.
struct ImageCodecInfo {
    CLSID Clsid;
    TGUID FormatID;
    const wchar_t* CodecName = nullptr;
    const wchar_t* DllName = nullptr;
    const wchar_t* FormatDescription = nullptr;
    const wchar_t* FilenameExtension = nullptr;
    const wchar_t* MimeType = nullptr;
    UINT Flags = 0;
    UINT Version = 1;
};

// The number of encoders and the size in bytes of the array GetImageEncoders fills.
Status GetImageEncodersSize(UINT* ANumEncoders, UINT* ASize);
Status GetImageEncoders(UINT ANumEncoders, UINT ASize, ImageCodecInfo* AEncoders);

}  // namespace gdiplus
