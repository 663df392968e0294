/*
 * Implements a GDI+ style drawing interface on Qt: bitmaps are held as QImage, regions as QRegion,
 * and drawing goes through a QPainter. A graphics object paints either on an image, with a painter
 * it opens at the first drawing call and keeps, or on a device context, whose painter it borrows.
 * Each drawing method takes the painter from BeginDraw, which saves its state and sets blending,
 * smoothing and the pixel offset, and a scope object restores that state at the end. Failures come
 * back as a Status and are also remembered in the object until GetLastStatus reads and clears
 * them. Saving looks the encoder up by its class id in a fixed list, the same list that callers
 * can enumerate.
 */
#include "gdiplus/GdiPlus.h"

#include <climits>
#include <cstring>
#include <vector>

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPainterPathStroker>
#include <QRegion>

#include "qt/BmpCodec.h"
#include "qt/DeviceContexts.h"

namespace gdiplus {

namespace {

// Largest bitmap the layer allocates, in bytes.
constexpr std::int64_t MaxBitmapBytes = std::int64_t(1) << 30;

// The extent GDI+ reports for an infinite region.
constexpr TGPRect InfiniteBounds(-4194304, -4194304, 8388608, 8388608);

// The first three parts are stored as numbers and the last eight as bytes in the order given, so
// the arguments read in the same order as a GUID's usual text form.
constexpr TGUID MakeGuid(std::uint32_t AD1, std::uint16_t AD2, std::uint16_t AD3, std::uint8_t A0, std::uint8_t A1,
                         std::uint8_t A2, std::uint8_t A3, std::uint8_t A4, std::uint8_t A5, std::uint8_t A6,
                         std::uint8_t A7) {
    TGUID G;
    G.D1 = AD1;
    G.D2 = AD2;
    G.D3 = AD3;
    G.D4[0] = A0; G.D4[1] = A1; G.D4[2] = A2; G.D4[3] = A3;
    G.D4[4] = A4; G.D4[5] = A5; G.D4[6] = A6; G.D4[7] = A7;
    return G;
}

// Selects the writing path in SaveImage: Bmp goes to the BMP writer directly, the other two are
// encoded by Qt first.
enum class TEncoderKind { Bmp, Jpeg, Png };

// Kind stays inside this layer; Info is what GetImageEncoders copies out to the caller.
struct TEncoder {
    TEncoderKind Kind;
    ImageCodecInfo Info;
};

// The list is built at the first call and is not changed afterwards, so references and pointers
// into it stay valid. Its order is the order in which GetImageEncoders hands the entries out.
const std::vector<TEncoder>& Encoders() {
    static const std::vector<TEncoder> List = [] {
        auto Codec = [](std::uint32_t AClsid1, std::uint32_t AFormat1, const wchar_t* AName, const wchar_t* ADesc,
                        const wchar_t* AExt, const wchar_t* AMime) {
            ImageCodecInfo I;
            // Only the first number differs from codec to codec. SaveImage compares the whole id,
            // so a caller has to pass it exactly as listed here.
            I.Clsid = MakeGuid(AClsid1, 0x1A04, 0x11D3, 0x9A, 0x73, 0x00, 0x00, 0xF8, 0x1E, 0xF3, 0x2E);
            I.FormatID = MakeGuid(AFormat1, 0x0728, 0x11D3, 0x9D, 0x7B, 0x00, 0x00, 0xF8, 0x1E, 0xF3, 0x2E);
            I.CodecName = AName;
            I.DllName = nullptr;
            I.FormatDescription = ADesc;
            I.FilenameExtension = AExt;
            I.MimeType = AMime;
            I.Flags = 0x00010007;  // encoder, decoder, supports bitmaps, built in
            I.Version = 1;
            return I;
        };
        return std::vector<TEncoder>{
            {TEncoderKind::Bmp, Codec(0x557CF400, 0xB96B3CAB, L"Built-in BMP Codec", L"BMP",
                                      L"*.BMP;*.DIB;*.RLE", L"image/bmp")},
            {TEncoderKind::Jpeg, Codec(0x557CF401, 0xB96B3CAE, L"Built-in JPEG Codec", L"JPEG",
                                       L"*.JPG;*.JPEG;*.JPE;*.JFIF", L"image/jpeg")},
            {TEncoderKind::Png, Codec(0x557CF406, 0xB96B3CAF, L"Built-in PNG Codec", L"PNG", L"*.PNG",
                                      L"image/png")},
        };
    }();
    return List;
}

// Turns the file writer's result into a Status. The switch has no default label; a value outside
// the enumeration falls through to GenericError below it.
Status FromWriteError(dzqt::TBmpWriteError AError) {
    switch (AError) {
    case dzqt::TBmpWriteError::None: return Ok;
    case dzqt::TBmpWriteError::NotFound: return FileNotFound;
    case dzqt::TBmpWriteError::AccessDenied: return AccessDenied;
    case dzqt::TBmpWriteError::TooLarge: return ValueOverflow;
    case dzqt::TBmpWriteError::Other: return Win32Error;
    }
    return GenericError;
}

// fromRgba keeps the alpha byte, which the QColor constructor taking a QRgb would drop, making
// translucent pens and brushes opaque.
QColor ToQColor(const TGPColor& AColor) { return QColor::fromRgba(AColor.GetValue()); }

// Cap and join are set because Qt's defaults differ: its square cap would lengthen a line by half
// the pen width at each end, and its bevel join would cut off the corners of a rectangle.
QPen ToQPen(const TGPPen& APen) {
    QPen Pen(ToQColor(APen.GetColor()));
    Pen.setWidthF(APen.GetWidth());
    Pen.setCapStyle(Qt::FlatCap);
    Pen.setJoinStyle(Qt::MiterJoin);
    return Pen;
}

// Here pixel centres lie on integer coordinates; in Qt they lie half a pixel further
// on, so drawing is shifted by half a pixel. Aliased, Qt rounds an edge that falls
// exactly on a pixel centre up, where the rule here takes the pixel whose centre lies
// on the top or left edge: a shift a little short of one half (an exact fraction in
// Qt's 1/64-pixel outline precision) keeps whole-number edges off the tie.
double PixelCentreOffset(bool ASmooth) { return ASmooth ? 0.5 : 0.5 - 1.0 / 64; }

// Draws the outline of APath with the pen. Aliased, the stroke's outline is filled,
// so that exactly the pixels whose centres it covers are set, whatever the width; Qt's
// own aliased lines round their ends differently.
void StrokePath(QPainter& APainter, const TGPPen& APen, const QPainterPath& APath) {
    // Needed on both paths below: the smooth one strokes with this pen, the aliased one takes its
    // cap, join and colour.
    const QPen Pen = ToQPen(APen);
    if (APainter.testRenderHint(QPainter::Antialiasing)) {
        APainter.strokePath(APath, Pen);
        return;
    }
    // A width of zero or less is stroked as 1, so the line does not vanish. Example: a pen of
    // width 1 from (0,0) to (5,0) gives an outline from x 0 to 5 and y -0.5 to 0.5; shifted by
    // 0.484375 it covers the centres of pixels 0 to 4 in row 0, so the end point itself is not
    // painted.
    QPainterPathStroker Stroker(Pen);
    Stroker.setWidth(APen.GetWidth() > 0 ? APen.GetWidth() : 1.0);
    APainter.fillPath(Stroker.createStroke(APath), Pen.color());
}

// Restores the painter's state when a drawing call ends.
class TPainterScope {
public:
    // Expects a painter on which save() has just been called, as BeginDraw does; the destructor's
    // restore() is the other half of that pair.
    explicit TPainterScope(QPainter* APainter) : FPainter(APainter) {}
    ~TPainterScope() {
        // An image's painter lives on between calls, so without this the offset added by BeginDraw
        // would pile up and each drawing would land further right and down than the one before.
        if (FPainter) FPainter->restore();
    }
    // A copy would call restore() a second time for one save().
    TPainterScope(const TPainterScope&) = delete;
    TPainterScope& operator=(const TPainterScope&) = delete;
private:
    QPainter* FPainter;
};

}  // namespace

// The numbers are compared one by one and only the byte array with memcmp, so padding in the
// structure could not affect the result.
bool operator==(const TGUID& A, const TGUID& B) {
    return A.D1 == B.D1 && A.D2 == B.D2 && A.D3 == B.D3 && std::memcmp(A.D4, B.D4, sizeof A.D4) == 0;
}

// A TColor keeps red in the lowest byte and blue in the third, the reverse of ARGB. Example:
// 0x00FF8040 gives red 0x40, green 0x80, blue 0xFF. ColorToRGB comes first because a system colour
// is an index, not a colour value.
TGPColor TGPColor::FromTColor(vcl::TColor AColor, BYTE AAlpha) {
    const vcl::TColor C = vcl::ColorToRGB(AColor);
    return TGPColor(AAlpha, BYTE(C & 0xFF), BYTE((C >> 8) & 0xFF), BYTE((C >> 16) & 0xFF));
}

// ---------------------------------------------------------------- images

TGPImage::TGPImage() = default;
TGPImage::~TGPImage() = default;

// Ok does not erase an earlier error; only GetLastStatus does that. The status is handed back so
// that callers can record and return it in one expression.
Status TGPImage::SetStatus(Status AStatus) const {
    if (AStatus != Ok) FLastStatus = AStatus;
    return AStatus;
}

// Reading clears: a second call straight after the first returns Ok.
Status TGPImage::GetLastStatus() const {
    const Status Last = FLastStatus;
    FLastStatus = Ok;
    return Last;
}

UINT TGPImage::GetWidth() const {
    // The comma expression records the error and then yields 0, since the return type has no room
    // for a status.
    if (!FImage) return SetStatus(InvalidParameter), 0;
    return UINT(FImage->width());
}

UINT TGPImage::GetHeight() const {
    if (!FImage) return SetStatus(InvalidParameter), 0;
    return UINT(FImage->height());
}

// Reports the one format that the TGPBitmap constructor and LockBits accept, without asking the
// QImage.
PixelFormat TGPImage::GetPixelFormat() const {
    if (!FImage) return SetStatus(InvalidParameter), 0;
    return PixelFormat32bppARGB;
}

// Returns a new object that the caller must delete, even on failure; then it has no image, and the
// same error is recorded in both the source and the copy.
TGPImage* TGPImage::Clone() const {
    auto* Copy = new TGPImage();
    if (!FImage) {
        Copy->SetStatus(SetStatus(InvalidParameter));
        return Copy;
    }
    QImage Pixels = FImage->copy();
    // QImage::copy returns a null image when it cannot allocate the pixels.
    if (Pixels.isNull()) {
        Copy->SetStatus(SetStatus(OutOfMemory));
        return Copy;
    }
    Copy->FImage = std::make_unique<QImage>(std::move(Pixels));
    return Copy;
}

namespace {

// Encodes AImage with the encoder AClsidEncoder into ATarget, a file name or an open
// file's descriptor (the writers of the codec take either).
template <class TTarget>
Status SaveImage(const QImage& AImage, const TGUID& AClsidEncoder, const EncoderParameters* AParams,
                 const TTarget& ATarget) {
    // Encoder parameters are refused before anything else is looked at, so the target is not
    // touched.
    if (AParams != nullptr) return NotImplemented;
    const TEncoder* Found = nullptr;
    for (const TEncoder& E : Encoders())
        if (E.Info.Clsid == AClsidEncoder) Found = &E;
    // An id that is not in the list is reported as FileNotFound, the same status as a missing path
    // from the writer.
    if (Found == nullptr) return FileNotFound;

    // The writers fill in a text as well, but only their error code is passed on.
    std::string Reason;
    if (Found->Kind == TEncoderKind::Bmp) return FromWriteError(dzqt::WriteBmpFile(ATarget, AImage, true, Reason));

    // The picture is encoded in memory first, so an encoding failure returns before the target
    // file is opened or written.
    QByteArray Bytes;
    QBuffer Buffer(&Bytes);
    Buffer.open(QIODevice::WriteOnly);
    if (!AImage.save(&Buffer, Found->Kind == TEncoderKind::Png ? "PNG" : "JPEG")) return GenericError;
    return FromWriteError(dzqt::WriteFileBytes(ATarget, reinterpret_cast<const std::uint8_t*>(Bytes.constData()),
                                               std::size_t(Bytes.size()), Reason));
}

}  // namespace

Status TGPImage::Save(const std::string& AFileName, const TGUID& AClsidEncoder, const EncoderParameters* AParams) {
    if (!FImage) return SetStatus(InvalidParameter);
    return SetStatus(SaveImage(*FImage, AClsidEncoder, AParams, AFileName));
}

// Same as saving by name, but the bytes go to a file that is already open.
Status TGPImage::Save(int ADescriptor, const TGUID& AClsidEncoder, const EncoderParameters* AParams) {
    if (!FImage) return SetStatus(InvalidParameter);
    return SetStatus(SaveImage(*FImage, AClsidEncoder, AParams, ADescriptor));
}

// The image object keeps ownership. Null means that it holds no picture, which the graphics class
// checks before painting.
QImage* TGPImage::NativeImage() const { return FImage.get(); }

TGPBitmap::TGPBitmap() = default;

// A constructor cannot return a status, so a failure is recorded and FImage stays null; the
// methods that need the pixels then answer InvalidParameter.
TGPBitmap::TGPBitmap(int AWidth, int AHeight, PixelFormat AFormat) {
    if (AWidth <= 0 || AHeight <= 0 || AFormat != PixelFormat32bppARGB) {
        SetStatus(InvalidParameter);
        return;
    }
    // Four bytes per pixel. 16384 by 16384 is exactly 1073741824 bytes and passes; one more column
    // gives OutOfMemory.
    if (std::int64_t(AWidth) * AHeight * 4 > MaxBitmapBytes) {
        SetStatus(OutOfMemory);
        return;
    }
    auto Image = std::make_unique<QImage>(AWidth, AHeight, QImage::Format_ARGB32);
    if (Image->isNull()) {
        SetStatus(OutOfMemory);
        return;
    }
    // A new QImage has undefined contents; zero makes each pixel fully transparent.
    Image->fill(0u);
    FImage = std::move(Image);
}

TGPBitmap::~TGPBitmap() = default;

// Same steps as TGPImage::Clone, but the result is a TGPBitmap. The copy starts unlocked, even if
// the source is locked at the time.
TGPBitmap* TGPBitmap::Clone() const {
    auto* Copy = new TGPBitmap();
    if (!FImage) {
        Copy->SetStatus(SetStatus(InvalidParameter));
        return Copy;
    }
    QImage Pixels = FImage->copy();
    if (Pixels.isNull()) {
        Copy->SetStatus(SetStatus(OutOfMemory));
        return Copy;
    }
    Copy->FImage = std::make_unique<QImage>(std::move(Pixels));
    return Copy;
}

Status TGPBitmap::LockBits(const TGPRect& ARect, UINT AFlags, PixelFormat AFormat, TBitmapData& ALockedData) {
    return LockBits(&ARect, AFlags, AFormat, &ALockedData);
}

// Gives access to the pixels of a rectangle, either in place or through the caller's buffer. One
// lock can be held at a time, and UnlockBits must end it. All checks come before any state
// changes, so a refused call leaves the bitmap unlocked.
Status TGPBitmap::LockBits(const TGPRect* ARect, UINT AFlags, PixelFormat AFormat, TBitmapData* ALockedData) {
    if (!FImage || ALockedData == nullptr) return SetStatus(InvalidParameter);
    if (FLocked) return SetStatus(WrongState);
    if (AFormat != PixelFormat32bppARGB) return SetStatus(InvalidParameter);
    // Unknown flags are refused, and at least one of read and write must be given.
    if ((AFlags & ~UINT(ImageLockModeRead | ImageLockModeWrite | ImageLockModeUserInputBuf)) != 0 ||
        (AFlags & (ImageLockModeRead | ImageLockModeWrite)) == 0)
        return SetStatus(InvalidParameter);
    // A null rectangle means the whole image. The rectangle must lie fully inside; the sums are
    // made in 64 bits so that a large X plus Width cannot wrap round and pass.
    const TGPRect R = ARect ? *ARect : TGPRect(0, 0, FImage->width(), FImage->height());
    if (R.Width <= 0 || R.Height <= 0 || R.X < 0 || R.Y < 0 ||
        std::int64_t(R.X) + R.Width > FImage->width() || std::int64_t(R.Y) + R.Height > FImage->height())
        return SetStatus(InvalidParameter);
    const std::size_t RowBytes = std::size_t(R.Width) * 4;
    const bool UserBuffer = (AFlags & ImageLockModeUserInputBuf) != 0;
    if (UserBuffer) {
        // The caller's Scan0 and Stride (negative for bottom-up rows) receive the pixels.
        const std::int64_t Stride = ALockedData->Stride;
        // The stride's size has to hold a full row, whatever its sign. For a width of 10, 40 and
        // -40 pass and 36 is refused.
        if (ALockedData->Scan0 == nullptr || (Stride < 0 ? -Stride : Stride) < std::int64_t(RowBytes))
            return SetStatus(InvalidParameter);
        // With a negative stride Scan0 is the top row and later rows lie at lower addresses. For a
        // write-only lock nothing is copied in, so the caller has to fill every row before
        // unlocking.
        if ((AFlags & ImageLockModeRead) != 0)
            for (int Y = 0; Y < R.Height; ++Y)
                std::memcpy(static_cast<std::uint8_t*>(ALockedData->Scan0) + Y * Stride,
                            FImage->constScanLine(R.Y + Y) + std::ptrdiff_t(R.X) * 4, RowBytes);
    } else {
        // Without a caller's buffer, Scan0 points into the image itself, so writes take effect at
        // once. Example: X 2, Y 3 and a stride of 40 give an offset of 3 * 40 + 2 * 4 = 128 bytes.
        const int Stride = int(FImage->bytesPerLine());
        ALockedData->Stride = Stride;
        ALockedData->Scan0 = FImage->bits() + std::ptrdiff_t(R.Y) * Stride + std::ptrdiff_t(R.X) * 4;
    }
    ALockedData->Width = UINT(R.Width);
    ALockedData->Height = UINT(R.Height);
    ALockedData->PixelFormat = PixelFormat32bppARGB;
    ALockedData->Reserved = AFlags;
    FLocked = true;
    FLockRect = R;
    FLockFlags = AFlags;
    // The descriptor is kept by value: UnlockBits works from this copy, not from the one passed to
    // it. A caller's buffer must therefore stay valid until then.
    FLockUser = *ALockedData;
    return Ok;
}

Status TGPBitmap::UnlockBits(TBitmapData& ALockedData) { return UnlockBits(&ALockedData); }

Status TGPBitmap::UnlockBits(TBitmapData* ALockedData) {
    if (!FImage || ALockedData == nullptr) return SetStatus(InvalidParameter);
    if (!FLocked) return SetStatus(WrongState);
    // Only the flag has to change for an in-place or read-only lock; there are no pixels to bring
    // back.
    FLocked = false;
    // A caller's buffer locked for writing holds the new pixels.
    if ((FLockFlags & ImageLockModeUserInputBuf) != 0 && (FLockFlags & ImageLockModeWrite) != 0) {
        // Copies the rows back with the rectangle and stride noted at the lock, the mirror image
        // of the read in LockBits.
        const std::int64_t Stride = FLockUser.Stride;
        const std::size_t RowBytes = std::size_t(FLockRect.Width) * 4;
        for (int Y = 0; Y < FLockRect.Height; ++Y)
            std::memcpy(FImage->scanLine(FLockRect.Y + Y) + std::ptrdiff_t(FLockRect.X) * 4,
                        static_cast<const std::uint8_t*>(FLockUser.Scan0) + Y * Stride, RowBytes);
    }
    return Ok;
}

Status TGPBitmap::GetPixel(int AX, int AY, TGPColor* AColor) const {
    // valid() rejects negative coordinates and those at or beyond the width or height.
    if (!FImage || AColor == nullptr || !FImage->valid(AX, AY)) return SetStatus(InvalidParameter);
    *AColor = TGPColor(ARGB(FImage->pixel(AX, AY)));
    return Ok;
}

Status TGPBitmap::SetPixel(int AX, int AY, const TGPColor& AColor) {
    if (!FImage || !FImage->valid(AX, AY)) return SetStatus(InvalidParameter);
    FImage->setPixel(AX, AY, AColor.GetValue());
    return Ok;
}

// ---------------------------------------------------------------- regions

TGPRegion::TGPRegion() : FRegion(std::make_unique<QRegion>()) {}
// Defined here, where QRegion is a complete type, as the unique_ptr needs in order to delete it.
TGPRegion::~TGPRegion() = default;

Status TGPRegion::MakeEmpty() {
    *FRegion = QRegion();
    FInfinite = false;
    return Ok;
}

// A QRegion cannot express infinity, so a flag does, and the stored region is emptied. The queries
// have to test the flag before they look at FRegion.
Status TGPRegion::MakeInfinite() {
    *FRegion = QRegion();
    FInfinite = true;
    return Ok;
}

Status TGPRegion::Union(const TGPRect& ARect) {
    // An infinite region cannot grow, and a rectangle without area adds nothing; both count as
    // success.
    if (FInfinite || ARect.Width <= 0 || ARect.Height <= 0) return Ok;
    // The right and bottom edges must fit an int. X 2147483000 with width 1000 ends at 2147484000,
    // past 2147483647, and gives ValueOverflow with the region unchanged.
    if (std::int64_t(ARect.X) + ARect.Width > INT_MAX || std::int64_t(ARect.Y) + ARect.Height > INT_MAX) {
        FLastStatus = ValueOverflow;
        return ValueOverflow;
    }
    // operator+= appends a rectangle that lies right of the last one in its row, or
    // below every row, without copying the region: row-by-row building stays linear.
    *FRegion += QRect(ARect.X, ARect.Y, ARect.Width, ARect.Height);
    return Ok;
}

Status TGPRegion::GetBounds(TGPRect* ARect, const TGPGraphics*) const {
    if (ARect == nullptr) {
        FLastStatus = InvalidParameter;
        return InvalidParameter;
    }
    if (FInfinite) {
        *ARect = InfiniteBounds;
        return Ok;
    }
    // An empty region reports an all-zero rectangle instead of whatever position Qt's empty bounds
    // carry.
    const QRect B = FRegion->boundingRect();
    *ARect = B.isEmpty() ? TGPRect() : TGPRect(B.x(), B.y(), B.width(), B.height());
    return Ok;
}

bool TGPRegion::IsEmpty(const TGPGraphics*) const { return !FInfinite && FRegion->isEmpty(); }

bool TGPRegion::IsInfinite(const TGPGraphics*) const { return FInfinite; }

bool TGPRegion::IsVisible(int AX, int AY, const TGPGraphics*) const {
    // Right and bottom edges are outside: a rectangle at X 10 with width 5 contains 10 to 14.
    return FInfinite || FRegion->contains(QPoint(AX, AY));
}

Status TGPRegion::GetLastStatus() const {
    const Status Last = FLastStatus;
    FLastStatus = Ok;
    return Last;
}

// For an infinite region this is an empty QRegion, so a user of it must ask IsInfinite first.
const QRegion& TGPRegion::NativeRegion() const { return *FRegion; }

// ---------------------------------------------------------------- graphics

TGPGraphics::TGPGraphics(TGPImage* AImage) : FImage(AImage) {
    // The object is still created; the error waits in FLastStatus, and drawing calls fail because
    // Painter() finds nothing to paint on.
    if (AImage == nullptr || AImage->NativeImage() == nullptr) FLastStatus = InvalidParameter;
}

TGPGraphics::TGPGraphics(winapi::HDC ADC) : FDC(ADC) {
    if (ADC == nullptr) FLastStatus = InvalidParameter;
}

TGPGraphics::~TGPGraphics() {
    // Ends only the painter opened for an image; a device context's painter is not stored here and
    // goes on. The image must still exist at this point.
    if (FPainter) FPainter->end();
}

Status TGPGraphics::GetLastStatus() const {
    const Status Last = FLastStatus;
    FLastStatus = Ok;
    return Last;
}

// Finds the painter for the current call, or null when there is no surface. An image takes
// precedence over a device context.
QPainter* TGPGraphics::Painter() {
    if (FImage != nullptr) {
        QImage* Image = FImage->NativeImage();
        if (Image == nullptr) return nullptr;
        if (!FPainter) {
            FPainter = std::make_unique<QPainter>();
            // A painter that could not start is dropped, so the next call tries again instead of
            // using an inactive one.
            if (!FPainter->begin(Image)) {
                FPainter.reset();
                return nullptr;
            }
        }
        return FPainter.get();
    }
    if (FDC != nullptr) return dzqt::PainterOfDeviceContext(FDC);
    return nullptr;
}

// Prepares the painter for one drawing call. The state is saved before anything is changed, and
// each successful call needs one restore(), which TPainterScope supplies.
QPainter* TGPGraphics::BeginDraw() {
    QPainter* P = Painter();
    if (P == nullptr) return nullptr;
    P->save();
    P->setCompositionMode(QPainter::CompositionMode_SourceOver);
    const bool Smooth = FSmoothingMode == SmoothingModeAntiAlias || FSmoothingMode == SmoothingModeHighQuality;
    P->setRenderHint(QPainter::Antialiasing, Smooth);
    // The offset depends on the mode, so it is worked out after smoothing has been decided.
    const double Offset = PixelCentreOffset(Smooth);
    P->translate(Offset, Offset);
    return P;
}

Status TGPGraphics::SetSmoothingMode(SmoothingMode AMode) {
    // A graphics object without a surface fails every call, as its creation did.
    const bool HasSurface =
        FImage != nullptr ? FImage->NativeImage() != nullptr : dzqt::IsLiveDeviceContext(FDC);
    // Only stores the mode; the next BeginDraw applies it. The range test keeps out values below
    // or above the enumeration's ends.
    if (!HasSurface || AMode < SmoothingModeDefault || AMode > SmoothingModeAntiAlias) {
        FLastStatus = InvalidParameter;
        return InvalidParameter;
    }
    FSmoothingMode = AMode;
    return Ok;
}

// Opens a drawing method: it declares the painter P, returns InvalidParameter from the method when
// there is none, and otherwise restores the painter on every way out. The scope object must live
// to the end of the method, so this stands as a statement of its own, not inside a nested block.
#define DZ_GP_BEGIN(P)                      \
    QPainter* P = BeginDraw();              \
    if (P == nullptr) {                     \
        FLastStatus = InvalidParameter;     \
        return InvalidParameter;            \
    }                                       \
    TPainterScope Scope_(P)

Status TGPGraphics::Clear(const TGPColor& AColor) {
    DZ_GP_BEGIN(P);
    // The fill is meant in device pixels, so the half-pixel offset and any other transform are
    // taken off first.
    P->resetTransform();
    // Source mode replaces the pixels, alpha included. With the usual blending, clearing to a
    // transparent colour would change nothing.
    P->setCompositionMode(QPainter::CompositionMode_Source);
    const QPaintDevice* Device = P->device();
    P->fillRect(QRect(0, 0, Device->width(), Device->height()), ToQColor(AColor));
    return Ok;
}

Status TGPGraphics::DrawLine(const TGPPen* APen, int AX1, int AY1, int AX2, int AY2) {
    return DrawLine(APen, float(AX1), float(AY1), float(AX2), float(AY2));
}

Status TGPGraphics::DrawLine(const TGPPen* APen, float AX1, float AY1, float AX2, float AY2) {
    // Arguments are checked before the painter is fetched, so a null pen leaves the surface's
    // painter untouched.
    if (APen == nullptr) return FLastStatus = InvalidParameter;
    DZ_GP_BEGIN(P);
    QPainterPath Path(QPointF(AX1, AY1));
    Path.lineTo(QPointF(AX2, AY2));
    StrokePath(*P, *APen, Path);
    return Ok;
}

// The pen is centred on the edges, so the outline reaches one pixel further than a fill of the
// same size: at X 10 with width 5, a pen of width 1 marks columns 10 to 15 where FillRectangle
// covers 10 to 14.
Status TGPGraphics::DrawRectangle(const TGPPen* APen, int AX, int AY, int AWidth, int AHeight) {
    if (APen == nullptr) return FLastStatus = InvalidParameter;
    DZ_GP_BEGIN(P);
    QPainterPath Path;
    Path.addRect(QRectF(AX, AY, AWidth, AHeight));
    StrokePath(*P, *APen, Path);
    return Ok;
}

Status TGPGraphics::FillRectangle(const TGPBrush* ABrush, int AX, int AY, int AWidth, int AHeight) {
    if (ABrush == nullptr) return FLastStatus = InvalidParameter;
    DZ_GP_BEGIN(P);
    P->fillRect(QRectF(AX, AY, AWidth, AHeight), ToQColor(ABrush->GetColor()));
    return Ok;
}

Status TGPGraphics::DrawEllipse(const TGPPen* APen, int AX, int AY, int AWidth, int AHeight) {
    if (APen == nullptr) return FLastStatus = InvalidParameter;
    DZ_GP_BEGIN(P);
    QPainterPath Path;
    // The rectangle bounds the curve; the pen adds half its width outside it.
    Path.addEllipse(QRectF(AX, AY, AWidth, AHeight));
    StrokePath(*P, *APen, Path);
    return Ok;
}

Status TGPGraphics::FillEllipse(const TGPBrush* ABrush, int AX, int AY, int AWidth, int AHeight) {
    if (ABrush == nullptr) return FLastStatus = InvalidParameter;
    DZ_GP_BEGIN(P);
    // Without this, drawEllipse would also stroke the edge with the painter's current pen and make
    // the shape larger.
    P->setPen(Qt::NoPen);
    P->setBrush(ToQColor(ABrush->GetColor()));
    P->drawEllipse(QRectF(AX, AY, AWidth, AHeight));
    return Ok;
}

Status TGPGraphics::DrawImage(TGPImage* AImage, int AX, int AY) {
    if (AImage == nullptr || AImage->NativeImage() == nullptr) return FLastStatus = InvalidParameter;
    DZ_GP_BEGIN(P);
    // An image drawn on itself is read from a copy.
    const QImage Source = AImage == FImage ? AImage->NativeImage()->copy() : *AImage->NativeImage();
    // Images land on whole pixels: undo the offset of the pixel centres.
    const double Offset = PixelCentreOffset(P->testRenderHint(QPainter::Antialiasing));
    // The smoothing hint is read back from the painter so that exactly the amount added by
    // BeginDraw is removed; otherwise an image could be placed between pixels and be blurred.
    P->translate(-Offset, -Offset);
    P->drawImage(QPoint(AX, AY), Source);
    return Ok;
}

#undef DZ_GP_BEGIN

// The drawing methods hand their work to the painter at once and keep no queue here, so there is
// nothing to send.
Status TGPGraphics::Flush() { return Ok; }

// ---------------------------------------------------------------- encoders

Status GetImageEncodersSize(UINT* ANumEncoders, UINT* ASize) {
    // First half of a two-step query: the caller learns the count and the bytes needed, allocates,
    // then passes both to GetImageEncoders.
    if (ANumEncoders == nullptr || ASize == nullptr) return InvalidParameter;
    *ANumEncoders = UINT(Encoders().size());
    *ASize = UINT(Encoders().size() * sizeof(ImageCodecInfo));
    return Ok;
}

Status GetImageEncoders(UINT ANumEncoders, UINT ASize, ImageCodecInfo* AEncoders) {
    const std::vector<TEncoder>& List = Encoders();
    // The count must match exactly, while the buffer may be larger than needed. Nothing is written
    // when either check fails.
    if (AEncoders == nullptr || ANumEncoders != List.size() || ASize < List.size() * sizeof(ImageCodecInfo))
        return InvalidParameter;
    for (std::size_t I = 0; I < List.size(); ++I) AEncoders[I] = List[I].Info;
    return Ok;
}

}  // namespace gdiplus
