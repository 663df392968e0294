// The guide geometry on its own: where a moved or resized rectangle snaps, and which
// guides explain it.
#include <gtest/gtest.h>

#include "components/dzSmartGuides.h"

namespace vcl {
// Both printers must stand in namespace vcl, where the types live, or GoogleTest would not find
// them through the argument.
inline void PrintTo(const TRect& R, std::ostream* AOut) {
    *AOut << "(" << R.Left << ", " << R.Top << ", " << R.Right << ", " << R.Bottom << ")";
}
inline void PrintTo(const TPoint& P, std::ostream* AOut) { *AOut << "(" << P.X << ", " << P.Y << ")"; }
}  // namespace vcl

namespace {

using vcl::TRect;

const TRect Area(0, 0, 640, 480);  // centre (320, 240)

struct MoveCase {
    friend void PrintTo(const MoveCase& C, std::ostream* AOut) { *AOut << C.Name; }
    const char* Name;
    std::vector<TRect> Targets;
    TRect Moving;
    // The reach is inclusive: with 6, an edge 6 away snaps and one 7 away stays.
    int Distance;
    TRect Expected;
    // An axis also counts as snapped when the rectangle already lies on a candidate and moves by
    // 0, as the Y axis does in EqualGapInARow.
    bool SnappedX, SnappedY;
};

class SnapMoveTest : public ::testing::TestWithParam<MoveCase> {};

TEST_P(SnapMoveTest, SnapsToTheNearestCandidateOnEachAxis) {
    const MoveCase& C = GetParam();
    TdzSmartGuides G;
    G.SetTargets(C.Targets, Area);
    const TdzSnapResult R = G.SnapMove(C.Moving, C.Distance);
    EXPECT_EQ(R.Rect, C.Expected);
    EXPECT_EQ(R.SnappedX, C.SnappedX);
    EXPECT_EQ(R.SnappedY, C.SnappedY);
    // Guides must come with a snap on at least one axis and be absent without one.
    EXPECT_EQ(R.Guides.empty(), !C.SnappedX && !C.SnappedY);
}

// A and B are both 60 by 40 and share top and bottom, with a gap of 40 between them (160 to 200).
// A's centre is (130, 120).
const TRect A(100, 100, 160, 140);
const TRect B(200, 100, 260, 140);

// In CentreToACentre the moving centre is 132 and A's is 130, so the rectangle shifts by -2, while
// its edges are too far from A's to snap. In NearestCandidateWins the left edge 166 is 6 from 160
// but 1 from 165, and 165 wins. In EqualGapOnTheLowSide the targets are 60 apart (240 to 300), so
// the right edge goes to 200 - 60 = 140.
INSTANTIATE_TEST_SUITE_P(
    Cases, SnapMoveTest,
    ::testing::Values(
        MoveCase{"LeftEdgeToARightEdge", {A}, TRect(163, 200, 203, 230), 6, TRect(160, 200, 200, 230), true, false},
        MoveCase{"RightEdgeToALeftEdge", {A}, TRect(50, 300, 96, 320), 6, TRect(54, 300, 100, 320), true, false},
        MoveCase{"CentreToACentre", {A}, TRect(112, 300, 152, 320), 6, TRect(110, 300, 150, 320), true, false},
        MoveCase{"TopAndBottomToo", {A}, TRect(400, 97, 420, 137), 6, TRect(400, 100, 420, 140), false, true},
        MoveCase{"NearestCandidateWins", {A, TRect(0, 0, 165, 10)}, TRect(166, 300, 186, 320), 6,
                 TRect(165, 300, 185, 320), true, false},
        MoveCase{"ThePanelCentre", {}, TRect(296, 216, 336, 256), 6, TRect(300, 220, 340, 260), true, true},
        MoveCase{"FartherThanTheDistanceStays", {A}, TRect(167, 300, 187, 320), 6, TRect(167, 300, 187, 320), false,
                 false},
        MoveCase{"ExactlyAtTheDistanceSnaps", {A}, TRect(166, 300, 186, 320), 6, TRect(160, 300, 180, 320), true,
                 false},
        MoveCase{"DistanceZeroMovesNothing", {A}, TRect(161, 300, 181, 320), 0, TRect(161, 300, 181, 320), false,
                 false},
        // B's gap to A is 40; the moving object's gap to B becomes 40 too (its top
        // already lies on theirs).
        MoveCase{"EqualGapInARow", {A, B}, TRect(302, 100, 362, 140), 6, TRect(300, 100, 360, 140), true, true},
        MoveCase{"EqualGapInAColumn", {TRect(10, 10, 50, 30), TRect(10, 50, 50, 70)}, TRect(10, 93, 50, 113), 6,
                 TRect(10, 90, 50, 110), true, true},
        MoveCase{"EqualGapOnTheLowSide", {TRect(200, 400, 240, 420), TRect(300, 400, 340, 420)},
                 TRect(98, 400, 138, 420), 6, TRect(100, 400, 140, 420), true, true}),
    [](const auto& Info) { return std::string(Info.param.Name); });

TEST(SmartGuides, AnAlignmentGuideRunsThroughBothRectangles) {
    TdzSmartGuides G;
    G.SetTargets({A}, Area);
    const TdzSnapResult R = G.SnapMove(TRect(163, 200, 203, 230), 6);
    ASSERT_EQ(R.Guides.size(), 1u);
    // The guide lies on the shared edge x = 160 and runs from A's top, 100, to the moving
    // rectangle's bottom, 230, so it spans both.
    EXPECT_EQ(R.Guides[0], (TdzGuide{TdzGuide::gkAlign, vcl::TPoint(160, 100), vcl::TPoint(160, 230)}));
}

TEST(SmartGuides, AnEqualGapMarksBothGaps) {
    TdzSmartGuides G;
    G.SetTargets({A, B}, Area);
    // The gap to B is 42, only 2 from the 40 between A and B, yet it does not snap: rows 150 to
    // 190 do not meet rows 100 to 140.
    const TdzSnapResult R = G.SnapMove(TRect(302, 150, 362, 190), 6);  // overlaps nobody's row
    EXPECT_EQ(R.Rect, TRect(302, 150, 362, 190));

    const TdzSnapResult Row = G.SnapMove(TRect(302, 104, 362, 144), 6);
    // The top is also pulled from 104 to 100, so the result may hold alignment guides; only the
    // gap marks are compared.
    std::vector<TdzGuide> Gaps;
    for (const TdzGuide& Guide : Row.Guides)
        if (Guide.Kind == TdzGuide::gkGap) Gaps.push_back(Guide);
    ASSERT_EQ(Gaps.size(), 2u);
    // The mark runs from A's right edge to B's left edge at y = 120, the middle of their common
    // rows. The second mark starts at B's right edge and ends at the snapped left edge, 300.
    EXPECT_EQ(Gaps[0], (TdzGuide{TdzGuide::gkGap, vcl::TPoint(160, 120), vcl::TPoint(200, 120)}));
    EXPECT_EQ(Gaps[1].From.X, 260);
    EXPECT_EQ(Gaps[1].To.X, 300);
}

TEST(SmartGuides, InvertedRectanglesAreNeitherTargetsNorSnapped) {
    TdzSmartGuides G;
    // Here the target's left exceeds its right, and the area is inverted as well, so neither
    // offers a candidate.
    G.SetTargets({TRect(160, 0, 100, 10)}, TRect(0, 0, -1, -1));
    EXPECT_TRUE(G.Targets().empty());
    // The left edge is 1 away from the refused target's 160 and would move if that target had been
    // kept.
    EXPECT_EQ(G.SnapMove(TRect(161, 300, 181, 320), 6).Rect, TRect(161, 300, 181, 320));
    EXPECT_EQ(G.SnapMove(TRect(181, 300, 161, 320), 6).Rect, TRect(181, 300, 161, 320));
}

TEST(SmartGuides, CoordinatesNearTheLimitsDoNotOverflow) {
    TdzSmartGuides G;
    // The right edge is the largest 32-bit signed integer. Adding left and right in 32 bits to
    // find a centre would overflow, though the snap itself is a plain shift by 3.
    G.SetTargets({TRect(2147483600, 0, 2147483647, 10)}, Area);
    const TdzSnapResult R = G.SnapMove(TRect(2147483597, 50, 2147483644, 60), 6);
    EXPECT_EQ(R.Rect, TRect(2147483600, 50, 2147483647, 60));
}

struct ResizeCase {
    friend void PrintTo(const ResizeCase& C, std::ostream* AOut) { *AOut << C.Name; }
    const char* Name;
    TRect Moving;
    // The handle decides which edges may move. In these cases 1 carries the top, 3 the right, 7
    // the left, and 4 both the right and the bottom.
    int GrabIndex;
    TRect Expected;
};

class SnapResizeTest : public ::testing::TestWithParam<ResizeCase> {};

TEST_P(SnapResizeTest, OnlyTheCarriedEdgesSnap) {
    const ResizeCase& C = GetParam();
    TdzSmartGuides G;
    G.SetTargets({A}, Area);  // 60 x 40, edges 100/160 and 100/140
    EXPECT_EQ(G.SnapResize(C.Moving, C.GrabIndex, 6).Rect, C.Expected);
}

// A size can snap as well as an edge: in HeightFromTheTopEdge the height 38 becomes A's 40 by
// lifting the top to 298 while the bottom stays. In ATopHandleLeavesTheSidesAlone the left side is
// 3 from A's edge but is not carried. In NeverPastTheOppositeEdge the right edge 163 is 3 from
// 160, which lies left of the fixed edge 161, so snapping would invert the rectangle.
INSTANTIATE_TEST_SUITE_P(
    Cases, SnapResizeTest,
    ::testing::Values(ResizeCase{"RightEdgeToAnEdge", TRect(10, 300, 97, 330), 3, TRect(10, 300, 100, 330)},
                      ResizeCase{"LeftEdgeToAnEdge", TRect(163, 300, 220, 330), 7, TRect(160, 300, 220, 330)},
                      ResizeCase{"WidthToATargetsWidth", TRect(10, 300, 68, 330), 4, TRect(10, 300, 70, 330)},
                      ResizeCase{"HeightFromTheTopEdge", TRect(400, 300, 420, 338), 1, TRect(400, 298, 420, 338)},
                      ResizeCase{"ATopHandleLeavesTheSidesAlone", TRect(163, 300, 203, 330), 1,
                                 TRect(163, 300, 203, 330)},
                      ResizeCase{"ACornerSnapsBothAxes", TRect(10, 10, 97, 137), 4, TRect(10, 10, 100, 140)},
                      ResizeCase{"NeverPastTheOppositeEdge", TRect(161, 300, 163, 330), 3,
                                 TRect(161, 300, 163, 330)}),
    [](const auto& Info) { return std::string(Info.param.Name); });

TEST(SmartGuides, AnEqualSizeIsMarkedBesideBothRectangles) {
    TdzSmartGuides G;
    G.SetTargets({A}, Area);
    const TdzSnapResult R = G.SnapResize(TRect(10, 300, 68, 330), 4, 6);
    std::vector<TdzGuide> Sizes;
    for (const TdzGuide& Guide : R.Guides)
        if (Guide.Kind == TdzGuide::gkSize) Sizes.push_back(Guide);
    ASSERT_EQ(Sizes.size(), 2u);
    // Each mark lies 4 below its rectangle: 330 + 4 for the resized one, which comes first, and
    // 140 + 4 for A. Both are 60 long, the width after the snap from 58.
    EXPECT_EQ(Sizes[0], (TdzGuide{TdzGuide::gkSize, vcl::TPoint(10, 334), vcl::TPoint(70, 334)}));
    EXPECT_EQ(Sizes[1], (TdzGuide{TdzGuide::gkSize, vcl::TPoint(100, 144), vcl::TPoint(160, 144)}));
}

}  // namespace
