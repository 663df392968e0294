// The example designer in a real X server, driven with real X input and checked on
// screenshots and on the files it writes: the keyboard stays with the surface after
// tool-strip clicks, a design survives save, new and open exactly, a broken file is
// refused with the design left as it was, and an export carries the labels as the
// screen shows them, transparency included.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include <gtest/gtest.h>

#include <QImage>

#include "DesignerWindow.h"
#include "support/XSession.h"

using namespace dzdesigner;

TEST_F(DesignerWindow, ArrowsNudgeTheSelectionAfterToolStripClicks) {
    ClickSurface(Box1Left + 30, Box1Top + 20);
    const Rect Before = FindColour(SettledScreenshot(), Box1Fill);
    // Tool-strip clicks: zoom in, then back to 100 %. Neither may keep the keyboard.
    ClickButton(ZoomInButton);
    ClickButton(ActualSizeButton);
    Keys("Right Right Right Right Right Down Down Down space space");
    Shot = SettledScreenshot();
    const Rect After = FindColour(Shot, Box1Fill);
    EXPECT_EQ(After.X, Before.X + 5) << "the arrows moved the box: " << SaveArtifact(Shot, "designer-focus");
    EXPECT_EQ(After.Y, Before.Y + 3);
    EXPECT_EQ(After.W, Before.W) << "the zoom is back at 100 %";
    EXPECT_EQ(After.H, Before.H);
    EXPECT_TRUE(TitleBecomes("Untitled * - Designer")) << "the moved design shows as changed: " << Title();
}

TEST_F(DesignerWindow, SaveNewOpenGivesTheSameDesignAndUnsavedChangesAsk) {
    // A change of the sample, then saved (the first save asks for a name).
    ClickSurface(Box1Left + 30, Box1Top + 20);
    Keys("Right Right Right Right Right Right Right");
    const fs::path First = Dir / "design.json";
    FileDialog("ctrl+s", First);
    ASSERT_TRUE(WaitForFile(First)) << App->Stderr();
    EXPECT_TRUE(TitleBecomes("design.json - Designer")) << Title();
    ClickSurface(880, 400);  // deselects, which changes nothing in the design
    const QImage Saved = SurfaceOf(SettledScreenshot());

    Keys("ctrl+n");
    EXPECT_EQ(FindColour(SettledScreenshot(), Box1Fill).W, 0) << "a new design is empty";
    FileDialog("ctrl+o", First);
    Shot = SettledScreenshot();
    EXPECT_EQ(SurfaceOf(Shot), Saved) << "the opened design looks different: " << SaveArtifact(Shot, "designer-opened");
    EXPECT_TRUE(TitleBecomes("design.json - Designer")) << Title();

    // Saved again under another name: the same file.
    const fs::path Second = Dir / "again.json";
    FileDialog("ctrl+shift+s", Second);
    ASSERT_TRUE(WaitForFile(Second));
    EXPECT_EQ(ReadFile(Second), ReadFile(First));
    const std::string Text = ReadFile(First);
    EXPECT_NE(Text.find("\"version\": 2"), std::string::npos);
    EXPECT_NE(Text.find("\"Left\": 47"), std::string::npos) << Text;

    // Unsaved changes: New asks first, and Cancel keeps the design.
    ClickSurface(Box1Left + 30, Box1Top + 20);
    Keys("Down");
    const QImage Changed = SurfaceOf(SettledScreenshot());
    const std::string Question = KeysForWindow("ctrl+n");
    ASSERT_FALSE(Question.empty()) << "New did not ask about the unsaved change";
    ASSERT_TRUE(Dismiss(Question, "Escape"));
    Shot = SettledScreenshot();
    EXPECT_EQ(SurfaceOf(Shot), Changed) << "Cancel kept the design: " << SaveArtifact(Shot, "designer-cancelled");
    EXPECT_TRUE(TitleBecomes("again.json * - Designer")) << Title();
}

TEST_F(DesignerWindow, BrokenFilesAreRefusedAndTheDesignStays) {
    const std::string Head = "{\"format\": \"dz-designer\", \"version\": ";
    const std::vector<std::pair<std::string, std::string>> Files = {
        {"truncated.json", Head + "1, \"objects\": [{\"kind\": \"box\", \"left\": 1"},
        {"newer.json", Head + "3, \"objects\": []}"},
        {"hostile.json", Head + "1, \"objects\": [{\"kind\": \"box\", \"left\": 0, \"top\": 0, \"width\": 99999999999, "
                                "\"height\": 1, \"fill\": \"#000000\", \"label\": \"\"}]}"},
    };
    const QImage Before = SurfaceOf(Shot);
    const std::string TitleBefore = Title();
    for (const auto& [Name, Content] : Files) {
        std::ofstream(Dir / Name, std::ios::binary) << Content;
        const auto Windows = VisibleWindows();
        FileDialog("ctrl+o", Dir / Name);
        const std::string Message = WaitForNewWindow(Windows);
        ASSERT_FALSE(Message.empty()) << Name << ": no message about the refused file";
        Focus(Message);
        Shot = SettledScreenshot();
        SaveArtifact(Shot, "designer-refused-" + Name);
        EXPECT_TRUE(Dismiss(Message, "Return")) << Name << ": the message box did not close";
        Shot = SettledScreenshot();
        EXPECT_EQ(SurfaceOf(Shot), Before) << Name << ": the design changed: " << SaveArtifact(Shot, "designer-after-" + Name);
        EXPECT_EQ(Title(), TitleBefore) << Name;
    }
}

TEST_F(DesignerWindow, ExportCarriesTheLabelsAsOnScreenAndKeepsTransparency) {
    ClickSurface(Box1Left + 30, Box1Top + 20);
    const fs::path Png = Dir / "box.png";
    FileDialog("ctrl+e", Png);
    ASSERT_TRUE(WaitForFile(Png)) << App->Stderr();
    Shot = SettledScreenshot();
    QImage Picture(QString::fromStdString(Png.string()));
    ASSERT_FALSE(Picture.isNull());
    ASSERT_EQ(Picture.width(), Box1W);
    ASSERT_EQ(Picture.height(), Box1H);
    // Inside the frame (and clear of the grab handles) the export is the screen, label included.
    int Differ = 0, Dark = 0;
    for (int Y = 6; Y < Box1H - 6; ++Y)
        for (int X = 6; X < Box1W - 6; ++X) {
            const QRgb P = Picture.pixel(X, Y);
            if ((P & 0xFFFFFF) != (Shot.pixel(SurfaceX + Box1Left + X, SurfaceY + Box1Top + Y) & 0xFFFFFF)) ++Differ;
            if (Luminance(P) < 128) ++Dark;
            EXPECT_EQ(qAlpha(P), 255);
        }
    EXPECT_EQ(Differ, 0) << "the export differs from the screen: " << SaveArtifact(Shot, "designer-export-screen");
    EXPECT_GT(Dark, 20) << "no label in the export";

    // Everything as a bitmap: free space between the objects stays transparent.
    Keys("ctrl+a");
    const fs::path Bmp = Dir / "all.bmp";
    FileDialog("ctrl+e", Bmp);
    ASSERT_TRUE(WaitForFile(Bmp));
    QImage All(QString::fromStdString(Bmp.string()));
    ASSERT_FALSE(All.isNull());
    EXPECT_TRUE(All.hasAlphaChannel());
    // The selection starts at the first box; right of it, above the second, is free.
    EXPECT_EQ(qAlpha(All.pixel(Box1W + 15, 5)), 0);
    EXPECT_EQ(All.pixel(Box1W / 2, Box1H / 2) | 0xFF000000, Picture.pixel(Box1W / 2, Box1H / 2) | 0xFF000000);
    int LabelPixels = 0;
    for (int Y = 6; Y < Box1H - 6; ++Y)
        for (int X = 6; X < Box1W - 6; ++X) LabelPixels += Luminance(All.pixel(X, Y)) < 128;
    EXPECT_EQ(LabelPixels, Dark) << "the label is drawn alike in both exports";
}

// Export All suggests a name from the design's file, in its folder, and the next
// export keeps the format of the last one (it suggested "selection.png" in the
// program's folder).
TEST_F(DesignerWindow, ExportAllSuggestsTheDesignsNameBesideIt) {
    const fs::path Plans = Dir / "plans";
    fs::create_directories(Plans);
    FileDialog("ctrl+s", Plans / "floor.json");
    ASSERT_TRUE(WaitForFile(Plans / "floor.json")) << App->Stderr();
    // The suggestion taken as it stands.
    const std::string Dialog = KeysForWindow("ctrl+shift+e");
    ASSERT_FALSE(Dialog.empty()) << "no export dialog";
    Pause(300);
    EXPECT_TRUE(Dismiss(Dialog, "Return"));
    EXPECT_TRUE(WaitForFile(Plans / "floor.png")) << "the export went elsewhere";

    FileDialog("ctrl+shift+e", Plans / "floor.svg");
    ASSERT_TRUE(WaitForFile(Plans / "floor.svg"));
    fs::remove(Plans / "floor.svg");
    const std::string Again = KeysForWindow("ctrl+shift+e");
    ASSERT_FALSE(Again.empty());
    Pause(300);
    EXPECT_TRUE(Dismiss(Again, "Return"));
    EXPECT_TRUE(WaitForFile(Plans / "floor.svg")) << "the last export's format";
}

// Printing into a PDF file (what the print dialog offers where no printer can be reached)
// writes the design to a file named after it, in the folder the dialog offers: the
// designer's own folder within the home folder (it offered "print.pdf").
TEST_F(DesignerWindow, PrintIntoAPdfFileNamedAfterTheDesign) {
    FileDialog("ctrl+s", Dir / "floor.json");
    ASSERT_TRUE(WaitForFile(Dir / "floor.json")) << App->Stderr();
    // Started again with the test's folder as its home and a print server that is not
    // there: the file goes nowhere else, and a printer set up on this machine prints nothing.
    App->Kill();
    const std::string Home = std::getenv("HOME") ? std::getenv("HOME") : "";
    const char* Cups = std::getenv("CUPS_SERVER");
    const std::string CupsBefore = Cups ? Cups : "";
    setenv("HOME", Dir.c_str(), 1);
    setenv("CUPS_SERVER", (Dir / "no-print-server").c_str(), 1);
    App = std::make_unique<Process>(std::vector<std::string>{Program, (Dir / "floor.json").string()}, Dir.string());
    setenv("HOME", Home.c_str(), 1);
    if (Cups) setenv("CUPS_SERVER", CupsBefore.c_str(), 1);
    else unsetenv("CUPS_SERVER");
    Window = WaitForWindow("floor.json - Designer");
    ASSERT_FALSE(Window.empty()) << App->Stderr();
    const std::string Dialog = KeysForWindow("ctrl+p");
    ASSERT_FALSE(Dialog.empty()) << "no print dialog";
    Pause(300);
    EXPECT_TRUE(Dismiss(Dialog, "Return"));
    ASSERT_TRUE(WaitForFile(Dir / "floor.pdf")) << "printed elsewhere: " << App->Stderr();
    EXPECT_EQ(ReadFile(Dir / "floor.pdf").substr(0, 5), "%PDF-");
}

// Where the sample design puts its second box.
constexpr int Box2Left = 190, Box2Top = 150;
const QRgb Box2Fill = qRgb(204, 229, 255);

class DesignerGroupWindow : public DesignerWindow {
protected:
    // Presses at (AX1, AY1) of the surface and drags to (AX2, AY2) in steps.
    void DragSurface(int AX1, int AY1, int AX2, int AY2) {
        Xdo("mousemove " + std::to_string(SurfaceX + AX1) + " " + std::to_string(SurfaceY + AY1) + " mousedown 1");
        Pause(100);
        for (int I = 1; I <= 4; ++I) {
            Xdo("mousemove " + std::to_string(SurfaceX + AX1 + (AX2 - AX1) * I / 4) + " " +
                std::to_string(SurfaceY + AY1 + (AY2 - AY1) * I / 4));
            Pause(60);
        }
        Xdo("mouseup 1");
        Pause(200);
    }
    // Boxes 1 and 2 grouped, the group selected.
    void GroupTheFirstTwoBoxes() {
        ClickSurface(Box1Left + 30, Box1Top + 20);
        Xdo("keydown ctrl");
        ClickSurface(Box2Left + 30, Box2Top + 20);
        Xdo("keyup ctrl");
        Keys("ctrl+g");
    }
};

TEST_F(DesignerGroupWindow, AClickSelectsTheGroupAndADragMovesBothBoxes) {
    GroupTheFirstTwoBoxes();
    ClickSurface(600, 20);  // free space
    Shot = SettledScreenshot();
    const Rect One = FindColour(Shot, Box1Fill), Two = FindColour(Shot, Box2Fill);
    DragSurface(Box1Left + 30, Box1Top + 20, Box1Left + 60, Box1Top + 40);
    Shot = SettledScreenshot();
    const Rect MovedOne = FindColour(Shot, Box1Fill), MovedTwo = FindColour(Shot, Box2Fill);
    EXPECT_EQ(MovedOne.X, One.X + 30) << SaveArtifact(Shot, "designer-group-move");
    EXPECT_EQ(MovedOne.Y, One.Y + 20);
    EXPECT_EQ(MovedTwo.X, Two.X + 30) << "the other member moved with it";
    EXPECT_EQ(MovedTwo.Y, Two.Y + 20);
}

TEST_F(DesignerGroupWindow, TheGroupsCornerHandleScalesBothBoxes) {
    GroupTheFirstTwoBoxes();
    Shot = SettledScreenshot();
    const Rect One = FindColour(Shot, Box1Fill), Two = FindColour(Shot, Box2Fill);
    // The group spans (40, 60)-(310, 220): its bottom-right handle, dragged to twice the size.
    DragSurface(310, 220, 310 + 270, 220 + 160);
    Shot = SettledScreenshot();
    const Rect BigOne = FindColour(Shot, Box1Fill), BigTwo = FindColour(Shot, Box2Fill);
    EXPECT_EQ(BigOne.X, One.X) << SaveArtifact(Shot, "designer-group-resize");
    EXPECT_NEAR(BigOne.W, One.W * 2, 3);
    EXPECT_NEAR(BigOne.H, One.H * 2, 3);
    EXPECT_NEAR(BigTwo.X - One.X, (Two.X - One.X) * 2, 3) << "the second box's place scaled too";
    EXPECT_NEAR(BigTwo.W, Two.W * 2, 3);
}

// A dark pixel of a frame or handle (the surface is white, the fills are light).
int DarkPixels(const QImage& AShot, int AX, int AY, int AW, int AH) {
    int Dark = 0;
    for (int Y = AY; Y < AY + AH; ++Y)
        for (int X = AX; X < AX + AW; ++X) Dark += Luminance(AShot.pixel(X, Y)) < 100;
    return Dark;
}

TEST_F(DesignerWindow, DeleteLeavesNoFrameAndSelectsNothing) {
    ClickSurface(Box1Left + 30, Box1Top + 20);
    Keys("Delete");
    Shot = SettledScreenshot();
    EXPECT_EQ(FindColour(Shot, Box1Fill).W, 0) << "the box is gone";
    // Where the box, its frame and handles were: only the surface.
    EXPECT_EQ(DarkPixels(Shot, SurfaceX + Box1Left - 6, SurfaceY + Box1Top - 6, Box1W + 12, Box1H + 12), 0)
        << "a frame stayed: " << SaveArtifact(Shot, "designer-delete-frame");
    // A second Del deletes nothing: nothing was selected after the first.
    const QImage Before = SurfaceOf(Shot);
    Keys("Delete");
    Shot = SettledScreenshot();
    EXPECT_EQ(SurfaceOf(Shot), Before) << "another object went: " << SaveArtifact(Shot, "designer-delete-again");
    // Select all and zoom: the deleted box's frame does not come back.
    Keys("ctrl+a ctrl+0");
    Shot = SettledScreenshot();
    EXPECT_EQ(DarkPixels(Shot, SurfaceX + Box1Left - 6, SurfaceY + Box1Top - 6, Box1W + 12, Box1H + 12), 0)
        << SaveArtifact(Shot, "designer-delete-select-all");
}

TEST_F(DesignerWindow, APressBesideALineInItsBoundsDoesNotSelectIt) {
    // The blue line runs from (80, 320) to (380, 440); (100, 430) is in its bounds, far
    // from its stroke. A press there selects nothing: no handle at its corners.
    ClickSurface(100, 430);
    Shot = SettledScreenshot();
    EXPECT_EQ(DarkPixels(Shot, SurfaceX + 72, SurfaceY + 432, 16, 16), 0)
        << "the line took the press: " << SaveArtifact(Shot, "designer-line-bounds");
    ClickSurface(230, 380);  // on the stroke
    Shot = SettledScreenshot();
    EXPECT_GT(DarkPixels(Shot, SurfaceX + 72, SurfaceY + 432, 16, 16), 0) << SaveArtifact(Shot, "designer-line-stroke");
}

TEST_F(DesignerWindow, TheWheelZoomsAboutThePointerWithCtrlAndScrollsWithout) {
    const int CX = SurfaceX + Box1Left + Box1W / 2, CY = SurfaceY + Box1Top + Box1H / 2;
    Xdo("mousemove " + std::to_string(CX) + " " + std::to_string(CY));
    Pause(100);
    Xdo("keydown ctrl click 4 click 4 keyup ctrl");
    Shot = SettledScreenshot();
    const Rect Zoomed = FindColour(Shot, Box1Fill);
    EXPECT_GT(Zoomed.W, Box1W) << "Ctrl+wheel zoomed in: " << SaveArtifact(Shot, "designer-wheel-zoom");
    EXPECT_NEAR(Zoomed.X + Zoomed.W / 2, CX, 3) << "the box stays under the pointer";
    EXPECT_NEAR(Zoomed.Y + Zoomed.H / 2, CY, 3);
    // The zoom scrolled the view down to keep the box in place; the wheel scrolls it back up.
    Xdo("click 4");
    Shot = SettledScreenshot();
    const Rect Scrolled = FindColour(Shot, Box1Fill);
    EXPECT_GT(Scrolled.Y, Zoomed.Y) << "the wheel scrolled up: " << SaveArtifact(Shot, "designer-wheel-scroll");
    EXPECT_EQ(Scrolled.W, Zoomed.W);
}

TEST_F(DesignerWindow, EscapeFromAMenuGivesTheKeyboardBackToTheSurface) {
    ClickSurface(Box1Left + 30, Box1Top + 20);
    const Rect Before = FindColour(SettledScreenshot(), Box1Fill);
    Keys("alt+f");
    Keys("Escape");
    Keys("Right Right Right");
    Shot = SettledScreenshot();
    EXPECT_EQ(FindColour(Shot, Box1Fill).X, Before.X + 3) << "the arrows reached the surface: "
                                                          << SaveArtifact(Shot, "designer-menu-escape");
}

TEST_F(DesignerWindow, LabelsShrinkWithTheZoom) {
    Keys("ctrl+minus ctrl+minus ctrl+minus ctrl+minus ctrl+minus ctrl+minus");  // 25 %
    Shot = SettledScreenshot();
    const Rect Box = FindColour(Shot, Box1Fill);
    ASSERT_GT(Box.W, 0);
    ASSERT_LT(Box.W, Box1W / 2);
    // The label lies inside the box, clear of its left and right edges (not cut off).
    int Left = Box.W, Right = -1;
    for (int Y = Box.Y + 1; Y < Box.Y + Box.H - 1; ++Y)
        for (int X = Box.X + 1; X < Box.X + Box.W - 1; ++X)
            if (Luminance(Shot.pixel(X, Y)) < 160) {
                Left = std::min(Left, X - Box.X);
                Right = std::max(Right, X - Box.X);
            }
    EXPECT_GT(Left, 1) << "the label is cut at the left: " << SaveArtifact(Shot, "designer-label-25");
    EXPECT_LT(Right, Box.W - 2) << "the label is cut at the right";
}

TEST_F(DesignerWindow, NoStripUnderTheStatusBarAndNothingInTheScrollCorner) {
    // The window's last row is the status bar's face.
    const int Bottom = Client.Y + Client.Height - 1;
    std::set<QRgb> Colours;
    for (int X = Client.X; X < Client.X + Client.Width; ++X) Colours.insert(Shot.pixel(X, Bottom) & 0xFFFFFF);
    EXPECT_EQ(Colours.size(), 1u) << SaveArtifact(Shot, "designer-status-strip");
    // Zoomed in, both scroll bars show; the square between them shows nothing of the design.
    Keys("ctrl+plus ctrl+plus ctrl+plus ctrl+plus");
    Shot = SettledScreenshot();
    // The corner lies above the status bar at the window's right edge; its colour is
    // the window's, like the status bar's face, never the surface's white.
    int White = 0;
    for (int Y = Bottom - 40; Y < Bottom - 30; ++Y)
        for (int X = Client.X + Client.Width - 10; X < Client.X + Client.Width - 2; ++X)
            White += (Shot.pixel(X, Y) & 0xFFFFFF) == 0xFFFFFF;
    EXPECT_EQ(White, 0) << SaveArtifact(Shot, "designer-scroll-corner");
}

// The window at start: inside the screen at any scale, and where it was when it closed.
TEST(DesignerWindowPlace, FitsTheScreenAtScaleTwoAndReopensWhereItClosed) {
    XSession Session(1600, 1000);
    ASSERT_TRUE(Session.Ok());
    const fs::path Dir = fs::temp_directory_path() / ("dz-designer-place-" + std::to_string(::getpid()));
    fs::remove_all(Dir);
    fs::create_directories(Dir);
    setenv("XDG_CONFIG_HOME", (Dir / "config").c_str(), 1);
    setenv("XDG_STATE_HOME", (Dir / "state").c_str(), 1);
    {
        setenv("QT_SCALE_FACTOR", "2", 1);
        Process App({Program}, Dir.string());
        unsetenv("QT_SCALE_FACTOR");
        const std::string Window = WaitForWindow("Untitled - Designer");
        ASSERT_FALSE(Window.empty()) << App.Stderr();
        Pause(500);
        const Geometry G = WindowGeometry(Window);
        EXPECT_GE(G.X, 0);
        EXPECT_GE(G.Y, 0);
        EXPECT_LE(G.X + G.Width, 1600) << G.Width;
        EXPECT_LE(G.Y + G.Height, 1000) << G.Height;
        App.Kill();
    }
    {
        Process App({Program}, Dir.string());
        const std::string Window = WaitForWindow("Untitled - Designer");
        ASSERT_FALSE(Window.empty()) << App.Stderr();
        Pause(500);
        Xdo("windowsize --sync " + Window + " 900 600");
        Xdo("windowmove --sync " + Window + " 120 80");
        Pause(500);
        Xdo("windowfocus --sync " + Window);
        Xdo("key ctrl+q");
        EXPECT_EQ(App.Wait(10000), 0) << App.Stderr();
    }
    {
        Process App({Program}, Dir.string());
        const std::string Window = WaitForWindow("Untitled - Designer");
        ASSERT_FALSE(Window.empty()) << App.Stderr();
        Pause(500);
        const Geometry G = WindowGeometry(Window);
        EXPECT_EQ(G.X, 120);
        EXPECT_EQ(G.Y, 80);
        EXPECT_EQ(G.Width, 900);
        EXPECT_EQ(G.Height, 600);
        App.Kill();
    }
    std::error_code Ignored;
    fs::remove_all(Dir, Ignored);
}

TEST_F(DesignerWindow, ARightClickSelectsTheObjectAndItsMenuDuplicatesIt) {
    const Rect Before = FindColour(Shot, Box2Fill);
    const auto Windows = VisibleWindows();
    Xdo("mousemove " + std::to_string(SurfaceX + Box2Left + 30) + " " + std::to_string(SurfaceY + Box2Top + 20) +
        " click 3");
    const std::string Menu = WaitForNewWindow(Windows, 3000);
    ASSERT_FALSE(Menu.empty()) << "no context menu";
    Shot = SettledScreenshot();
    // The box under the pointer is selected: its top-left handle shows.
    EXPECT_GT(DarkPixels(Shot, SurfaceX + Box2Left - 4, SurfaceY + Box2Top - 4, 8, 8), 8)
        << SaveArtifact(Shot, "designer-context-select");
    Xdo("key u");  // Duplicate
    ASSERT_TRUE(WaitUntilGone(Menu, 3000));
    Shot = SettledScreenshot();
    const Rect After = FindColour(Shot, Box2Fill);
    EXPECT_GT(After.W, Before.W) << "a copy of the box lies beside it: " << SaveArtifact(Shot, "designer-context-duplicate");
    EXPECT_GT(After.H, Before.H);
}

TEST_F(DesignerWindow, F1ListsTheKeyboardShortcuts) {
    const std::string Help = KeysForWindow("F1");
    ASSERT_FALSE(Help.empty()) << "no list of shortcuts";
    Shot = SettledScreenshot();
    SaveArtifact(Shot, "designer-shortcuts");
    EXPECT_TRUE(Dismiss(Help, "Return"));
}

TEST_F(DesignerWindow, AfterAKillTheNextStartOffersTheUnsavedChanges) {
    // A short autosave interval for the test (two minutes otherwise).
    App->Kill();
    setenv("DZ_DESIGNER_AUTOSAVE_SECONDS", "1", 1);
    App = std::make_unique<Process>(std::vector<std::string>{Program}, Dir.string());
    unsetenv("DZ_DESIGNER_AUTOSAVE_SECONDS");
    Window = WaitForWindow("Untitled - Designer");
    ASSERT_FALSE(Window.empty()) << App->Stderr();
    FocusMain();
    ClickSurface(Box1Left + 30, Box1Top + 20);
    Keys("Right Right Right Right Right Right");
    const Rect Moved = FindColour(SettledScreenshot(), Box1Fill);
    // Killed once a copy written after the moves is there (on a loaded machine the
    // timer may come late).
    const fs::path Copy = Dir / "state" / "dzdesign" / "autosave.json";
    const auto Settled = fs::file_time_type::clock::now();
    for (int Waited = 0; Waited < 15000; Waited += 100) {
        std::error_code Error;
        if (fs::exists(Copy, Error) && fs::last_write_time(Copy, Error) > Settled) break;
        Pause(100);
    }
    Pause(200);
    App->Kill();

    auto Before = VisibleWindows();
    App = std::make_unique<Process>(std::vector<std::string>{Program}, Dir.string());
    Window = WaitForWindow("Untitled - Designer");
    ASSERT_FALSE(Window.empty()) << App->Stderr();
    Before.insert(Window);
    const std::string Question = WaitForNewWindow(Before);
    ASSERT_FALSE(Question.empty()) << "no offer to recover";
    Pause(300);
    Focus(Question);
    Shot = SettledScreenshot();
    SaveArtifact(Shot, "designer-recovery-offer");
    Xdo("key alt+y");  // Yes
    if (!WaitUntilGone(Question, 3000)) Xdo("key Return");
    ASSERT_TRUE(WaitUntilGone(Question));
    Window = WaitForWindow("Untitled \\* - Designer");
    ASSERT_FALSE(Window.empty()) << "the recovered design shows as unsaved";
    Shot = SettledScreenshot();
    EXPECT_EQ(FindColour(Shot, Box1Fill).X, Moved.X) << SaveArtifact(Shot, "designer-recovered");

    // A clean quit leaves nothing to recover.
    const std::string Ask = KeysForWindow("ctrl+q");
    ASSERT_FALSE(Ask.empty()) << "unsaved changes are asked about";
    Xdo("key alt+n");  // do not save
    EXPECT_EQ(App->Wait(10000), 0);
    EXPECT_FALSE(fs::exists(Dir / "state" / "dzdesign" / "autosave.json"));
}

// A design named on the command line that cannot be opened is refused over the
// designer's window: the window is up when the message comes (it came alone on the
// screen, the window only after it was dismissed).
TEST_F(DesignerWindow, AFileNamedAtTheStartThatCannotBeOpenedIsRefusedOverTheWindow) {
    App->Kill();
    ASSERT_TRUE(WaitUntilGone(Window));
    App = std::make_unique<Process>(std::vector<std::string>{Program, (Dir / "missing.json").string()}, Dir.string());
    // The message box bears the program's name.
    const std::string Message = WaitForWindow("Designer");
    ASSERT_FALSE(Message.empty()) << "no message; stderr:\n" << App->Stderr();
    EXPECT_FALSE(WaitForWindow("Untitled - Designer", 1000).empty()) << "the message came before the window";
    Focus(Message);
    Xdo("key Return");
    EXPECT_TRUE(WaitUntilGone(Message));
    EXPECT_FALSE(WaitForWindow("Untitled - Designer").empty());
}
