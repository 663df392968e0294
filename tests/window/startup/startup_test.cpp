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

namespace {

std::vector<std::filesystem::path> RuntimeDirsIn(const std::string& AFolder) {
    std::vector<std::filesystem::path> Dirs;
    for (const auto& Entry : std::filesystem::directory_iterator(AFolder))
        if (Entry.path().filename().string().rfind("dzdesign-runtime-", 0) == 0) Dirs.push_back(Entry.path());
    return Dirs;
}

// A program started without XDG_RUNTIME_DIR runs in a private directory (mode 0700)
// in the temporary folder and says nothing about it. One that ends by a signal
// leaves its directory behind; the next program to start removes it, and one that
// ends by itself (here: without a display) removes its own.
TEST(PrivateRuntimeDir, MadeWhenNoneIsSetAndRemovedByThisOrTheNextProgram) {
    std::string Folder = (std::filesystem::temp_directory_path() / "dzruntime_XXXXXX").string();
    ASSERT_NE(mkdtemp(Folder.data()), nullptr);
    ScopedEnv Temp("TMPDIR", Folder);
    ScopedEnv NoRuntime("XDG_RUNTIME_DIR", std::nullopt);
    const std::string Demo = DZ_BINARY_DIR "/app/Project1";
    {
        ScopedEnv Offscreen("QT_QPA_PLATFORM", std::string("offscreen"));
        Process P({Demo}, Folder);
        std::vector<std::filesystem::path> Dirs;
        for (int Waited = 0; Waited < 20000 && Dirs.empty(); Waited += 50) {
            Pause(50);
            Dirs = RuntimeDirsIn(Folder);
        }
        ASSERT_EQ(Dirs.size(), 1u);
        EXPECT_EQ(std::filesystem::status(Dirs[0]).permissions(), std::filesystem::perms::owner_all);
        EXPECT_NE(Dirs[0].filename().string().find("-" + std::to_string(P.Pid()) + "-"), std::string::npos);
        Pause(300);
        EXPECT_TRUE(P.Running());
        P.Kill();
        EXPECT_EQ(P.Stderr().find("XDG_RUNTIME_DIR"), std::string::npos) << P.Stderr();
    }
    {
        ScopedEnv NoPlatform("QT_QPA_PLATFORM", std::nullopt);
        ScopedEnv NoDisplay("DISPLAY", std::nullopt);
        Process P({Demo}, Folder);
        EXPECT_EQ(P.Wait(20000), 2);
    }
    EXPECT_TRUE(RuntimeDirsIn(Folder).empty());
    std::error_code Ignored;
    std::filesystem::remove_all(Folder, Ignored);
}

}  // namespace
