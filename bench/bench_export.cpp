// Export of the selection: 100 and 1,000 selected objects spread over a 2000 x 2000
// selection, into a GDI+ bitmap and into a class-library bitmap (which adds the
// round trip through the temporary BMP file).
//
// Counters: for the class-library export, gp_ms is the GDI+ export of the same
// selection timed in the same iterations, and file_share the part of the total that
// the file round trip (encoder lookup, save, load, copy, removal) takes.
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "components/dzContainerPanel.h"
#include "components/dzGPResizeLine.h"
#include "gdiplus/GdiPlus.h"
#include "vcl/Forms.h"

namespace {

constexpr int kSide = 2000;
constexpr int kObjectSide = 100;

// An object that fills its drawing rectangle with a colour of its own.
class TBlock : public TdzBaseDragResize {
public:
    explicit TBlock(vcl::TComponent* AOwner) : TdzBaseDragResize(AOwner) {}
    gdiplus::ARGB Colour = 0xFF336699u;
    void DrawRoutine(vcl::TCanvas* ACanvas, gdiplus::TGPBitmap* AGPBitmap, int AOffsetX, int AOffsetY) override {
        TdzBaseDragResize::DrawRoutine(ACanvas, AGPBitmap, AOffsetX, AOffsetY);
        if (AGPBitmap == nullptr) return;
        gdiplus::TGPGraphics Graphics(AGPBitmap);
        const gdiplus::TGPSolidBrush Brush{gdiplus::TGPColor(Colour)};
        Graphics.FillRectangle(&Brush, DrawLeft(), DrawTop(), DrawWidth(), DrawHeight());
    }
};

// A panel with ACount selected objects of 100 x 100 spread over 2000 x 2000: the
// first at the top-left corner, the last at the bottom-right one.
struct TScene {
    vcl::TForm* Form;
    TdzContainerPanel* Panel;
    explicit TScene(int ACount, bool ALines) {
        Form = new vcl::TForm(nullptr);
        Form->SetBounds(0, 0, kSide + 100, kSide + 100);
        Panel = new TdzContainerPanel(Form);
        Panel->SetParent(Form);
        Panel->SetBounds(0, 0, kSide + 50, kSide + 50);
        for (int I = 0; I < ACount; ++I) {
            const int Span = kSide - kObjectSide;
            const int X = I == ACount - 1 ? Span : int((std::int64_t(I) * 7919) % Span);
            const int Y = I == ACount - 1 ? Span : int((std::int64_t(I) * 104729) % Span);
            vcl::TControl* Object;
            if (ALines) {
                auto* Line = new TdzGPResizeLine(nullptr);
                Line->SetPenWidth(3);
                Object = Line;
            } else {
                auto* Block = new TBlock(nullptr);
                Block->Colour = 0xFF000000u | std::uint32_t(I * 2654435761u >> 8);
                Object = Block;
            }
            Object->SetBounds(X, Y, kObjectSide, kObjectSide);
            Object->SetParent(Panel);
        }
        vcl::Application->ProcessMessages();
        Panel->SelectAllCtrls();
    }
    ~TScene() { vcl::Free(Form); }
};

void BM_GPBitmapExport(benchmark::State& AState, bool ALines) {
    TScene Scene(int(AState.range(0)), ALines);
    for (auto _ : AState) {
        std::unique_ptr<gdiplus::TGPBitmap> Picture(Scene.Panel->GPBitmapFromSelectedCtrls());
        if (Picture->GetWidth() != kSide) AState.SkipWithError("wrong picture size");
        benchmark::DoNotOptimize(Picture.get());
    }
}

void BM_BitmapExport(benchmark::State& AState, bool ALines) {
    TScene Scene(int(AState.range(0)), ALines);
    double GPSeconds = 0, TotalSeconds = 0;
    for (auto _ : AState) {
        const auto T0 = std::chrono::steady_clock::now();
        std::unique_ptr<gdiplus::TGPBitmap> Picture(Scene.Panel->GPBitmapFromSelectedCtrls());
        benchmark::DoNotOptimize(Picture.get());
        Picture.reset();
        const auto T1 = std::chrono::steady_clock::now();
        vcl::TBitmap Target;
        Scene.Panel->BitmapFromSelectedCtrls(&Target);
        const auto T2 = std::chrono::steady_clock::now();
        if (Target.Width() != kSide) AState.SkipWithError("wrong picture size");
        GPSeconds += std::chrono::duration<double>(T1 - T0).count();
        const double Seconds = std::chrono::duration<double>(T2 - T1).count();
        TotalSeconds += Seconds;
        AState.SetIterationTime(Seconds);
    }
    if (TotalSeconds > 0) {
        AState.counters["gp_ms"] = GPSeconds * 1e3 / double(AState.iterations());
        AState.counters["file_share"] = (TotalSeconds - GPSeconds) / TotalSeconds;
    }
}

BENCHMARK_CAPTURE(BM_GPBitmapExport, Blocks, false)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_BitmapExport, Blocks, false)->Arg(100)->Arg(1000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_GPBitmapExport, Lines, true)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_BitmapExport, Lines, true)->Arg(100)->Arg(1000)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // The temporary files go to a directory of the benchmark's own.
    std::string Temp = (std::filesystem::temp_directory_path() / "dzbench_XXXXXX").string();
    if (mkdtemp(Temp.data()) == nullptr) return 1;
    setenv("TEMP", Temp.c_str(), 1);
    vcl::Application->Initialize();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code Ignored;
    std::filesystem::remove_all(Temp, Ignored);
    return 0;
}
