// Reading and writing bitmap files: every header and pixel layout, the round trips,
// and the malformed files that must fail cleanly.
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <typeinfo>

#include <sys/stat.h>

#include <gtest/gtest.h>
#include <QImage>

#include "BmpFiles.h"
#include "gdiplus/GdiPlus.h"
#include "gdiplus/GdiPlusUtil.h"
#include "vcl/Graphics.h"

using dztest::TBmpLayout;

namespace {

using Bytes = std::vector<std::uint8_t>;

// The picture every decoding case holds, top row first: red, green, blue / white, black, red.
// (An odd width, so that rows need padding.)
constexpr vcl::TColor Expected[2][3] = {{vcl::clRed, vcl::clLime, vcl::clBlue}, {vcl::clWhite, vcl::clBlack, vcl::clRed}};

// Reading through the canvas gives a TColor whatever the bitmap's pixel format, so one expected
// table serves all cases.
vcl::TColor PixelAt(vcl::TBitmap& ABitmap, int AX, int AY) { return ABitmap.Canvas()->Pixels(AX, AY); }

// Rows of the expected picture in file order (bottom-up unless ATopDown), one pixel per call.
template <class F>
std::vector<Bytes> Rows(bool ATopDown, F AEncode) {
    std::vector<Bytes> Out;
    for (int I = 0; I < 2; ++I) {
        // Bottom-up files begin with the lowest row, so the first row written is Y = 1.
        const int Y = ATopDown ? I : 1 - I;
        Bytes Row;
        for (int X = 0; X < 3; ++X) AEncode(Row, Expected[Y][X]);
        Out.push_back(Row);
    }
    return Out;
}

// A TColor keeps red in its low byte while the file wants blue first: clRed, 0x0000FF, becomes 00
// 00 FF.
void Bgr(Bytes& ARow, vcl::TColor AColor) {
    ARow.push_back(std::uint8_t(AColor >> 16));
    ARow.push_back(std::uint8_t(AColor >> 8));
    ARow.push_back(std::uint8_t(AColor));
}

// Palette: black, white, red, green (lime), blue.
const std::vector<std::array<std::uint8_t, 3>> Palette = {
    {0, 0, 0}, {255, 255, 255}, {0, 0, 255}, {0, 255, 0}, {255, 0, 0}};
// The result is the position in Palette. Blue is the one colour of the expected picture left for
// the default branch.
int PaletteIndex(vcl::TColor AColor) {
    switch (AColor) {
    case vcl::clBlack: return 0;
    case vcl::clWhite: return 1;
    case vcl::clRed: return 2;
    case vcl::clLime: return 3;
    default: return 4;
    }
}

void Put16(Bytes& ARow, std::uint16_t AValue) {
    ARow.push_back(std::uint8_t(AValue));
    ARow.push_back(std::uint8_t(AValue >> 8));
}

// Keeps the top bits of each channel, with red highest: clLime in 5-6-5 is 63 << 5 = 0x07E0. The
// expected picture has just 0 and 255 in its channels, so a reader that widens them to the full
// range gets the exact colours back.
std::uint16_t Pack(vcl::TColor AColor, int ARBits, int AGBits, int ABBits) {
    const int R = (AColor & 0xFF) >> (8 - ARBits), G = ((AColor >> 8) & 0xFF) >> (8 - AGBits),
              B = ((AColor >> 16) & 0xFF) >> (8 - ABBits);
    return std::uint16_t((R << (AGBits + ABBits)) | (G << ABBits) | B);
}

// Format is what the loaded bitmap must report, not the depth of the file: paletted and 16-bit
// files are expected to arrive as pf24bit.
struct TDecodeCase {
    const char* Name;
    TBmpLayout Layout;
    vcl::TPixelFormat Format;
};

std::vector<TDecodeCase> DecodeCases() {
    std::vector<TDecodeCase> Cases;
    // Fills in what the cases share; the width is always 3, to match the expected picture.
    auto Layout = [](std::uint32_t AHeader, int AHeight, std::uint16_t ABits) {
        TBmpLayout S;
        S.HeaderSize = AHeader;
        S.Width = 3;
        S.Height = AHeight;
        S.Bits = ABits;
        return S;
    };
    {
        TBmpLayout S = Layout(40, 2, 24);
        S.Rows = Rows(false, Bgr);
        Cases.push_back({"24-bit bottom-up", S, vcl::pf24bit});
    }
    {
        // The negative height and the reversed row order belong together: both cases describe the
        // same picture.
        TBmpLayout S = Layout(40, -2, 24);
        S.Rows = Rows(true, Bgr);
        Cases.push_back({"24-bit top-down", S, vcl::pf24bit});
    }
    {
        TBmpLayout S = Layout(12, 2, 24);
        S.Rows = Rows(false, Bgr);
        Cases.push_back({"24-bit core header", S, vcl::pf24bit});
    }
    {
        TBmpLayout S = Layout(40, 2, 8);
        S.Palette = Palette;
        // One index byte per pixel makes rows of 3 bytes, which the builder pads to 4.
        S.Rows = Rows(false, [](Bytes& R, vcl::TColor C) { R.push_back(std::uint8_t(PaletteIndex(C))); });
        Cases.push_back({"8-bit palette", S, vcl::pf24bit});
    }
    {
        TBmpLayout S = Layout(12, 2, 8);
        // Five entries are far fewer than 8 bits can address, and this header has no field to say
        // so. The pixel offset, 14 + 12 + 5 * 3 = 41, is what shows where the palette ends.
        S.Palette = Palette;
        S.Rows = Rows(false, [](Bytes& R, vcl::TColor C) { R.push_back(std::uint8_t(PaletteIndex(C))); });
        Cases.push_back({"8-bit core header, short palette", S, vcl::pf24bit});
    }
    {
        TBmpLayout S = Layout(40, 2, 4);
        S.Palette = Palette;
        // Two pixels share a byte, which a call per pixel cannot write. This makes two empty rows
        // for the loop to fill.
        S.Rows = Rows(false, [](Bytes&, vcl::TColor) {});
        for (int I = 0; I < 2; ++I) {
            const int Y = 1 - I;
            const int A = PaletteIndex(Expected[Y][0]), B = PaletteIndex(Expected[Y][1]), C = PaletteIndex(Expected[Y][2]);
            // The left pixel goes into the high half. The bottom row white, black, red has indices
            // 1, 0, 2 and becomes 0x10, 0x20; the last low half is unused.
            S.Rows[std::size_t(I)] = {std::uint8_t(A << 4 | B), std::uint8_t(C << 4)};
        }
        Cases.push_back({"4-bit palette", S, vcl::pf24bit});
    }
    {
        TBmpLayout S = Layout(40, 2, 16);
        // A full 5-bit channel, 31, has to come back as 255 and not as 31 << 3 = 248, or white
        // would not compare equal.
        S.Rows = Rows(false, [](Bytes& R, vcl::TColor C) { Put16(R, Pack(C, 5, 5, 5)); });
        Cases.push_back({"16-bit 5-5-5", S, vcl::pf24bit});
    }
    {
        TBmpLayout S = Layout(40, 2, 16);
        S.Compression = 3;
        // With a 40-byte header the builder puts these three masks behind the header, so the
        // pixels start 12 bytes later, at 66.
        S.Masks = {0xF800, 0x07E0, 0x001F};
        S.Rows = Rows(false, [](Bytes& R, vcl::TColor C) { Put16(R, Pack(C, 5, 6, 5)); });
        Cases.push_back({"16-bit 5-6-5 bit fields", S, vcl::pf24bit});
    }
    {
        TBmpLayout S = Layout(108, 2, 32);
        S.Compression = 3;
        // The masks apply to the four bytes read as a low-byte-first number: red is stored as 00
        // 00 FF FF, which is 0xFFFF0000, and the first mask picks out its red.
        S.Masks = {0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000};
        S.Rows = Rows(false, [](Bytes& R, vcl::TColor C) { Bgr(R, C); R.push_back(0xFF); });
        Cases.push_back({"32-bit version-4 header", S, vcl::pf32bit});
    }
    {
        // Masks in another order than the usual one: red in the low byte.
        TBmpLayout S = Layout(124, 2, 32);
        S.Compression = 3;
        S.Masks = {0x000000FF, 0x0000FF00, 0x00FF0000, 0xFF000000};
        // The bytes follow the masks above, red first. A reader that ignored the masks would swap
        // red and blue.
        S.Rows = Rows(false, [](Bytes& R, vcl::TColor C) {
            R.push_back(std::uint8_t(C));
            R.push_back(std::uint8_t(C >> 8));
            R.push_back(std::uint8_t(C >> 16));
            R.push_back(0xFF);
        });
        Cases.push_back({"32-bit version-5 header, swapped masks", S, vcl::pf32bit});
    }
    return Cases;
}

class BitmapFileTest : public ::testing::Test {
protected:
    // The fixture is made anew for each test, so the tests can reuse file names without meeting
    // each other's files.
    dztest::TTempDir Dir;
};

}  // namespace

TEST_F(BitmapFileTest, DecodesEveryHeaderAndPixelLayout) {
    for (const TDecodeCase& Case : DecodeCases()) {
        SCOPED_TRACE(Case.Name);
        const std::string Name = Dir.File("case.bmp");
        dztest::WriteBytes(Name, dztest::BuildBmp(Case.Layout));
        vcl::TBitmap Bitmap;
        // A failed load ends the test here, as the size and pixel checks would have nothing to
        // compare.
        ASSERT_NO_THROW(Bitmap.LoadFromFile(Name));
        ASSERT_EQ(Bitmap.Width(), 3);
        ASSERT_EQ(Bitmap.Height(), 2);
        EXPECT_EQ(Bitmap.PixelFormat(), Case.Format);
        for (int Y = 0; Y < 2; ++Y)
            for (int X = 0; X < 3; ++X) EXPECT_EQ(PixelAt(Bitmap, X, Y), Expected[Y][X]) << X << "," << Y;
    }
}

TEST_F(BitmapFileTest, ThirtyTwoBitFilesKeepEveryByte) {
    // The fourth byte of a plain 32-bit file is kept too, whatever it holds.
    TBmpLayout S;
    S.Width = 2;
    S.Height = 1;
    S.Bits = 32;
    // Two pixels fill 8 bytes, so the row needs no padding. The fourth bytes differ, 0x00 and
    // 0x7F, so neither clearing them nor forcing them to 0xFF would pass.
    S.Rows = {{1, 2, 3, 0x00, 250, 251, 252, 0x7F}};
    const std::string Name = Dir.File("raw32.bmp");
    dztest::WriteBytes(Name, dztest::BuildBmp(S));
    vcl::TBitmap Bitmap;
    Bitmap.LoadFromFile(Name);
    ASSERT_EQ(Bitmap.PixelFormat(), vcl::pf32bit);
    // Comparing raw memory also fixes the byte order in a scan line: the same as in the file.
    EXPECT_EQ(std::memcmp(Bitmap.ScanLine(0), S.Rows[0].data(), 8), 0);
}

TEST_F(BitmapFileTest, SaveAndLoadRoundTrips) {
    for (vcl::TPixelFormat Format : {vcl::pf24bit, vcl::pf32bit}) {
        SCOPED_TRACE(Format);
        vcl::TBitmap Source;
        Source.SetPixelFormat(Format);
        Source.SetSize(5, 3);
        const int BytesPerPixel = Format == vcl::pf24bit ? 3 : 4;
        for (int Y = 0; Y < 3; ++Y) {
            auto* Row = static_cast<std::uint8_t*>(Source.ScanLine(Y));
            // The largest value is 2 * 40 + 19 * 3 + 1 = 138, so nothing wraps, and the bytes
            // within a row are all different. The step of 40 sets the rows apart, so a swapped or
            // flipped row is noticed.
            for (int I = 0; I < 5 * BytesPerPixel; ++I) Row[I] = std::uint8_t(Y * 40 + I * 3 + 1);
        }
        const std::string Name = Dir.File("round.bmp");
        Source.SaveToFile(Name);
        vcl::TBitmap Loaded;
        Loaded.LoadFromFile(Name);
        EXPECT_EQ(Loaded.PixelFormat(), Format);
        ASSERT_EQ(Loaded.Width(), 5);
        ASSERT_EQ(Loaded.Height(), 3);
        // Just the pixel bytes are compared: a 24-bit row uses 15 bytes and is padded to 16, and
        // the padding has no defined content.
        for (int Y = 0; Y < 3; ++Y)
            EXPECT_EQ(std::memcmp(Loaded.ScanLine(Y), Source.ScanLine(Y), std::size_t(5 * BytesPerPixel)), 0) << Y;
    }
}

TEST_F(BitmapFileTest, SemiTransparentPixelSurvivesTheImagingEncoder) {
    gdiplus::TGPBitmap Picture(4, 3);
    // The colour is given as alpha, red, green, blue. The other pixels stay unset and are expected
    // to be fully transparent.
    ASSERT_EQ(Picture.SetPixel(1, 2, gdiplus::TGPColor(0x80, 0x10, 0x20, 0x30)), gdiplus::Ok);
    ASSERT_EQ(Picture.SetPixel(3, 0, gdiplus::TGPColor(0xFF, 0xFE, 0x01, 0x02)), gdiplus::Ok);
    gdiplus::TGUID Clsid;
    ASSERT_GE(gdiplus::GetEncoderClsid("image/bmp", Clsid), 0);
    const std::string Name = Dir.File("export.bmp");
    ASSERT_EQ(Picture.Save(Name, Clsid), gdiplus::Ok);

    vcl::TBitmap Loaded;
    Loaded.LoadFromFile(Name);
    ASSERT_EQ(Loaded.PixelFormat(), vcl::pf32bit);
    ASSERT_EQ(Loaded.Width(), 4);
    ASSERT_EQ(Loaded.Height(), 3);
    const auto* Row2 = static_cast<const std::uint8_t*>(Loaded.ScanLine(2));
    // Stored as blue, green, red, alpha with the colours at full strength. Multiplied by the alpha
    // of 0x80 they would be about 0x18, 0x10, 0x08, so the comparison fails if they are saved that
    // way.
    const std::uint8_t Semi[4] = {0x30, 0x20, 0x10, 0x80};
    // Pixel (1, 2) begins 4 bytes into row 2, and the untouched pixel (0, 2) just before it.
    EXPECT_EQ(std::memcmp(Row2 + 4, Semi, 4), 0);
    const std::uint8_t Transparent[4] = {0, 0, 0, 0};
    EXPECT_EQ(std::memcmp(Row2, Transparent, 4), 0);
    const auto* Row0 = static_cast<const std::uint8_t*>(Loaded.ScanLine(0));
    const std::uint8_t Opaque[4] = {0x02, 0x01, 0xFE, 0xFF};
    // Pixel (3, 0) begins at byte 3 * 4 = 12.
    EXPECT_EQ(std::memcmp(Row0 + 12, Opaque, 4), 0);

    // The file is a standard one: another reader sees the same alpha.
    const QImage Other(QString::fromStdString(Name));
    ASSERT_FALSE(Other.isNull());
    EXPECT_EQ(Other.pixel(1, 2), qRgba(0x10, 0x20, 0x30, 0x80));
}

TEST_F(BitmapFileTest, WriteFailuresRaiseAndReport) {
    vcl::TBitmap Bitmap(2, 2);
    const std::string Missing = Dir.File("no/such/dir/x.bmp");
    // The message has to be examined for the file name, so the exception is caught here instead of
    // merely expected.
    try {
        Bitmap.SaveToFile(Missing);
        ADD_FAILURE() << "no error";
    } catch (const vcl::EWriteError& E) {
        EXPECT_NE(E.Message().find(Missing), std::string::npos) << E.Message();
    }
    // A bitmap without a size has nothing to write, so saving fails although the path is usable.
    vcl::TBitmap Empty;
    EXPECT_THROW(Empty.SaveToFile(Dir.File("empty.bmp")), vcl::EWriteError);

    gdiplus::TGPBitmap Picture(2, 2);
    gdiplus::TGUID Clsid;
    gdiplus::GetEncoderClsid("image/bmp", Clsid);
    // This class reports failures through its returned status and not by an exception, with a
    // different status for a missing directory than for a path that is a directory.
    EXPECT_EQ(Picture.Save(Missing, Clsid), gdiplus::FileNotFound);
    EXPECT_EQ(Picture.Save(Dir.Path(), Clsid), gdiplus::AccessDenied);  // a directory
    gdiplus::TGPBitmap NoImage(0, 5);
    EXPECT_EQ(NoImage.Save(Dir.File("none.bmp"), Clsid), gdiplus::InvalidParameter);
    // The refusal has to come before the file is created, or an empty file would be left behind.
    EXPECT_FALSE(std::filesystem::exists(Dir.File("none.bmp")));
}

namespace {

// Tells which exception a case must raise: EFOpenError when the path cannot be read as a file,
// EInvalidGraphic when its content is refused.
enum class TErrorKind { FileOpen, InvalidGraphic };

struct TMalformedCase {
    const char* Name;
    TErrorKind Kind;
    // Compared just for InvalidGraphic cases; the FileOpen ones leave it empty.
    const char* Reason;  // a part of the message
    // Writes the case's file (or nothing) at the path and returns the path to load.
    std::function<std::string(const dztest::TTempDir&)> Make;
};

// The size is 14 + 40 + 4 * 12 = 102 bytes. Rows of 12 bytes need no padding, so all the bytes
// behind the headers are pixels.
Bytes Valid24() {
    TBmpLayout S;
    S.Width = 4;
    S.Height = 4;
    S.Rows.assign(4, Bytes(12, 0x55));
    return dztest::BuildBmp(S);
}

// A valid 24-bit 4 x 4 file with the header field at AOffset overwritten.
std::function<std::string(const dztest::TTempDir&)> Patched(std::size_t AOffset, std::vector<std::uint8_t> AValue) {
    // The value is captured by copy because the case runs after this function has returned. The
    // offset counts from the start of the file, and offset plus value must fit in its 102 bytes:
    // 10 is the pixel offset, 14 the header size, 18 the width, 22 the height, 28 the bit depth
    // and 30 the compression.
    return [AOffset, AValue](const dztest::TTempDir& ADir) {
        Bytes File = Valid24();
        std::copy(AValue.begin(), AValue.end(), File.begin() + std::ptrdiff_t(AOffset));
        const std::string Name = ADir.File("bad file.bmp");
        dztest::WriteBytes(Name, File);
        return Name;
    };
}

std::function<std::string(const dztest::TTempDir&)> Content(Bytes ABytes) {
    // The bytes are captured by copy, as the file is written only when the case runs.
    return [ABytes](const dztest::TTempDir& ADir) {
        const std::string Name = ADir.File("bad file.bmp");
        dztest::WriteBytes(Name, ABytes);
        return Name;
    };
}

std::vector<std::uint8_t> U32(std::uint32_t V) {
    return {std::uint8_t(V), std::uint8_t(V >> 8), std::uint8_t(V >> 16), std::uint8_t(V >> 24)};
}

std::vector<TMalformedCase> MalformedCases() {
    Bytes TruncatedHeader = Valid24();
    // Leaves the 14-byte file header and 16 of the 40 bytes of the info header.
    TruncatedHeader.resize(30);
    Bytes TruncatedPixels = Valid24();
    // The file now ends inside its last row, while the headers still announce all four.
    TruncatedPixels.resize(TruncatedPixels.size() - 5);
    const std::string Text = "This is not a picture at all, just some text.";
    // The cases patching two numbers at 18 replace width and height together. 100000 by 100000
    // would need 30 GB of pixels and is refused by size; 4000 by 3000 needs 36 MB, passes that
    // check and must fail because the file holds just 48 pixel bytes. The width 0xFFFFFFFC is -4
    // as a signed number.
    return {
        {"missing file", TErrorKind::FileOpen, "",
         [](const dztest::TTempDir& D) { return D.File("missing.bmp"); }},
        {"a directory", TErrorKind::FileOpen, "", [](const dztest::TTempDir& D) { return D.Path(); }},
        {"a pipe", TErrorKind::FileOpen, "",
         [](const dztest::TTempDir& D) {
             const std::string Name = D.File("pipe.bmp");
             // Opening a pipe for reading normally waits for a writer, and none ever comes. The
             // load has to refuse it without waiting, or the test would hang.
             mkfifo(Name.c_str(), 0600);
             return Name;
         }},
        {"zero-length file", TErrorKind::InvalidGraphic, "empty", Content({})},
        {"not a bitmap", TErrorKind::InvalidGraphic, "signature", Content(Bytes(Text.begin(), Text.end()))},
        {"signature only", TErrorKind::InvalidGraphic, "truncated", Content({'B', 'M'})},
        {"truncated header", TErrorKind::InvalidGraphic, "truncated", Content(TruncatedHeader)},
        {"truncated pixels", TErrorKind::InvalidGraphic, "truncated pixel data", Content(TruncatedPixels)},
        {"absurd dimensions", TErrorKind::InvalidGraphic, "too large",
         Patched(18, [] { Bytes B = U32(100000); Bytes H = U32(100000); B.insert(B.end(), H.begin(), H.end()); return B; }())},
        {"dimensions past 32 bits", TErrorKind::InvalidGraphic, "too large",
         Patched(18, [] { Bytes B = U32(0x7FFFFFFF); Bytes H = U32(0x7FFFFFFF); B.insert(B.end(), H.begin(), H.end()); return B; }())},
        {"large but plausible dimensions without the pixels", TErrorKind::InvalidGraphic, "truncated pixel data",
         Patched(18, [] { Bytes B = U32(4000); Bytes H = U32(3000); B.insert(B.end(), H.begin(), H.end()); return B; }())},
        {"zero width", TErrorKind::InvalidGraphic, "dimensions", Patched(18, U32(0))},
        {"negative width", TErrorKind::InvalidGraphic, "dimensions", Patched(18, U32(0xFFFFFFFC))},
        {"unsupported bit depth", TErrorKind::InvalidGraphic, "bit depth", Patched(28, {7, 0})},
        {"run-length compression", TErrorKind::InvalidGraphic, "run-length", Patched(30, U32(1))},
        {"unknown compression", TErrorKind::InvalidGraphic, "compression", Patched(30, U32(4))},
        {"unknown header size", TErrorKind::InvalidGraphic, "header size", Patched(14, U32(64))},
        {"pixel offset past the end", TErrorKind::InvalidGraphic, "offset", Patched(10, U32(100000))},
    };
}

}  // namespace

TEST_F(BitmapFileTest, MalformedFilesRaiseNamingFileAndReasonAndLeaveTheBitmap) {
    for (const TMalformedCase& Case : MalformedCases()) {
        SCOPED_TRACE(Case.Name);
        vcl::TBitmap Bitmap(3, 2);
        Bitmap.SetPixelFormat(vcl::pf24bit);
        // Gives the bitmap a recognisable picture, so the checks at the end can tell whether a
        // failed load altered it.
        Bitmap.Canvas()->SetPixels(1, 1, vcl::clRed);
        const std::string Name = Case.Make(Dir);
        try {
            Bitmap.LoadFromFile(Name);
            ADD_FAILURE() << "no error";
        } catch (const vcl::EFOpenError& E) {
            // Either exception can be caught for any case, so the kind is compared to make sure
            // that the right one was raised.
            EXPECT_EQ(Case.Kind, TErrorKind::FileOpen) << E.Message();
            EXPECT_NE(E.Message().find(Name), std::string::npos) << E.Message();
        } catch (const vcl::EInvalidGraphic& E) {
            EXPECT_EQ(Case.Kind, TErrorKind::InvalidGraphic) << E.Message();
            EXPECT_NE(E.Message().find(Name), std::string::npos) << E.Message();
            EXPECT_NE(E.Message().find(Case.Reason), std::string::npos) << E.Message();
        } catch (const std::exception& E) {
            // Reports the actual type of any other standard exception and lets the loop go on with
            // the remaining cases.
            ADD_FAILURE() << "unexpected " << typeid(E).name() << ": " << E.what();
        }
        EXPECT_EQ(Bitmap.Width(), 3);
        EXPECT_EQ(Bitmap.Height(), 2);
        EXPECT_EQ(Bitmap.PixelFormat(), vcl::pf24bit);
        // The red pixel shows that the old content survived; the white one that nothing was drawn
        // beside it.
        EXPECT_EQ(Bitmap.Canvas()->Pixels(1, 1), vcl::clRed);
        EXPECT_EQ(Bitmap.Canvas()->Pixels(0, 0), vcl::clWhite);
    }
}

TEST_F(BitmapFileTest, CorruptedHeadersAndCutsFailCleanly) {
    // Every header byte of an 8-bit paletted file and of a 32-bit bit-field file set to
    // extreme values, and every cut of the file: each load either succeeds or raises
    // EInvalidGraphic, and never reads outside the file (the sanitizers watch).
    TBmpLayout Paletted;
    Paletted.Width = 5;
    // A top-down file with padded rows, 5 bytes to 8, so that path is covered along with the
    // palette.
    Paletted.Height = -3;
    Paletted.Bits = 8;
    Paletted.Palette = Palette;
    Paletted.Rows.assign(3, Bytes{0, 1, 2, 3, 4});
    TBmpLayout Fields;
    Fields.HeaderSize = 124;
    Fields.Width = 3;
    Fields.Height = 2;
    Fields.Bits = 32;
    Fields.Compression = 3;
    Fields.Masks = {0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000};
    // Three pixels of 4 bytes make a row of 12, without padding.
    Fields.Rows.assign(2, Bytes(12, 0x80));
    const std::string Name = Dir.File("corrupt.bmp");
    for (const TBmpLayout& Layout : {Paletted, Fields}) {
        const Bytes Good = dztest::BuildBmp(Layout);
        std::vector<Bytes> Variants;
        // The 24 bytes past the header take in the 20-byte palette and 4 pixel bytes of the first
        // file, up to 78 of its 98. In the second they reach 14 + 124 + 24 = 162, exactly its end;
        // the minimum keeps the index inside the file whatever the layout.
        const std::size_t HeaderEnd = std::min<std::size_t>(Good.size(), 14 + Layout.HeaderSize + 24);
        for (std::size_t I = 0; I < HeaderEnd; ++I)
            for (std::uint8_t V : {std::uint8_t(0x00), std::uint8_t(0x01), std::uint8_t(0x7F), std::uint8_t(0x80),
                                   std::uint8_t(0xFF)}) {
                // One byte differs from the good file in each variant, so a failure points at a
                // single field.
                Bytes B = Good;
                B[I] = V;
                Variants.push_back(B);
            }
        // Runs from the empty file to one byte short of the whole.
        for (std::size_t Length = 0; Length < Good.size(); ++Length) Variants.emplace_back(Good.begin(), Good.begin() + std::ptrdiff_t(Length));
        for (const Bytes& Variant : Variants) {
            dztest::WriteBytes(Name, Variant);
            // A new bitmap for each variant, so that being empty after a refusal means that
            // nothing of the broken picture was kept.
            vcl::TBitmap Bitmap;
            try {
                Bitmap.LoadFromFile(Name);
                // A changed byte may still describe a valid picture; all that is asked then is a
                // positive size. An exception of another type is not caught and fails the test.
                EXPECT_GT(Bitmap.Width(), 0);
                EXPECT_GT(Bitmap.Height(), 0);
            } catch (const vcl::EInvalidGraphic&) {
                EXPECT_TRUE(Bitmap.Empty());
            }
        }
    }
}

TEST_F(BitmapFileTest, HugeFilesAreJudgedByTheirHeadersBeforeAnyPixelIsRead) {
    // Sparse files past a gigabyte: the headers decide, and only what they place is read,
    // so a file of zeros is refused at once and a valid picture with a long tail loads.
    constexpr std::uintmax_t Huge = (std::uintmax_t(1) << 30) + 1;
    const std::string Zeros = Dir.File("zeros.bmp");
    dztest::WriteBytes(Zeros, {});
    // Growing the file this way fills it with zeros as far as a reader can see, without the test
    // writing a gigabyte.
    std::filesystem::resize_file(Zeros, Huge);
    vcl::TBitmap Bitmap;
    try {
        Bitmap.LoadFromFile(Zeros);
        ADD_FAILURE() << "no error";
    } catch (const vcl::EInvalidGraphic& E) {
        // The first two bytes are zeros and not B and M, so the signature is the expected reason,
        // not the size.
        EXPECT_NE(E.Message().find("signature"), std::string::npos) << E.Message();
    }

    TBmpLayout S;
    S.Width = 3;
    S.Height = 2;
    S.Rows = Rows(false, Bgr);
    const std::string Tail = Dir.File("tail.bmp");
    dztest::WriteBytes(Tail, dztest::BuildBmp(S));
    // 2 * Huge is 2147483650, just past the largest signed 32-bit number, so a file length kept in
    // such a type would go wrong here.
    std::filesystem::resize_file(Tail, 2 * Huge);
    // The same bitmap is used again after the refused load, which must not have spoiled it for a
    // good file.
    ASSERT_NO_THROW(Bitmap.LoadFromFile(Tail));
    ASSERT_EQ(Bitmap.Width(), 3);
    ASSERT_EQ(Bitmap.Height(), 2);
    for (int Y = 0; Y < 2; ++Y)
        for (int X = 0; X < 3; ++X) EXPECT_EQ(PixelAt(Bitmap, X, Y), Expected[Y][X]) << X << "," << Y;
}

TEST_F(BitmapFileTest, TheEncoderWritesNothingTheReaderWouldRefuse) {
    // That is 67117056 pixels, one column more than 8192 by 8192. The picture itself can be
    // created, which the status check confirms, so the refusal comes from saving.
    gdiplus::TGPBitmap Picture(8193, 8192);
    ASSERT_EQ(Picture.GetLastStatus(), gdiplus::Ok);
    gdiplus::TGUID Clsid;
    ASSERT_GE(gdiplus::GetEncoderClsid("image/bmp", Clsid), 0);
    const std::string Name = Dir.File("past the cap.bmp");
    EXPECT_EQ(Picture.Save(Name, Clsid), gdiplus::ValueOverflow);
    // The size must be judged before the file is created, so that no partial file stays behind.
    EXPECT_FALSE(std::filesystem::exists(Name));
}
