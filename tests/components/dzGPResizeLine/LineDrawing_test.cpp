// What a line object draws: direction, pen, anti-aliasing, staying inside its
// drawing rectangle, and the same pixels on a canvas as on a GDI+ bitmap.
#include <cstdlib>
#include <memory>
#include <ostream>
#include <string>

#include <QImage>
#include <QWidget>
#include <gtest/gtest.h>

#include "components/dzGPResizeLine.h"
#include "gdiplus/GdiPlus.h"
#include "common/QtInput.h"
#include "vcl/Controls.h"
#include "vcl/ExtCtrls.h"
#include "vcl/Forms.h"
#include "vcl/Graphics.h"
#include "winapi/WinApi.h"

using gdiplus::TGPBitmap;
using gdiplus::TGPColor;

namespace {

// Exposes the paint step that repairs negative sizes by flipping the object.
class TFlipLine : public TdzGPResizeLine {
public:
    using TdzGPResizeLine::TdzGPResizeLine;
    void PaintNow() { Paint(); }
};

// Mirrors the line along the chosen axes the way a resize does: a negative size set
// during a mouse operation, then a paint that flips it.
void Flip(vcl::TForm* AForm, TFlipLine* ALine, bool AHorz, bool AVert) {
    // The point lies 5 pixels inside the line, (105, 85) for a line placed at (100, 80), and is
    // computed before the bounds change so that the press and the release use the same position.
    const int X = ALine->Left() + 5, Y = ALine->Top() + 5;
    dztest::MousePress(AForm, X, Y);
    // Only the sign of a size changes, so a 40x20 line flipped horizontally gets width -40 and
    // height 20. With both flags false the bounds stay as they were, but the press, paint and
    // release still run.
    ALine->SetBounds(ALine->Left(), ALine->Top(), AHorz ? -ALine->Width() : ALine->Width(),
                     AVert ? -ALine->Height() : ALine->Height());
    ALine->PaintNow();
    dztest::MouseRelease(AForm, X, Y);
}

// There is no range check here, so callers pass coordinates inside the bitmap. A new bitmap starts
// fully transparent, which is why the tests can read alpha 0 as "not drawn".
gdiplus::BYTE AlphaAt(const TGPBitmap& ABitmap, int AX, int AY) {
    TGPColor C;
    ABitmap.GetPixel(AX, AY, &C);
    return C.GetA();
}

// True when some pixel within ARadius of (AX, AY) is drawn.
bool DrawnNear(const TGPBitmap& ABitmap, int AX, int AY, int ARadius) {
    // The square includes both ends, so radius 1 around (38, 1) covers columns 37 to 39 and rows 0
    // to 2. The range test comes first in the condition, which keeps pixels beyond the bitmap's
    // edge from being read.
    for (int Y = AY - ARadius; Y <= AY + ARadius; ++Y)
        for (int X = AX - ARadius; X <= AX + ARadius; ++X)
            if (X >= 0 && Y >= 0 && X < int(ABitmap.GetWidth()) && Y < int(ABitmap.GetHeight()) &&
                AlphaAt(ABitmap, X, Y) != 0)
                return true;
    return false;
}

// One row of the direction table. Name also becomes the test's suffix, so it has to be unique and
// limited to letters, digits and underscores.
struct TDirectionCase {
    const char* Name;
    bool FlipHorz;
    bool FlipVert;
    // When false, the line is expected to keep falling even though its object was flipped.
    bool InverseDisp;
    bool Falling;  // top-left to bottom-right ("\"), else top-right to bottom-left ("/")
    friend void PrintTo(const TDirectionCase& C, std::ostream* AOut) { *AOut << C.Name; }
};

class LineDirection : public ::testing::TestWithParam<TDirectionCase> {};

TEST_P(LineDirection, FollowsTheMirroredDrawingRectangle) {
    const TDirectionCase& C = GetParam();
    dztest::ResetInput();
    auto* Form = new vcl::TForm(nullptr);
    Form->SetBounds(0, 0, 300, 300);
    auto* Line = new TFlipLine(Form);
    Line->SetParent(Form);
    Line->SetBounds(100, 80, 40, 20);
    // Without smoothing, no faint edge pixel can count as drawn in the corner checks.
    Line->SetAntiAliasing(false);
    Form->Show();
    dztest::ProcessMessages();
    Flip(Form, Line, C.FlipHorz, C.FlipVert);
    // The flip must leave positive sizes of the original magnitude, because the 40x20 target and
    // the corner positions below depend on them.
    EXPECT_EQ(Line->Width(), 40);
    EXPECT_EQ(Line->Height(), 20);
    // Set after the flip, so one flipped object is drawn with the case's value and the flip itself
    // does not depend on it.
    Line->SetInverseDisp(C.InverseDisp);

    TGPBitmap Target(40, 20);
    Line->DrawRoutine(nullptr, &Target, 0, 0);
    // Each probe reads a 3x3 block in one corner. Checking all four corners makes a blank bitmap
    // fail, and also a drawing that covers both diagonals.
    const bool TopLeft = DrawnNear(Target, 1, 1, 1), TopRight = DrawnNear(Target, 38, 1, 1);
    const bool BottomLeft = DrawnNear(Target, 1, 18, 1), BottomRight = DrawnNear(Target, 38, 18, 1);
    EXPECT_EQ(TopLeft, C.Falling);
    EXPECT_EQ(BottomRight, C.Falling);
    EXPECT_EQ(TopRight, !C.Falling);
    EXPECT_EQ(BottomLeft, !C.Falling);
    // The form owns the line, so freeing the form frees both.
    vcl::Free(Form);
    dztest::ResetInput();
    // Lifts any cursor confinement left by the simulated mouse operation, so that it does not
    // outlast the test.
    winapi::ClipCursor(nullptr);
}

// With flips shown, one flip turns the falling line into a rising one and two cancel out. With
// flips not shown, a single flip leaves it falling.
INSTANTIATE_TEST_SUITE_P(
    Flips, LineDirection,
    ::testing::Values(TDirectionCase{"Unflipped", false, false, true, true},
                      TDirectionCase{"HorizontalFlipShown", true, false, true, false},
                      TDirectionCase{"VerticalFlipShown", false, true, true, false},
                      TDirectionCase{"BothFlipsShown", true, true, true, true},
                      TDirectionCase{"HorizontalFlipNotShown", true, false, false, true},
                      TDirectionCase{"VerticalFlipNotShown", false, true, false, true}),
    [](const auto& Info) { return std::string(Info.param.Name); });

// The stroke stays inside the drawing rectangle at every pen width, with offsets, and
// runs from one corner to the other.
TEST(LineDrawing, StaysInsideTheDrawingRectangleAndReachesBothCorners) {
    for (bool AntiAliasing : {true, false})
        for (int PenWidth : {1, 2, 3, 5, 8}) {
            SCOPED_TRACE("pen " + std::to_string(PenWidth) + (AntiAliasing ? " smoothed" : " aliased"));
            TdzGPResizeLine Line(nullptr);
            Line.SetBounds(0, 0, 30, 17);
            Line.SetPenWidth(PenWidth);
            Line.SetAntiAliasing(AntiAliasing);
            // The target is larger than the 30x17 line, so a stray pixel lands in the margin and
            // is seen instead of being clipped. At offset (7, 9) the rectangle covers columns 7 to
            // 36 and rows 9 to 25.
            TGPBitmap Target(50, 40);
            Line.DrawRoutine(nullptr, &Target, 7, 9);
            for (int Y = 0; Y < 40; ++Y)
                for (int X = 0; X < 50; ++X)
                    if (X < 7 || X >= 37 || Y < 9 || Y >= 26) {
                        ASSERT_EQ(AlphaAt(Target, X, Y), 0) << X << "," << Y;
                    }
            // The search radius grows with the pen because a thick stroke kept inside the
            // rectangle may not fill the exact corner pixel: width 1 gives radius 1, width 8 gives
            // radius 5.
            EXPECT_TRUE(DrawnNear(Target, 7, 9, 1 + PenWidth / 2));
            EXPECT_TRUE(DrawnNear(Target, 36, 25, 1 + PenWidth / 2));
        }
}

// A line in a rectangle exactly one pen width high is horizontal, as thick as the pen.
TEST(LineDrawing, PenWidthIsTheStrokeThickness) {
    for (int PenWidth : {1, 2, 3, 5}) {
        SCOPED_TRACE("pen " + std::to_string(PenWidth));
        TdzGPResizeLine Line(nullptr);
        Line.SetBounds(0, 0, 40, PenWidth);
        Line.SetPenWidth(PenWidth);
        Line.SetAntiAliasing(false);
        // Three spare rows above and three below expose a stroke that is too thick. For pen 5 the
        // bitmap is 11 rows high and exactly rows 3 to 7 must be drawn.
        TGPBitmap Target(40, PenWidth + 6);
        Line.DrawRoutine(nullptr, &Target, 0, 3);
        // Column 20 is mid-length, away from the ends of the stroke.
        for (int Y = 0; Y < PenWidth + 6; ++Y)
            EXPECT_EQ(AlphaAt(Target, 20, Y) != 0, Y >= 3 && Y < 3 + PenWidth) << "row " << Y;
    }
}

TEST(LineDrawing, PenColourAndSmoothing) {
    TdzGPResizeLine Line(nullptr);
    Line.SetBounds(0, 0, 40, 25);
    Line.SetPenColor(vcl::RGB(200, 30, 10));
    Line.SetPenWidth(3);

    Line.SetAntiAliasing(false);
    TGPBitmap Aliased(40, 25);
    Line.DrawRoutine(nullptr, &Aliased, 0, 0);
    int Opaque = 0;
    for (int Y = 0; Y < 25; ++Y)
        for (int X = 0; X < 40; ++X) {
            TGPColor C;
            Aliased.GetPixel(X, Y, &C);
            if (C.GetA() == 0) continue;
            // Without smoothing a pixel is either untouched or the full pen colour at alpha 255,
            // so the whole value is compared.
            ASSERT_EQ(C.GetValue(), TGPColor(255, 200, 30, 10).GetValue()) << X << "," << Y;
            ++Opaque;
        }
    // Keeps the colour check from passing on an empty bitmap; a 3-pixel stroke across 40 columns
    // covers more than one pixel per column.
    EXPECT_GT(Opaque, 40);

    Line.SetAntiAliasing(true);
    TGPBitmap Smoothed(40, 25);
    Line.DrawRoutine(nullptr, &Smoothed, 0, 0);
    int Partial = 0;
    for (int Y = 0; Y < 25; ++Y)
        for (int X = 0; X < 40; ++X) {
            const int A = AlphaAt(Smoothed, X, Y);
            // Only blended edge pixels count, neither the clear background nor the solid core.
            if (A > 0 && A < 255) ++Partial;
        }
    EXPECT_GT(Partial, 10);
}

// The screen shows what an export shows: the canvas gets the bitmap's pixels blended
// over what was there.
TEST(LineDrawing, CanvasShowsTheSamePixelsAsTheBitmap) {
    for (bool AntiAliasing : {false, true}) {
        SCOPED_TRACE(AntiAliasing ? "smoothed" : "aliased");
        TdzGPResizeLine Line(nullptr);
        Line.SetBounds(0, 0, 37, 23);
        // Blue over white leaves the blue channel at 255 for every alpha, so red and green alone
        // carry the blend.
        Line.SetPenColor(vcl::clBlue);
        Line.SetPenWidth(4);
        Line.SetAntiAliasing(AntiAliasing);

        TGPBitmap Exported(37, 23);
        Line.DrawRoutine(nullptr, &Exported, 0, 0);

        vcl::TBitmap Screen(37, 23);
        Screen.SetPixelFormat(vcl::pf32bit);
        Screen.Canvas()->Brush()->SetColor(vcl::clWhite);
        Screen.Canvas()->FillRect(vcl::Rect(0, 0, 37, 23));
        Line.DrawRoutine(Screen.Canvas(), nullptr, 0, 0);

        for (int Y = 0; Y < 23; ++Y)
            for (int X = 0; X < 37; ++X) {
                const int A = AlphaAt(Exported, X, Y);
                const vcl::TColor Shown = Screen.Canvas()->Pixels(X, Y);
                // TColor keeps red in its lowest byte and blue in its third.
                const int R = Shown & 0xFF, G = (Shown >> 8) & 0xFF, B = (Shown >> 16) & 0xFF;
                // Blue over white with alpha A.
                const int ExpectedRG = 255 - (255 * A + 127) / 255;
                // Two levels of tolerance absorb rounding differences in blending. At alpha 128
                // the expected value is 255 - 128 = 127, so 125 to 129 pass.
                ASSERT_LE(std::abs(R - ExpectedRG), 2) << X << "," << Y << " alpha " << A;
                ASSERT_LE(std::abs(G - ExpectedRG), 2) << X << "," << Y << " alpha " << A;
                ASSERT_EQ(B, 255) << X << "," << Y;
            }
    }
}

// Painted by its parent, the line shows on screen exactly the pixels it exports.
TEST(LineDrawing, PaintShowsTheExportedPixelsAtTheLinesPlace) {
    auto* Form = new vcl::TForm(nullptr);
    Form->SetBounds(0, 0, 200, 150);
    auto* Surface = new vcl::TPanel(Form);
    Surface->SetParent(Form);
    // No bevel and a white fill leave the line as the only thing on the panel that is not white.
    Surface->SetBevelOuter(vcl::bvNone);
    Surface->SetColor(vcl::clWhite);
    Surface->SetBounds(0, 0, 160, 120);
    auto* Line = new TdzGPResizeLine(Form);
    Line->SetParent(Surface);
    Line->SetBounds(30, 20, 60, 40);
    Line->SetPenColor(vcl::clRed);
    Line->SetPenWidth(3);
    Line->SetAntiAliasing(false);
    Form->Show();
    dztest::ProcessMessages();

    TGPBitmap Exported(60, 40);
    Line->DrawRoutine(nullptr, &Exported, 0, 0);
    const QImage Screen = Surface->NativeWidget()->grab().toImage();
    int Red = 0;
    for (int Y = 0; Y < 120; ++Y)
        for (int X = 0; X < 160; ++X) {
            const bool Inside = X >= 30 && X < 90 && Y >= 20 && Y < 60;
            // The export has its origin at the line's corner, so panel pixel (30, 20) is bitmap
            // pixel (0, 0). Inside is tested first to keep the bitmap read in range.
            const bool Drawn = Inside && AlphaAt(Exported, X - 30, Y - 20) == 255;
            const QRgb Shown = Screen.pixel(X, Y);
            // The mask drops QRgb's alpha. Red is the high colour byte here, the reverse of
            // TColor's order.
            ASSERT_EQ(Shown & 0xFFFFFFu, Drawn ? 0xFF0000u : 0xFFFFFFu) << X << "," << Y;
            Red += Drawn;
        }
    EXPECT_GT(Red, 60);
    vcl::Free(Form);
}

TEST(LineDrawing, NoTargetDrawsNothingAndKeepsTheDrawingRectangle) {
    TdzGPResizeLine Line(nullptr);
    Line.SetBounds(0, 0, 30, 20);
    TGPBitmap Target(30, 20);
    // This first draw gives the drawing rectangle a known offset of (4, 5), so a later call that
    // wrongly took over (9, 9) would show up in the comparison.
    Line.DrawRoutine(nullptr, &Target, 4, 5);
    const vcl::TRect Before = Line.DrawRect();
    Line.DrawRoutine(nullptr, nullptr, 9, 9);
    EXPECT_EQ(Line.DrawRect(), Before);
}

}  // namespace
