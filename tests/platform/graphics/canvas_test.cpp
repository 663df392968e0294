// Drawing on canvases: the pixel rules of the drawing calls, brush patterns, binding
// to a painter, and bitmap storage.
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <QImage>
#include <QPainter>

#include "vcl/Graphics.h"

using namespace vcl;

namespace {

// The bitmap as text, one character per pixel: '#' black, '.' white, 'r' red, 'b' blue, '?' other.
std::vector<std::string> Picture(TBitmap& ABitmap) {
    // Reads go through the canvas, not the raw rows, so the result doesn't depend on the bitmap's
    // storage format. Only exact colour matches get a letter, and no expected picture here
    // contains '?', so a blended or slightly wrong colour fails the comparison.
    std::vector<std::string> Rows;
    for (int Y = 0; Y < ABitmap.Height(); ++Y) {
        std::string Row;
        for (int X = 0; X < ABitmap.Width(); ++X) {
            switch (ABitmap.Canvas()->Pixels(X, Y)) {
            case clBlack: Row += '#'; break;
            case clWhite: Row += '.'; break;
            case clRed: Row += 'r'; break;
            case clBlue: Row += 'b'; break;
            default: Row += '?'; break;
            }
        }
        Rows.push_back(Row);
    }
    return Rows;
}

// A 3 x 2 pattern of distinct colours.
TColor PatternColor(int AX, int AY) { return RGB(10 + AX * 40, 200 - AY * 90, 7); }

// The caller owns the returned bitmap. Format and size are set before the pixels are written, so
// the colours go straight into the requested format. The six colours run from RGB(10, 200, 7) at
// (0, 0) to RGB(90, 110, 7) at (2, 1), so a shifted or swapped tile can't go unnoticed.
TBitmap* MakePattern(TPixelFormat AFormat = pfDevice) {
    auto* Pattern = new TBitmap();
    Pattern->SetPixelFormat(AFormat);
    Pattern->SetSize(3, 2);
    for (int Y = 0; Y < 2; ++Y)
        for (int X = 0; X < 3; ++X) Pattern->Canvas()->SetPixels(X, Y, PatternColor(X, Y));
    return Pattern;
}

// Gives a remainder from 0 to B - 1 for a positive B even when A is negative, where the built-in
// operator keeps the sign: Mod(-1, 3) is 2, not -1.
int Mod(int A, int B) { return ((A % B) + B) % B; }

}  // namespace

TEST(CanvasTest, DrawingCallsFollowTheExclusiveEdgeRules) {
    struct TCase {
        const char* Name;
        std::function<void(TCanvas*)> Draw;
        std::vector<std::string> Expected;
    };
    const std::vector<TCase> Cases = {
        {"rectangle: outline with the pen, inside with the brush, right and bottom exclusive",
         [](TCanvas* C) {
             C->Brush()->SetColor(clRed);
             C->Rectangle(1, 1, 7, 5);
         },
         {"........", ".######.", ".#rrrr#.", ".#rrrr#.", ".######.", "........"}},
        {"rectangle with a clear pen fills the whole rectangle",
         [](TCanvas* C) {
             C->Pen()->SetStyle(psClear);
             C->Brush()->SetColor(clBlue);
             C->Rectangle(2, 1, 5, 3);
         },
         {"........", "..bbb...", "..bbb...", "........", "........", "........"}},
        {"rectangle with a clear brush leaves the inside",
         [](TCanvas* C) {
             C->Brush()->SetStyle(bsClear);
             C->Rectangle(0, 0, 4, 3);
         },
         {"####....", "#..#....", "####....", "........", "........", "........"}},
        {"lines leave out their end point",
         [](TCanvas* C) {
             C->MoveTo(0, 0);
             C->LineTo(5, 0);
             C->LineTo(5, 4);
             C->MoveTo(0, 2);
             C->LineTo(3, 5);
         },
         {"######..", ".....#..", "#....#..", ".#...#..", "..#.....", "........"}},
        {"a dotted pen draws one pixel on, one off, from the first point",
         [](TCanvas* C) {
             C->Pen()->SetStyle(psDot);
             C->Brush()->SetStyle(bsClear);
             C->Rectangle(0, 0, 8, 6);
         },
         {"#.#.#.#.", ".......#", "#.......", ".......#", "#.......", ".#.#.#.#"}},
        {"a dotted line starts with a drawn pixel at its first point and leaves out its end",
         [](TCanvas* C) {
             C->Pen()->SetStyle(psDot);
             C->MoveTo(0, 0);
             C->LineTo(7, 0);
             C->MoveTo(1, 1);
             C->LineTo(1, 6);
         },
         {"#.#.#.#.", ".#......", "........", ".#......", "........", ".#......"}},
        {"fill and frame use the brush, right and bottom exclusive",
         [](TCanvas* C) {
             C->Brush()->SetColor(clRed);
             C->FillRect(TRect(0, 0, 2, 2));
             C->Brush()->SetColor(clBlue);
             C->FrameRect(TRect(3, 1, 7, 5));
         },
         {"rr......", "rr.bbbb.", "...b..b.", "...b..b.", "...bbbb.", "........"}},
        {"pixels outside the bitmap are ignored",
         [](TCanvas* C) {
             C->SetPixels(-1, 0, clBlack);
             C->SetPixels(8, 0, clBlack);
             C->SetPixels(7, 5, clBlack);
         },
         {"........", "........", "........", "........", "........", ".......#"}},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        TBitmap Bitmap(8, 6);
        Case.Draw(Bitmap.Canvas());
        EXPECT_EQ(Picture(Bitmap), Case.Expected);
    }
}

// Whether the dotted outline of a W x H rectangle draws its pixel (X, Y): stepping
// clockwise along the outline from the top-left pixel, every even step is drawn.
bool DottedOutlineDraws(int W, int H, int X, int Y) {
    if (Y == 0) return X % 2 == 0;
    if (X == W - 1) return (W - 1 + Y) % 2 == 0;
    if (Y == H - 1) return (W - 1 + H - 1 + W - 1 - X) % 2 == 0;
    if (X == 0) return (2 * (W - 1) + H - 1 + H - 1 - Y) % 2 == 0;
    return false;
}

// Small and large outlines, edges of odd and even length, long edges, at odd places of a
// translated and clipped painter (as a control's canvas is bound).
TEST(CanvasTest, DottedOutlinesStepAlongTheOutlineAtEverySize) {
    const std::vector<std::pair<int, int>> Sizes = {{2, 2},  {2, 5},  {5, 2},   {3, 3},   {3, 4},  {4, 3},
                                                    {8, 6},  {31, 20}, {30, 21}, {1100, 4}, {5, 2100}};
    for (const auto& [W, H] : Sizes) {
        SCOPED_TRACE(std::to_string(W) + " x " + std::to_string(H));
        QImage Surface(W + 9, H + 9, QImage::Format_ARGB32_Premultiplied);
        Surface.fill(Qt::white);
        // The canvas origin at (3, 5); the clip leaves out the last column and row.
        const QRect Clip(0, 0, W + 2, H + 2);
        {
            QPainter Painter(&Surface);
            Painter.translate(3, 5);
            Painter.setClipRect(Clip);
            TCanvas Canvas;
            Canvas.BindPainter(&Painter, TRect(0, 0, Clip.width(), Clip.height()));
            Canvas.Pen()->SetStyle(psDot);
            Canvas.Brush()->SetStyle(bsClear);
            Canvas.Rectangle(2, 1, 2 + W, 1 + H);
            Canvas.UnbindPainter();
        }
        int Wrong = 0;
        for (int Y = 0; Y < Surface.height(); ++Y)
            for (int X = 0; X < Surface.width(); ++X) {
                // Canvas pixel (X - 3, Y - 5); outline pixel (X - 5, Y - 6).
                const int OX = X - 5, OY = Y - 6;
                const bool OnOutline = OX >= 0 && OY >= 0 && OX < W && OY < H;
                const bool Clipped = !Clip.contains(X - 3, Y - 5);
                const bool Drawn = OnOutline && !Clipped && DottedOutlineDraws(W, H, OX, OY);
                const QRgb Expected = Drawn ? qRgb(0, 0, 0) : qRgb(255, 255, 255);
                if (Surface.pixel(X, Y) != Expected && ++Wrong <= 5) ADD_FAILURE() << "outline pixel " << OX << "," << OY;
            }
        EXPECT_EQ(Wrong, 0);
    }
}

TEST(CanvasTest, BitmapBrushTilesFromTheCanvasOrigin) {
    // Pictures loaded from files are 24 or 32 bits; new ones are device bitmaps.
    for (TPixelFormat Format : {pfDevice, pf24bit, pf32bit}) {
        SCOPED_TRACE(Format);
        std::unique_ptr<TBitmap> Pattern(MakePattern(Format));
        TBitmap Target(11, 7);
        Target.Canvas()->Brush()->SetBitmap(Pattern.get());
        // The fill starts at (1, 1) on purpose: that pixel must show PatternColor(1, 1), while
        // tiling from the rectangle's corner would put PatternColor(0, 0) there. A one-pixel
        // border stays white to reveal any spill.
        Target.Canvas()->FillRect(TRect(1, 1, 10, 6));
        for (int Y = 0; Y < 7; ++Y)
            for (int X = 0; X < 11; ++X) {
                const bool Inside = X >= 1 && X < 10 && Y >= 1 && Y < 6;
                EXPECT_EQ(Target.Canvas()->Pixels(X, Y), Inside ? PatternColor(X % 3, Y % 2) : clWhite) << X << "," << Y;
            }
        // The brush holds its own copy of the pattern.
        Pattern->Canvas()->SetPixels(0, 0, clBlack);
        EXPECT_NE(Target.Canvas()->Brush()->Bitmap()->Canvas()->Pixels(0, 0), clBlack);
    }
}

TEST(CanvasTest, BoundCanvasTilesFromItsOwnOriginAndDrawsOnlyWhileBound) {
    // A control's canvas is bound to a painter already moved to the control's corner.
    QImage Surface(20, 12, QImage::Format_RGB32);
    Surface.fill(Qt::white);
    std::unique_ptr<TBitmap> Pattern(MakePattern(pf32bit));
    // A 32-bit pattern whose alpha is 0 still shows its colours: alpha is not blended.
    for (int Y = 0; Y < 2; ++Y) static_cast<std::uint8_t*>(Pattern->ScanLine(Y))[3] = 0;

    // No bitmap stands behind this canvas, so it has no handle until a painter is bound.
    TCanvas Canvas;
    Canvas.Brush()->SetBitmap(Pattern.get());
    EXPECT_EQ(Canvas.Handle(), nullptr);
    Canvas.FillRect(TRect(0, 0, 20, 12));  // unbound: nothing happens

    {
        // The inner block ends the painter before the surface is read. Unbinding comes first, so
        // the canvas never keeps a pointer to a destroyed painter.
        QPainter Painter(&Surface);
        Painter.translate(4, 5);
        // The clip is set after the translation, so it is in the moved coordinates: on the surface
        // it covers columns 4 to 10 and rows 5 to 8.
        Painter.setClipRect(0, 0, 7, 4);
        Canvas.BindPainter(&Painter, TRect(0, 0, 7, 4));
        EXPECT_NE(Canvas.Handle(), nullptr);
        EXPECT_EQ(Canvas.ClipRect(), TRect(0, 0, 7, 4));
        Canvas.FillRect(Canvas.ClipRect());
        EXPECT_EQ(Canvas.Pixels(0, 0), PatternColor(0, 0));
        Canvas.UnbindPainter();
    }
    EXPECT_EQ(Canvas.Handle(), nullptr);
    for (int Y = 0; Y < 12; ++Y)
        for (int X = 0; X < 20; ++X) {
            const bool Inside = X >= 4 && X < 11 && Y >= 5 && Y < 9;
            // The colour is rebuilt channel by channel, so the comparison doesn't depend on how
            // the two colour types pack their bytes.
            const QRgb Got = Surface.pixel(X, Y);
            const TColor C = RGB(qRed(Got), qGreen(Got), qBlue(Got));
            // Surface pixel (4, 5) must show PatternColor(0, 0). Tiling from the surface's own
            // corner would give PatternColor(1, 1) there.
            EXPECT_EQ(C, Inside ? PatternColor(Mod(X - 4, 3), Mod(Y - 5, 2)) : clWhite) << X << "," << Y;
        }
}

TEST(CanvasTest, DrawCopiesABitmapAndTextRendersEveryScript) {
    std::unique_ptr<TBitmap> Pattern(MakePattern(pf24bit));
    TBitmap Target(8, 5);
    Target.Canvas()->Draw(4, 2, Pattern.get());
    Target.Canvas()->Draw(6, 4, Pattern.get());  // clipped at the edge
    EXPECT_EQ(Target.Canvas()->Pixels(3, 2), clWhite);
    EXPECT_EQ(Target.Canvas()->Pixels(4, 2), PatternColor(0, 0));
    EXPECT_EQ(Target.Canvas()->Pixels(5, 3), PatternColor(1, 1));
    EXPECT_EQ(Target.Canvas()->Pixels(7, 4), PatternColor(1, 0));

    // Drawn at several points, the picture is what Draw at each in turn gives; on its own
    // canvas each draw reads what the ones before it left.
    const std::vector<TPoint> At = {TPoint(0, 0), TPoint(2, 1), TPoint(6, 4)};
    for (TBitmap* Source : {Pattern.get(), static_cast<TBitmap*>(nullptr)}) {
        SCOPED_TRACE(Source ? "another bitmap" : "its own bitmap");
        TBitmap Many(8, 5), OneByOne(8, 5);
        for (TBitmap* B : {&Many, &OneByOne}) B->Canvas()->SetPixels(0, 0, clRed);
        Many.Canvas()->DrawAt(At.data(), int(At.size()), Source ? Source : &Many);
        for (const TPoint& P : At) OneByOne.Canvas()->Draw(P.X, P.Y, Source ? Source : &OneByOne);
        EXPECT_EQ(Picture(Many), Picture(OneByOne));
    }

    // Latin and CJK captions both leave glyph pixels in the font colour.
    for (const std::string& Text : {std::string("Panel"), std::string("\xE8\x83\x8C\xE6\x99\xAF\xE8\x89\xB2")}) {
        SCOPED_TRACE(Text);
        TBitmap Label(80, 24);
        TCanvas* C = Label.Canvas();
        C->Font()->SetHeight(-14);
        C->Font()->SetColor(clBlack);
        C->Brush()->SetStyle(bsClear);
        const int W = C->TextWidth(Text);
        EXPECT_GT(W, 10);
        EXPECT_GT(C->TextHeight(Text), 10);
        C->TextOut(2, 2, Text);
        int Dark = 0;
        for (int Y = 0; Y < 24; ++Y)
            for (int X = 0; X < 80; ++X) Dark += ColorToRGB(C->Pixels(X, Y)) != clWhite;
        EXPECT_GT(Dark, 20);
        EXPECT_EQ(C->PenPos(), TPoint(2 + W, 2));
    }
}

TEST(CanvasTest, BitmapStorageFormatsAndResizing) {
    TBitmap Bitmap(3, 2);
    EXPECT_EQ(Bitmap.PixelFormat(), pfDevice);
    Bitmap.Canvas()->SetPixels(1, 1, RGB(1, 2, 3));
    // pfDevice: blue, green, red, opaque alpha.
    const auto* Row = static_cast<const std::uint8_t*>(Bitmap.ScanLine(1));
    const std::uint8_t Device[4] = {3, 2, 1, 255};
    EXPECT_EQ(std::memcmp(Row + 4, Device, 4), 0);

    Bitmap.SetPixelFormat(pf24bit);
    // The row is fetched again because the pointer belongs to the storage used before the format
    // change.
    Row = static_cast<const std::uint8_t*>(Bitmap.ScanLine(1));
    const std::uint8_t Packed[3] = {3, 2, 1};
    EXPECT_EQ(std::memcmp(Row + 3, Packed, 3), 0);

    // Growing keeps the overlap and whitens the rest; width and height apply one at a time.
    Bitmap.SetWidth(5);
    // A height of 0 makes the bitmap empty but must not forget the width, or the later
    // SetHeight(3) could not give 5 x 3.
    Bitmap.SetHeight(0);
    EXPECT_TRUE(Bitmap.Empty());
    EXPECT_EQ(Bitmap.Width(), 5);
    Bitmap.SetHeight(3);
    EXPECT_EQ(Bitmap.Canvas()->Pixels(4, 2), clWhite);
    Bitmap.SetSize(4, 4);
    Bitmap.Canvas()->SetPixels(3, 3, clBlue);
    Bitmap.SetSize(6, 6);
    EXPECT_EQ(Bitmap.Canvas()->Pixels(3, 3), clBlue);
    EXPECT_EQ(Bitmap.Canvas()->Pixels(5, 5), clWhite);

    // A 32-bit bitmap with transparent pixels becomes opaque as a device bitmap.
    TBitmap Alpha(1, 1);
    Alpha.SetPixelFormat(pf32bit);
    static_cast<std::uint8_t*>(Alpha.ScanLine(0))[3] = 0;
    Alpha.SetPixelFormat(pfDevice);
    EXPECT_EQ(static_cast<const std::uint8_t*>(Alpha.ScanLine(0))[3], 255);

    EXPECT_THROW(Bitmap.ScanLine(6), EInvalidOperation);
    EXPECT_THROW(Bitmap.ScanLine(-1), EInvalidOperation);
    // At three bytes per pixel this would need about 30 GB. The failed call must leave the old
    // size in place, as the width check after it shows.
    EXPECT_THROW(Bitmap.SetSize(100000, 100000), EOutOfResources);
    EXPECT_EQ(Bitmap.Width(), 6);

    TBitmap Copy;
    Copy.Assign(Bitmap);
    // The source is changed after the assignment, so a copy sharing its pixels would turn red too.
    Bitmap.Canvas()->SetPixels(3, 3, clRed);
    EXPECT_EQ(Copy.Canvas()->Pixels(3, 3), clBlue);
}
