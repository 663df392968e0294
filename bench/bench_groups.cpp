// Groups on the container panel: selecting a group of 10,000 members with one click
// and dragging it one step, beside selecting 10,000 objects with SelectAllCtrls and
// one step of the group move that has always been there; and one step of scaling the
// group by a grab handle. Without (0) and with (1) the panel's selection layer.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

#include "BenchSurface.h"
#include "components/dzDesignGroup.h"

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

// N move-only objects of 4 x 4 on a 6-pixel grid, 170 to a row (their handles would
// cover their neighbours), none selected; grouped when AGroup is set.
TdzDesignGroup* Populate(Surface& S, int N, bool ALayer, bool AGroup) {
    S.Panel->SetSelectionLayer(ALayer);
    for (int I = 0; I < N; ++I) {
        auto* O = new dzbench::TBenchObject(nullptr);
        O->SetBounds((I % 170) * 6, (I / 170) * 6, 4, 4);
        O->SetMoveOnly(true);
        O->SetParent(S.Panel);
    }
    vcl::Application->ProcessMessages();
    TdzDesignGroup* Group = nullptr;
    if (AGroup) {
        S.Panel->SelectAllCtrls();
        Group = S.Panel->GroupSelectedCtrls();
    }
    S.Panel->DeSelectAllCtrls();
    vcl::Application->ProcessMessages();
    return Group;
}

// The selection: SelectAllCtrls (0), a click on a member of the group (1), or, the fair
// baseline of the click, SelectAllCtrls and then the same click on one of the selected
// objects (2): the press and release then cost what they cost the group's click (the
// panel's drag of all 10,000 starts, and its release snaps them), so that the two
// differ only in how the selection is made.
void BM_Select(benchmark::State& State) {
    const bool Layer = State.range(0) != 0;
    const int How = int(State.range(1));
    const bool Grouped = How == 1;
    Surface S(0, false);
    Populate(S, 10000, Layer, Grouped);
    for (auto _ : State) {
        if (How != 1) S.Panel->SelectAllCtrls();
        if (How != 0) {
            SendMouse(S.Panel, QEvent::MouseButtonPress, 2, 2);
            SendMouse(S.Panel, QEvent::MouseButtonRelease, 2, 2);
        }
        State.PauseTiming();
        S.Panel->DeSelectAllCtrls();
        vcl::Application->ProcessMessages();
        State.ResumeTiming();
    }
    const char* Labels[] = {"SelectAllCtrls", "click on a group member", "SelectAllCtrls and the same click"};
    State.SetLabel(std::string(Labels[How]) + (Layer ? ", selection layer" : ""));
}
BENCHMARK(BM_Select)->ArgsProduct({{0, 1}, {0, 1, 2}})->Unit(benchmark::kMillisecond);

// One step of a drag that moves all 10,000: selected by SelectAllCtrls (0) or as a group (1).
void BM_MoveStep(benchmark::State& State) {
    const bool Layer = State.range(0) != 0, Grouped = State.range(1) != 0;
    Surface S(0, false);
    Populate(S, 10000, Layer, Grouped);
    if (!Grouped) S.Panel->SelectAllCtrls();
    SendMouse(S.Panel, QEvent::MouseButtonPress, 2, 2);
    int X = 2;
    for (auto _ : State) {
        X = X == 2 ? 3 : 2;
        SendMouse(S.Panel, QEvent::MouseMove, X, 2);
    }
    SendMouse(S.Panel, QEvent::MouseButtonRelease, X, 2);
    State.SetLabel(std::string(Grouped ? "group" : "select all") + (Layer ? ", selection layer" : ""));
}
BENCHMARK(BM_MoveStep)->ArgsProduct({{0, 1}, {0, 1}})->Unit(benchmark::kMillisecond);

// One step of a drag of the group's bottom-right handle: every member scaled.
void BM_GroupResizeStep(benchmark::State& State) {
    const bool Layer = State.range(0) != 0;
    Surface S(0, false);
    TdzDesignGroup* Group = Populate(S, 10000, Layer, true);
    SendMouse(S.Panel, QEvent::MouseButtonPress, 2, 2);
    SendMouse(S.Panel, QEvent::MouseButtonRelease, 2, 2);
    const vcl::TRect B = Group->BoundsRect();
    SendMouse(S.Panel, QEvent::MouseButtonPress, B.Right, B.Bottom);
    int D = 0;
    for (auto _ : State) {
        D = D == 0 ? -40 : 0;
        SendMouse(S.Panel, QEvent::MouseMove, B.Right + D, B.Bottom + D);
    }
    SendMouse(S.Panel, QEvent::MouseButtonRelease, B.Right + D, B.Bottom + D);
    State.SetLabel(Layer ? "selection layer" : "handle controls");
}
BENCHMARK(BM_GroupResizeStep)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

DZ_BENCH_MAIN()
