// Restacking and arranging many objects on the container panel.
#include <benchmark/benchmark.h>

#include "BenchSurface.h"

using dzbench::Surface;

namespace {

// Moves the backmost item to the front: one list move and a restack of every object.
void BM_SetZOrderCtrl(benchmark::State& State) {
    const int N = int(State.range(0));
    Surface S(N);
    for (auto _ : State) S.Panel->SetZOrderCtrl(0, N - 1);
    State.SetItemsProcessed(State.iterations() * N);
}
BENCHMARK(BM_SetZOrderCtrl)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_AlignSelectedLeft(benchmark::State& State) {
    const int N = int(State.range(0));
    Surface S(N);
    S.Panel->SelectAllCtrls();
    int Shift = 0;
    for (auto _ : State) {
        // Move one object so that every pass has work to do.
        S.Panel->CtrlList()->Items(0)->SetLeft(++Shift % 2 == 0 ? 0 : -1);
        S.Panel->AlignSelectedCtrls(vcl::alLeft);
    }
    State.SetItemsProcessed(State.iterations() * N);
}
BENCHMARK(BM_AlignSelectedLeft)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_CascadeSelected(benchmark::State& State) {
    const int N = int(State.range(0));
    Surface S(N);
    S.Panel->SelectAllCtrls();
    int Distance = 0;
    for (auto _ : State) S.Panel->CascadeSelectedCtrls(++Distance % 2 == 0 ? 1 : 2);
    State.SetItemsProcessed(State.iterations() * N);
}
BENCHMARK(BM_CascadeSelected)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace

DZ_BENCH_MAIN()
