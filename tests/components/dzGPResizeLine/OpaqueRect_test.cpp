// The measured extent of a line object: what it draws, where the reference control is.
#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/QtInput.h"
#include "components/dzContainerPanel.h"
#include "components/dzGPResizeLine.h"
#include "gdiplus/GdiPlus.h"
#include "vcl/ExtCtrls.h"
#include "vcl/Forms.h"

using gdiplus::TGPBitmap;
using gdiplus::TGPColor;

namespace vcl {
inline void PrintTo(const TRect& R, std::ostream* AOut) {
    *AOut << "(" << R.Left << ", " << R.Top << ", " << R.Right << ", " << R.Bottom << ")";
}
}  // namespace vcl

namespace {

// A line object that draws given pixels (relative to its drawing rectangle) instead
// of a line, and records the drawing flag and the target size of each pass.
class TPixelLine : public TdzGPResizeLine {
public:
    using TdzGPResizeLine::TdzGPResizeLine;
    std::vector<vcl::TPoint> Pixels;
    std::vector<bool> FlagSeen;
    std::vector<vcl::TPoint> TargetSize;
    bool Raise = false;

    void DrawRoutine(vcl::TCanvas* ACanvas, TGPBitmap* AGPBitmap, int AOffsetX, int AOffsetY) override {
        TdzBaseDragResize::DrawRoutine(ACanvas, AGPBitmap, AOffsetX, AOffsetY);
        FlagSeen.push_back(Drawing());
        if (AGPBitmap == nullptr) return;
        TargetSize.push_back({int(AGPBitmap->GetWidth()), int(AGPBitmap->GetHeight())});
        if (Raise) throw std::runtime_error("drawing failed");
        for (const vcl::TPoint& P : Pixels)
            AGPBitmap->SetPixel(DrawLeft() + P.X, DrawTop() + P.Y, TGPColor(1, 0, 0, 0));
    }
};

TEST(OpaqueRect, SinglePixelMovedByTheReferencePosition) {
    TPixelLine Line(nullptr);
    Line.SetBounds(40, 60, 10, 5);
    Line.Pixels = {{3, 2}};
    EXPECT_EQ(Line.GetOpaqueRect(), vcl::TRect(43, 62, 44, 63));
    const int Expected[] = {43, 62, 44, 63, 1, 1, 0, 0, 0};
    const int Index[] = {0, 1, 2, 3, 4, 5, 6, -1, 1000};
    for (int I = 0; I < 9; ++I) EXPECT_EQ(Line.GetOpaqueValue(Index[I]), Expected[I]) << "selector " << Index[I];
    // Every value, the meaningless selectors included, is a full measurement.
    EXPECT_EQ(Line.TargetSize.size(), 10u);
    EXPECT_EQ(Line.TargetSize.front(), vcl::TPoint(10, 5));
}

TEST(OpaqueRect, ExtentOfSeveralPixels) {
    TPixelLine Line(nullptr);
    Line.SetBounds(-20, 7, 30, 30);
    Line.Pixels = {{2, 9}, {25, 4}, {11, 29}};
    EXPECT_EQ(Line.GetOpaqueRect(), vcl::TRect(-18, 11, 6, 37));
    EXPECT_EQ(Line.GetOpaqueValue(4), 24);
    EXPECT_EQ(Line.GetOpaqueValue(5), 26);
}

TEST(OpaqueRect, NothingDrawnGivesTheEmptyBoundsAtTheReferencePosition) {
    TPixelLine Line(nullptr);
    Line.SetBounds(40, 60, 10, 5);
    EXPECT_EQ(Line.GetOpaqueRect(), vcl::TRect(40, 60, 40, 60));
    EXPECT_EQ(Line.GetOpaqueValue(4), 0);
}

// A measurement that cannot read pixels takes the line's bounds (never the origin)
// and tells the host: MeasureFailed reads true and OnMeasureFail is raised.
TEST(OpaqueRect, NoPixelsToReadGivesTheBoundsAndTellsTheHost) {
    TPixelLine Line(nullptr);
    std::vector<vcl::TObject*> Failed;
    Line.OnMeasureFail = [&Failed](vcl::TObject* Sender) { Failed.push_back(Sender); };
    Line.SetBounds(40, 60, 0, 5);  // the measuring bitmap cannot be created
    Line.Pixels = {{0, 0}};
    EXPECT_EQ(Line.GetOpaqueRect(), vcl::TRect(40, 60, 40, 65));
    EXPECT_TRUE(Line.MeasureFailed());
    Line.SetBounds(40, 60, -10, 5);
    EXPECT_EQ(Line.GetOpaqueRect(), vcl::TRect(30, 60, 40, 65));
    EXPECT_EQ(Failed, (std::vector<vcl::TObject*>{&Line, &Line}));

    Line.SetBounds(40, 60, 10, 5);
    EXPECT_EQ(Line.GetOpaqueRect(), vcl::TRect(40, 60, 41, 61));
    EXPECT_FALSE(Line.MeasureFailed()) << "a measurement that succeeds clears the failure";
    EXPECT_EQ(Failed.size(), 2u);
}

TEST(OpaqueRect, DrawingFlagFalseOnlyDuringTheMeasuringPass) {
    TPixelLine Line(nullptr);
    Line.SetBounds(0, 0, 10, 10);
    EXPECT_TRUE(Line.Drawing());
    Line.GetOpaqueRect();
    EXPECT_EQ(Line.FlagSeen, std::vector<bool>{false});
    EXPECT_TRUE(Line.Drawing());

    // A drawing that raises: the error reaches the caller, and the flag is true again.
    Line.Raise = true;
    EXPECT_THROW(Line.GetOpaqueRect(), std::runtime_error);
    EXPECT_TRUE(Line.Drawing());

    // An ordinary draw (an export) runs with the flag true.
    Line.Raise = false;
    Line.FlagSeen.clear();
    TGPBitmap Target(10, 10);
    Line.DrawRoutine(nullptr, &Target, 0, 0);
    EXPECT_EQ(Line.FlagSeen, std::vector<bool>{true});
}

// The stroke reaches the edges of the line's rectangle, so a real line measures as
// its bounds, whatever its pen, smoothing or shape.
TEST(OpaqueRect, RealLineMeasuresAsItsBounds) {
    struct TShapeCase { int W, H; };
    for (const TShapeCase Shape : {TShapeCase{40, 20}, TShapeCase{20, 40}, TShapeCase{7, 30}, TShapeCase{50, 3},
                                   TShapeCase{1, 1}})
        for (int PenWidth : {1, 2, 3, 8})
            for (bool AntiAliasing : {true, false}) {
                SCOPED_TRACE(std::to_string(Shape.W) + "x" + std::to_string(Shape.H) + " pen " +
                             std::to_string(PenWidth) + (AntiAliasing ? " smoothed" : " aliased"));
                TdzGPResizeLine Line(nullptr);
                Line.SetBounds(-5, 12, Shape.W, Shape.H);
                Line.SetPenWidth(PenWidth);
                Line.SetAntiAliasing(AntiAliasing);
                EXPECT_EQ(Line.GetOpaqueRect(), vcl::TRect(-5, 12, -5 + Shape.W, 12 + Shape.H));
            }
}

// Keeps the alpha of the measuring bitmap after the line drew into it.
class TPeekingLine : public TdzGPResizeLine {
public:
    using TdzGPResizeLine::TdzGPResizeLine;
    std::vector<int> MeasuredAlpha;
    void DrawRoutine(vcl::TCanvas* ACanvas, TGPBitmap* AGPBitmap, int AOffsetX, int AOffsetY) override {
        TdzGPResizeLine::DrawRoutine(ACanvas, AGPBitmap, AOffsetX, AOffsetY);
        if (Drawing() || AGPBitmap == nullptr) return;
        MeasuredAlpha = AlphaOf(*AGPBitmap);
    }
    static std::vector<int> AlphaOf(const TGPBitmap& ABitmap) {
        std::vector<int> Alpha;
        for (int Y = 0; Y < int(ABitmap.GetHeight()); ++Y)
            for (int X = 0; X < int(ABitmap.GetWidth()); ++X) {
                TGPColor C;
                ABitmap.GetPixel(X, Y, &C);
                Alpha.push_back(C.GetA());
            }
        return Alpha;
    }
};

// The measurement sees exactly the pixels that an export of the line gets.
TEST(OpaqueRect, MeasuringPassSeesTheExportedPixels) {
    for (bool AntiAliasing : {true, false})
        for (int PenWidth : {1, 4}) {
            SCOPED_TRACE(std::to_string(PenWidth) + (AntiAliasing ? " smoothed" : " aliased"));
            TPeekingLine Line(nullptr);
            Line.SetBounds(10, 10, 45, 28);
            Line.SetPenWidth(PenWidth);
            Line.SetAntiAliasing(AntiAliasing);
            Line.GetOpaqueRect();
            TGPBitmap Exported(45, 28);
            Line.DrawRoutine(nullptr, &Exported, 0, 0);
            EXPECT_EQ(Line.MeasuredAlpha, TPeekingLine::AlphaOf(Exported));
        }
}

TEST(OpaqueRect, AnotherReferenceControlGivesTheSameExtentInParentCoordinates) {
    vcl::TShape Reference(nullptr);
    Reference.SetBounds(10, 20, 200, 100);
    TdzGPResizeLine Line(nullptr);
    Line.SetBounds(50, 70, 40, 20);
    Line.SetAntiAliasing(false);
    const vcl::TRect OwnExtent = Line.GetOpaqueRect();
    ASSERT_FALSE(OwnExtent.IsEmpty());

    Line.SetReferenceControl(&Reference);
    EXPECT_EQ(Line.ReferenceControl(), &Reference);
    EXPECT_EQ(Line.GetOpaqueRect(), OwnExtent);

    // The measuring bitmap follows the reference's size: a reference that covers only
    // part of the line crops the extent to it.
    Reference.SetBounds(60, 70, 10, 100);
    const vcl::TRect Cropped = Line.GetOpaqueRect();
    EXPECT_GE(Cropped.Left, 60);
    EXPECT_LE(Cropped.Right, 70);

    Line.SetReferenceControl(nullptr);
    EXPECT_EQ(Line.ReferenceControl(), &Line);
    EXPECT_EQ(Line.GetOpaqueRect(), OwnExtent);
}

TEST(OpaqueRect, FreedReferenceControlFallsBackToTheLine) {
    TdzGPResizeLine Line(nullptr);
    Line.SetBounds(50, 70, 40, 20);
    const vcl::TRect OwnExtent = Line.GetOpaqueRect();
    auto* Reference = new vcl::TShape(nullptr);
    Reference->SetBounds(0, 0, 300, 300);
    Line.SetReferenceControl(Reference);
    delete Reference;
    EXPECT_EQ(Line.ReferenceControl(), &Line);
    EXPECT_EQ(Line.GetOpaqueRect(), OwnExtent);

    // A line freed before its reference leaves no notification behind in it: the
    // reference's own destruction at the end of the test must not reach the line.
    vcl::TShape Survivor(nullptr);
    {
        TdzGPResizeLine Short(nullptr);
        Short.SetReferenceControl(&Survivor);
    }
}

// A reference control that watches the line for its own reasons (the container panel
// watches every object it enrols) keeps that watch when the line stops referring to
// it and when the line is freed: the panel's list never keeps a freed line.
TEST(OpaqueRect, ReferenceControlKeepsItsOwnWatchOnTheLine) {
    auto* Form = new vcl::TForm(nullptr);
    auto* Panel = new TdzContainerPanel(Form);
    Panel->SetParent(Form);
    for (bool ResetFirst : {false, true}) {
        SCOPED_TRACE(ResetFirst ? "reference reset, then line freed" : "line freed");
        auto* Line = new TdzGPResizeLine(Form);
        Line->SetParent(Panel);
        dztest::ProcessMessages();
        ASSERT_EQ(Panel->CtrlList()->Count(), 1);
        Line->SetReferenceControl(Panel);
        if (ResetFirst) Line->SetReferenceControl(nullptr);
        vcl::Free(Line);
        EXPECT_EQ(Panel->CtrlList()->Count(), 0);
    }
    vcl::Free(Form);
}

}  // namespace
