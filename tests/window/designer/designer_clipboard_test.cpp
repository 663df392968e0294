// Copy in one designer and paste in a second one on the same display: the design goes
// through the system clipboard, which the copying program serves while it runs.
#include <cstdlib>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "DesignerWindow.h"
#include "support/XSession.h"

using namespace dzdesigner;

namespace {

// Sets an environment variable for the life of the object, then puts the old value back.
class TScopedEnv {
public:
    TScopedEnv(const char* AName, const std::string& AValue) : FName(AName) {
        if (const char* Old = std::getenv(AName)) FOld = Old, FHadOld = true;
        setenv(AName, AValue.c_str(), 1);
    }
    ~TScopedEnv() {
        if (FHadOld)
            setenv(FName, FOld.c_str(), 1);
        else
            unsetenv(FName);
    }

private:
    const char* FName;
    std::string FOld;
    bool FHadOld = false;
};

// A second designer with settings of its own in ADir; AWindow its window once it is
// up (above the first), "" when none came.
std::unique_ptr<Process> StartSecondDesigner(const fs::path& ADir, std::string& AWindow) {
    fs::create_directories(ADir);
    const auto Before = VisibleWindows();
    std::unique_ptr<Process> Second;
    {
        const TScopedEnv Config("XDG_CONFIG_HOME", (ADir / "config").string());
        const TScopedEnv State("XDG_STATE_HOME", (ADir / "state").string());
        Second = std::make_unique<Process>(std::vector<std::string>{Program}, ADir.string());
    }
    AWindow = WaitForNewWindow(Before, 15000);
    return Second;
}

}  // namespace

TEST_F(DesignerWindow, ACopyInOneDesignerPastesInASecondOne) {
    // The first designer: its first box moved 20 to the right, then copied.
    ClickSurface(Box1Left + 30, Box1Top + 20);
    std::string Rights;
    for (int I = 0; I < 20; ++I) Rights += "Right ";
    Keys(Rights);
    Shot = SettledScreenshot();
    ASSERT_EQ(FindColour(Shot, Box1Fill).X, SurfaceX + 1 + Box1Left + 20) << "the box moved: "
                                                                         << SaveArtifact(Shot, "designer-copy-moved");
    Keys("ctrl+c");

    // The second designer, with settings of its own, comes up above the first.
    std::string SecondWindow;
    const std::unique_ptr<Process> Second = StartSecondDesigner(Dir / "second", SecondWindow);
    ASSERT_FALSE(SecondWindow.empty()) << "no second designer window; stderr:\n" << Second->Stderr();
    ASSERT_EQ(Xdo("getwindowname " + SecondWindow), "Untitled - Designer");
    Focus(SecondWindow);
    Shot = SettledScreenshot();
    const Rect Own = FindColour(Shot, Box1Fill);
    ASSERT_EQ(Own.X, SurfaceX + 1 + Box1Left) << "the second sample lies where the first did: "
                                             << SaveArtifact(Shot, "designer-second");

    // Pasted there: at the copied box's design coordinates, beside the second's own box.
    Xdo("key ctrl+v");
    Pause(500);
    for (int Waited = 0; Waited < 5000 && Xdo("getwindowname " + SecondWindow) != "Untitled * - Designer"; Waited += 100)
        Pause(100);
    EXPECT_EQ(Xdo("getwindowname " + SecondWindow), "Untitled * - Designer") << "the paste changed the design";
    Shot = SettledScreenshot();
    const Rect Both = FindColour(Shot, Box1Fill);
    EXPECT_EQ(Both.X, Own.X) << SaveArtifact(Shot, "designer-pasted");
    EXPECT_EQ(Both.X + Both.W, Own.X + Own.W + 20) << "the pasted box stands 20 to the right of the second's own";
    EXPECT_TRUE(App->Running()) << "the copying designer served the clipboard throughout";
    Second->Kill();
}

// A second designer that is already running learns of a copy made in the first: its
// Paste, greyed while the clipboard held no design, comes alive and Ctrl+V pastes.
TEST_F(DesignerWindow, ASecondDesignerRunningBeforeTheCopyPastesIt) {
    std::string SecondWindow;
    const std::unique_ptr<Process> Second = StartSecondDesigner(Dir / "second", SecondWindow);
    ASSERT_FALSE(SecondWindow.empty()) << "no second designer window; stderr:\n" << Second->Stderr();
    auto SecondTitle = [&] { return Xdo("getwindowname " + SecondWindow); };
    Focus(SecondWindow);
    Xdo("key ctrl+v");
    Pause(500);
    EXPECT_EQ(SecondTitle(), "Untitled - Designer") << "nothing to paste yet";

    // The second window lies over the first: the first is given the keys only.
    FocusMain();
    Keys("ctrl+a ctrl+c");
    Pause(300);
    Focus(SecondWindow);
    Xdo("key ctrl+v");
    for (int Waited = 0; Waited < 5000 && SecondTitle() != "Untitled * - Designer"; Waited += 100) Pause(100);
    EXPECT_EQ(SecondTitle(), "Untitled * - Designer") << "the copy made after the start was pasted";
    Second->Kill();
}
