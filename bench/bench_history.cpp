// Undo and redo on the container panel: a group move of many objects by the mouse,
// its undo and its redo, and the memory that a step holds per object it touched.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

#include <atomic>
#include <cstdlib>
#include <new>

#include "BenchSurface.h"
#include "components/dzDesignHistory.h"

// Live heap bytes (as the allocator hands them out), for the memory counters.
namespace {
std::atomic<long long> GLiveBytes{0};
}

void* operator new(std::size_t ASize) {
    void* P = std::malloc(ASize ? ASize : 1);
    if (!P) throw std::bad_alloc();
    GLiveBytes += (long long)malloc_usable_size(P);
    return P;
}
void* operator new[](std::size_t ASize) { return ::operator new(ASize); }
void operator delete(void* P) noexcept {
    if (!P) return;
    GLiveBytes -= (long long)malloc_usable_size(P);
    std::free(P);
}
void operator delete[](void* P) noexcept { ::operator delete(P); }
void operator delete(void* P, std::size_t) noexcept { ::operator delete(P); }
void operator delete[](void* P, std::size_t) noexcept { ::operator delete(P); }

namespace {

using dzbench::Surface;

void SendMouse(TdzContainerPanel* APanel, QEvent::Type AType, int AX, int AY) {
    QWidget* W = APanel->NativeWidget();
    const QPointF Local(AX, AY);
    const Qt::MouseButtons Held = AType == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    const Qt::MouseButton Button = AType == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent Event(AType, Local, Local, W->mapToGlobal(Local), Button, Held, Qt::NoModifier);
    QApplication::sendEvent(W, &Event);
}

// N objects of 4 x 4 on a 6-pixel grid, 170 to a row, so that a move by (2, 1) keeps
// each clear of its neighbours. ASelected of them are selected (and mouse-through
// when more than one, so that a press moves the group). They are move-only: their
// handles would cover the neighbours and take the press.
void Populate(Surface& S, int N, int ASelected) {
    for (int I = 0; I < N; ++I) {
        auto* O = new dzbench::TBenchObject(nullptr);
        O->SetBounds((I % 170) * 6, (I / 170) * 6, 4, 4);
        O->SetParent(S.Panel);
    }
    vcl::Application->ProcessMessages();
    S.Panel->DeSelectAllCtrls();
    for (int I = 0; I < ASelected; ++I) {
        TdzBaseDragResize* C = S.Panel->CtrlList()->Items(I);
        C->SetMoveOnly(true);
        C->SetSelected(true);
        C->SetMousethrough(ASelected > 1);
    }
}

// A move by the mouse, of the group (or of the one selected object): a press on the
// first object, two moves and the release, by (2, 1) times ASign.
void MoveByMouse(Surface& S, int ASign) {
    TdzBaseDragResize* First = S.Panel->CtrlList()->Items(0);
    const int X = First->Left() + First->Width() / 2, Y = First->Top() + First->Height() / 2;
    SendMouse(S.Panel, QEvent::MouseButtonPress, X, Y);
    SendMouse(S.Panel, QEvent::MouseMove, X + ASign, Y);
    SendMouse(S.Panel, QEvent::MouseMove, X + 2 * ASign, Y + ASign);
    SendMouse(S.Panel, QEvent::MouseButtonRelease, X + 2 * ASign, Y + ASign);
}

// The move itself, without and with a history attached (recording it).
void BM_GroupMove(benchmark::State& State) {
    const int N = int(State.range(0));
    const bool Recording = State.range(1) != 0;
    Surface S(0, false);
    Populate(S, N, N);
    TdzDesignHistory History(nullptr);
    if (Recording) History.SetPanel(S.Panel);
    History.SetLimit(2);
    int Sign = 1;
    for (auto _ : State) {
        MoveByMouse(S, Sign);
        Sign = -Sign;
    }
    History.SetPanel(nullptr);
    State.SetLabel(Recording ? "history attached" : "no history");
    State.SetItemsProcessed(State.iterations() * N);
}
BENCHMARK(BM_GroupMove)->Args({10000, 0})->Args({10000, 1})->Unit(benchmark::kMillisecond);

// Undo (ARedo 0) or redo (1) of one recorded group move of all N objects.
void BM_UndoRedoGroupMove(benchmark::State& State) {
    const int N = int(State.range(0));
    const bool TimeRedo = State.range(1) != 0;
    Surface S(0, false);
    Populate(S, N, N);
    TdzDesignHistory History(nullptr);
    History.SetPanel(S.Panel);
    const int Left = S.Panel->CtrlList()->Items(N - 1)->Left();
    MoveByMouse(S, 1);
    if (S.Panel->CtrlList()->Items(N - 1)->Left() != Left + 2) State.SkipWithError("not a group move");
    if (!History.CanUndo()) State.SkipWithError("the move recorded no step");
    for (auto _ : State) {
        if (TimeRedo) {
            State.PauseTiming();
            History.Undo();
            State.ResumeTiming();
            History.Redo();
        } else {
            History.Undo();
            State.PauseTiming();
            History.Redo();
            State.ResumeTiming();
        }
    }
    History.SetPanel(nullptr);
    State.SetLabel(TimeRedo ? "redo" : "undo");
    State.SetItemsProcessed(State.iterations() * N);
}
BENCHMARK(BM_UndoRedoGroupMove)->Args({10000, 0})->Args({10000, 1})->Unit(benchmark::kMillisecond);

// The host frees every object (the list's Clear) while a step mentions them all: each
// freed object leaves the steps. Without a history (0) or with one (1).
void BM_HostFreesRecordedObjects(benchmark::State& State) {
    const int N = int(State.range(0));
    const bool Recording = State.range(1) != 0;
    for (auto _ : State) {
        State.PauseTiming();
        Surface S(0, false);
        Populate(S, N, N);
        TdzDesignHistory History(nullptr);
        if (Recording) History.SetPanel(S.Panel);
        MoveByMouse(S, 1);
        State.ResumeTiming();
        S.Panel->CtrlList()->Clear();
        State.PauseTiming();
        History.SetPanel(nullptr);
        State.ResumeTiming();
    }
    State.SetLabel(Recording ? "history attached" : "no history");
    State.SetItemsProcessed(State.iterations() * N);
}
BENCHMARK(BM_HostFreesRecordedObjects)->Args({10000, 0})->Args({10000, 1})->Unit(benchmark::kMillisecond);

// Deleting every object (DeleteAllCtrls) with a history attached, which keeps them for
// undo (ARedo 0), and the undo of that step, which puts them all back (1).
void BM_DeleteAllRecorded(benchmark::State& State) {
    const int N = int(State.range(0));
    const bool TimeUndo = State.range(1) != 0;
    for (auto _ : State) {
        State.PauseTiming();
        Surface S(0, false);
        Populate(S, N, 1);
        TdzDesignHistory History(nullptr);
        History.SetPanel(S.Panel);
        if (!TimeUndo) State.ResumeTiming();
        S.Panel->DeleteAllCtrls();
        if (TimeUndo) {
            State.ResumeTiming();
            History.Undo();
        }
        State.PauseTiming();
        if (S.Panel->CtrlList()->Count() != (TimeUndo ? N : 0)) State.SkipWithError("wrong count after the step");
        History.SetPanel(nullptr);
        State.ResumeTiming();
    }
    State.SetLabel(TimeUndo ? "undo" : "delete all");
    State.SetItemsProcessed(State.iterations() * N);
}
BENCHMARK(BM_DeleteAllRecorded)
    ->Args({10000, 0})->Args({30000, 0})->Args({10000, 1})->Args({30000, 1})
    ->Unit(benchmark::kMillisecond)->Iterations(2);

// The heap a move step holds: the growth in live bytes over a recorded move, less the
// growth over the same move without a history. ASelected of the N objects are
// selected and moved (one: by the object's own mouse handling); the rest are untouched.
void BM_StepMemory(benchmark::State& State) {
    const int N = int(State.range(0));
    const int Selected = int(State.range(1));
    Surface S(0, false);
    Populate(S, N, Selected);
    auto Move = [&](int ASign) {
        MoveByMouse(S, ASign);
        vcl::Application->ProcessMessages();
    };
    long long Held = 0;
    for (auto _ : State) {
        TdzDesignHistory History(nullptr);
        Move(1);
        Move(-1);  // warmed up
        const long long Start = GLiveBytes.load();
        Move(1);
        const long long Plain = GLiveBytes.load() - Start;
        History.SetPanel(S.Panel);
        const long long Attached = GLiveBytes.load();
        const int Left = S.Panel->CtrlList()->Items(Selected - 1)->Left();
        Move(-1);
        if (S.Panel->CtrlList()->Items(Selected - 1)->Left() != Left - 2) State.SkipWithError("nothing moved");
        Held = GLiveBytes.load() - Attached - Plain;
        History.SetPanel(nullptr);
    }
    State.counters["bytes_held"] = double(Held);
    State.counters["bytes_per_touched"] = double(Held) / Selected;
}
BENCHMARK(BM_StepMemory)
    ->Args({10000, 10000})
    ->Args({10000, 100})
    ->Args({10000, 1})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace

DZ_BENCH_MAIN()
