// Measuring line objects through the panel: the selection rectangle of one huge line,
// asked again unchanged (the kept measurement) and after each move (a new one).
#include <sys/resource.h>

#include <benchmark/benchmark.h>

#include "BenchSurface.h"
#include "components/dzContainerPanel.h"
#include "components/dzGPResizeLine.h"
#include "vcl/Forms.h"

namespace {

// Form owns both Panel and Line, so the three raw pointers stay valid exactly as long as the
// fixture.
struct TLineSurface {
    explicit TLineSurface(int ASide) {
        Form = new vcl::TForm(nullptr);
        Panel = new TdzContainerPanel(Form);
        Panel->SetParent(Form);
        Panel->SetBounds(0, 0, 800, 600);
        Line = new TdzGPResizeLine(Form);
        Line->SetBounds(10, 10, ASide, ASide);
        Line->SetParent(Panel);
        // Objects register with the panel through dispatched messages, so the loop must run before
        // SelectAllCtrls can find the line.
        vcl::Application->ProcessMessages();
        Panel->SelectAllCtrls();
    }
    ~TLineSurface() { vcl::Free(Form); }
    vcl::TForm* Form;
    TdzContainerPanel* Panel;
    TdzGPResizeLine* Line;
};

double PeakMegabytes() {
    rusage Usage{};
    getrusage(RUSAGE_SELF, &Usage);
    // Linux reports ru_maxrss in KiB: 204800 becomes 200. It is the process's high-water mark and
    // never falls between benchmarks.
    return double(Usage.ru_maxrss) / 1024.0;
}

void BM_HugeLineSelectedRectUnchanged(benchmark::State& State) {
    TLineSurface S(int(State.range(0)));
    for (auto _ : State) benchmark::DoNotOptimize(S.Panel->SelectedCtrlsRect());
    State.counters["peak_MB"] = PeakMegabytes();
}
BENCHMARK(BM_HugeLineSelectedRectUnchanged)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_HugeLineSelectedRectAfterMove(benchmark::State& State) {
    TLineSurface S(int(State.range(0)));
    int Step = 0;
    for (auto _ : State) {
        // Left alternates 11, 10, 11 from its initial 10, so every pass really moves the line and
        // the kept measurement cannot serve.
        S.Line->SetLeft(10 + (++Step & 1));
        benchmark::DoNotOptimize(S.Panel->SelectedCtrlsRect());
    }
    State.counters["peak_MB"] = PeakMegabytes();
}
// Sides ascend because a larger earlier run would hide a smaller one's peak_MB; the 10000 run
// above already raises the floor for 1000.
BENCHMARK(BM_HugeLineSelectedRectAfterMove)->Arg(1000)->Arg(10000)->Arg(100000)->Arg(1000000)->Arg(10000000)->Unit(benchmark::kMillisecond);

}  // namespace

DZ_BENCH_MAIN()
