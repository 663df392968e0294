// A form with a container panel holding N registered objects, for the benchmarks.
#pragma once

#include <cstdlib>

#include "components/dzContainerPanel.h"
#include "vcl/Forms.h"

namespace dzbench {

class TBenchObject : public TdzBaseDragResize {
public:
    using TdzBaseDragResize::TdzBaseDragResize;
    // A null ACanvas leaves only the inherited drawing, so the silver rectangle appears just when
    // painting to a canvas.
    void DrawRoutine(vcl::TCanvas* ACanvas, gdiplus::TGPBitmap* AGPBitmap, int AOffsetX, int AOffsetY) override {
        TdzBaseDragResize::DrawRoutine(ACanvas, AGPBitmap, AOffsetX, AOffsetY);
        if (!ACanvas) return;
        ACanvas->Brush()->SetColor(vcl::clSilver);
        ACanvas->FillRect(vcl::TRect(0, 0, Width(), Height()));
    }
};

struct Surface {
    vcl::TForm* Form = nullptr;
    TdzContainerPanel* Panel = nullptr;

    // With ARegister false the panel stays empty whatever ACount is.
    explicit Surface(int ACount, bool ARegister = true) {
        Form = new vcl::TForm(nullptr);
        Form->SetBounds(0, 0, 1100, 800);
        Panel = new TdzContainerPanel(Form);
        Panel->SetParent(Form);
        Panel->SetBounds(0, 0, 1024, 768);
        if (ARegister) AddObjects(ACount);
    }
    ~Surface() { vcl::Free(Form); }
    // A copy would hold the same Form, and both destructors would free it.
    Surface(const Surface&) = delete;
    Surface& operator=(const Surface&) = delete;

    // Parents ACount objects in a grid; their registrations are posted.
    void ParentObjects(int ACount) {
        for (int I = 0; I < ACount; ++I) {
            auto* O = new TBenchObject(nullptr);
            // Cells are 10 x 7 for objects of 8 x 6, so neighbours stay apart: I = 250 lands at
            // (500, 14). Tops wrap at 760, so from I = 10900 (109 * 7 = 763, top 3) objects
            // overlap earlier rows.
            O->SetBounds((I % 100) * 10, (I / 100) * 7 % 760, 8, 6);
            O->SetParent(Panel);
        }
    }
    void AddObjects(int ACount) {
        ParentObjects(ACount);
        // Until the posted registrations are dispatched here, the panel's list lacks the new
        // objects.
        vcl::Application->ProcessMessages();
    }
};

inline void StartApplication() {
    // Must precede Initialize, since Qt reads the platform when its application is created; the 1
    // overrides a value already in the environment.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    vcl::Application->Initialize();
}

}  // namespace dzbench

// Needs benchmark/benchmark.h included by the user of the macro.
#define DZ_BENCH_MAIN()                                          \
    int main(int argc, char** argv) {                            \
        dzbench::StartApplication();                             \
        ::benchmark::Initialize(&argc, argv);                    \
        if (::benchmark::ReportUnrecognizedArguments(argc, argv)) \
            return 1;                                            \
        ::benchmark::RunSpecifiedBenchmarks();                   \
        ::benchmark::Shutdown();                                 \
        return 0;                                                \
    }
