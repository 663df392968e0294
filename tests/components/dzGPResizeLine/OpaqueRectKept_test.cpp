// A line's own stroke: its measurement is kept until something it depends on changes,
// is taken piece by piece along the stroke, and matches a measurement of the whole area.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "components/dzContainerPanel.h"
#include "components/dzGPResizeLine.h"
#include "gdiplus/GdiPlus.h"
#include "vcl/ExtCtrls.h"
#include "vcl/Forms.h"

using gdiplus::TGPBitmap;

namespace vcl {
inline void PrintTo(const TRect& R, std::ostream* AOut) {
    *AOut << "(" << R.Left << ", " << R.Top << ", " << R.Right << ", " << R.Bottom << ")";
}
}  // namespace vcl

namespace {

// Draws exactly as the line does and says so, so it is measured along its stroke; it
// records the size of every bitmap it draws into while measured.
class TStrokeLine : public TdzGPResizeLine {
public:
    using TdzGPResizeLine::TdzGPResizeLine;
    std::vector<std::int64_t> Pieces;  // pixels of each measuring bitmap
    void DrawRoutine(vcl::TCanvas* ACanvas, TGPBitmap* AGPBitmap, int AOffsetX, int AOffsetY) override {
        if (!Drawing() && AGPBitmap) Pieces.push_back(std::int64_t(AGPBitmap->GetWidth()) * AGPBitmap->GetHeight());
        TdzGPResizeLine::DrawRoutine(ACanvas, AGPBitmap, AOffsetX, AOffsetY);
    }
    void Zoom(int AValue) { SetZoomValue(AValue); }

protected:
    bool MeasuresOwnStroke() const override { return true; }
};

// The same drawing, measured as a descendant with a drawing of its own is: the whole
// reference area in one bitmap, on every call.
class TWholeLine : public TdzGPResizeLine {
public:
    using TdzGPResizeLine::TdzGPResizeLine;
    void Zoom(int AValue) { SetZoomValue(AValue); }
};

TEST(OpaqueRectKept, KeptUntilGeometryPenSmoothingZoomOrReferenceChanges) {
    vcl::TShape Reference(nullptr);
    Reference.SetBounds(0, 0, 300, 300);
    struct TChange {
        const char* Name;
        std::function<void(TStrokeLine&)> Apply;
    };
    const TChange Changes[] = {
        {"move", [](TStrokeLine& L) { L.SetLeft(L.Left() + 1); }},
        {"resize", [](TStrokeLine& L) { L.SetHeight(L.Height() + 3); }},
        {"pen width", [](TStrokeLine& L) { L.SetPenWidth(L.PenWidth() + 1); }},
        {"pen colour", [](TStrokeLine& L) { L.SetPenColor(vcl::clRed); }},
        {"smoothing", [](TStrokeLine& L) { L.SetAntiAliasing(!L.AntiAliasing()); }},
        {"zoom", [](TStrokeLine& L) { L.Zoom(150); }},
        {"reference set", [&Reference](TStrokeLine& L) { L.SetReferenceControl(&Reference); }},
    };
    for (const TChange& C : Changes) {
        SCOPED_TRACE(C.Name);
        TStrokeLine Line(nullptr);
        Line.SetBounds(10, 20, 200, 120);
        const vcl::TRect First = Line.GetOpaqueRect();
        const std::size_t Passes = Line.Pieces.size();
        ASSERT_GT(Passes, 0u);
        for (int Index = 0; Index < 6; ++Index) Line.GetOpaqueValue(Index);
        EXPECT_EQ(Line.GetOpaqueRect(), First);
        EXPECT_EQ(Line.Pieces.size(), Passes) << "nothing changed: the measurement is kept";
        C.Apply(Line);
        Line.GetOpaqueRect();
        EXPECT_GT(Line.Pieces.size(), Passes) << "measured again";
    }
    // The reference control moving by itself is noticed as well.
    TStrokeLine Line(nullptr);
    Line.SetBounds(10, 20, 200, 120);
    Line.SetReferenceControl(&Reference);
    const vcl::TRect Before = Line.GetOpaqueRect();
    Reference.SetBounds(5, 0, 300, 300);
    EXPECT_EQ(Line.GetOpaqueRect(), Before) << "the extent stays in parent coordinates";
    Reference.SetBounds(100, 0, 50, 300);
    EXPECT_EQ(Line.GetOpaqueRect().Left, 100) << "a narrower reference crops the extent";
}

// A huge line is measured through small bitmaps along its stroke, never through one as
// large as its bounds.
TEST(OpaqueRectKept, MemoryFollowsTheStrokeNotTheBounds) {
    struct TShapeCase { int W, H, Pen; };
    for (const TShapeCase C : {TShapeCase{10000, 10000, 2}, TShapeCase{20000, 300, 4}, TShapeCase{150, 16000, 16}}) {
        SCOPED_TRACE(std::to_string(C.W) + "x" + std::to_string(C.H) + " pen " + std::to_string(C.Pen));
        TStrokeLine Line(nullptr);
        Line.SetBounds(-30, 40, C.W, C.H);
        Line.SetPenWidth(C.Pen);
        EXPECT_EQ(Line.GetOpaqueRect(), vcl::TRect(-30, 40, -30 + C.W, 40 + C.H));
        EXPECT_FALSE(Line.MeasureFailed());
        const std::int64_t Largest = *std::max_element(Line.Pieces.begin(), Line.Pieces.end());
        std::int64_t Total = 0;
        for (std::int64_t P : Line.Pieces) Total += P;
        // One small piece at a time (128 KB at most), and all of them together about the
        // stroke's length times a piece's width: far from W x H.
        EXPECT_LE(Largest, 128 * 256);
        EXPECT_LE(Total, std::int64_t(std::max(C.W, C.H)) * 256);
    }
}

// Measured along the stroke or as a whole area, a line gives the same extent: for
// every shape, pen and smoothing, mirrored or not, and with a reference control that
// crops it.
TEST(OpaqueRectKept, AlongTheStrokeEqualsTheWholeArea) {
    struct TShapeCase { int L, T, W, H; };
    const TShapeCase Shapes[] = {{0, 0, 900, 700},   {-40, 25, 700, 900}, {5, 5, 1200, 30}, {5, 5, 30, 1200},
                                 {3, 4, 1500, 1499}, {0, 0, 1, 1},        {7, 9, 400, 3},   {10, 10, -600, 500}};
    vcl::TShape Crop(nullptr);
    Crop.SetBounds(200, 150, 260, 333);
    for (const TShapeCase& Shape : Shapes)
        for (int Pen : {1, 3, 10})
            for (bool Smooth : {true, false})
                for (bool Cropped : {false, true}) {
                    SCOPED_TRACE(std::to_string(Shape.W) + "x" + std::to_string(Shape.H) + " pen " +
                                 std::to_string(Pen) + (Smooth ? " smoothed" : " aliased") +
                                 (Cropped ? " cropped" : ""));
                    TStrokeLine Along(nullptr);
                    TWholeLine Whole(nullptr);
                    for (TdzGPResizeLine* L : {static_cast<TdzGPResizeLine*>(&Along), static_cast<TdzGPResizeLine*>(&Whole)}) {
                        L->SetBounds(Shape.L, Shape.T, Shape.W, Shape.H);
                        L->SetPenWidth(Pen);
                        L->SetAntiAliasing(Smooth);
                        if (Cropped) L->SetReferenceControl(&Crop);
                    }
                    EXPECT_EQ(Along.GetOpaqueRect(), Whole.GetOpaqueRect());
                }
}

// Random lines of every slope, pen, zoom and crop: the few pieces drawn at the ends
// of the stroke give the extent of the whole area's pixels.
TEST(OpaqueRectKept, EndsOfTheStrokeEqualTheWholeAreaForRandomLines) {
    std::mt19937 Random(26);
    auto Int = [&Random](int ALow, int AHigh) { return std::uniform_int_distribution<int>(ALow, AHigh)(Random); };
    vcl::TShape Crop(nullptr);
    for (int Case = 0; Case < 160; ++Case) {
        const int W = Int(0, 3) == 0 ? Int(-900, 900) : Int(1, 1800), H = Int(0, 3) == 0 ? Int(-900, 900) : Int(1, 1800);
        const int L = Int(-200, 200), T = Int(-200, 200), Pen = Int(1, 14);
        const int Zoom = std::vector<int>{20, 33, 67, 100, 100, 150, 250}[std::size_t(Int(0, 6))];
        const bool Cropped = Int(0, 2) == 0;
        Crop.SetBounds(Int(-100, 600), Int(-100, 600), Int(1, 900), Int(1, 900));
        SCOPED_TRACE("case " + std::to_string(Case) + ": " + std::to_string(L) + "," + std::to_string(T) + " " +
                     std::to_string(W) + "x" + std::to_string(H) + " pen " + std::to_string(Pen) + " zoom " +
                     std::to_string(Zoom) + (Cropped ? " cropped" : ""));
        TStrokeLine Along(nullptr);
        TWholeLine Whole(nullptr);
        Along.Zoom(Zoom);
        Whole.Zoom(Zoom);
        for (TdzGPResizeLine* Line : {static_cast<TdzGPResizeLine*>(&Along), static_cast<TdzGPResizeLine*>(&Whole)}) {
            Line->SetBounds(L, T, W, H);
            Line->SetPenWidth(Pen);
            if (Cropped) Line->SetReferenceControl(&Crop);
        }
        EXPECT_EQ(Along.GetOpaqueRect(), Whole.GetOpaqueRect());
    }
}

// The cost of measuring a line does not grow with its length: a few pieces at its ends.
TEST(OpaqueRectKept, LongLinesDrawAFewPieces) {
    struct TLongCase { int W, H, Pen; };
    for (const TLongCase C : {TLongCase{100000, 3, 2}, TLongCase{1000000, 1000000, 1}, TLongCase{10000000, 20000, 6},
                              TLongCase{40, 10000000, 30}, TLongCase{-10000000, 9000000, 3}}) {
        SCOPED_TRACE(std::to_string(C.W) + "x" + std::to_string(C.H) + " pen " + std::to_string(C.Pen));
        for (int Zoom : {100, 67, 300}) {
            TStrokeLine Line(nullptr);
            Line.Zoom(Zoom);
            Line.SetBounds(-5, 7, C.W, C.H);
            Line.SetPenWidth(C.Pen);
            // Its bounds, to the pixel that the imaging API's single-precision coordinates
            // give at a million pixels.
            const std::int64_t L = -5, R = L + C.W;
            const vcl::TRect Got = Line.GetOpaqueRect();
            EXPECT_NEAR(Got.Left, std::min(L, R), 1);
            EXPECT_NEAR(Got.Top, 7, 1);
            EXPECT_NEAR(Got.Right, std::max(L, R), 1);
            EXPECT_NEAR(Got.Bottom, 7 + C.H, 1);
            std::int64_t Total = 0;
            for (std::int64_t P : Line.Pieces) Total += P;
            EXPECT_LE(Line.Pieces.size(), 4u);
            EXPECT_LE(Total, 4 * 128 * 256);
        }
    }
}

// The faults this guards against: a line whose reference control has no pixels used to
// measure as (0, 0, 0, 0), which stretched the selection, alignment and export to the
// surface's origin.
TEST(OpaqueRectKept, PanelUsesTheBoundsOfALineThatCannotBeMeasured) {
    auto* Form = new vcl::TForm(nullptr);
    auto* Panel = new TdzContainerPanel(Form);
    Panel->SetParent(Form);
    Panel->SetBounds(0, 0, 640, 480);
    auto* Box = new TdzBaseDragResize(Form);
    Box->SetBounds(100, 100, 50, 50);
    Box->SetParent(Panel);
    auto* Line = new TdzGPResizeLine(Form);
    Line->SetBounds(200, 150, 40, 20);
    Line->SetParent(Panel);
    vcl::Application->ProcessMessages();
    vcl::TShape Empty(nullptr);
    Empty.SetBounds(0, 0, 0, 0);
    Line->SetReferenceControl(&Empty);
    int Failures = 0;
    Line->OnMeasureFail = [&Failures](vcl::TObject*) { ++Failures; };
    Panel->SelectAllCtrls();
    EXPECT_EQ(Panel->SelectedCtrlsRect(), vcl::TRect(100, 100, 240, 170));
    EXPECT_TRUE(Line->MeasureFailed());
    EXPECT_GE(Failures, 1);

    Panel->AlignSelectedCtrls(vcl::alLeft);
    EXPECT_EQ(Line->Left(), 100) << "aligned by its bounds, not moved towards the origin";
    Line->SetReferenceControl(nullptr);
    vcl::Free(Form);
}

// The host may free the line in its failure handler.
TEST(OpaqueRectKept, FailureHandlerMayFreeTheLine) {
    auto* Line = new TdzGPResizeLine(nullptr);
    vcl::TShape Empty(nullptr);
    Empty.SetBounds(0, 0, 0, 0);
    Line->SetBounds(1, 2, 30, 40);
    Line->SetReferenceControl(&Empty);
    bool Freed = false;
    Line->OnMeasureFail = [&Freed](vcl::TObject* Sender) {
        delete static_cast<TdzGPResizeLine*>(Sender);
        Freed = true;
    };
    EXPECT_EQ(Line->GetOpaqueRect(), vcl::TRect(1, 2, 31, 42));
    EXPECT_TRUE(Freed);
}

}  // namespace
