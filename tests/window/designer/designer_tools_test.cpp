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

namespace {

// Whether the AN pixels from (AX, AY) on, stepping by (ADX, ADY), are all dark.
bool DarkRun(const QImage& AShot, int AX, int AY, int ADX, int ADY, int AN) {
    for (int I = 0; I < AN; ++I)
        if (Luminance(AShot.pixel(AX + I * ADX, AY + I * ADY)) >= 100) return false;
    return true;
}

}  // namespace

TEST_F(DesignerToolsWindow, TheGridShowsSnapsDragsAndIsKeptFromOneStartToTheNext) {
    const QRgb Line = qRgb(0xDD, 0xE3, 0xEE), White = qRgb(255, 255, 255);
    // Free space right of the first line's start: a column on a grid line of 10 but not of 20.
    const int Y = SurfaceY + 305;
    EXPECT_EQ(Shot.pixel(SurfaceX + 310, Y) | 0xFF000000, White | 0xFF000000) << "no grid at the start";
    Keys("alt+v");
    Keys("d");  // Show Grid
    Shot = SettledScreenshot();
    EXPECT_EQ(Shot.pixel(SurfaceX + 310, Y) | 0xFF000000, Line) << SaveArtifact(Shot, "designer-grid");
    EXPECT_EQ(Shot.pixel(SurfaceX + 315, Y) | 0xFF000000, White | 0xFF000000);
    Keys("alt+v");
    Keys("z");
    Keys("2");  // Grid Size > 20
    Keys("alt+v");
    Keys("n");  // Snap to Grid
    Shot = SettledScreenshot();
    EXPECT_EQ(Shot.pixel(SurfaceX + 310, Y) | 0xFF000000, White | 0xFF000000) << SaveArtifact(Shot, "designer-grid-20");
    EXPECT_EQ(Shot.pixel(SurfaceX + 320, Y) | 0xFF000000, Line);

    // The first box (40, 60) dragged by (13, 13) lands on the grid at (60, 80).
    const int PX = SurfaceX + Box1Left + 30, PY = SurfaceY + Box1Top + 20;
    Xdo("mousemove " + std::to_string(PX) + " " + std::to_string(PY) + " mousedown 1");
    for (int I = 1; I <= 13; ++I) Xdo("mousemove " + std::to_string(PX + I) + " " + std::to_string(PY + I));
    Xdo("mouseup 1");
    Shot = SettledScreenshot();
    const Rect Moved = FindColour(Shot, Box1Fill);
    EXPECT_EQ(Moved.X, SurfaceX + 60 + 1) << SaveArtifact(Shot, "designer-grid-snap");
    EXPECT_EQ(Moved.Y, SurfaceY + 80 + 1);

    // The next start shows the grid of 20 again.
    App->Kill();
    App = std::make_unique<Process>(std::vector<std::string>{Program}, Dir.string());
    Window = WaitForWindow("Untitled - Designer");
    ASSERT_FALSE(Window.empty()) << App->Stderr();
    Shot = SettledScreenshot();
    EXPECT_EQ(Shot.pixel(SurfaceX + 320, Y) | 0xFF000000, Line) << SaveArtifact(Shot, "designer-grid-kept");
    EXPECT_EQ(Shot.pixel(SurfaceX + 310, Y) | 0xFF000000, White | 0xFF000000);
}

TEST_F(DesignerToolsWindow, TheRulersFollowTheZoomAndTheScroll) {
    Keys("alt+v");
    Keys("u");  // Rulers
    // The surface moved right of and below the rulers: where is it now?
    auto FindSurface = [this](int AZoom) {
        Shot = SettledScreenshot();
        const Rect Box = FindColour(Shot, Box1Fill);
        // The box's outline is a pixel wide at 100 %, and scales with the view.
        const int Outline = std::max(1, AZoom / 100);
        SurfaceX = Box.X - Outline - Box1Left * AZoom / 100;
        SurfaceY = Box.Y - Outline - Box1Top * AZoom / 100;
    };
    FindSurface(100);
    ASSERT_GT(SurfaceY, Client.Y + 60) << SaveArtifact(Shot, "designer-rulers");
    // A labelled mark runs the ruler's whole thickness (20 pixels) at every 50 units at
    // 100 %; the rows near the top hold only those and the labels right of them.
    const int TopRow = SurfaceY - 18, LeftColumn = SurfaceX - 18;
    EXPECT_TRUE(DarkRun(Shot, SurfaceX + 100, TopRow, 0, 1, 6)) << SaveArtifact(Shot, "designer-rulers-100");
    EXPECT_TRUE(DarkRun(Shot, SurfaceX + 150, TopRow, 0, 1, 6));
    EXPECT_TRUE(DarkRun(Shot, LeftColumn, SurfaceY + 100, 1, 0, 6));
    // The top ruler spans the corner above the left one too, where the design does not
    // reach: no marks before 0 (the short ones reach up to this row).
    for (int X = SurfaceX - 12; X < SurfaceX - 1; ++X)
        EXPECT_FALSE(DarkRun(Shot, X, SurfaceY - 4, 0, 1, 2)) << "a mark left of 0 at " << X - SurfaceX;

    Keys("ctrl+plus ctrl+plus ctrl+plus");  // 200 %
    FindSurface(200);
    EXPECT_TRUE(DarkRun(Shot, SurfaceX + 200, TopRow, 0, 1, 6)) << "100 at 200 %: " << SaveArtifact(Shot, "designer-rulers-200");
    EXPECT_FALSE(DarkRun(Shot, SurfaceX + 150, TopRow, 0, 1, 6)) << "75 has a short mark";

    // Scrolled down, the left ruler's marks move with the design.
    Xdo("mousemove " + std::to_string(SurfaceX + 600) + " " + std::to_string(SurfaceY + 500) + " click 5");
    Pause(300);
    FindSurface(200);
    EXPECT_LT(SurfaceY, TopRow + 18) << "the view scrolled";
    EXPECT_TRUE(DarkRun(Shot, LeftColumn, SurfaceY + 200, 1, 0, 6)) << SaveArtifact(Shot, "designer-rulers-scrolled");
}

TEST_F(DesignerToolsWindow, ZoomedARightClickOpensTheMenuAtThePointerOnTheObjectUnderIt) {
    Keys("ctrl+plus ctrl+plus ctrl+plus");  // 200 %
    // The second box (190, 150), 120 x 70, now twice as far and as large.
    const int X = SurfaceX + 2 * (190 + 30), Y = SurfaceY + 2 * (150 + 20);
    const auto Windows = VisibleWindows();
    Xdo("mousemove " + std::to_string(X) + " " + std::to_string(Y) + " click 3");
    const std::string Menu = WaitForNewWindow(Windows, 3000);
    ASSERT_FALSE(Menu.empty()) << "no context menu";
    Shot = SettledScreenshot();
    const Geometry G = WindowGeometry(Menu);
    EXPECT_NEAR(G.X, X, 4) << "the menu opens at the pointer: " << SaveArtifact(Shot, "designer-zoomed-context");
    EXPECT_NEAR(G.Y, Y, 4);
    Xdo("key Escape");
    ASSERT_TRUE(WaitUntilGone(Menu, 3000));
    // The box under the pointer was selected: its top-left handle shows at its zoomed corner.
    Shot = SettledScreenshot();
    int Dark = 0;
    for (int DY = -3; DY <= 3; ++DY)
        for (int DX = -3; DX <= 3; ++DX) Dark += Luminance(Shot.pixel(SurfaceX + 380 + DX, SurfaceY + 300 + DY)) < 100;
    EXPECT_GT(Dark, 8) << SaveArtifact(Shot, "designer-zoomed-context-select");
}

// How a test stops a long work: the Cancel button, or Escape in the progress window.
enum class TCancelBy { Button, Escape };

class DesignerProgressWindow : public DesignerToolsWindow, public ::testing::WithParamInterface<TCancelBy> {};

TEST_P(DesignerProgressWindow, ALongOpenOrSaveShowsItsProgressAndCancelLeavesAllAsItWas) {
    // Each report of the work slowed down, so that a design quick to make takes seconds.
    App->Kill();
    setenv("DZ_DESIGNER_PROGRESS_STEP_MS", "3", 1);
    App = std::make_unique<Process>(std::vector<std::string>{Program}, Dir.string());
    unsetenv("DZ_DESIGNER_PROGRESS_STEP_MS");
    Window = WaitForWindow("Untitled - Designer");
    ASSERT_FALSE(Window.empty()) << App->Stderr();
    FocusMain();
    const QImage Before = SurfaceOf(SettledScreenshot());

    const fs::path Many = Dir / "many.json";
    {
        std::ofstream Out(Many, std::ios::binary);
        Out << "{\"format\": \"dz-designer\", \"version\": 2, \"objects\": [";
        for (int I = 0; I < 2000; ++I)
            Out << (I ? "," : "") << "{\"class\": \"Box\", \"Left\": " << 300 + I % 40 * 12 << ", \"Top\": " << 250 + I / 40 * 6
                << ", \"Width\": 10, \"Height\": 5, \"Fill\": \"#00a000\"}";
        Out << "]}";
    }
    const std::string Original = ReadFile(Many);
    auto CancelIn = [&](const std::string& ATitle) {
        const std::string Progress = WaitForWindow(ATitle, 8000);
        if (Progress.empty()) return std::string("no window \"" + ATitle + "\"");
        Pause(300);
        Shot = SettledScreenshot(500);
        SaveArtifact(Shot, "designer-progress");
        const Geometry G = WindowGeometry(Progress);
        if (GetParam() == TCancelBy::Button) {
            ClickAt(G.X + 290, G.Y + 77);
        } else {
            Focus(Progress);
            Xdo("key Escape");
        }
        if (!WaitUntilGone(Progress)) return std::string("the progress window stayed");
        FocusMain();
        return std::string();
    };

    // A cancelled open: the sample stays, unchanged.
    FileDialog("ctrl+o", Many);
    EXPECT_EQ(CancelIn("Opening many.json"), "");
    Shot = SettledScreenshot();
    EXPECT_EQ(SurfaceOf(Shot), Before) << SaveArtifact(Shot, "designer-open-cancelled");
    EXPECT_EQ(Title(), "Untitled - Designer");

    // Opened in full, changed, and a cancelled save: the file on disk stays.
    FileDialog("ctrl+o", Many);
    ASSERT_FALSE(WaitForWindow("many.json - Designer", 30000).empty()) << Title();
    Keys("ctrl+a Right");
    ASSERT_TRUE(TitleBecomes("many.json * - Designer")) << Title();
    FocusMain();
    Xdo("key ctrl+s");
    EXPECT_EQ(CancelIn("Saving many.json"), "");
    EXPECT_EQ(ReadFile(Many), Original);
    EXPECT_EQ(Title(), "many.json * - Designer") << "still unsaved";
}

INSTANTIATE_TEST_SUITE_P(CancelBy, DesignerProgressWindow, ::testing::Values(TCancelBy::Button, TCancelBy::Escape),
                         [](const auto& AInfo) { return AInfo.param == TCancelBy::Button ? "Button" : "Escape"; });
