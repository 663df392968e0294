// The grid a selection layer finds its shown areas in: a query must give every number
// whose rectangle meets the area asked about, in ascending order and once, through any
// mix of changes (of normalised rectangles, as frames and handles cover), including
// rectangles that move far outside the bounds the grid was built over, huge and empty
// ones, and coordinates at the ends of the 32-bit range.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include "components/dzAreaGrid.h"

namespace {

using vcl::TRect;

// An empty rectangle covers no pixel: it meets nothing.
bool Meets(const TRect& A, const TRect& B) {
    if (A.Right <= A.Left || A.Bottom <= A.Top || B.Right <= B.Left || B.Bottom <= B.Top) return false;
    return A.Left < B.Right && B.Left < A.Right && A.Top < B.Bottom && B.Top < A.Bottom;
}

TEST(AreaGrid, QueriesFindEveryMeetingRectangleInOrderThroughRandomChanges) {
    std::mt19937 Random(31);
    auto Pick = [&](int ALow, int AHigh) { return std::uniform_int_distribution<int>(ALow, AHigh)(Random); };
    // Mostly small rectangles in a 4000-pixel design, some far off, huge or empty.
    auto AnyRect = [&]() -> TRect {
        const int Kind = Pick(0, 19);
        if (Kind == 0) {
            const int X1 = Pick(-100000, 100000), X2 = Pick(-100000, 100000);
            const int Y1 = Pick(-100000, 100000), Y2 = Pick(-100000, 100000);
            return TRect(std::min(X1, X2), std::min(Y1, Y2), std::max(X1, X2), std::max(Y1, Y2));
        }
        if (Kind == 1) {
            const int Y = Pick(0, 4000);
            return TRect(INT32_MIN, Y, INT32_MAX, Y + 30);
        }
        if (Kind == 2) {
            const int X = Pick(0, 4000), Y = Pick(0, 4000);
            return TRect(X, Y, X, Y + 10);  // empty
        }
        if (Kind == 3) return TRect(Pick(0, 400), Pick(0, 400), Pick(2000, 4000), Pick(2000, 4000));
        const int X = Pick(-50, 4000), Y = Pick(-50, 4000);
        return TRect(X, Y, X + Pick(1, 60), Y + Pick(1, 45));
    };
    for (int Start : {0, 1, 600}) {
        SCOPED_TRACE(Start);
        std::vector<TRect> Model;
        for (int I = 0; I < Start; ++I) Model.push_back(AnyRect());
        TdzAreaGrid Grid;
        Grid.Build(Model);
        std::vector<std::uint32_t> Got;
        for (int Step = 0; Step < 3000; ++Step) {
            const int Change = Pick(0, 9);
            if (Change < 4 || Model.empty()) {
                Model.push_back(AnyRect());
                Grid.Set(std::uint32_t(Model.size() - 1), Model.back());
            } else if (Change < 7) {
                // A step of a drag, or a jump anywhere.
                const std::uint32_t Slot = std::uint32_t(Pick(0, int(Model.size()) - 1));
                TRect& R = Model[Slot];
                if (Change == 4 || R.Right > 1000000 || R.Left < -1000000) R = AnyRect();
                else R = TRect(R.Left + 7, R.Top - 3, R.Right + 7, R.Bottom - 3);
                Grid.Set(Slot, R);
            } else {
                // The last number moves into the gap, as the layer's list does.
                const std::uint32_t Slot = std::uint32_t(Pick(0, int(Model.size()) - 1));
                Model[Slot] = Model.back();
                Model.pop_back();
                if (Slot < Model.size()) Grid.Set(Slot, Model[Slot]);
                Grid.Remove(std::uint32_t(Model.size()));
            }
            if (Step % 10 != 0) continue;
            const TRect Query = Pick(0, 3) == 0 ? AnyRect() : [&] {
                const int X = Pick(-200, 4000), Y = Pick(-200, 4000);
                return TRect(X, Y, X + Pick(1, 900), Y + Pick(1, 700));
            }();
            Grid.Near(Query, Got);
            ASSERT_TRUE(std::is_sorted(Got.begin(), Got.end()));
            ASSERT_EQ(std::adjacent_find(Got.begin(), Got.end()), Got.end());
            for (std::uint32_t Slot = 0; Slot < Model.size(); ++Slot) {
                const bool Given = std::binary_search(Got.begin(), Got.end(), Slot);
                if (Meets(Model[Slot], Query)) {
                    ASSERT_TRUE(Given) << "step " << Step << ", number " << Slot;
                }
            }
            for (std::uint32_t Slot : Got) ASSERT_LT(Slot, Model.size());
        }
    }
}

TEST(AreaGrid, ANumberFiledInManyCellsComesOnceAndEmptyAreasMeetNothing) {
    TdzAreaGrid Grid;
    std::vector<TRect> Areas;
    for (int I = 0; I < 100; ++I) Areas.push_back(TRect(I * 40, 0, I * 40 + 30, 20));
    Grid.Build(Areas);
    Grid.Set(7, TRect(0, 0, 4000, 300));   // over many cells
    Grid.Set(8, TRect(100, 10, 100, 50));  // empty
    std::vector<std::uint32_t> Got;
    Grid.Near(TRect(0, 0, 4000, 40), Got);
    std::vector<std::uint32_t> Expected;
    for (std::uint32_t I = 0; I < 100; ++I)
        if (I != 8) Expected.push_back(I);
    EXPECT_EQ(Got, Expected);
    Grid.Near(TRect(50, 50, 50, 60), Got);
    EXPECT_TRUE(Got.empty());
}

}  // namespace
