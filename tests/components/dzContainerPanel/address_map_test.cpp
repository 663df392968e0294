// The flat address map the control list keeps its bookkeeping in: it must answer as
// a node-based map does through any mix of inserts, updates and erases, across the
// wrap at the end of its array, its growth and its shrinking.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <unordered_map>
#include <vector>

#include "components/dzAddressMap.h"

namespace {

TEST(AddressMap, AnswersAsANodeBasedMapThroughRandomChanges) {
    // A small pool keeps the array small, where runs often wrap around its end; a large
    // one takes it through many growths and shrinks.
    for (std::uintptr_t PoolSize : {40u, 3000u}) {
        SCOPED_TRACE(PoolSize);
        // Addresses 16 bytes apart, as the heap hands them out; never dereferenced.
        std::vector<const void*> Pool;
        for (std::uintptr_t I = 1; I <= PoolSize; ++I) Pool.push_back(reinterpret_cast<const void*>(I * 16));
        TdzAddressMap<int> Map;
        std::unordered_map<const void*, int> Model;
        std::mt19937 Random(5);
        auto Agrees = [&] {
            for (const void* K : Pool) {
                const int* V = Map.Find(K);
                const auto It = Model.find(K);
                ASSERT_EQ(V != nullptr, It != Model.end()) << K;
                if (V) {
                    ASSERT_EQ(*V, It->second) << K;
                }
            }
        };
        // Phases that grow the map, churn it, shrink it and grow it again.
        const int Phases[][2] = {{90, 4000}, {50, 20000}, {5, 6000}, {95, 8000}, {20, 9000}};
        for (const auto& [InsertPercent, Steps] : Phases) {
            for (int Step = 0; Step < Steps; ++Step) {
                const void* K = Pool[Random() % Pool.size()];
                if (int(Random() % 100) < InsertPercent) {
                    const int V = int(Random() % 1000);
                    Map[K] += V;
                    Model[K] += V;
                } else {
                    ASSERT_EQ(Map.erase(K), Model.erase(K));
                }
                ASSERT_EQ(Map.size(), Model.size());
                if (PoolSize < 100) Agrees();
            }
            Agrees();
        }
        std::shuffle(Pool.begin(), Pool.end(), Random);
        for (const void* K : Pool) ASSERT_EQ(Map.erase(K), Model.erase(K));
        EXPECT_EQ(Map.size(), 0u);
        EXPECT_EQ(Map.count(nullptr), 0u);
        EXPECT_EQ(Map.erase(Pool[0]), 0u);
    }
}

}  // namespace
