// RegionFromAlpha against a plain sequential read of the same pixel bytes.
//
// Each case times, in every iteration, one plain read of a copy of the pixel bytes
// and one RegionFromAlpha of the bitmap, one after the other, so both see the same
// machine state. The reported time is RegionFromAlpha's; the counter vs_plain_read
// is its time divided by the plain read's. runs is the number of horizontal runs the
// region is built from, ns_per_run the time per run.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

#include <benchmark/benchmark.h>

#include "components/dzGPResizeLine.h"
#include "gdiplus/GdiPlus.h"
#include "vcl/Forms.h"

namespace {

using gdiplus::TGPBitmap;

enum TPattern { SparseLine, DenseFill, Noise };

// Fills the bitmap through its locked pixels: a 2-pixel diagonal line, every pixel
// opaque, or each pixel opaque with probability one half.
void Fill(TGPBitmap& ABitmap, TPattern APattern) {
    const int W = int(ABitmap.GetWidth()), H = int(ABitmap.GetHeight());
    gdiplus::TBitmapData Data;
    ABitmap.LockBits(gdiplus::TGPRect(0, 0, W, H), gdiplus::ImageLockModeWrite, gdiplus::PixelFormat32bppARGB, Data);
    std::mt19937 Rng(7);
    for (int Y = 0; Y < H; ++Y) {
        auto* Row = reinterpret_cast<std::uint32_t*>(static_cast<unsigned char*>(Data.Scan0) + std::ptrdiff_t(Y) * Data.Stride);
        for (int X = 0; X < W; ++X) {
            bool On = false;
            switch (APattern) {
                case SparseLine: On = X == std::int64_t(Y) * W / H || X == std::int64_t(Y) * W / H + 1; break;
                case DenseFill: On = true; break;
                case Noise: On = (Rng() & 1) != 0; break;
            }
            Row[X] = On ? 0xFF204060u : 0x00000000u;
        }
    }
    ABitmap.UnlockBits(Data);
}

// A copy of the pixel bytes, for the plain read.
std::vector<std::uint64_t> CopyBytes(TGPBitmap& ABitmap) {
    const int W = int(ABitmap.GetWidth()), H = int(ABitmap.GetHeight());
    std::vector<std::uint64_t> Bytes((std::size_t(W) * H * 4 + 7) / 8);
    gdiplus::TBitmapData Data;
    ABitmap.LockBits(gdiplus::TGPRect(0, 0, W, H), gdiplus::ImageLockModeRead, gdiplus::PixelFormat32bppARGB, Data);
    auto* Out = reinterpret_cast<unsigned char*>(Bytes.data());
    for (int Y = 0; Y < H; ++Y)
        std::memcpy(Out + std::size_t(Y) * W * 4, static_cast<unsigned char*>(Data.Scan0) + std::ptrdiff_t(Y) * Data.Stride,
                    std::size_t(W) * 4);
    ABitmap.UnlockBits(Data);
    return Bytes;
}

std::uint64_t PlainRead(const std::vector<std::uint64_t>& ABytes) {
    std::uint64_t Sum = 0;
    for (std::uint64_t V : ABytes) Sum += V;
    return Sum;
}

std::int64_t CountRuns(TGPBitmap& ABitmap) {
    const int W = int(ABitmap.GetWidth()), H = int(ABitmap.GetHeight());
    std::int64_t Runs = 0;
    gdiplus::TBitmapData Data;
    ABitmap.LockBits(gdiplus::TGPRect(0, 0, W, H), gdiplus::ImageLockModeRead, gdiplus::PixelFormat32bppARGB, Data);
    for (int Y = 0; Y < H; ++Y) {
        const auto* Row = reinterpret_cast<const std::uint32_t*>(static_cast<unsigned char*>(Data.Scan0) + std::ptrdiff_t(Y) * Data.Stride);
        bool Open = false;
        for (int X = 0; X < W; ++X) {
            const bool On = (Row[X] >> 24) != 0;
            if (On && !Open) ++Runs;
            Open = On;
        }
    }
    ABitmap.UnlockBits(Data);
    return Runs;
}

void Report(benchmark::State& AState, double ARegionSeconds, double APlainSeconds, std::int64_t ARuns) {
    AState.counters["vs_plain_read"] = APlainSeconds > 0 ? ARegionSeconds / APlainSeconds : 0;
    AState.counters["runs"] = double(ARuns);
    AState.counters["ns_per_run"] =
        ARuns > 0 ? ARegionSeconds * 1e9 / (double(ARuns) * double(AState.iterations())) : 0;
}

// Times RegionFromAlpha on ABitmap, and a plain read of the same bytes in the same
// iterations, and reports both.
void MeasureAgainstPlainRead(benchmark::State& AState, TGPBitmap& ABitmap, int ASide) {
    const std::vector<std::uint64_t> Bytes = CopyBytes(ABitmap);
    const std::int64_t Runs = CountRuns(ABitmap);
    double RegionSeconds = 0, PlainSeconds = 0;
    for (auto _ : AState) {
        const auto T0 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(PlainRead(Bytes));
        const auto T1 = std::chrono::steady_clock::now();
        gdiplus::TGPRegion Region;
        benchmark::DoNotOptimize(RegionFromAlpha(ABitmap, Region));
        const auto T2 = std::chrono::steady_clock::now();
        PlainSeconds += std::chrono::duration<double>(T1 - T0).count();
        const double Seconds = std::chrono::duration<double>(T2 - T1).count();
        RegionSeconds += Seconds;
        AState.SetIterationTime(Seconds);
    }
    Report(AState, RegionSeconds, PlainSeconds, Runs);
    AState.SetBytesProcessed(std::int64_t(AState.iterations()) * ASide * ASide * 4);
}

void BM_RegionFromAlpha(benchmark::State& AState, TPattern APattern) {
    const int Side = int(AState.range(0));
    TGPBitmap Bitmap(Side, Side);
    Fill(Bitmap, APattern);
    MeasureAgainstPlainRead(AState, Bitmap, Side);
}

// Region building alone: a 1024 x 1024 bitmap whose every row holds the given number
// of runs, so that time per run shows whether building stays linear.
void BM_RegionRunsPerRow(benchmark::State& AState) {
    const int Side = 1024;
    const int RunsPerRow = int(AState.range(0));
    TGPBitmap Bitmap(Side, Side);
    {
        gdiplus::TBitmapData Data;
        Bitmap.LockBits(gdiplus::TGPRect(0, 0, Side, Side), gdiplus::ImageLockModeWrite, gdiplus::PixelFormat32bppARGB, Data);
        const int Period = Side / RunsPerRow;
        for (int Y = 0; Y < Side; ++Y) {
            auto* Row = reinterpret_cast<std::uint32_t*>(static_cast<unsigned char*>(Data.Scan0) + std::ptrdiff_t(Y) * Data.Stride);
            for (int X = 0; X < Side; ++X) Row[X] = (X % Period) < std::max(1, Period / 2) ? 0xFF000000u : 0u;
        }
        Bitmap.UnlockBits(Data);
    }
    MeasureAgainstPlainRead(AState, Bitmap, Side);
}

void Sizes(benchmark::internal::Benchmark* B) {
    B->Arg(256)->Arg(1024)->Arg(4096)->UseManualTime()->Unit(benchmark::kMicrosecond);
}

BENCHMARK_CAPTURE(BM_RegionFromAlpha, SparseLine, SparseLine)->Apply(Sizes);
BENCHMARK_CAPTURE(BM_RegionFromAlpha, DenseFill, DenseFill)->Apply(Sizes);
BENCHMARK_CAPTURE(BM_RegionFromAlpha, Noise, Noise)->Apply(Sizes);
BENCHMARK(BM_RegionRunsPerRow)->Arg(1)->Arg(16)->Arg(128)->Arg(512)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    vcl::Application->Initialize();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
