// The container panel with many objects: registration, selecting, zooming, painting.
#include <benchmark/benchmark.h>

#include <QPixmap>
#include <QWidget>

#include "BenchSurface.h"

using dzbench::Surface;

namespace {

// Parenting N objects (each posts its registration), dispatching and enrolling them.
void BM_RegisterObjects(benchmark::State& State) {
    // The surface is on the heap so that its deletion can sit between PauseTiming and
    // ResumeTiming; a local one would be destroyed at the end of the loop body, with the timer
    // running again. Each pass starts from an empty panel, so N is the full count enrolled.
    const int N = int(State.range(0));
    for (auto _ : State) {
        State.PauseTiming();
        auto* S = new Surface(0, false);
        State.ResumeTiming();
        S->AddObjects(N);
        benchmark::DoNotOptimize(S->Panel->CtrlList()->Count());
        State.PauseTiming();
        delete S;
        State.ResumeTiming();
    }
    State.SetItemsProcessed(State.iterations() * N);
}
BENCHMARK(BM_RegisterObjects)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// Dispatching and enrolling N registrations already posted (the objects exist).
void BM_EnrolPosted(benchmark::State& State) {
    const int N = int(State.range(0));
    for (auto _ : State) {
        State.PauseTiming();
        auto* S = new Surface(0, false);
        // ParentObjects leaves the registrations in the queue. AddObjects would dispatch them
        // here, untimed, and leave nothing to measure.
        S->ParentObjects(N);
        State.ResumeTiming();
        vcl::Application->ProcessMessages();
        benchmark::DoNotOptimize(S->Panel->CtrlList()->Count());
        State.PauseTiming();
        delete S;
        State.ResumeTiming();
    }
    State.SetItemsProcessed(State.iterations() * N);
}
BENCHMARK(BM_EnrolPosted)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_SelectAllDeSelectAll(benchmark::State& State) {
    Surface S(int(State.range(0)));
    for (auto _ : State) {
        S.Panel->SelectAllCtrls();
        // Deselecting returns the panel to its starting state, so each pass selects all N objects
        // anew.
        S.Panel->DeSelectAllCtrls();
    }
    State.SetItemsProcessed(State.iterations() * State.range(0));
}
BENCHMARK(BM_SelectAllDeSelectAll)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_Zoom150AndBack(benchmark::State& State) {
    Surface S(int(State.range(0)));
    for (auto _ : State) {
        S.Panel->SetZoomValue(150);
        // Going back to 100 makes the next SetZoomValue(150) a real change again. One pass holds
        // two zooms but counts each object once in the items processed.
        S.Panel->SetZoomValue(100);
    }
    State.SetItemsProcessed(State.iterations() * State.range(0));
}
BENCHMARK(BM_Zoom150AndBack)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// One full paint of the panel and every object on it.
void BM_FullRepaint(benchmark::State& State) {
    Surface S(int(State.range(0)));
    S.Panel->SetBackImage(true);
    QWidget* W = S.Panel->NativeWidget();
    for (auto _ : State) {
        // grab() paints into a pixmap at once, so the form needs neither showing nor an event
        // loop. The pixmap's creation and release are part of the time.
        QPixmap P = W->grab();
        benchmark::DoNotOptimize(P);
    }
    State.SetItemsProcessed(State.iterations() * State.range(0));
}
BENCHMARK(BM_FullRepaint)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_DeleteAllCtrls(benchmark::State& State) {
    const int N = int(State.range(0));
    for (auto _ : State) {
        State.PauseTiming();
        // Deleting uses up the objects, so every pass needs a new surface. Its constructor has
        // already dispatched the registrations, so the list is full when timing starts.
        auto* S = new Surface(N);
        State.ResumeTiming();
        S->Panel->DeleteAllCtrls();
        State.PauseTiming();
        delete S;
        State.ResumeTiming();
    }
    State.SetItemsProcessed(State.iterations() * N);
}
BENCHMARK(BM_DeleteAllCtrls)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace

// Stands outside the unnamed namespace because it defines main, which must be global.
DZ_BENCH_MAIN()
