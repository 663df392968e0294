// A seeded random-operation soak of the design surface (the invariants it checks
// are listed at the top of Invariants.cpp).
//
//   dzsoak --seed S [--seconds N] [--steps N] [--selection-layer | --history]
//
// Runs steps until the time or the step count is used up (a time limit alone ends a
// run; the steps stay the same for the same seed, so a failure replays exactly with
// --seed S --steps K). A failing step prints the seed, the step, the fault and the
// last operations, also when a sanitizer or a signal ends the process.
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>

#include "HistoryModel.h"
#include "SoakWorld.h"
#include "common/QtInput.h"
#include "vcl/Forms.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/common_interface_defs.h>
#endif

namespace {

std::uint64_t GSeed = 0;
bool GSelectionLayer = false;
std::uint64_t GStep = 0;
bool GReported = false;

void Report(const char* AFault) {
    if (GReported) return;
    GReported = true;
    std::fprintf(stderr, "\nSOAK FAILURE: seed %llu, step %llu: %s\nLast operations (oldest first):\n",
                 static_cast<unsigned long long>(GSeed), static_cast<unsigned long long>(GStep), AFault);
    try {
        for (const std::string& Op : soak::World().Recent()) std::fprintf(stderr, "  %s\n", Op.c_str());
    } catch (...) {
    }
    std::fprintf(stderr, "Replay: dzsoak --seed %llu --steps %llu%s\n", static_cast<unsigned long long>(GSeed),
                 static_cast<unsigned long long>(GStep), GSelectionLayer ? " --selection-layer" : "");
    std::fflush(stderr);
}

#if defined(__SANITIZE_ADDRESS__)
void OnDeath() { Report("the process is ending (sanitizer report above)"); }
#endif

void OnSignal(int ASignal) {
    Report(ASignal == SIGSEGV ? "segmentation fault" : ASignal == SIGABRT ? "abort" : "fatal signal");
    std::signal(ASignal, SIG_DFL);
    std::raise(ASignal);
}

bool ArgValue(int argc, char** argv, const char* AName, std::uint64_t& AValue) {
    for (int I = 1; I + 1 < argc; ++I) {
        if (std::strcmp(argv[I], AName) == 0) {
            AValue = std::strtoull(argv[I + 1], nullptr, 10);
            return true;
        }
    }
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    std::uint64_t Seconds = 0, Steps = 0;
    const bool HasSeed = ArgValue(argc, argv, "--seed", GSeed);
    const bool HasSeconds = ArgValue(argc, argv, "--seconds", Seconds);
    const bool HasSteps = ArgValue(argc, argv, "--steps", Steps);
    bool HistoryModel = false;
    for (int I = 1; I < argc; ++I) {
        if (std::strcmp(argv[I], "--selection-layer") == 0) GSelectionLayer = true;
        if (std::strcmp(argv[I], "--history") == 0) HistoryModel = true;
    }
    if (!HasSeed || (!HasSeconds && !HasSteps)) {
        std::fprintf(stderr, "usage: %s --seed S [--seconds N] [--steps N] [--selection-layer | --history]\n", argv[0]);
        return 2;
    }
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
#if defined(__SANITIZE_ADDRESS__)
    __sanitizer_set_death_callback(OnDeath);
#endif
    std::signal(SIGSEGV, OnSignal);
    std::signal(SIGABRT, OnSignal);
    std::signal(SIGFPE, OnSignal);

    vcl::Application->Initialize();
    if (HistoryModel) return soak::RunHistoryModel(GSeed, HasSteps ? Steps : 0, HasSeconds ? double(Seconds) : 0);
    const auto Start = std::chrono::steady_clock::now();
    const auto Deadline = Start + std::chrono::seconds(Seconds);
    int Result = 0;
    // The slowest step, for the summary: a step should never take long.
    double Slowest = 0;
    std::uint64_t SlowestStep = 0;
    std::string SlowestOperation;
    {
        soak::TWorld World(GSeed, GSelectionLayer);
        for (GStep = 1; !HasSteps || GStep <= Steps; ++GStep) {
            if (HasSeconds && std::chrono::steady_clock::now() >= Deadline) break;
            std::string Fault;
            const auto StepStart = std::chrono::steady_clock::now();
            try {
                soak::RandomStep(World);
                Fault = soak::CheckInvariants(World);
            } catch (const std::exception& E) {
                Fault = std::string("exception: ") + E.what();
            }
            const double StepSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - StepStart).count();
            if (StepSeconds > Slowest) {
                Slowest = StepSeconds;
                SlowestStep = GStep;
                SlowestOperation = World.Recent().empty() ? "" : World.Recent().back();
            }
            if (!Fault.empty()) {
                Report(Fault.c_str());
                Result = 1;
                break;
            }
        }
        if (Result == 0) --GStep;
        const double Elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - Start).count();
        if (World.Trace) std::fprintf(stderr, "native widgets below the form: %d\n", dztest::NativeWidgetCount(World.Form()));
        std::printf("seed %llu: %llu steps in %.1f s, %d host frees, slowest step %llu (%.2f s, ending \"%s\"), %s\n",
                    static_cast<unsigned long long>(GSeed), static_cast<unsigned long long>(GStep), Elapsed,
                    World.HostFrees, static_cast<unsigned long long>(SlowestStep), Slowest, SlowestOperation.c_str(),
                    Result ? "FAILED" : "ok");
        std::fflush(stdout);
    }
    return Result;
}
