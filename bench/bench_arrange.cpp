// The arrangements over N selected objects, at 100 % and while zoomed (67 %, where they
// work on the design at 100 % and show it at the zoom), and their geometry alone.
#include <vector>

#include <benchmark/benchmark.h>

#include "BenchSurface.h"
#ifndef DZ_BENCH_NO_GEOMETRY
#include "components/dzArrangeGeometry.h"
#endif

using dzbench::Surface;

namespace {

// N objects, all selected, at the zoom of the second argument.
struct ArrangeSurface : Surface {
    ArrangeSurface(int N, int AZoom) : Surface(N) {
        Panel->SelectAllCtrls();
        Panel->SetZoomValue(AZoom);
    }
    // Objects of differing sizes, scattered (untimed: an arrangement's starting point).
    void Scatter() {
        for (int I = 0; I < Panel->CtrlList()->Count(); ++I)
            Panel->CtrlList()->Items(I)->SetBounds((I * 37) % 1000, (I * 53) % 760, 5 + I % 7, 4 + I % 5);
    }
};

void Args(benchmark::internal::Benchmark* B) {
    for (int N : {1000, 10000})
        for (int Zoom : {100, 67}) B->Args({N, Zoom});
    B->Unit(benchmark::kMillisecond);
}

// One arrangement of the scattered objects (scattered again, untimed, before each).
void Arrange(benchmark::State& State, void (*AOperation)(TdzContainerPanel*)) {
    ArrangeSurface S(int(State.range(0)), int(State.range(1)));
    for (auto _ : State) {
        State.PauseTiming();
        S.Scatter();
        vcl::Application->ProcessMessages();
        State.ResumeTiming();
        AOperation(S.Panel);
    }
    State.SetItemsProcessed(State.iterations() * State.range(0));
}

void BM_AlignBottom(benchmark::State& State) {
    Arrange(State, [](TdzContainerPanel* P) { P->AlignSelectedCtrls(vcl::alBottom); });
}
BENCHMARK(BM_AlignBottom)->Apply(Args);

void BM_CentreHorizontally(benchmark::State& State) {
    Arrange(State, [](TdzContainerPanel* P) { P->AlignSelectedCtrls(vcl::alCustom); });
}
BENCHMARK(BM_CentreHorizontally)->Apply(Args);

void BM_Cascade(benchmark::State& State) {
    Arrange(State, [](TdzContainerPanel* P) { P->CascadeSelectedCtrls(10); });
}
BENCHMARK(BM_Cascade)->Apply(Args);

void BM_DistributeHorizontally(benchmark::State& State) {
    Arrange(State, [](TdzContainerPanel* P) { P->DistributeSelectedCtrls(dkHorzSpacing); });
}
BENCHMARK(BM_DistributeHorizontally)->Apply(Args);

void BM_SameSize(benchmark::State& State) {
    Arrange(State, [](TdzContainerPanel* P) { P->MakeSelectedCtrlsSameSize(true, true); });
}
BENCHMARK(BM_SameSize)->Apply(Args);

#ifndef DZ_BENCH_NO_GEOMETRY
std::vector<dzarrange::TItem> Boxes(int N) {
    std::vector<dzarrange::TItem> Items;
    Items.reserve(std::size_t(N));
    for (int I = 0; I < N; ++I) {
        const vcl::TRect R((I * 37) % 4000, (I * 53) % 4000, (I * 37) % 4000 + 30, (I * 53) % 4000 + 20);
        Items.push_back({R, R});
    }
    return Items;
}

// The geometry alone: no object, no panel.
void BM_GeometryDistribute(benchmark::State& State) {
    const std::vector<dzarrange::TItem> Items = Boxes(int(State.range(0)));
    for (auto _ : State) benchmark::DoNotOptimize(dzarrange::Distributed(Items, dkHorzSpacing));
    State.SetItemsProcessed(State.iterations() * State.range(0));
}
BENCHMARK(BM_GeometryDistribute)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_GeometryAlign(benchmark::State& State) {
    const std::vector<dzarrange::TItem> Items = Boxes(int(State.range(0)));
    const vcl::TRect S(0, 0, 4030, 4020);
    for (auto _ : State)
        for (const dzarrange::TItem& Item : Items) benchmark::DoNotOptimize(dzarrange::Aligned(Item, vcl::alCustom, S));
    State.SetItemsProcessed(State.iterations() * State.range(0));
}
BENCHMARK(BM_GeometryAlign)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
#endif

}  // namespace

DZ_BENCH_MAIN()
