// Copy, paste, duplicate and the undo of a paste of 10,000 selected objects.
#include <benchmark/benchmark.h>

#include <memory>

#include "BenchSurface.h"
#include "components/dzDesignHistory.h"
#include "components/dzDesignStream.h"
#include "vcl/Clipbrd.h"

namespace {

using dzbench::Surface;

void Register() { RegisterDesignClass<dzbench::TBenchObject>("Bench"); }

void BM_CopySelected(benchmark::State& AState) {
    Register();
    Surface S(int(AState.range(0)));
    S.Panel->SelectAllCtrls();
    for (auto _ : AState) S.Panel->CopySelectedCtrls();
}
BENCHMARK(BM_CopySelected)->Arg(10000)->Unit(benchmark::kMillisecond);

// Each paste onto a fresh surface holding the originals, so that every round pastes
// into the same number of objects.
void BM_Paste(benchmark::State& AState) {
    Register();
    for (auto _ : AState) {
        AState.PauseTiming();
        auto SP = std::make_unique<Surface>(int(AState.range(0)));
        Surface& S = *SP;
        S.Panel->SelectAllCtrls();
        S.Panel->CopySelectedCtrls();
        AState.ResumeTiming();
        S.Panel->PasteCtrls();
        AState.PauseTiming();
        SP.reset();
        AState.ResumeTiming();
    }
}
BENCHMARK(BM_Paste)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_Duplicate(benchmark::State& AState) {
    Register();
    for (auto _ : AState) {
        AState.PauseTiming();
        auto SP = std::make_unique<Surface>(int(AState.range(0)));
        Surface& S = *SP;
        S.Panel->SelectAllCtrls();
        AState.ResumeTiming();
        S.Panel->DuplicateSelectedCtrls();
        AState.PauseTiming();
        SP.reset();
        AState.ResumeTiming();
    }
}
BENCHMARK(BM_Duplicate)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_UndoPaste(benchmark::State& AState) {
    Register();
    for (auto _ : AState) {
        AState.PauseTiming();
        auto SP = std::make_unique<Surface>(int(AState.range(0)));
        Surface& S = *SP;
        auto* History = new TdzDesignHistory(S.Form);
        History->SetPanel(S.Panel);
        S.Panel->SelectAllCtrls();
        S.Panel->CopySelectedCtrls();
        S.Panel->PasteCtrls();
        AState.ResumeTiming();
        History->Undo();
        AState.PauseTiming();
        SP.reset();
        AState.ResumeTiming();
    }
}
BENCHMARK(BM_UndoPaste)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace

DZ_BENCH_MAIN()
