// Smart guides at scale: one mouse move of a dragged object among N others, with the
// guides on and off. The difference is what snapping costs a move. The moves go
// through real Qt mouse events on the panel's widget, so routing takes part.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

#include "BenchSurface.h"

using dzbench::Surface;

namespace {

void SendMouse(QWidget* AWidget, QEvent::Type AType, QPointF APos, Qt::MouseButton AButton, Qt::MouseButtons AHeld) {
    QMouseEvent Event(AType, APos, APos, AWidget->mapToGlobal(APos), AButton, AHeld, Qt::NoModifier);
    QApplication::sendEvent(AWidget, &Event);
}

// Args: object count, guides on (1) or off (0). The dragged object is the last one
// added, moved back and forth by one pixel a move among the grid of the others.
void BM_DragMove(benchmark::State& State) {
    Surface S(int(State.range(0)));
    S.Panel->SetSnapToObjects(State.range(1) != 0);
    auto* Mover = new dzbench::TBenchObject(nullptr);
    Mover->SetBounds(500, 500, 30, 20);
    Mover->SetParent(S.Panel);
    vcl::Application->ProcessMessages();
    QWidget* W = S.Panel->NativeWidget();
    SendMouse(W, QEvent::MouseButtonPress, QPointF(510, 510), Qt::LeftButton, Qt::LeftButton);
    int X = 510;
    for (auto _ : State) {
        X = X == 510 ? 513 : 510;
        SendMouse(W, QEvent::MouseMove, QPointF(X, 510), Qt::NoButton, Qt::LeftButton);
    }
    State.counters["left"] = Mover->Left();  // 500 or 503 (or snapped): the drag ran
    SendMouse(W, QEvent::MouseButtonRelease, QPointF(X, 510), Qt::LeftButton, Qt::NoButton);
    vcl::Application->ProcessMessages();
}
BENCHMARK(BM_DragMove)
    ->Args({1000, 0})
    ->Args({1000, 1})
    ->Args({10000, 0})
    ->Args({10000, 1})
    ->Unit(benchmark::kMicrosecond);

}  // namespace

DZ_BENCH_MAIN()
