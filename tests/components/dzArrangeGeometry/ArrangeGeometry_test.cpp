// The arrangement geometry on its own: where alignment, centring, distribution, same
// size and cascade put rectangles, and the scaling of a group's members and of a zoomed
// extent back to 100 %.
#include <climits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "components/dzArrangeGeometry.h"

namespace vcl {
inline void PrintTo(const TRect& R, std::ostream* AOut) {
    *AOut << "(" << R.Left << ", " << R.Top << ", " << R.Right << ", " << R.Bottom << ")";
}
}  // namespace vcl

namespace {

using dzarrange::TItem;
using vcl::TRect;

// An item whose extent is its bounds.
TItem Box(int L, int T, int R, int B) { return {TRect(L, T, R, B), TRect(L, T, R, B)}; }
// An item that draws 10 inside its left and right edges and 5 inside its top and bottom
// (as a line object may).
TItem Inset(int L, int T, int R, int B) { return {TRect(L, T, R, B), TRect(L + 10, T + 5, R - 10, B - 5)}; }

// ---------------------------------------------------------------------------
// Alignment and vertical centring

struct AlignCase {
    const char* Name;
    TItem Item;
    vcl::TAlign Type;
    TRect S;
    TRect Expected;
};

class AlignTest : public ::testing::TestWithParam<AlignCase> {};

TEST_P(AlignTest, MovesOneCoordinateByTheRuleOfTheKind) {
    const AlignCase& C = GetParam();
    EXPECT_EQ(dzarrange::Aligned(C.Item, C.Type, C.S), C.Expected);
}

const TRect S(10, 20, 150, 120);  // W = 140, H = 100

INSTANTIATE_TEST_SUITE_P(
    Kinds, AlignTest,
    ::testing::Values(
        AlignCase{"Top", Box(50, 60, 90, 80), vcl::alTop, S, TRect(50, 20, 90, 40)},
        AlignCase{"Bottom", Box(50, 60, 90, 80), vcl::alBottom, S, TRect(50, 100, 90, 120)},
        AlignCase{"Left", Box(50, 60, 90, 80), vcl::alLeft, S, TRect(10, 60, 50, 80)},
        AlignCase{"Right", Box(50, 60, 90, 80), vcl::alRight, S, TRect(110, 60, 150, 80)},
        // (140 - 40) div 2 = 50; (140 - 51) div 2 = 44 (truncated).
        AlignCase{"Centre", Box(50, 60, 90, 80), vcl::alCustom, S, TRect(60, 60, 100, 80)},
        AlignCase{"CentreTruncates", Box(0, 0, 51, 10), vcl::alCustom, S, TRect(54, 0, 105, 10)},
        // Wider than S: a negative half difference truncates toward zero: (140 - 161) div 2 = -10.
        AlignCase{"CentreOfAWiderItemTruncatesTowardZero", Box(0, 0, 161, 10), vcl::alCustom, S,
                  TRect(0, 0, 161, 10)},
        // The drawn edge lands on S's edge; the bounds follow by the inset.
        AlignCase{"InsetTop", Inset(50, 60, 90, 80), vcl::alTop, S, TRect(50, 15, 90, 35)},
        AlignCase{"InsetBottom", Inset(50, 60, 90, 80), vcl::alBottom, S, TRect(50, 105, 90, 125)},
        AlignCase{"InsetLeft", Inset(50, 60, 90, 80), vcl::alLeft, S, TRect(0, 60, 40, 80)},
        AlignCase{"InsetRight", Inset(50, 60, 90, 80), vcl::alRight, S, TRect(120, 60, 160, 80)},
        // Centring puts the bounds' left (not the drawn left) at S.Left + (140 - 20) div 2.
        AlignCase{"InsetCentrePlacesTheBoundsLeft", Inset(50, 60, 90, 80), vcl::alCustom, S, TRect(70, 60, 110, 80)},
        AlignCase{"NoneStays", Box(50, 60, 90, 80), vcl::alNone, S, TRect(50, 60, 90, 80)},
        AlignCase{"ClientStays", Box(50, 60, 90, 80), vcl::alClient, S, TRect(50, 60, 90, 80)},
        AlignCase{"NegativeCoordinates", Box(-300, -40, -260, -20), vcl::alRight, TRect(-500, -50, -100, 0),
                  TRect(-140, -40, -100, -20)},
        // Positions wrap as 32-bit arithmetic does; the width is kept all the same.
        AlignCase{"PositionsWrap", Box(0, 0, 10, 10), vcl::alRight, TRect(0, 0, INT_MIN + 5, 0),
                  TRect(INT_MAX - 4, 0, INT_MIN + 5, 10)}),
    [](const auto& Info) { return std::string(Info.param.Name); });

TEST(CentredVerticallyTest, TheExtentIsCentredInTheSelection) {
    const struct {
        TItem Item;
        TRect Expected;
    } Cases[] = {
        {Box(0, 0, 10, 30), TRect(0, 55, 10, 85)},        // (100 - 30) div 2 = 35
        {Box(0, 0, 10, 31), TRect(0, 54, 10, 85)},        // 69 div 2 = 34
        {Inset(0, 0, 20, 40), TRect(0, 50, 20, 90)},      // the drawn 30 from 55, the bounds 5 above
        {Box(0, 0, 10, 111), TRect(0, 15, 10, 126)},      // -11 div 2 = -5
    };
    for (const auto& C : Cases) EXPECT_EQ(dzarrange::CentredVertically(C.Item, S), C.Expected);
}

// ---------------------------------------------------------------------------
// Distribution

struct DistributeCase {
    const char* Name;
    std::vector<TItem> Items;
    TdzDistributeKind Kind;
    std::vector<TRect> Expected;
};

class DistributeTest : public ::testing::TestWithParam<DistributeCase> {};

TEST_P(DistributeTest, EqualGapsOrCentresBetweenTheOutermost) {
    const DistributeCase& C = GetParam();
    EXPECT_EQ(dzarrange::Distributed(C.Items, C.Kind), C.Expected);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, DistributeTest,
    ::testing::Values(
        // Given out of order: the result follows the input. 200 - 30 - 20 = 150 of gaps, 75 each.
        DistributeCase{"HorzSpacingInListOrder",
                       {Box(0, 0, 30, 10), Box(200, 50, 220, 60), Box(100, 20, 120, 30)},
                       dkHorzSpacing,
                       {TRect(0, 0, 30, 10), TRect(200, 50, 220, 60), TRect(105, 20, 125, 30)}},
        // 80 of gaps over three: 27, 27, 26.
        DistributeCase{"TheLeftoverGoesToTheFirstGaps",
                       {Box(0, 0, 30, 10), Box(5, 0, 15, 10), Box(6, 0, 16, 10), Box(130, 0, 150, 10)},
                       dkHorzSpacing,
                       {TRect(0, 0, 30, 10), TRect(57, 0, 67, 10), TRect(94, 0, 104, 10), TRect(130, 0, 150, 10)}},
        // Items wider than the room leave negative gaps: -11 over two, -6 and -5.
        DistributeCase{"NegativeGaps",
                       {Box(0, 0, 50, 10), Box(10, 0, 60, 10), Box(89, 0, 139, 10)},
                       dkHorzSpacing,
                       {TRect(0, 0, 50, 10), TRect(44, 0, 94, 10), TRect(89, 0, 139, 10)}},
        DistributeCase{"VertSpacing",
                       {Box(0, 0, 10, 30), Box(50, 100, 60, 120), Box(9, 200, 19, 220)},
                       dkVertSpacing,
                       {TRect(0, 0, 10, 30), TRect(50, 105, 60, 125), TRect(9, 200, 19, 220)}},
        // Centres 0 and 101 over three steps: 34, 34, 33.
        DistributeCase{"HorzCentres",
                       {Box(-5, 0, 5, 10), Box(1, 0, 11, 10), Box(2, 0, 12, 10), Box(96, 0, 106, 10)},
                       dkHorzCentres,
                       {TRect(-5, 0, 5, 10), TRect(29, 0, 39, 10), TRect(63, 0, 73, 10), TRect(96, 0, 106, 10)}},
        DistributeCase{"VertCentres",
                       {Box(0, 0, 10, 20), Box(0, 30, 10, 70), Box(0, 100, 10, 120)},
                       dkVertCentres,
                       {TRect(0, 0, 10, 20), TRect(0, 40, 10, 80), TRect(0, 100, 10, 120)}},
        // Equal low edges keep the list order: the first listed stays first and stays put.
        DistributeCase{"EqualEdgesKeepTheListOrder",
                       {Box(0, 0, 10, 10), Box(0, 20, 20, 30), Box(100, 0, 110, 10)},
                       dkHorzSpacing,
                       {TRect(0, 0, 10, 10), TRect(45, 20, 65, 30), TRect(100, 0, 110, 10)}},
        // The drawn pixels, 20 wide, go where a 20-wide box would (30 of gaps on either
        // side: drawn from 60, bounds at 50).
        DistributeCase{"AnInsetItemByItsExtent",
                       {Box(0, 0, 30, 10), Inset(0, 0, 40, 20), Box(110, 0, 140, 10)},
                       dkHorzSpacing,
                       {TRect(0, 0, 30, 10), TRect(50, 0, 90, 20), TRect(110, 0, 140, 10)}},
        DistributeCase{"FewerThanThreeStay", {Box(0, 0, 10, 10), Box(50, 0, 60, 10)}, dkHorzSpacing,
                       {TRect(0, 0, 10, 10), TRect(50, 0, 60, 10)}},
        DistributeCase{"NoneStays", {}, dkVertCentres, {}}),
    [](const auto& Info) { return std::string(Info.param.Name); });

// ---------------------------------------------------------------------------
// Same size and cascade

TEST(SameSizedTest, EachExtentReachesTheLargest) {
    const std::vector<TItem> Items = {Box(0, 0, 30, 10), Box(50, 5, 70, 45), Inset(100, 0, 140, 20)};
    // Largest extent: 30 wide, 40 high. The inset item's bounds grow by what its drawn
    // band (20 x 10) lacks.
    EXPECT_EQ(dzarrange::SameSized(Items, true, true),
              (std::vector<TRect>{TRect(0, 0, 30, 40), TRect(50, 5, 80, 45), TRect(100, 0, 150, 50)}));
    EXPECT_EQ(dzarrange::SameSized(Items, true, false),
              (std::vector<TRect>{TRect(0, 0, 30, 10), TRect(50, 5, 80, 45), TRect(100, 0, 150, 20)}));
    EXPECT_EQ(dzarrange::SameSized(Items, false, true),
              (std::vector<TRect>{TRect(0, 0, 30, 40), TRect(50, 5, 70, 45), TRect(100, 0, 140, 50)}));
    EXPECT_EQ(dzarrange::SameSized(Items, false, false),
              (std::vector<TRect>{TRect(0, 0, 30, 10), TRect(50, 5, 70, 45), TRect(100, 0, 140, 20)}));
}

TEST(CascadedTest, TheKthItemGoesToKSteps) {
    const std::vector<TItem> Items = {Box(300, 300, 340, 320), Box(5, 9, 15, 29), Inset(50, 50, 100, 90)};
    EXPECT_EQ(dzarrange::Cascaded(Items, 20),
              (std::vector<TRect>{TRect(0, 0, 40, 20), TRect(20, 20, 30, 40), TRect(40, 40, 90, 80)}));
    EXPECT_EQ(dzarrange::Cascaded(Items, -15),
              (std::vector<TRect>{TRect(0, 0, 40, 20), TRect(-15, -15, -5, 5), TRect(-30, -30, 20, 10)}));
    EXPECT_EQ(dzarrange::Cascaded(Items, 0),
              (std::vector<TRect>{TRect(0, 0, 40, 20), TRect(0, 0, 10, 20), TRect(0, 0, 50, 40)}));
    // K * step wraps as 32-bit arithmetic does.
    EXPECT_EQ(dzarrange::Cascaded(Items, INT_MAX)[2].Left, -2);
}

// ---------------------------------------------------------------------------
// Bounding rectangle, occupied range

TEST(EncloseTest, GrowsFromNothingWithRightAndBottomNeverBelowZero) {
    EXPECT_EQ(dzarrange::kNoSelection, TRect(INT_MAX, INT_MAX, 0, 0));
    TRect R = dzarrange::Enclose(dzarrange::kNoSelection, TRect(-50, 10, -30, 40));
    EXPECT_EQ(R, TRect(-50, 10, 0, 40));
    R = dzarrange::Enclose(R, TRect(60, 20, 110, 60));
    EXPECT_EQ(R, TRect(-50, 10, 110, 60));
    EXPECT_EQ(dzarrange::Reach(vcl::TPoint(0, 0), TRect(-50, -10, -30, -5)), vcl::TPoint(0, 0));
    EXPECT_EQ(dzarrange::Reach(vcl::TPoint(40, 90), TRect(0, 0, 60, 70)), vcl::TPoint(60, 90));
}

// ---------------------------------------------------------------------------
// A group's members, and zoomed extents at 100 %

TEST(RescaledTest, MembersKeepTheirProportionalPlaces) {
    const TRect Group(100, 100, 200, 150);
    const TRect Member(150, 110, 175, 150);
    EXPECT_EQ(dzarrange::Rescaled(Member, Group, TRect(0, 0, 100, 50)), TRect(50, 10, 75, 50)) << "a move only";
    EXPECT_EQ(dzarrange::Rescaled(Member, Group, TRect(100, 100, 300, 200)), TRect(200, 120, 250, 200)) << "twice";
    EXPECT_EQ(dzarrange::Rescaled(Member, Group, TRect(100, 100, 133, 150)), TRect(117, 110, 125, 150))
        << "rounded to the nearest";
    EXPECT_EQ(dzarrange::Rescaled(Member, Group, TRect(200, 100, 100, 150)), TRect(125, 110, 150, 150)) << "mirrored";
    EXPECT_EQ(dzarrange::Rescaled(TRect(100, 100, 110, 150), TRect(100, 100, 100, 150), TRect(300, 100, 400, 150)),
              TRect(300, 100, 310, 150))
        << "from an empty span: moved only";
}

TEST(ExtentAtBaseTest, TheInsetsAreScaledBackAndPlainBoundsStayExact) {
    const struct {
        int Zoom;
        TItem Shown;
        TRect Base;
        TRect Expected;
    } Cases[] = {
        {100, Inset(15, 15, 90, 60), TRect(15, 15, 90, 60), TRect(25, 20, 80, 55)},
        {150, Box(15, 16, 91, 61), TRect(10, 11, 61, 41), TRect(10, 11, 61, 41)},
        // Insets of 10 and 5 at 150 %: 7 and 3 at 100 % (6.67 and 3.33 rounded).
        {150, Inset(15, 15, 90, 60), TRect(10, 10, 60, 40), TRect(17, 13, 53, 37)},
        {33, Inset(3, 3, 33, 23), TRect(10, 10, 100, 70), TRect(40, 25, 70, 55)},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Zoom);
        EXPECT_EQ(dzarrange::ExtentAtBase(C.Shown, C.Base, C.Zoom), C.Expected);
    }
}

TEST(LengthAtBaseTest, ScreenLengthsInDesignUnits) {
    EXPECT_EQ(dzarrange::LengthAtBase(30, 100), 30);
    EXPECT_EQ(dzarrange::LengthAtBase(30, 150), 20);
    EXPECT_EQ(dzarrange::LengthAtBase(20, 67), 30);
    EXPECT_EQ(dzarrange::LengthAtBase(-20, 67), -30) << "halves and rounding away from zero both ways";
    EXPECT_EQ(dzarrange::LengthAtBase(1, 1500), 0);
    EXPECT_EQ(dzarrange::LengthAtBase(INT_MAX, 20), INT_MAX) << "clamped";
}

}  // namespace
