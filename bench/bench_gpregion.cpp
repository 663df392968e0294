// Building an imaging region from one-row rectangles given row by row, left to right,
// as a scan of an alpha channel does: the cost per rectangle must not grow with the
// region's size.
#include <benchmark/benchmark.h>

#include "gdiplus/GdiPlus.h"

namespace {

// A square of side N whose rows hold runs of 3 pixels with gaps of 2, each row shifted
// by one so that no two rows share their runs.
void BM_UnionRowByRow(benchmark::State& AState) {
    const int N = int(AState.range(0));
    std::int64_t Rects = 0;
    for (auto _ : AState) {
        gdiplus::TGPRegion Region;
        Region.MakeEmpty();
        for (int Y = 0; Y < N; ++Y)
            for (int X = Y % 5; X + 3 <= N; X += 5) {
                Region.Union(gdiplus::TGPRect(X, Y, 3, 1));
                ++Rects;
            }
        gdiplus::TGPRect Bounds;
        Region.GetBounds(&Bounds, nullptr);
        benchmark::DoNotOptimize(Bounds);
    }
    AState.SetItemsProcessed(Rects);
    AState.SetComplexityN(std::int64_t(N) * N / 5);
}

// One run per row: the shape a thick line leaves.
void BM_UnionOneRunPerRow(benchmark::State& AState) {
    const int N = int(AState.range(0));
    for (auto _ : AState) {
        gdiplus::TGPRegion Region;
        Region.MakeEmpty();
        for (int Y = 0; Y < N; ++Y) Region.Union(gdiplus::TGPRect(Y / 2, Y, 4, 1));
        benchmark::DoNotOptimize(Region.IsEmpty(nullptr));
    }
    AState.SetItemsProcessed(AState.iterations() * N);
    AState.SetComplexityN(N);
}

}  // namespace

BENCHMARK(BM_UnionRowByRow)->RangeMultiplier(2)->Range(64, 2048)->Complexity(benchmark::oN);
BENCHMARK(BM_UnionOneRunPerRow)->RangeMultiplier(4)->Range(256, 262144)->Complexity(benchmark::oN);

BENCHMARK_MAIN();
