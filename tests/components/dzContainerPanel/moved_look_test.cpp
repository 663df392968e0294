// The area of a look that only moved: whenever MovedLookArea answers, its answer is the
// area the moved look measures, including looks near the ends of the 32-bit range, with
// empty frames, stale handle points and handle sets that change; and the plain move of
// a group step is answered.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <random>

#include "components/dzMovedLook.h"

namespace {

using vcl::TPoint;
using vcl::TRect;

// Builds the look an object with this frame would have. A handle point is the handle's top left
// corner, so each one lies half a handle size up and left of the frame corner or side centre it
// marks.
TdzSelectionLook LookAround(const TRect& AFrame, TdzGrabHandleSet AHandles, int AHandleSize) {
    TdzSelectionLook Look;
    Look.Frame = AFrame;
    Look.FrameShown = true;
    Look.Handles = AHandles;
    Look.HandleSize = AHandleSize;
    // Placed as an object places them, in wrapping arithmetic.
    auto Wrap = [](std::int64_t V) { return int(std::int32_t(std::uint32_t(V))); };
    // The difference is wrapped before it is halved, so a frame that spans more than the 32-bit
    // range gets the wrapped centre. Edges 10 and 40 give 10 + 30 / 2 = 25, and the mirrored 40
    // and 10 give 40 - 15 = 25 as well.
    auto Centre = [&](int ALow, int AHigh) { return Wrap(ALow + std::int64_t(Wrap(std::int64_t(AHigh) - ALow) / 2)); };
    const std::int64_t H = AHandleSize / 2;
    // With a frame from 10 to 40 and handle size 8, H is 4 and the three columns are 6, 21 and 36.
    const int Xs[] = {Wrap(AFrame.Left - H), Wrap(Centre(AFrame.Left, AFrame.Right) - H), Wrap(AFrame.Right - H)};
    const int Ys[] = {Wrap(AFrame.Top - H), Wrap(Centre(AFrame.Top, AFrame.Bottom) - H), Wrap(AFrame.Bottom - H)};
    // Column and row of each handle, clockwise from the top left corner: handle 3 is {2, 1}, the
    // middle of the right side.
    const int Sit[kGrabHandleCount][2] = {{0, 0}, {1, 0}, {2, 0}, {2, 1}, {2, 2}, {1, 2}, {0, 2}, {0, 1}};
    for (int I = 0; I < kGrabHandleCount; ++I) Look.HandlePoints[I] = TPoint(Xs[Sit[I][0]], Ys[Sit[I][1]]);
    return Look;
}

// Hands over the old look in parts, with its measured area, beside the whole new look. The result
// tells whether the move was answered; AArea counts only when it is true.
bool Answer(const TdzSelectionLook& AOld, const TdzSelectionLook& ANew, TRect& AArea) {
    return MovedLookArea(ANew, AOld.FrameShown, AOld.Frame, AOld.Handles, AOld.HandlePoints, AOld.Area(), AArea);
}

TEST(MovedLook, APlainMoveIsAnsweredWithTheMeasuredArea) {
    const struct {
        TRect Frame;
        TdzGrabHandleSet Handles;
        int DX, DY;
    } Cases[] = {
        {TRect(10, 20, 40, 40), TdzGrabHandleSet::All(), 1, 0},
        {TRect(10, 20, 40, 40), TdzGrabHandleSet::All(), -37, 5},
        {TRect(-500, -7, -400, 3), TdzGrabHandleSet::Of(hcCorner), 300, -1},
        {TRect(10, 20, 40, 40), TdzGrabHandleSet::None(), 1, 1},  // a frame alone
        {TRect(40, 40, 10, 20), TdzGrabHandleSet::All(), 2, 2},   // a mirrored frame
    };
    // Frame and handle points shift by the same step here, so declining is a failure as well as a
    // wrong area.
    for (const auto& C : Cases) {
        const TdzSelectionLook Old = LookAround(C.Frame, C.Handles, 8);
        const TRect Moved(C.Frame.Left + C.DX, C.Frame.Top + C.DY, C.Frame.Right + C.DX, C.Frame.Bottom + C.DY);
        const TdzSelectionLook New = LookAround(Moved, C.Handles, 8);
        TRect Area;
        ASSERT_TRUE(Answer(Old, New, Area)) << C.DX << "," << C.DY;
        EXPECT_EQ(Area, New.Area());
    }
}

TEST(MovedLook, AnAnswerIsAlwaysTheMeasuredAreaAndOtherChangesAreDeclined) {
    std::mt19937 Random(31);
    auto Pick = [&](int ALow, int AHigh) { return std::uniform_int_distribution<int>(ALow, AHigh)(Random); };
    // A quarter of the draws each fall near the lowest int, near the highest, around plus or minus
    // 2^30, and in an ordinary range.
    auto AnyCoordinate = [&]() {
        switch (Pick(0, 3)) {
        case 0: return Pick(INT_MIN, INT_MIN + 100);
        case 1: return Pick(INT_MAX - 100, INT_MAX);
        case 2: return Pick((1 << 30) - 50, (1 << 30) + 50) * (Pick(0, 1) ? 1 : -1);
        default: return Pick(-5000, 5000);
        }
    };
    auto AnySet = [&]() {
        const TdzGrabHandleSet Sets[] = {TdzGrabHandleSet::All(), TdzGrabHandleSet::None(),
                                         TdzGrabHandleSet::Of(hcCorner), TdzGrabHandleSet::None().With(Pick(0, 7))};
        return Sets[Pick(0, 3)];
    };
    // Declined rounds are skipped without a check, so without this count a function that declined
    // everything would pass.
    int Answered = 0;
    for (int Round = 0; Round < 20000; ++Round) {
        const int L = AnyCoordinate(), T = AnyCoordinate();
        // About half the frames have no width. Near the ends of the range the sum is taken in 64
        // bits and wraps on the way back to int, which can leave Right far below Left.
        const TRect Frame(L, T, Pick(0, 1) ? L : int(std::int64_t(L) + Pick(-60, 60)),
                          int(std::int64_t(T) + Pick(-60, 60)));
        TdzSelectionLook Old = LookAround(Frame, AnySet(), Pick(0, 3) ? 8 : Pick(-2, 12));
        Old.FrameShown = Pick(0, 5) > 0;
        const int DX = Pick(0, 3) ? Pick(-3, 3) : AnyCoordinate(), DY = Pick(0, 3) ? Pick(-3, 3) : AnyCoordinate();
        auto Wrap = [](std::int64_t V) { return int(std::int32_t(std::uint32_t(V))); };
        // The move wraps too: a Left of 2147483647 moved by 1 becomes -2147483648.
        const TRect Moved(Wrap(std::int64_t(Frame.Left) + DX), Wrap(std::int64_t(Frame.Top) + DY),
                          Wrap(std::int64_t(Frame.Right) + DX), Wrap(std::int64_t(Frame.Bottom) + DY));
        // Four rounds in five keep the old handle set; the others draw again and may still get the
        // same one.
        TdzSelectionLook New = LookAround(Moved, Pick(0, 4) ? Old.Handles : AnySet(), Old.HandleSize);
        New.FrameShown = Pick(0, 9) ? Old.FrameShown : !Old.FrameShown;
        if (Pick(0, 9) == 0) New.HandlePoints[Pick(0, 7)].X ^= 1;  // a point left behind
        if (Pick(0, 9) == 0) New.Frame.Right ^= 1;                  // a resize
        TRect Area;
        if (!Answer(Old, New, Area)) continue;
        ++Answered;
        ASSERT_EQ(Area, New.Area()) << "round " << Round;
    }
    EXPECT_GT(Answered, 200);  // the table reaches the answers
}

}  // namespace
