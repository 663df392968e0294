// The region of the drawn (non-transparent) pixels of a bitmap.
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "components/dzGPResizeLine.h"
#include "gdiplus/GdiPlus.h"

using gdiplus::TGPBitmap;
using gdiplus::TGPColor;
using gdiplus::TGPRect;
using gdiplus::TGPRegion;

namespace {

// A bitmap from rows of text: '.' transparent, anything else drawn with alpha 1.
std::unique_ptr<TGPBitmap> BitmapFromRows(const std::vector<std::string>& ARows) {
    // The first row sets the width, so the rows must not be empty and no row may be longer than
    // the first. Pixels under a '.' are never written and keep what a new bitmap holds.
    auto Bitmap = std::make_unique<TGPBitmap>(int(ARows[0].size()), int(ARows.size()));
    for (int Y = 0; Y < int(ARows.size()); ++Y)
        for (int X = 0; X < int(ARows[Y].size()); ++X)
            if (ARows[Y][X] != '.') Bitmap->SetPixel(X, Y, TGPColor(1, 0, 0, 0));
    return Bitmap;
}

// The region as rows of text, read pixel by pixel.
std::vector<std::string> RowsFromRegion(const TGPRegion& ARegion, int AWidth, int AHeight) {
    // Only points inside AWidth by AHeight are asked. A region that also covers points outside
    // this window gives the same rows, which is why the tests compare the bounds as well.
    std::vector<std::string> Rows(AHeight, std::string(AWidth, '.'));
    for (int Y = 0; Y < AHeight; ++Y)
        for (int X = 0; X < AWidth; ++X)
            if (ARegion.IsVisible(X, Y)) Rows[Y][X] = '#';
    return Rows;
}

TGPRect Bounds(const TGPRegion& ARegion) {
    TGPRect R;
    ARegion.GetBounds(&R, nullptr);
    return R;
}

// Rows serves twice, as the bitmap to draw and as the picture expected back.
struct TRegionCase {
    const char* Name;
    std::vector<std::string> Rows;
    // Position and size, not two corners: {3, 2, 1, 1} is the single pixel at column 3, row 2.
    TGPRect ExpectedBounds;
    // GoogleTest finds this by argument-dependent lookup and shows the name instead of the raw
    // bytes of the case.
    friend void PrintTo(const TRegionCase& C, std::ostream* AOut) { *AOut << C.Name; }
};

class RegionFromAlphaCases : public ::testing::TestWithParam<TRegionCase> {};

TEST_P(RegionFromAlphaCases, RegionHoldsExactlyTheDrawnPixels) {
    const TRegionCase& C = GetParam();
    auto Bitmap = BitmapFromRows(C.Rows);
    TGPRegion Region;
    ASSERT_TRUE(RegionFromAlpha(Bitmap.get(), &Region));
    // A case may draw with any character but '.', while RowsFromRegion answers only with '#', so
    // the drawing is brought to that form before the comparison.
    std::vector<std::string> Expected = C.Rows;
    for (auto& Row : Expected)
        for (char& Ch : Row)
            if (Ch != '.') Ch = '#';
    EXPECT_EQ(RowsFromRegion(Region, int(C.Rows[0].size()), int(C.Rows.size())), Expected);
    EXPECT_EQ(Bounds(Region), C.ExpectedBounds);
}

// The last row of FullRowThenGaps is blank, so its bounds are 2 high although the bitmap has 3
// rows. LongRunsAcrossWordSteps is 18 wide, with runs of 13 and 17 pixels that start or end off
// any multiple of 4 or 8. The names become test names, so they must be unique and hold only
// letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Shapes, RegionFromAlphaCases,
    ::testing::Values(
        TRegionCase{"SinglePixel", {"..........", "..........", "...#......", "..........", ".........."}, {3, 2, 1, 1}},
        TRegionCase{"TwoRunsOfWidthsTwoAndSix", {"##..######"}, {0, 0, 10, 1}},
        TRegionCase{"RunsReachingTheLastColumn", {".....#####", "##########", "........##"}, {0, 0, 10, 3}},
        TRegionCase{"FullRowThenGaps", {"#######", "#.#.#.#", "......."}, {0, 0, 7, 2}},
        TRegionCase{"SingleColumnBitmap", {"#", ".", "#"}, {0, 0, 1, 3}},
        TRegionCase{"LongRunsAcrossWordSteps", {"...#############.#", "#################.", ".................#"},
                    {0, 0, 18, 3}},
        TRegionCase{"NothingDrawn", {"......", "......"}, {0, 0, 0, 0}}),
    [](const auto& Info) { return std::string(Info.param.Name); });

TEST(RegionFromAlpha, OnlyTheAlphaByteCounts) {
    TGPBitmap Bitmap(4, 1);
    Bitmap.SetPixel(0, 0, TGPColor(0, 255, 255, 255));  // bright colour, transparent
    Bitmap.SetPixel(1, 0, TGPColor(1, 0, 0, 0));        // black, barely drawn
    Bitmap.SetPixel(2, 0, TGPColor(255, 0, 0, 0));
    Bitmap.SetPixel(3, 0, TGPColor(0, 1, 0, 0));
    TGPRegion Region;
    // This call passes the objects themselves, not pointers as the other tests do, so the
    // reference form is covered too.
    ASSERT_TRUE(RegionFromAlpha(Bitmap, Region));
    EXPECT_EQ(RowsFromRegion(Region, 4, 1), std::vector<std::string>{".##."});
}

TEST(RegionFromAlpha, EmptyBitmapEmptiesAnInfiniteRegion) {
    TGPBitmap Bitmap(8, 8);
    TGPRegion Region;  // starts infinite
    // Shows that the region covers something beforehand; otherwise its emptiness after the call
    // would prove nothing.
    ASSERT_TRUE(Region.IsInfinite(nullptr));
    ASSERT_TRUE(RegionFromAlpha(&Bitmap, &Region));
    EXPECT_TRUE(Region.IsEmpty(nullptr));
    EXPECT_EQ(Bounds(Region), TGPRect(0, 0, 0, 0));
}

TEST(RegionFromAlpha, OverwritesWhatTheRegionHeld) {
    auto Bitmap = BitmapFromRows({"....", ".#.."});
    TGPRegion Region;
    // A new region is infinite and a union would leave it so. Emptied first, it holds exactly the
    // top row, which is transparent in the bitmap, so any leftover shows up in the comparison.
    Region.MakeEmpty();
    Region.Union(TGPRect(0, 0, 4, 1));
    ASSERT_TRUE(RegionFromAlpha(Bitmap.get(), &Region));
    EXPECT_EQ(RowsFromRegion(Region, 4, 2), (std::vector<std::string>{"....", ".#.."}));
}

TEST(RegionFromAlpha, UnreadablePixelsGiveFalseAndAnEmptyRegion) {
    TGPBitmap NoImage(0, 0);
    TGPRegion Region;
    EXPECT_FALSE(RegionFromAlpha(&NoImage, &Region));
    // The region started infinite, so it is empty only because the failing call cleared it.
    EXPECT_TRUE(Region.IsEmpty(nullptr));

    // A bitmap already locked cannot be locked again.
    TGPBitmap Locked(4, 4);
    // With a drawn pixel, a successful read would give a region that is not empty, so the check
    // below can tell failure from success.
    Locked.SetPixel(1, 1, TGPColor(255, 0, 0, 0));
    gdiplus::TBitmapData Data;
    ASSERT_EQ(Locked.LockBits(TGPRect(0, 0, 4, 4), gdiplus::ImageLockModeRead, gdiplus::PixelFormat32bppARGB, Data),
              gdiplus::Ok);
    TGPRegion Region2;
    EXPECT_FALSE(RegionFromAlpha(&Locked, &Region2));
    EXPECT_TRUE(Region2.IsEmpty(nullptr));
    // The lock has to last until after the call above, since it is what makes the pixels
    // unreadable.
    Locked.UnlockBits(Data);

    EXPECT_FALSE(RegionFromAlpha(nullptr, &Region2));
    EXPECT_FALSE(RegionFromAlpha(&Locked, nullptr));
}

// Random bitmaps of every small width (so every remainder of a multi-pixel step
// shows up), random densities and alpha values, against a per-pixel reference.
TEST(RegionFromAlpha, MatchesAPerPixelReferenceOnRandomBitmaps) {
    std::mt19937 Rng(20261222);
    for (int Trial = 0; Trial < 300; ++Trial) {
        // Widths run from 1 to 41 and start over: trial 40 gives 41, trial 41 gives 1. In 300
        // trials each width comes up at least seven times.
        const int W = 1 + Trial % 41;
        const int H = 1 + int(Rng() % 12);
        const double Density = std::uniform_real_distribution<double>(0.0, 1.0)(Rng);
        TGPBitmap Bitmap(W, H);
        std::vector<std::vector<bool>> Drawn(H, std::vector<bool>(W, false));
        // The limits start inside out, so the first drawn pixel sets all four. A MaxX still at -1
        // means that nothing was drawn.
        int MinX = W, MinY = H, MaxX = -1, MaxY = -1;
        for (int Y = 0; Y < H; ++Y)
            for (int X = 0; X < W; ++X) {
                const bool On = std::uniform_real_distribution<double>(0.0, 1.0)(Rng) < Density;
                // A drawn pixel gets an alpha from 1 to 255, never 0, so Drawn and the bitmap
                // cannot disagree.
                const auto Alpha = gdiplus::BYTE(On ? 1 + Rng() % 255 : 0);
                Bitmap.SetPixel(X, Y, TGPColor(Alpha, gdiplus::BYTE(Rng()), gdiplus::BYTE(Rng()), gdiplus::BYTE(Rng())));
                if (On) {
                    Drawn[Y][X] = true;
                    MinX = std::min(MinX, X), MinY = std::min(MinY, Y);
                    MaxX = std::max(MaxX, X), MaxY = std::max(MaxY, Y);
                }
            }
        TGPRegion Region;
        ASSERT_TRUE(RegionFromAlpha(&Bitmap, &Region));
        for (int Y = 0; Y < H; ++Y)
            for (int X = 0; X < W; ++X)
                ASSERT_EQ(Region.IsVisible(X, Y), Drawn[Y][X]) << "trial " << Trial << " at " << X << "," << Y;
        // The maxima are inclusive, hence the + 1: a lone pixel at column 3 has MinX = MaxX = 3
        // and width 1.
        const TGPRect Expected = MaxX < 0 ? TGPRect(0, 0, 0, 0) : TGPRect(MinX, MinY, MaxX - MinX + 1, MaxY - MinY + 1);
        ASSERT_EQ(Bounds(Region), Expected) << "trial " << Trial;
        // The loops above stay inside the bitmap; these two points lie just beyond its left and
        // right edges.
        ASSERT_FALSE(Region.IsVisible(-1, 0));
        ASSERT_FALSE(Region.IsVisible(W, H - 1));
    }
}

}  // namespace
