// The imaging API: bitmaps and their statuses, pixel locking, regions, graphics and encoders.
#include <cstring>
#include <memory>
#include <vector>

#include <gtest/gtest.h>
#include <QImage>

#include "BmpFiles.h"

#include "gdiplus/GdiPlus.h"
#include "gdiplus/GdiPlusUtil.h"
#include "vcl/Graphics.h"

using namespace gdiplus;

TEST(GdiPlusBitmapTest, StartsTransparentAndLocksBlueGreenRedAlphaRows) {
    TGPBitmap Bitmap(5, 3);
    ASSERT_EQ(Bitmap.GetLastStatus(), Ok);
    EXPECT_EQ(Bitmap.GetWidth(), 5u);
    EXPECT_EQ(Bitmap.GetHeight(), 3u);
    EXPECT_EQ(Bitmap.GetPixelFormat(), PixelFormat32bppARGB);
    // The colour's arguments are alpha, red, green, blue, while memory holds them in reverse:
    // 0x44, 0x33, 0x22, 0x11. The last pixel is chosen so that both the row step and the column
    // step count in finding it.
    ASSERT_EQ(Bitmap.SetPixel(4, 2, TGPColor(0x11, 0x22, 0x33, 0x44)), Ok);

    TBitmapData Data;
    ASSERT_EQ(Bitmap.LockBits(TGPRect(0, 0, 5, 3), ImageLockModeWrite, PixelFormat32bppARGB, Data), Ok);
    EXPECT_EQ(Data.Width, 5u);
    EXPECT_EQ(Data.Height, 3u);
    // Five pixels of four bytes need 20 bytes, but rows may be padded. Every row address below is
    // therefore computed from Stride, not from the width.
    EXPECT_GE(Data.Stride, 20);
    auto* Base = static_cast<std::uint8_t*>(Data.Scan0);
    for (int Y = 0; Y < 3; ++Y)
        for (int X = 0; X < 5; ++X)
            if (X != 4 || Y != 2) {
                // Offset 3 within a pixel is its alpha byte. A new bitmap must have 0 there
                // everywhere except at the one pixel already set.
                EXPECT_EQ(Base[Y * Data.Stride + X * 4 + 3], 0) << X << "," << Y;
            }
    const std::uint8_t Pixel[4] = {0x44, 0x33, 0x22, 0x11};
    EXPECT_EQ(std::memcmp(Base + 2 * Data.Stride + 16, Pixel, 4), 0);
    // Writes through the lock land in the picture.
    Base[1 * Data.Stride + 2 * 4 + 3] = 0x80;
    Base[1 * Data.Stride + 2 * 4 + 2] = 0xFF;

    TBitmapData Second;
    // One lock at a time: a second is refused even though it asks for a different rectangle and
    // only for reading.
    EXPECT_EQ(Bitmap.LockBits(TGPRect(0, 0, 1, 1), ImageLockModeRead, PixelFormat32bppARGB, Second), WrongState);
    ASSERT_EQ(Bitmap.UnlockBits(Data), Ok);
    // The first unlock ended the lock, so using the same data again is an error and not a silent
    // success.
    EXPECT_EQ(Bitmap.UnlockBits(Data), WrongState);
    TGPColor Got;
    ASSERT_EQ(Bitmap.GetPixel(2, 1, &Got), Ok);
    // Red 0xFF next to alpha 0x80 survives unchanged, which premultiplied storage couldn't hold,
    // since there no channel may exceed the alpha.
    EXPECT_EQ(Got.GetValue(), 0x80FF0000u);

    // A sub-rectangle starts at its own first pixel with the same stride.
    ASSERT_EQ(Bitmap.LockBits(TGPRect(4, 2, 1, 1), ImageLockModeRead, PixelFormat32bppARGB, Second), Ok);
    EXPECT_EQ(std::memcmp(Second.Scan0, Pixel, 4), 0);
    EXPECT_EQ(Second.Stride, Data.Stride);
    // This lock has to end here. Otherwise the calls below would fail because of the open lock and
    // not because of their rectangles.
    Bitmap.UnlockBits(Second);

    // One rectangle is a column too wide, one starts left of the picture, one runs from column 4
    // to 5 where 4 is the last, and one has no width. None is trimmed to fit; each is refused.
    for (const TGPRect& Outside : {TGPRect(0, 0, 6, 3), TGPRect(-1, 0, 2, 2), TGPRect(4, 2, 2, 1), TGPRect(0, 0, 0, 1)}) {
        EXPECT_EQ(Bitmap.LockBits(Outside, ImageLockModeRead, PixelFormat32bppARGB, Second), InvalidParameter);
    }
    EXPECT_EQ(Bitmap.GetLastStatus(), InvalidParameter);
    EXPECT_EQ(Bitmap.GetLastStatus(), Ok);  // reading resets it
    EXPECT_EQ(Bitmap.GetPixel(5, 0, &Got), InvalidParameter);
    EXPECT_EQ(Bitmap.SetPixel(0, -1, Got), InvalidParameter);
}

TEST(GdiPlusBitmapTest, InvalidSizesGiveNoImageAndEveryOperationFails) {
    struct TCase { int W, H; Status Expected; };
    // Each side is checked by itself: -60 x -30 has a positive product, 1800, and must still be
    // refused. The last size has valid signs but would need about 40 GB at four bytes per pixel,
    // hence the different status.
    for (const TCase& Case : {TCase{0, 10, InvalidParameter}, TCase{10, -3, InvalidParameter},
                              TCase{-60, -30, InvalidParameter}, TCase{100000, 100000, OutOfMemory}}) {
        SCOPED_TRACE(std::to_string(Case.W) + " x " + std::to_string(Case.H));
        TGPBitmap Bitmap(Case.W, Case.H);
        // The status is read before anything else is called, because later failures would replace
        // the constructor's result.
        EXPECT_EQ(Bitmap.GetLastStatus(), Case.Expected);
        EXPECT_EQ(Bitmap.NativeImage(), nullptr);
        EXPECT_EQ(Bitmap.GetWidth(), 0u);
        TBitmapData Data;
        EXPECT_NE(Bitmap.LockBits(nullptr, ImageLockModeWrite, PixelFormat32bppARGB, &Data), Ok);
        // The pixel pointer stays null after a failed lock, so code can't mistake old data for a
        // locked picture.
        EXPECT_EQ(Data.Scan0, nullptr);
        EXPECT_NE(Bitmap.SetPixel(0, 0, TGPColor(0xFFFFFFFFu)), Ok);
        // Graphics on a failed bitmap can still be constructed and called; the failure comes back
        // as a status from the drawing call.
        TGPGraphics Graphics(&Bitmap);
        TGPPen Pen(TGPColor(255, 0, 0), 2);
        EXPECT_NE(Graphics.DrawLine(&Pen, 0, 0, 5, 5), Ok);
        // Cloning a failed bitmap gives an object, not null, and the object carries the failure.
        // The caller owns it.
        std::unique_ptr<TGPBitmap> Copy(Bitmap.Clone());
        ASSERT_NE(Copy, nullptr);
        EXPECT_EQ(Copy->NativeImage(), nullptr);
        EXPECT_NE(Copy->GetLastStatus(), Ok);
    }
}

TEST(GdiPlusBitmapTest, CloneIsIndependent) {
    TGPBitmap Bitmap(2, 2);
    // Channels as small as 1, 2 and 3 at about half alpha would be rounded away by premultiplying,
    // so this colour also shows that the clone keeps exact values.
    Bitmap.SetPixel(0, 0, TGPColor(0x7F, 1, 2, 3));
    std::unique_ptr<TGPBitmap> Copy(Bitmap.Clone());
    Bitmap.SetPixel(0, 0, TGPColor(0u));
    TGPColor Got;
    ASSERT_EQ(Copy->GetPixel(0, 0, &Got), Ok);
    EXPECT_EQ(Got, TGPColor(0x7F, 1, 2, 3));
}

TEST(GdiPlusRegionTest, UnionOfRowRunsHasExactPixelsAndBounds) {
    TGPRegion Region;
    EXPECT_TRUE(Region.IsInfinite(nullptr));
    // A new region covers everything, and a union with that would still cover everything. It must
    // be emptied before any run is added.
    ASSERT_EQ(Region.MakeEmpty(), Ok);
    // Starting from a non-empty rectangle proves that GetBounds really writes its result for an
    // empty region.
    TGPRect Bounds(1, 1, 1, 1);
    ASSERT_EQ(Region.GetBounds(&Bounds, nullptr), Ok);
    EXPECT_EQ(Bounds, TGPRect());
    EXPECT_TRUE(Region.IsEmpty(nullptr));

    // Runs of a 12 x 8 mask given row by row, as a scan of an alpha channel adds them;
    // the rows differ so that no two neighbouring rows share their runs.
    bool Mask[8][12] = {};
    // Row 0 stays empty. In row 1 the columns 3, 7 and 11 are off, giving the runs 0 to 2, 4 to 6
    // and 8 to 10.
    for (int Y = 1; Y < 8; ++Y)
        for (int X = 0; X < 12; ++X) Mask[Y][X] = (X + Y) % 4 != 0 && X >= Y / 2;
    for (int Y = 0; Y < 8; ++Y) {
        int Start = -1;
        // The scan goes one step past the row, where On is false without reading the mask, so that
        // a run reaching the right edge is closed too. Row 2 ends this way, with a single pixel at
        // column 11.
        for (int X = 0; X <= 12; ++X) {
            const bool On = X < 12 && Mask[Y][X];
            if (On && Start < 0) Start = X;
            if (!On && Start >= 0) {
                ASSERT_EQ(Region.Union(TGPRect(Start, Y, X - Start, 1)), Ok);
                Start = -1;
            }
        }
    }
    // The check goes one pixel beyond the mask on all sides, to catch runs that are one pixel too
    // long.
    for (int Y = -1; Y <= 8; ++Y)
        for (int X = -1; X <= 12; ++X) {
            const bool Expected = Y >= 0 && Y < 8 && X >= 0 && X < 12 && Mask[Y][X];
            EXPECT_EQ(Region.IsVisible(X, Y), Expected) << X << "," << Y;
        }
    ASSERT_EQ(Region.GetBounds(&Bounds, nullptr), Ok);
    EXPECT_EQ(Bounds, TGPRect(0, 1, 12, 7));

    // A single pixel far away widens the bounds; empty rectangles change nothing.
    Region.Union(TGPRect(-5, 20, 1, 1));
    Region.Union(TGPRect(100, 100, 0, 4));
    Region.GetBounds(&Bounds, nullptr);
    // The left edge moves to -5 while the right stays at 12, giving a width of 17; top 1 and
    // bottom 21 give a height of 20. Had the zero-width rectangle counted, the bounds would reach
    // to 100.
    EXPECT_EQ(Bounds, TGPRect(-5, 1, 17, 20));
    EXPECT_EQ(Region.GetBounds(nullptr, nullptr), InvalidParameter);
}

TEST(GdiPlusGraphicsTest, DrawsOnBitmapsAndOnCanvasHandles) {
    TGPBitmap Bitmap(20, 10);
    {
        // The graphics object is gone before the pixels are read back.
        TGPGraphics Graphics(&Bitmap);
        TGPPen Pen(TGPColor(255, 0, 0, 255), 3);
        ASSERT_EQ(Graphics.DrawLine(&Pen, 2, 5, 18, 5), Ok);
        ASSERT_EQ(Graphics.SetSmoothingMode(SmoothingModeAntiAlias), Ok);
        ASSERT_EQ(Graphics.DrawLine(&Pen, 0, 0, 19, 9), Ok);
    }
    TGPColor Got;
    Bitmap.GetPixel(10, 5, &Got);
    EXPECT_EQ(Got.GetValue(), 0xFF0000FFu);
    // A three-pixel line covers rows 4 to 6 and nothing beyond.
    Bitmap.GetPixel(17, 3, &Got);
    EXPECT_EQ(Got.GetA(), 0);
    Bitmap.GetPixel(17, 6, &Got);
    EXPECT_EQ(Got.GetA(), 255);
    // Anti-aliased edges are partly transparent, and colours stay unpremultiplied.
    bool Partial = false;
    for (int X = 0; X < 20; ++X)
        for (int Y = 0; Y < 10; ++Y) {
            Bitmap.GetPixel(X, Y, &Got);
            if (Got.GetA() > 0 && Got.GetA() < 255) {
                Partial = true;
                // Premultiplied, a pixel of alpha 128 would report a blue of about 128; the true
                // colour of the pen is 255 at any coverage.
                EXPECT_EQ(Got.GetB(), 255) << X << "," << Y;
            }
        }
    // Without a partly covered pixel the loop above would have compared nothing.
    EXPECT_TRUE(Partial);

    // On a canvas's device context the same calls draw through the canvas.
    vcl::TBitmap Target(6, 6);
    TGPGraphics OnCanvas(Target.Canvas()->Handle());
    TGPSolidBrush Brush(TGPColor(0, 0, 255));
    // The last two numbers are width and height, so columns and rows 1 and 2 are filled and (3, 3)
    // is the first pixel past the corner.
    ASSERT_EQ(OnCanvas.FillRectangle(&Brush, 1, 1, 2, 2), Ok);
    EXPECT_EQ(Target.Canvas()->Pixels(1, 1), vcl::clBlue);
    EXPECT_EQ(Target.Canvas()->Pixels(3, 3), vcl::clWhite);
    vcl::TCanvas ControlCanvas;  // a control's canvas outside painting has no device context
    TGPGraphics Unbound(ControlCanvas.Handle());
    EXPECT_EQ(Unbound.GetLastStatus(), InvalidParameter);
    // The status has just been read, yet drawing fails again: having no device context is a
    // lasting state, not a single error to be cleared.
    EXPECT_EQ(Unbound.FillRectangle(&Brush, 0, 0, 1, 1), InvalidParameter);
}

TEST(GdiPlusEncoderTest, FindsEncodersByExactMimeType) {
    TGUID Clsid;
    const int Bmp = GetEncoderClsid("image/bmp", Clsid);
    ASSERT_GE(Bmp, 0);
    TGUID Expected;
    // The id is written out field by field and not taken from the encoder list, so a changed id in
    // the list would be noticed.
    Expected.D1 = 0x557CF400;
    Expected.D2 = 0x1A04;
    Expected.D3 = 0x11D3;
    const std::uint8_t D4[8] = {0x9A, 0x73, 0x00, 0x00, 0xF8, 0x1E, 0xF3, 0x2E};
    std::memcpy(Expected.D4, D4, 8);
    EXPECT_EQ(Clsid, Expected);
    TGUID Png;
    EXPECT_GE(GetEncoderClsid("image/png", Png), 0);
    EXPECT_FALSE(Png == Clsid);
    // A different case, a format without an encoder, a shortened name, a lengthened one and an
    // empty one all miss. On a miss the caller's id must stay as it was.
    for (const char* Missing : {"image/BMP", "image/gif", "image/bm", "image/bmpx", ""}) {
        TGUID Untouched = Expected;
        EXPECT_EQ(GetEncoderClsid(Missing, Untouched), -1) << Missing;
        EXPECT_EQ(Untouched, Expected);
    }
    UINT Count = 0, Size = 0;
    ASSERT_EQ(GetImageEncodersSize(&Count, &Size), Ok);
    std::vector<ImageCodecInfo> Codecs(Count);
    // The buffer size must be the one reported before; a single byte less is refused.
    EXPECT_EQ(GetImageEncoders(Count, Size - 1, Codecs.data()), InvalidParameter);

    // The other encoders write their formats; an unknown class id writes nothing.
    dztest::TTempDir Dir;
    TGPBitmap Picture(3, 2);
    Picture.SetPixel(2, 1, TGPColor(0x40, 0xFF, 0x00, 0x00));
    ASSERT_EQ(Picture.Save(Dir.File("p.png"), Png), Ok);
    // The alpha must survive the file. It is the first argument of TGPColor but the last of qRgba,
    // so both describe the same pixel.
    EXPECT_EQ(QImage(QString::fromStdString(Dir.File("p.png"))).pixel(2, 1), qRgba(0xFF, 0, 0, 0x40));
    TGUID Unknown = Png;
    // Only the first field differs from the PNG id, so the lookup has to compare that field too.
    Unknown.D1 = 0x12345678;
    EXPECT_EQ(Picture.Save(Dir.File("u.bmp"), Unknown), FileNotFound);
    EXPECT_EQ(QImage(QString::fromStdString(Dir.File("u.bmp"))).isNull(), true);
}

TEST(GdiPlusGraphicsTest, PixelCentresLieOnIntegerCoordinates) {
    // Aliased, a rectangle from 1 to 3 covers pixels 1 and 2; anti-aliased, the same
    // rectangle ends half-way through pixels 1 and 3, whose centres lie on its edges.
    for (SmoothingMode Mode : {SmoothingModeNone, SmoothingModeAntiAlias}) {
        SCOPED_TRACE(Mode);
        TGPBitmap Bitmap(5, 1);
        TGPGraphics Graphics(&Bitmap);
        Graphics.SetSmoothingMode(Mode);
        TGPSolidBrush Brush(TGPColor(0, 0, 0));
        // The rectangle reaches from -2 to 4 vertically, well past the single row, so only its
        // left and right edges affect the result. With an opaque brush on a transparent bitmap,
        // the alpha read back is the coverage.
        ASSERT_EQ(Graphics.FillRectangle(&Brush, 1, -2, 2, 6), Ok);
        std::vector<int> Alpha;
        for (int X = 0; X < 5; ++X) {
            TGPColor C;
            Bitmap.GetPixel(X, 0, &C);
            Alpha.push_back(C.GetA());
        }
        if (Mode == SmoothingModeNone) {
            // A pixel counts when its centre is at or right of the left edge and left of the right
            // one: 1 and 2 do, 3 does not.
            EXPECT_EQ(Alpha, (std::vector<int>{0, 255, 255, 0, 0}));
        } else {
            EXPECT_EQ(Alpha[0], 0);
            // Pixel 1 spans 0.5 to 1.5 and the rectangle starts at 1, so half of it is covered,
            // about 128 of 255. Pixel 3 is halved the same way at the right edge. The tolerance
            // leaves room for rounding.
            EXPECT_NEAR(Alpha[1], 128, 2);
            EXPECT_EQ(Alpha[2], 255);
            EXPECT_NEAR(Alpha[3], 128, 2);
            EXPECT_EQ(Alpha[4], 0);
        }
    }
}
