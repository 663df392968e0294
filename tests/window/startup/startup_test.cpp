// Every program built on the layer, started where no display can be opened: one
// line on standard error that says why, and exit status 2 (no abort, no Qt
// diagnostics). No X server is started here.
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/XSession.h"

namespace {

using namespace dzwin;

std::vector<std::string> Programs() {
    std::vector<std::string> Paths;
    std::istringstream In(DZ_PROGRAMS);
    for (std::string Path; std::getline(In, Path, ':');)
        if (!Path.empty()) Paths.push_back(Path);
    return Paths;
}

// A display number that no server holds: far above the ones Xvfb hands out, and
// with neither a socket nor a lock file.
std::string UnusedDisplay() {
    for (int N = 5099;; ++N) {
        const std::string S = std::to_string(N);
        if (!std::filesystem::exists("/tmp/.X11-unix/X" + S) && !std::filesystem::exists("/tmp/.X" + S + "-lock"))
            return ":" + S;
    }
}

// Sets or removes an environment variable for the life of the object.
class ScopedEnv {
public:
    ScopedEnv(const char* AName, std::optional<std::string> AValue) : FName(AName) {
        if (const char* Old = std::getenv(AName)) FOld = Old;
        if (AValue)
            setenv(AName, AValue->c_str(), 1);
        else
            unsetenv(AName);
    }
    ~ScopedEnv() {
        if (FOld)
            setenv(FName, FOld->c_str(), 1);
        else
            unsetenv(FName);
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* FName;
    std::optional<std::string> FOld;
};

struct Case {
    const char* Name;
    std::optional<std::string> Platform;  // QT_QPA_PLATFORM; nullopt: unset
    std::optional<std::string> Display;   // DISPLAY; nullopt: unset
    std::string Expected;                 // the whole of standard error
};

TEST(StartUpWithoutDisplay, EveryProgramSaysWhyInOneLineAndExitsWithStatus2) {
    const std::string Unused = UnusedDisplay();
    const std::vector<Case> Cases = {
        {"server gone", std::nullopt, Unused, "cannot open display '" + Unused + "'\n"},
        {"server gone, X chosen", std::string("xcb"), Unused, "cannot open display '" + Unused + "'\n"},
        {"DISPLAY unset", std::nullopt, std::nullopt, "no display: DISPLAY is not set\n"},
        {"DISPLAY empty", std::nullopt, std::string(), "no display: DISPLAY is not set\n"},
    };
    const std::vector<std::string> Paths = Programs();
    ASSERT_FALSE(Paths.empty());
    ScopedEnv NoWayland("WAYLAND_DISPLAY", std::nullopt);
    for (const Case& C : Cases) {
        ScopedEnv Platform("QT_QPA_PLATFORM", C.Platform);
        ScopedEnv Display("DISPLAY", C.Display);
        for (const std::string& Path : Paths) {
            SCOPED_TRACE(std::string(C.Name) + ": " + Path);
            Process P({Path}, std::filesystem::temp_directory_path().string());
            const int Status = P.Wait(20000);
            EXPECT_EQ(Status, 2);
            EXPECT_EQ(P.Stderr(), C.Expected);
        }
    }
}

}  // namespace
