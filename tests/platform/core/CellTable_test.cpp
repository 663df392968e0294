// The flat table of a spatial index's cells: every cell stays found by its key
// through the table's growth, and dropping the empty ones keeps the others whole.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>

#include "qt/CellTable.h"

namespace {

std::uint64_t Key(int X, int Y) { return (std::uint64_t(std::uint32_t(X)) << 32) | std::uint32_t(Y); }

TEST(CellTable, CellsStayFoundThroughGrowthAndDroppingTheEmptyOnes) {
    dzqt::CellTable Table;
    std::map<std::uint64_t, std::uint32_t> Filled;  // the cells that hold a slot, and which
    // A block of cells around the origin, negative coordinates and the ends of the range.
    std::uint32_t Slot = 0;
    for (int X : {-40, -1, 0, 1, 40, INT32_MIN, INT32_MAX})
        for (int Y = -60; Y < 60; ++Y) {
            dzqt::CellTable::Cell& C = Table.Get(Key(X, Y));
            EXPECT_TRUE(C.empty());
            if (++Slot % 3 == 0) {
                C.push_back(Slot);
                Filled[Key(X, Y)] = Slot;
            }
        }
    EXPECT_EQ(Table.size(), 7u * 120u);
    EXPECT_EQ(Table.Get(Key(0, 0)).size(), Filled.count(Key(0, 0)));  // found, not made again
    EXPECT_EQ(Table.size(), 7u * 120u);
    EXPECT_EQ(Table.Find(Key(2, 0)), nullptr);

    Table.EraseEmpty();
    EXPECT_EQ(Table.size(), Filled.size());
    std::map<std::uint64_t, std::uint32_t> Visited;
    Table.ForEach([&](std::uint64_t AKey, const dzqt::CellTable::Cell& ACell) {
        ASSERT_EQ(ACell.size(), 1u);
        Visited[AKey] = ACell[0];
    });
    EXPECT_EQ(Visited, Filled);
    for (int X : {-40, -1, 0, 1, 40, INT32_MIN, INT32_MAX})
        for (int Y = -60; Y < 60; ++Y) {
            const dzqt::CellTable::Cell* C = Table.Find(Key(X, Y));
            const auto It = Filled.find(Key(X, Y));
            if (It == Filled.end()) {
                EXPECT_EQ(C, nullptr) << X << "," << Y;
            } else {
                ASSERT_NE(C, nullptr) << X << "," << Y;
                EXPECT_EQ(*C, (dzqt::CellTable::Cell{It->second}));
            }
        }
    // Cells made afterwards are found alongside the kept ones.
    Table.Get(Key(2, 0)).push_back(7);
    EXPECT_EQ(*Table.Find(Key(2, 0)), (dzqt::CellTable::Cell{7}));
    EXPECT_EQ(Table.size(), Filled.size() + 1);
}

}  // namespace
