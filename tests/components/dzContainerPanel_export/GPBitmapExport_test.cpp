// The selection rendered into a GDI+ bitmap: its size, who draws where, and the pixels.
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ExportFixture.h"

namespace exporttest {
namespace {

constexpr gdiplus::ARGB Red = 0xFFFF0000u, Blue = 0xFF0000FFu, Grey = 0x80808080u;

struct TObjectSpec {
    int L, T, W, H;
    gdiplus::ARGB Colour;
    bool Selected, Visible, DispOnly;
    bool Drawn;              // expected to draw into the export
    vcl::TPoint Offset;      // the offsets it is expected to draw with
};

struct TExportCase {
    const char* Name;
    std::vector<TObjectSpec> Objects;
    int Width, Height;
    friend void PrintTo(const TExportCase& C, std::ostream* AOut) { *AOut << C.Name; }
};

class GPBitmapExport : public ExportTest, public ::testing::WithParamInterface<TExportCase> {};

// The export's size, each object's offsets, and every pixel against a bitmap painted
// by hand from the objects that should draw, in list order.
TEST_P(GPBitmapExport, DrawsTheRightObjectsAtTheirOffsets) {
    const TExportCase& C = GetParam();
    std::vector<TBlockObject*> Objects;
    for (const TObjectSpec& O : C.Objects)
        Objects.push_back(AddBlock(O.L, O.T, O.W, O.H, O.Colour, O.Selected, O.Visible, O.DispOnly));
    ApplyFlags();

    const std::unique_ptr<gdiplus::TGPBitmap> Picture(Panel->GPBitmapFromSelectedCtrls());
    ASSERT_NE(Picture, nullptr);
    ASSERT_EQ(Picture->GetLastStatus(), gdiplus::Ok);
    ASSERT_EQ(int(Picture->GetWidth()), C.Width);
    ASSERT_EQ(int(Picture->GetHeight()), C.Height);

    gdiplus::TGPBitmap Expected(C.Width, C.Height);
    for (std::size_t I = 0; I < C.Objects.size(); ++I) {
        const TObjectSpec& O = C.Objects[I];
        SCOPED_TRACE("object " + std::to_string(I));
        if (!O.Drawn) {
            EXPECT_TRUE(Objects[I]->Offsets.empty());
            continue;
        }
        ASSERT_EQ(Objects[I]->Offsets.size(), 1u);
        EXPECT_EQ(Objects[I]->Offsets[0], O.Offset);
        for (int Y = std::max(0, O.Offset.Y); Y < std::min(C.Height, O.Offset.Y + O.H); ++Y)
            for (int X = std::max(0, O.Offset.X); X < std::min(C.Width, O.Offset.X + O.W); ++X)
                Expected.SetPixel(X, Y, gdiplus::TGPColor(O.Colour));
    }
    EXPECT_EQ(PixelsOf(*Picture), PixelsOf(Expected));
}

INSTANTIATE_TEST_SUITE_P(
    Selections, GPBitmapExport,
    ::testing::Values(
        TExportCase{"TwoSelected",
                    {{10, 20, 30, 30, Red, true, true, false, true, {0, 0}},
                     {50, 40, 20, 10, Blue, true, true, false, true, {40, 20}}},
                    60, 30},
        TExportCase{"SingleSelected", {{15, 25, 40, 30, Grey, true, true, false, true, {0, 0}}}, 40, 30},
        // A visible display-only object widens nothing but draws at its place relative
        // to the selection; the hidden selected object sizes the picture, draws nothing.
        TExportCase{"DisplayOnlyDrawnAtItsPlace",
                    {{0, 0, 100, 100, Red, false, true, true, true, {-60, -60}},
                     {60, 60, 20, 20, Blue, true, false, false, false, {}}},
                    20, 20},
        TExportCase{"DisplayOnlyBehindASelectedObject",
                    {{0, 0, 100, 100, Red, false, true, true, true, {-60, -60}},
                     {60, 60, 10, 20, Blue, true, true, false, true, {0, 0}},
                     {65, 70, 15, 10, Grey, true, true, false, true, {5, 10}}},
                    20, 20},
        TExportCase{"HiddenSelectedLeavesItsAreaTransparent",
                    {{0, 0, 10, 10, Red, true, true, false, true, {0, 0}},
                     {20, 5, 10, 10, Blue, true, false, false, false, {}}},
                    30, 15},
        TExportCase{"LeftAndAboveTheOrigin", {{-50, -40, 20, 10, Red, true, true, false, true, {0, 0}}}, 50, 40},
        // In front, inside the selection, but neither selected nor display-only.
        TExportCase{"UnselectedObjectsNeverDrawn",
                    {{0, 0, 50, 50, Red, true, true, false, true, {0, 0}},
                     {10, 10, 10, 10, Blue, false, true, false, false, {}},
                     {30, 30, 10, 10, Grey, false, false, true, false, {}}},
                    50, 50},
        TExportCase{"LaterObjectsCoverEarlierOnes",
                    {{0, 0, 30, 30, Red, true, true, false, true, {0, 0}},
                     {10, 10, 30, 30, Blue, true, true, true, true, {10, 10}},
                     {5, 5, 10, 10, Grey, true, true, false, true, {5, 5}}},
                    40, 40}),
    [](const auto& Info) { return std::string(Info.param.Name); });

TEST_F(ExportTest, LineObjectsDrawAtTheirMeasuredLeftAndTop) {
    auto* Line = Add<TBlockLine>(100, 100, 40, 40);  // draws (110, 120) .. (115, 125)
    TBlockObject* Block = AddBlock(100, 100, 10, 10, Red, true);
    ApplyFlags();
    Line->SetSelected(true);
    ASSERT_EQ(Panel->SelectedCtrlsRect(), vcl::TRect(100, 100, 115, 125));

    const std::unique_ptr<gdiplus::TGPBitmap> Picture(Panel->GPBitmapFromSelectedCtrls());
    ASSERT_EQ(Picture->GetLastStatus(), gdiplus::Ok);
    EXPECT_EQ(Line->Offsets, std::vector<vcl::TPoint>{vcl::TPoint(10, 20)});
    EXPECT_EQ(Block->Offsets, std::vector<vcl::TPoint>{vcl::TPoint(0, 0)});
}

// A real line measures as its bounds, so the export shows it where the screen does:
// the same pixels as the line drawn directly at its place in the selection.
TEST_F(ExportTest, RealLineExportsWhatItDraws) {
    auto* Line = Add<TdzGPResizeLine>(30, 40, 50, 20);
    Line->SetPenWidth(3);
    Line->SetPenColor(vcl::clRed);
    TBlockObject* Block = AddBlock(0, 0, 10, 10, Blue, true);
    ApplyFlags();
    Line->SetSelected(true);

    const std::unique_ptr<gdiplus::TGPBitmap> Picture(Panel->GPBitmapFromSelectedCtrls());
    ASSERT_EQ(Picture->GetLastStatus(), gdiplus::Ok);
    ASSERT_EQ(int(Picture->GetWidth()), 80);
    ASSERT_EQ(int(Picture->GetHeight()), 60);

    gdiplus::TGPBitmap Expected(80, 60);
    Block->DrawRoutine(nullptr, &Expected, 0, 0);
    Line->DrawRoutine(nullptr, &Expected, 30, 40);
    EXPECT_EQ(PixelsOf(*Picture), PixelsOf(Expected));
}

TEST_F(ExportTest, NoSelectionGivesAnImageObjectThatReportsTheFailure) {
    TBlockObject* Shown = AddBlock(10, 10, 20, 20, Red, false, true, true);
    AddBlock(40, 40, 20, 20, Blue, false);
    ApplyFlags();
    ASSERT_EQ(Panel->SelectedCtrlsRect(), vcl::TRect(2147483647, 2147483647, 0, 0));

    gdiplus::TGPBitmap* Picture = nullptr;
    ASSERT_NO_THROW(Picture = Panel->GPBitmapFromSelectedCtrls());
    const std::unique_ptr<gdiplus::TGPBitmap> Owned(Picture);
    ASSERT_NE(Picture, nullptr);
    EXPECT_NE(Picture->GetLastStatus(), gdiplus::Ok);
    EXPECT_EQ(Picture->GetWidth(), 0u);
    EXPECT_EQ(Picture->NativeImage(), nullptr);
    // The display-only object is still asked to draw, into nothing.
    EXPECT_EQ(Shown->Offsets.size(), 1u);
}

TEST_F(ExportTest, DrawingErrorsReachTheCaller) {
    TBlockObject* Failing = AddBlock(0, 0, 20, 20, Red, true);
    ApplyFlags();
    Failing->Raise = true;
    EXPECT_THROW(delete Panel->GPBitmapFromSelectedCtrls(), std::runtime_error);
    vcl::TBitmap Target(3, 3);
    EXPECT_THROW(Panel->BitmapFromSelectedCtrls(&Target), std::runtime_error);
    EXPECT_TRUE(FilesInTemp().empty());
}

}  // namespace
}  // namespace exporttest
