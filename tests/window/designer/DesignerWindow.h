// The fixture of the designer's window tests: the example designer started in a private
// X server with settings of its own, the sample design's first box found on the screen
// (which shows where the surface lies), and the input and screenshot helpers they share.
#pragma once

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include <unistd.h>

#include <gtest/gtest.h>

#include <QImage>

#include "support/XSession.h"

namespace dzdesigner {

namespace fs = std::filesystem;
using namespace dzwin;

inline const std::string Program = DZ_BINARY_DIR "/examples/designer";

// Where the sample design puts its first box (design units, the surface starts at 100 %).
constexpr int Box1Left = 40, Box1Top = 60, Box1W = 120, Box1H = 70;
inline const QRgb Box1Fill = qRgb(255, 204, 204);
// Tool-strip buttons, left edges from the strip's left and their widths.
struct Button { int Left, Width; };
constexpr Button ZoomInButton{764, 54}, ActualSizeButton{820, 48};
constexpr int StripButtonOffset = 17;  // a button's centre line above the surface's top
// The property panel, docked at the window's right edge.
constexpr int PropertyPanelWidth = 196;

inline std::string ReadFile(const fs::path& APath) {
    std::ifstream In(APath, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>());
}

// A file the program writes after its dialog closed (flushed to disk first: it may take a while).
inline bool WaitForFile(const fs::path& APath, int ATimeoutMs = 10000) {
    for (int Waited = 0; Waited < ATimeoutMs; Waited += 100) {
        if (fs::exists(APath)) return true;
        Pause(100);
    }
    return false;
}

struct Rect { int X = 0, Y = 0, W = 0, H = 0; };

// The bounding box of the pixels of exactly AColour.
inline Rect FindColour(const QImage& AShot, QRgb AColour) {
    int X0 = AShot.width(), Y0 = AShot.height(), X1 = -1, Y1 = -1;
    for (int Y = 0; Y < AShot.height(); ++Y)
        for (int X = 0; X < AShot.width(); ++X)
            if ((AShot.pixel(X, Y) & 0xFFFFFF) == (AColour & 0xFFFFFF)) {
                X0 = std::min(X0, X);
                Y0 = std::min(Y0, Y);
                X1 = std::max(X1, X);
                Y1 = std::max(Y1, Y);
            }
    if (X1 < 0) return {};
    return {X0, Y0, X1 - X0 + 1, Y1 - Y0 + 1};
}

inline int Luminance(QRgb C) { return (qRed(C) * 299 + qGreen(C) * 587 + qBlue(C) * 114) / 1000; }

class DesignerWindow : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(Session.Ok()) << "Xvfb did not start";
        Dir = fs::temp_directory_path() / ("dz-designer-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(Dir);
        fs::create_directories(Dir);
        // Settings and saved state of the test's own: none from the user, none left behind.
        setenv("XDG_CONFIG_HOME", (Dir / "config").c_str(), 1);
        setenv("XDG_STATE_HOME", (Dir / "state").c_str(), 1);
        App = std::make_unique<Process>(std::vector<std::string>{Program}, Dir.string());
        Window = WaitForWindow("Untitled - Designer");
        ASSERT_FALSE(Window.empty()) << "no designer window; stderr:\n" << App->Stderr();
        Client = WindowGeometry(Window);
        FocusMain();
        Shot = SettledScreenshot();
        // The sample's first box shows where the surface lies.
        const Rect Box = FindColour(Shot, Box1Fill);
        ASSERT_GT(Box.W, 0) << "the sample design is not on the screen";
        SurfaceX = Box.X - 1 - Box1Left;
        SurfaceY = Box.Y - 1 - Box1Top;
    }
    void TearDown() override {
        if (App) App->Kill();
        std::error_code Ignored;
        fs::remove_all(Dir, Ignored);
    }

    // The bounding box of AColour's pixels left of the property panel, whose colour
    // swatches show the selection's colours too.
    Rect FindColour(const QImage& AShot, QRgb AColour) const {
        return dzdesigner::FindColour(AShot.copy(0, 0, Client.X + Client.Width - PropertyPanelWidth, AShot.height()),
                                      AColour);
    }

    // No window manager runs: the test gives a window the input focus as one would,
    // the main window's for its menu shortcuts, a dialog's while it is up.
    void Focus(const std::string& AWindow) {
        Xdo("windowfocus --sync " + AWindow);
        Pause(200);
    }
    void FocusMain() { Focus(Window); }
    // The window that AKeys bring up, focused; "" when none comes.
    std::string KeysForWindow(const std::string& AKeys) {
        FocusMain();
        const auto Before = VisibleWindows();
        Xdo("key " + AKeys);
        const std::string Shown = WaitForNewWindow(Before);
        if (!Shown.empty()) {
            Pause(300);
            Focus(Shown);
        }
        return Shown;
    }
    // Presses AKey in AWindow and waits until it closes; the main window gets the focus back.
    bool Dismiss(const std::string& AWindow, const std::string& AKey) {
        Xdo("key " + AKey);
        const bool Gone = WaitUntilGone(AWindow);
        FocusMain();
        return Gone;
    }

    void ClickAt(int AScreenX, int AScreenY) {
        Xdo("mousemove " + std::to_string(AScreenX) + " " + std::to_string(AScreenY) + " click 1");
        Pause(150);
    }
    // A point of the surface (its client coordinates).
    void ClickSurface(int AX, int AY) { ClickAt(SurfaceX + AX, SurfaceY + AY); }
    void ClickButton(const Button& AButton) {
        ClickAt(Client.X + AButton.Left + AButton.Width / 2, SurfaceY - StripButtonOffset);
    }
    void Keys(const std::string& AKeys) {
        FocusMain();
        Xdo("key --delay 40 " + AKeys);
        Pause(300);
    }
    // Presses AKeys to bring up a dialog, types APath into its file name and accepts.
    void FileDialog(const std::string& AKeys, const fs::path& APath) {
        const auto Before = VisibleWindows();
        const std::string Dialog = KeysForWindow(AKeys);
        ASSERT_FALSE(Dialog.empty()) << "no file dialog after " << AKeys;
        // Alt+N is the mnemonic of "File name": the name field takes the keyboard,
        // whatever the dialog focused, and its text is replaced.
        Pause(500);
        Xdo("key alt+n");
        Pause(100);
        Xdo("key ctrl+a");
        Xdo("type --delay 10 '" + APath.string() + "'");
        Pause(300);
        Xdo("key Return");
        if (!WaitUntilGone(Dialog, 3000)) Xdo("key Return");  // a completion list took the first one
        ASSERT_TRUE(WaitUntilGone(Dialog)) << "the file dialog stayed open";
        // A message box may follow (a refused file): it is left to the caller.
        Pause(500);
        if (VisibleWindows() == Before) FocusMain();
    }
    // The surface's part of a screenshot, without the scroll bars' corner.
    QImage SurfaceOf(const QImage& AShot) const { return AShot.copy(SurfaceX, SurfaceY, 900, 420); }
    std::string Title() { return Xdo("getwindowname " + Window); }
    // The title is refreshed once the program has handled the input: give it time.
    bool TitleBecomes(const std::string& AExpected) {
        for (int Waited = 0; Waited < 5000; Waited += 100) {
            if (Title() == AExpected) return true;
            Pause(100);
        }
        return false;
    }

    XSession Session;
    fs::path Dir;
    std::unique_ptr<Process> App;
    std::string Window;
    Geometry Client;
    QImage Shot;
    int SurfaceX = 0, SurfaceY = 0;
};

}  // namespace dzdesigner
