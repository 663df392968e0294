// The flat pointer set a windowed control keeps its children in: it must answer as a
// node-based set does through any mix of inserts and erases, across the wrap at the
// end of its array, its growth and its shrinking.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <unordered_set>
#include <vector>

#include "qt/PointerSet.h"

namespace {

TEST(PointerSet, AnswersAsANodeBasedSetThroughRandomInsertsAndErases) {
    // A small pool keeps the array small, where runs often wrap around its end; a large
    // one takes it through many growths and shrinks.
    for (std::uintptr_t PoolSize : {40u, 3000u}) {
        SCOPED_TRACE(PoolSize);
        // Addresses 16 bytes apart, as the heap hands them out; never dereferenced.
        std::vector<const int*> Pool;
        for (std::uintptr_t I = 1; I <= PoolSize; ++I) Pool.push_back(reinterpret_cast<const int*>(I * 16));
        dzqt::PointerSet<int> Set;
        std::unordered_set<const int*> Model;
        std::mt19937 Random(7);
        // Phases that grow the set, churn it, shrink it and grow it again.
        const int Phases[][2] = {{90, 4000}, {50, 20000}, {5, 6000}, {95, 8000}, {20, 9000}};
        for (const auto& [InsertPercent, Steps] : Phases) {
            for (int Step = 0; Step < Steps; ++Step) {
                const int* P = Pool[Random() % Pool.size()];
                if (int(Random() % 100) < InsertPercent) {
                    ASSERT_EQ(Set.insert(P), Model.insert(P).second);
                } else {
                    ASSERT_EQ(Set.erase(P), Model.erase(P));
                }
                ASSERT_EQ(Set.size(), Model.size());
                if (PoolSize < 100) {
                    for (const int* Q : Pool) ASSERT_EQ(Set.count(Q), Model.count(Q)) << Q;
                }
            }
            for (const int* P : Pool) ASSERT_EQ(Set.count(P), Model.count(P)) << P;
        }
        std::shuffle(Pool.begin(), Pool.end(), Random);
        for (const int* P : Pool) ASSERT_EQ(Set.erase(P), Model.erase(P));
        EXPECT_TRUE(Set.empty());
        EXPECT_EQ(Set.count(nullptr), 0u);
        EXPECT_FALSE(Set.insert(nullptr));
        EXPECT_EQ(Set.erase(Pool[0]), 0u);
    }
}

}  // namespace
