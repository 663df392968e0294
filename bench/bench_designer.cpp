// The example designer with a design of many boxes (100,000 unless DZ_DESIGNER_OBJECTS
// says otherwise): opening the file, selecting all, one step of a drag and one step of
// Ctrl+wheel zoom, each with the paint that follows it. The surface is driven through
// real Qt events on its native widget, as a user drives it.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QWidget>
#include <cstdint>
#include <cstdlib>
#include <malloc.h>
#include <filesystem>
#include <functional>
#include <string>

#include <unistd.h>

#include "BenchSurface.h"
#include "BoxObject.h"
#include "DesignDocument.h"
#include "DesignerForm.h"
#include "PropertyPanel.h"
#include "components/dzDesignStream.h"
#include "vcl/Menus.h"

namespace {

int ObjectCount() {
    const char* N = std::getenv("DZ_DESIGNER_OBJECTS");
    return N && std::atoi(N) > 0 ? std::atoi(N) : 100'000;
}

// A design file of boxes in rows, written once per run.
const std::string& DesignPath() {
    static const std::string Path = [] {
        RegisterDesignerClasses();
        const std::string File = (std::filesystem::temp_directory_path() /
                                  ("dz-bench-designer-" + std::to_string(::getpid()) + ".json")).string();
        vcl::TForm Form(nullptr);
        auto* Panel = new TdzContainerPanel(&Form);
        Panel->SetSelectionLayer(true);
        Panel->SetParent(&Form);
        for (int I = 0, N = ObjectCount(); I < N; ++I) {
            auto* Box = new TBoxObject(Panel, vcl::RGB(204, 229, 255), "Box " + std::to_string(I + 1));
            Box->SetBounds((I % 200) * 30, (I / 200) * 20, 26, 16);
            Box->SetParent(Panel);
        }
        vcl::Application->ProcessMessages();
        SaveDesignToFile(Panel, File);
        return File;
    }();
    return Path;
}

TdzContainerPanel* SurfaceOf(vcl::TWinControl* AParent) {
    for (int I = 0; I < AParent->ControlCount(); ++I) {
        if (auto* Panel = dynamic_cast<TdzContainerPanel*>(AParent->Controls(I))) return Panel;
        if (auto* Child = dynamic_cast<vcl::TWinControl*>(AParent->Controls(I)))
            if (TdzContainerPanel* Found = SurfaceOf(Child)) return Found;
    }
    return nullptr;
}

void Send(QWidget* AWidget, QEvent::Type AType, QPoint APoint, Qt::MouseButton AButton, Qt::MouseButtons AHeld) {
    QMouseEvent Event(AType, APoint, APoint, AWidget->mapToGlobal(APoint), AButton, AHeld, Qt::NoModifier);
    QApplication::sendEvent(AWidget, &Event);
}

struct Designer {
    TDesignerForm* Form = nullptr;
    TdzContainerPanel* Surface = nullptr;
    Designer() {
        Form = new TDesignerForm(nullptr);
        Form->SetBounds(0, 0, 1280, 900);
        Form->Show();
        Form->OpenFile(DesignPath());
        vcl::Application->ProcessMessages();
        Surface = SurfaceOf(Form);
    }
    ~Designer() {
        // Nothing to save: the bench leaves without asking.
        vcl::Free(Form);
    }
};

void BM_DesignerOpen(benchmark::State& State) {
    DesignPath();
    Designer D;
    for (auto _ : State) {
        D.Form->OpenFile(DesignPath());
        vcl::Application->ProcessMessages();
    }
    State.counters["objects"] = double(D.Surface->CtrlList()->Count());
}
BENCHMARK(BM_DesignerOpen)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_DesignerSelectAll(benchmark::State& State) {
    Designer D;
    for (auto _ : State) {
        D.Surface->SelectAllCtrls();
        vcl::Application->ProcessMessages();
        State.PauseTiming();
        D.Surface->DeSelectAllCtrls();
        vcl::Application->ProcessMessages();
        State.ResumeTiming();
    }
}
BENCHMARK(BM_DesignerSelectAll)->Unit(benchmark::kMillisecond)->Iterations(5);

// One mouse move of a drag of one box, with its repaint, in a design of all the boxes.
void BM_DesignerDragStep(benchmark::State& State) {
    Designer D;
    QWidget* W = D.Surface->NativeWidget();
    Send(W, QEvent::MouseButtonPress, {13, 8}, Qt::LeftButton, Qt::LeftButton);
    int Step = 0;
    for (auto _ : State) {
        ++Step;
        Send(W, QEvent::MouseMove, {13 + Step % 50, 8 + Step % 30}, Qt::NoButton, Qt::LeftButton);
        vcl::Application->ProcessMessages();
    }
    Send(W, QEvent::MouseButtonRelease, {13, 8}, Qt::LeftButton, Qt::NoButton);
}
BENCHMARK(BM_DesignerDragStep)->Unit(benchmark::kMillisecond)->Iterations(50);

// One notch of Ctrl+wheel (a zoom step about the pointer), in and out in turn.
void BM_DesignerZoomStep(benchmark::State& State) {
    Designer D;
    QWidget* W = D.Surface->NativeWidget();
    int Step = 0;
    for (auto _ : State) {
        const QPoint P(400, 300);
        const QPoint Angle(0, (Step++ % 2 == 0) ? 120 : -120);
        QWheelEvent Event(P, W->mapToGlobal(P), QPoint(), Angle, Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase,
                          false);
        QApplication::sendEvent(W, &Event);
        vcl::Application->ProcessMessages();
    }
}
BENCHMARK(BM_DesignerZoomStep)->Unit(benchmark::kMillisecond)->Iterations(6);

// The menu item of the designer's menu bar with the caption ACaption.
vcl::TMenuItem* MenuItemOf(vcl::TComponent* AForm, const std::string& ACaption) {
    std::function<vcl::TMenuItem*(vcl::TMenuItem*)> Find = [&](vcl::TMenuItem* AItem) -> vcl::TMenuItem* {
        if (AItem->Caption() == ACaption) return AItem;
        for (int I = 0; I < AItem->Count(); ++I)
            if (vcl::TMenuItem* Found = Find(AItem->Items(I))) return Found;
        return nullptr;
    };
    for (int I = 0; I < AForm->ComponentCount(); ++I)
        if (auto* Menu = dynamic_cast<vcl::TMainMenu*>(AForm->Components(I)))
            if (vcl::TMenuItem* Found = Find(Menu->Items())) return Found;
    return nullptr;
}

// File > New on the opened design: every object is freed.
void BM_DesignerNew(benchmark::State& State) {
    Designer D;
    vcl::TMenuItem* New = MenuItemOf(D.Form, "&New");
    if (!New) {
        State.SkipWithError("no File > New");
        return;
    }
    for (auto _ : State) {
        State.PauseTiming();
        D.Form->OpenFile(DesignPath());
        vcl::Application->ProcessMessages();
        State.ResumeTiming();
        New->Click();
        vcl::Application->ProcessMessages();
    }
    if (D.Surface->CtrlList()->Count() != 0) State.SkipWithError("Ctrl+N left objects");
}
BENCHMARK(BM_DesignerNew)->Unit(benchmark::kMillisecond)->Iterations(2);

// Quitting: the form and the surface with every object are freed.
void BM_DesignerQuit(benchmark::State& State) {
    for (auto _ : State) {
        State.PauseTiming();
        auto* D = new Designer;
        State.ResumeTiming();
        delete D;
    }
}
BENCHMARK(BM_DesignerQuit)->Unit(benchmark::kMillisecond)->Iterations(2);

TPropertyPanel* PanelOf(vcl::TWinControl* AForm) {
    for (int I = 0; I < AForm->ControlCount(); ++I)
        if (auto* Panel = dynamic_cast<TPropertyPanel*>(AForm->Controls(I))) return Panel;
    return nullptr;
}

// The property panel's refresh with every box selected (it follows each step of the
// user's work, once the step is handled).
void BM_DesignerPanelRefreshAll(benchmark::State& State) {
    Designer D;
    TPropertyPanel* Panel = PanelOf(D.Form);
    if (!Panel) {
        State.SkipWithError("no property panel");
        return;
    }
    D.Surface->SelectAllCtrls();
    vcl::Application->ProcessMessages();
    for (auto _ : State) Panel->Refresh();
    State.counters["selected"] = double(D.Surface->CtrlList()->SelCount());
}
BENCHMARK(BM_DesignerPanelRefreshAll)->Unit(benchmark::kMillisecond)->Iterations(20);

// X typed into the property panel and Enter with every box selected (one step that
// keeps each box's properties before and after), then Ctrl+Z on the surface.
void SetXOfAll(Designer& AD, int AValue) {
    TPropertyPanel* Panel = PanelOf(AD.Form);
    Panel->Refresh();  // as the status does after the selection changed
    vcl::TEdit* X = Panel->Field(pfLeft);
    X->SetText(std::to_string(AValue));
    X->SetModified(true);
    QKeyEvent Enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(X->NativeWidget(), &Enter);
    vcl::Application->ProcessMessages();
}

void BM_DesignerPanelSetXAll(benchmark::State& State) {
    Designer D;
    D.Surface->SelectAllCtrls();
    vcl::Application->ProcessMessages();
    int Step = 0;
    const struct mallinfo2 Before = mallinfo2();
    for (auto _ : State) SetXOfAll(D, 100 + Step++);
    const struct mallinfo2 After = mallinfo2();
    // What the history keeps of each step.
    State.counters["heap_MiB_per_step"] =
        double(std::int64_t(After.uordblks + After.hblkhd) - std::int64_t(Before.uordblks + Before.hblkhd)) / Step /
        (1 << 20);
    State.counters["x"] = double(D.Surface->CtrlList()->Items(0)->BaseBoundsRect().Left);
}
BENCHMARK(BM_DesignerPanelSetXAll)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_DesignerPanelSetXAllUndo(benchmark::State& State) {
    Designer D;
    D.Surface->SelectAllCtrls();
    vcl::Application->ProcessMessages();
    QWidget* W = D.Surface->NativeWidget();
    for (auto _ : State) {
        State.PauseTiming();
        SetXOfAll(D, 100);
        State.ResumeTiming();
        QKeyEvent Undo(QEvent::KeyPress, Qt::Key_Z, Qt::ControlModifier);
        QApplication::sendEvent(W, &Undo);
        vcl::Application->ProcessMessages();
    }
}
BENCHMARK(BM_DesignerPanelSetXAllUndo)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

DZ_BENCH_MAIN()
