// The designer's view and file tools in a real X server: the recent files and Zoom to
// Fit on a design much larger than the window.
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include <QImage>

#include "DesignerWindow.h"
#include "support/XSession.h"

using namespace dzdesigner;

namespace {

// A design of boxes given as (left, top, width, height, "#rrggbb").
struct BoxSpec {
    int Left, Top, Width, Height;
    const char* Fill;
};
void WriteDesign(const fs::path& APath, std::initializer_list<BoxSpec> ABoxes) {
    std::ofstream Out(APath, std::ios::binary);
    Out << "{\"format\": \"dz-designer\", \"version\": 2, \"objects\": [";
    bool First = true;
    for (const BoxSpec& B : ABoxes) {
        Out << (First ? "" : ",") << "{\"class\": \"Box\", \"Left\": " << B.Left << ", \"Top\": " << B.Top
            << ", \"Width\": " << B.Width << ", \"Height\": " << B.Height << ", \"Fill\": \"" << B.Fill << "\"}";
        First = false;
    }
    Out << "]}";
}

class DesignerToolsWindow : public DesignerWindow {
protected:
    // File > Open Recent > the item of access key AKey.
    void OpenRecent(const std::string& AKey) {
        Keys("alt+f");
        Keys("r");
        Keys(AKey);
        Pause(500);
    }
};

}  // namespace

TEST_F(DesignerToolsWindow, OpenRecentOpensTheLastFilesAndDropsAMissingOne) {
    const fs::path A = Dir / "a.json", B = Dir / "b.json";
    FileDialog("ctrl+s", A);
    ASSERT_TRUE(WaitForFile(A)) << App->Stderr();
    FileDialog("ctrl+shift+s", B);
    ASSERT_TRUE(WaitForFile(B));
    Keys("ctrl+n");
    ASSERT_TRUE(TitleBecomes("Untitled - Designer")) << Title();

    // Newest first: 1 is b.json, 2 is a.json.
    OpenRecent("2");
    EXPECT_TRUE(TitleBecomes("a.json - Designer")) << Title();

    // A file that is gone is said so, the design stays, and the file leaves the list.
    fs::remove(B);
    const auto Before = VisibleWindows();
    OpenRecent("2");
    const std::string Message = WaitForNewWindow(Before);
    ASSERT_FALSE(Message.empty()) << "no word of the missing file";
    Focus(Message);
    Shot = SettledScreenshot();
    SaveArtifact(Shot, "designer-recent-missing");
    EXPECT_TRUE(Dismiss(Message, "Return"));
    EXPECT_EQ(Title(), "a.json - Designer");
    const std::string Settings = ReadFile(Dir / "config" / "dzdesign" / "designer.ini");
    EXPECT_NE(Settings.find(A.string()), std::string::npos) << Settings;
    EXPECT_EQ(Settings.find(B.string()), std::string::npos) << "the missing file left the list: " << Settings;

    // The list outlives the program.
    App->Kill();
    App = std::make_unique<Process>(std::vector<std::string>{Program}, Dir.string());
    Window = WaitForWindow("Untitled - Designer");
    ASSERT_FALSE(Window.empty()) << App->Stderr();
    FocusMain();
    OpenRecent("1");
    EXPECT_TRUE(TitleBecomes("a.json - Designer")) << Title();
}

TEST_F(DesignerToolsWindow, ZoomToFitShowsA5000By3000DesignWithNoScrollBar) {
    const QRgb Near = qRgb(255, 0, 0), Far = qRgb(0, 160, 0);
    const fs::path Big = Dir / "big.json";
    WriteDesign(Big, {{0, 0, 200, 150, "#ff0000"}, {4800, 2850, 200, 150, "#00a000"}});
    FileDialog("ctrl+o", Big);
    ASSERT_TRUE(TitleBecomes("big.json - Designer")) << Title();
    Keys("ctrl+shift+f");
    Shot = SettledScreenshot();
    const Rect N = FindColour(Shot, Near), F = FindColour(Shot, Far);
    ASSERT_GT(N.W, 0) << SaveArtifact(Shot, "designer-fit");
    ASSERT_GT(F.W, 0) << "the far corner of the design is in view";
    EXPECT_NEAR(F.W, N.W, 2);
    EXPECT_LE(F.X + F.W, Client.X + Client.Width);
    // No scroll bar: the wheel, down and sideways, moves nothing.
    Xdo("mousemove " + std::to_string(N.X + N.W + 40) + " " + std::to_string(N.Y + N.H + 40));
    Xdo("click 5 click 5 keydown shift click 5 click 5 keyup shift");
    const QImage After = SettledScreenshot();
    EXPECT_EQ(FindColour(After, Near).X, N.X) << "the view scrolled: " << SaveArtifact(After, "designer-fit-wheel");
    EXPECT_EQ(FindColour(After, Near).Y, N.Y);
    EXPECT_EQ(FindColour(After, Far).X, F.X);
}
