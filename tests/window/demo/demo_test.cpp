// The demo program in a real X server: its window, the tool strip, the tiled
// background, the picture switch, the colour dialog, closing, and an unreadable
// picture file. Driven with real X input, checked on screenshots.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <QImage>

#include "CloseRequest.h"
#include "support/XSession.h"

namespace {

namespace fs = std::filesystem;
using namespace dzwin;

const std::string Program = DZ_BINARY_DIR "/app/Project1";
const std::string AppDir = DZ_SOURCE_DIR "/app";

// The layout in client coordinates.
constexpr int ClientW = 589, ClientH = 422;
constexpr int StripH = 36;
constexpr int SurfaceTop = StripH, SurfaceW = ClientW, SurfaceH = ClientH - StripH;
struct Box { int X, Y, W, H; };
constexpr Box ButtonBox{8, 5, 75, 25};
constexpr Box CheckBoxBox{96, 10, 97, 17};
// The check mark's square at the box's left end: it shows the state and is not
// touched by the focus frame drawn around the caption.
constexpr Box IndicatorBox{96, 10, 16, 17};
// A spot on the bare tool strip where the pointer rests between clicks, so that no
// hover highlight is in the screenshots.
constexpr int RestX = ClientW - 20, RestY = StripH / 2;

bool Near(QRgb A, QRgb B, int ATolerance = 2) {
    return std::abs(qRed(A) - qRed(B)) <= ATolerance && std::abs(qGreen(A) - qGreen(B)) <= ATolerance &&
           std::abs(qBlue(A) - qBlue(B)) <= ATolerance;
}

int Luminance(QRgb C) { return (qRed(C) * 299 + qGreen(C) * 587 + qBlue(C) * 114) / 1000; }

class DemoWindow : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(Session.Ok()) << "Xvfb did not start";
        QImage TileFile(QString::fromStdString(AppDir + "/backTexture_01.bmp"));
        ASSERT_FALSE(TileFile.isNull()) << "the background picture is missing";
        Tile = TileFile.convertToFormat(QImage::Format_RGB32);
    }

    // Starts the demo in ADirectory and waits for its main window.
    void Start(const std::string& ADirectory = AppDir) {
        App = std::make_unique<Process>(std::vector<std::string>{Program}, ADirectory);
        Window = WaitForWindow("Form1");
        ASSERT_FALSE(Window.empty()) << "no window \"Form1\"; stderr:\n" << App->Stderr();
        Client = WindowGeometry(Window);
        Xdo("mousemove " + std::to_string(Client.X + RestX) + " " + std::to_string(Client.Y + RestY));
        Shot = SettledScreenshot();
    }

    void Click(int AClientX, int AClientY) {
        Xdo("mousemove " + std::to_string(Client.X + AClientX) + " " + std::to_string(Client.Y + AClientY) +
            " click 1");
        Pause(100);
        Xdo("mousemove " + std::to_string(Client.X + RestX) + " " + std::to_string(Client.Y + RestY));
        Pause(200);
        Shot = SettledScreenshot();
    }
    void ClickCenter(const Box& ABox) { Click(ABox.X + ABox.W / 2, ABox.Y + ABox.H / 2); }
    void ClickCheckBox() { Click(CheckBoxBox.X + 7, CheckBoxBox.Y + CheckBoxBox.H / 2); }

    QRgb At(int AClientX, int AClientY) const { return Shot.pixel(Client.X + AClientX, Client.Y + AClientY); }

    // The share of sampled surface pixels (inset by AInset) for which AExpected holds.
    double SurfaceShare(const std::function<bool(int X, int Y, QRgb Pixel)>& AExpected, int AInset = 0) const {
        int Total = 0, Good = 0;
        for (int Y = AInset; Y < SurfaceH - AInset; Y += 3)
            for (int X = AInset; X < SurfaceW - AInset; X += 3) {
                ++Total;
                if (AExpected(X, Y, At(X, SurfaceTop + Y))) ++Good;
            }
        return Total ? double(Good) / Total : 0.0;
    }
    // Tiles from the surface's top-left corner over the whole surface, bevel included.
    double TiledShare() const {
        return SurfaceShare([this](int X, int Y, QRgb P) { return Near(P, Tile.pixel(X % Tile.width(), Y % Tile.height())); });
    }
    // One plain colour inside the bevel.
    double PlainShare(QRgb AColour) const {
        return SurfaceShare([AColour](int, int, QRgb P) { return Near(P, AColour); }, 2);
    }
    // Pixels clearly darker than the tool strip's face inside ABox: text, frames, marks.
    int Ink(const Box& ABox) const {
        QRgb Face = At(ABox.X + ABox.W + 3, 2);
        int Count = 0;
        for (int Y = ABox.Y; Y < ABox.Y + ABox.H; ++Y)
            for (int X = ABox.X; X < ABox.X + ABox.W; ++X)
                if (Luminance(At(X, Y)) < Luminance(Face) - 80) ++Count;
        return Count;
    }
    QImage Region(const Box& ABox) const {
        return Shot.copy(Client.X + ABox.X, Client.Y + ABox.Y, ABox.W, ABox.H);
    }

    // Keeps the current screenshot when ACondition failed (or always with DZ_KEEP_SHOTS set).
    bool Keep(bool ACondition, const std::string& AName) {
        if (!ACondition || std::getenv("DZ_KEEP_SHOTS")) {
            const auto* Info = ::testing::UnitTest::GetInstance()->current_test_info();
            std::string Path = SaveArtifact(Shot, std::string("demo_") + Info->name() + "_" + AName);
            if (!ACondition) {
                ADD_FAILURE() << "check \"" << AName << "\" failed; screenshot kept: " << Path;
                if (App && !App->Running())
                    ADD_FAILURE() << "the demo has ended (status " << App->Wait(0) << "); stderr:\n" << App->Stderr();
            }
        }
        return ACondition;
    }

    // Opens the colour dialog with the tool strip's button and returns its window.
    std::string OpenColourDialog() {
        std::set<std::string> Before = VisibleWindows();
        ClickCenter(ButtonBox);
        std::string Dialog = WaitForNewWindow(Before);
        if (!Dialog.empty()) {
            Pause(300);
            Xdo("windowfocus --sync " + Dialog);
            Shot = SettledScreenshot();
        }
        return Dialog;
    }
    void FinishDialog(const std::string& ADialog, const std::string& AKeys) {
        Xdo("key --clearmodifiers " + AKeys);
        EXPECT_TRUE(WaitUntilGone(ADialog)) << "the colour dialog stayed open";
        Pause(200);
        Shot = SettledScreenshot();
    }

    XSession Session;
    QImage Tile;
    std::unique_ptr<Process> App;
    std::string Window;
    Geometry Client;
    QImage Shot;
};

TEST_F(DemoWindow, StartsWithTheToolStripAboveTheTiledSurface) {
    Start();
    EXPECT_EQ(Client.Width, ClientW);
    EXPECT_EQ(Client.Height, ClientH);
    // The strip holds the button and the check box, and no caption of its own.
    Keep(Ink(ButtonBox) > 40, "button");
    Keep(Ink(CheckBoxBox) > 40, "checkbox");
    Keep(Ink({250, 6, 90, 24}) == 0, "strip_caption");
    Keep(TiledShare() > 0.99, "tiles");
}

TEST_F(DemoWindow, CheckBoxSwitchesBetweenTilesAndPlainWhite) {
    Start();
    ASSERT_TRUE(Keep(TiledShare() > 0.99, "tiles_at_start"));
    QImage Checked = Region(IndicatorBox);
    ClickCheckBox();
    Keep(PlainShare(qRgb(255, 255, 255)) > 0.99, "white_after_uncheck");
    Keep(Region(IndicatorBox) != Checked, "box_unchecked");
    ClickCheckBox();
    Keep(TiledShare() > 0.99, "tiles_after_recheck");
    Keep(Region(IndicatorBox) == Checked, "box_checked_again");
}

TEST_F(DemoWindow, ChosenColourPaintsTheSurfaceAndUnchecksTheBox) {
    Start();
    QImage Checked = Region(IndicatorBox);
    ClickCheckBox();
    QImage Unchecked = Region(IndicatorBox);
    ClickCheckBox();
    ASSERT_TRUE(Keep(TiledShare() > 0.99, "tiles_before"));

    std::string Dialog = OpenColourDialog();
    ASSERT_FALSE(Dialog.empty()) << "no colour dialog opened";
    Keep(true, "dialog");
    // The dialog's HTML field takes the colour; Return confirms.
    Xdo("key --clearmodifiers alt+h ctrl+a");
    Xdo("type --delay 30 '#3366cc'");
    Pause(200);
    FinishDialog(Dialog, "Return");
    Keep(PlainShare(qRgb(0x33, 0x66, 0xcc)) > 0.99, "chosen_colour");
    Keep(Region(IndicatorBox) == Unchecked, "box_unchecked");

    // The box brings the tiles back over the chosen colour, and takes them away again.
    ClickCheckBox();
    Keep(TiledShare() > 0.99, "tiles_over_colour");
    Keep(Region(IndicatorBox) == Checked, "box_checked");
    ClickCheckBox();
    Keep(PlainShare(qRgb(0x33, 0x66, 0xcc)) > 0.99, "colour_again");
}

TEST_F(DemoWindow, CancellingTheColourDialogChangesNothing) {
    Start();
    QImage Before = Shot.copy(Client.X, Client.Y, ClientW, ClientH);
    std::string Dialog = OpenColourDialog();
    ASSERT_FALSE(Dialog.empty()) << "no colour dialog opened";
    // A colour typed in but then cancelled.
    Xdo("key --clearmodifiers alt+h ctrl+a");
    Xdo("type --delay 30 '#ff0000'");
    FinishDialog(Dialog, "Escape");
    QImage After = Shot.copy(Client.X, Client.Y, ClientW, ClientH);
    Keep(TiledShare() > 0.99, "tiles_after_cancel");
    Keep(After == Before, "window_unchanged");
}

TEST_F(DemoWindow, ClosingTheWindowEndsTheProgramWithStatusZero) {
    Start();
    ASSERT_TRUE(RequestClose(Window));
    EXPECT_EQ(App->Wait(10000), 0) << App->Stderr();
}

TEST_F(DemoWindow, UnreadablePictureIsReportedAndTheProgramGoesOn) {
    fs::path Dir = fs::temp_directory_path() / ("dz-demo-garbage-" + std::to_string(::getpid()));
    fs::create_directories(Dir);
    struct RemoveDir {
        fs::path Path;
        ~RemoveDir() { fs::remove_all(Path); }
    } Cleanup{Dir};
    std::ofstream(Dir / "backTexture_01.bmp") << "not a picture at all";

    std::set<std::string> Before = VisibleWindows();
    Start(Dir.string());
    Pause(500);
    EXPECT_TRUE(App->Running());
    EXPECT_NE(App->Stderr().find("backTexture_01.bmp"), std::string::npos) << App->Stderr();
    // The error is shown in a window of its own, in sight: not hidden behind the
    // main window (its text is on the screen).
    std::string Box;
    for (const std::string& Id : VisibleWindows())
        if (!Before.count(Id) && Id != Window) Box = Id;
    ASSERT_FALSE(Box.empty()) << "no message box";
    Shot = SettledScreenshot();
    Geometry G = WindowGeometry(Box);
    int Text = 0;
    for (int Y = G.Y; Y < G.Y + G.Height; ++Y)
        for (int X = G.X; X < G.X + G.Width; ++X)
            if (Shot.valid(X, Y) && Luminance(Shot.pixel(X, Y)) < 100) ++Text;
    Keep(Text > 100, "message_box_in_sight");
    Keep(Ink(ButtonBox) > 40, "strip_without_surface");

    // The colour button has no surface to colour: no dialog, no crash.
    Before = VisibleWindows();
    ClickCenter(ButtonBox);
    EXPECT_EQ(WaitForNewWindow(Before, 1500), "");
    Keep(App->Running(), "running_after_button");
    ClickCheckBox();
    EXPECT_TRUE(App->Running());

    ASSERT_TRUE(RequestClose(Window));
    EXPECT_EQ(App->Wait(10000), 0) << App->Stderr();
}

}  // namespace
