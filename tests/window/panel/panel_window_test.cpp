// The design surface in a real X window, driven by real X input: rectangle
// selection with Ctrl, group moves, deselecting, arrow keys and Escape.
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>

#include "support/XSession.h"

namespace {

struct ObjState {
    int L = 0, T = 0, W = 0, H = 0;
    bool Selected = false, Mousethrough = false;
};

// One parsed report. OX,OY is the screen position of the panel's client origin, and Objects keeps
// the order of the host's line.
struct HostState {
    int OX = 0, OY = 0;
    bool Frame = false;
    std::vector<ObjState> Objects;
};

// The STATE lines the host wrote so far.
std::vector<std::string> StateLines(const dzwin::Process& AHost) {
    std::vector<std::string> Lines;
    std::istringstream In(AHost.Stderr());
    for (std::string Line; std::getline(In, Line);)
        if (Line.rfind("STATE ", 0) == 0) Lines.push_back(Line);
    return Lines;
}

HostState Parse(const std::string& ALine) {
    HostState S;
    char FrameFlag = '0';
    std::sscanf(ALine.c_str(), "STATE origin=%d,%d frame=%c", &S.OX, &S.OY, &FrameFlag);
    S.Frame = FrameFlag == '1';
    // 8 is the length of "objects=", so the rest starts at the first object's numbers.
    std::string Objects = ALine.substr(ALine.find("objects=") + 8);
    std::istringstream In(Objects);
    for (std::string Item; std::getline(In, Item, ';');) {
        ObjState O;
        int Sel = 0, Mt = 0;
        // An entry counts only if all six numbers were read; a damaged one is left out and shows
        // up as a wrong object count in SetUp.
        if (std::sscanf(Item.c_str(), "%d,%d,%d,%d,%d,%d", &O.L, &O.T, &O.W, &O.H, &Sel, &Mt) == 6) {
            O.Selected = Sel != 0;
            O.Mousethrough = Mt != 0;
            S.Objects.push_back(O);
        }
    }
    return S;
}

// The limit of 70 keeps the objects' fill colours out, as each of them has at least one brighter
// channel.
bool NearBlack(QRgb C) { return qRed(C) < 70 && qGreen(C) < 70 && qBlue(C) < 70; }

class PanelWindowTest : public ::testing::Test {
protected:
    // The window gets the keyboard focus before any test runs, because the arrow keys and Escape
    // are sent to whichever window has it. The first report then supplies the origin that At
    // needs.
    void SetUp() override {
        ASSERT_TRUE(Session.Ok()) << "Xvfb did not start";
        Host = std::make_unique<dzwin::Process>(
            std::vector<std::string>{DZ_BINARY_DIR "/tests/window/window_panel_host"});
        Window = dzwin::WaitForWindow("dzPanelHost");
        ASSERT_FALSE(Window.empty()) << Host->Stderr();
        dzwin::Xdo("windowfocus --sync " + Window);
        State = WaitForState(0);
        ASSERT_EQ(State.Objects.size(), 5u) << Host->Stderr();
    }

    // Waits for a report newer than the ABefore-th one and returns it.
    HostState WaitForState(std::size_t ABefore, int ATimeoutMs = 5000) {
        // Polls every 20 ms until there are more than ABefore lines. After the extra pause the
        // output is read again, so the result is the last line of a burst and not the one that
        // ended the wait. On a timeout the test is marked as failed and the previous state
        // returned.
        for (int Waited = 0; Waited < ATimeoutMs; Waited += 20) {
            std::vector<std::string> Lines = StateLines(*Host);
            if (Lines.size() > ABefore) {
                dzwin::Pause(100);  // let a burst of reports finish
                return Parse(StateLines(*Host).back());
            }
            dzwin::Pause(20);
        }
        ADD_FAILURE() << "no state report from the host";
        return State;
    }
    std::size_t Reports() const { return StateLines(*Host).size(); }
    // Runs xdotool input and returns the state reported after it.
    HostState Input(const std::string& AXdoArgs) {
        // The count must be taken before the input is sent; otherwise a quick report would count
        // as old and the wait would run out. The input has to include a mouse release or a key
        // press, as other input brings no report.
        const std::size_t Before = Reports();
        dzwin::Xdo(AXdoArgs);
        State = WaitForState(Before);
        return State;
    }
    std::string At(int X, int Y) const {
        return std::to_string(State.OX + X) + " " + std::to_string(State.OY + Y);
    }
    // Whether the dark outline of a grab handle shows at the object's top-left corner.
    bool HandleShown(const QImage& AShot, const ObjState& O) const {
        for (int Y = -4; Y < 4; ++Y)
            for (int X = -4; X < 4; ++X)
                if (NearBlack(AShot.pixel(State.OX + O.L + X, State.OY + O.T + Y))) return true;
        return false;
    }
    // Saves the picture only if the test has already failed, so it belongs after the checks it
    // illustrates.
    void Keep(const QImage& AShot, const std::string& AName) {
        if (HasFailure()) ADD_FAILURE() << "screenshot: " << dzwin::SaveArtifact(AShot, AName);
    }
    // Ctrl-drags a selection rectangle between two panel points.
    void CtrlRectangle(int X1, int Y1, int X2, int Y2) {
        // Ctrl goes down before the button and up after it, so it is held for the whole drag. The
        // stop halfway gives the panel a move before the final one.
        Input("mousemove " + At(X1, Y1) + " keydown ctrl mousedown 1 mousemove " + At((X1 + X2) / 2, (Y1 + Y2) / 2) +
              " mousemove " + At(X2, Y2) + " mouseup 1 keyup ctrl");
    }
    std::vector<bool> Selected() const {
        std::vector<bool> V;
        for (const ObjState& O : State.Objects) V.push_back(O.Selected);
        return V;
    }

    // Built before SetUp starts the host and, being declared first, destroyed after it.
    dzwin::XSession Session;
    std::unique_ptr<dzwin::Process> Host;
    std::string Window;
    HostState State;
};

using Flags = std::vector<bool>;

TEST_F(PanelWindowTest, CtrlRectangleSelectsThreeAndADragOnAnyMovesAllThree) {
    // The rectangle encloses the upper row, which spans 40 to 360 across and 40 to 100 down, and
    // ends above the lower row at 200.
    CtrlRectangle(20, 20, 380, 110);
    EXPECT_EQ(Selected(), Flags({true, true, true, false, false}));
    QImage Shot = dzwin::SettledScreenshot();
    for (int I = 0; I < 5; ++I) EXPECT_EQ(HandleShown(Shot, State.Objects[I]), I < 3) << "object " << I;
    Keep(Shot, "panel_rectangle_selection");

    const std::vector<ObjState> Before = State.Objects;
    // Drag by the middle object; the pointer moves in steps, as a hand does.
    Input("mousemove " + At(200, 70) + " mousedown 1 mousemove " + At(210, 90) + " mousemove " + At(220, 110) +
          " mousemove " + At(230, 120) + " mouseup 1");
    // The pointer went from 200,70 to 230,120, so the three selected objects must have moved by
    // 30,50 and the other two not at all.
    for (int I = 0; I < 5; ++I) {
        const int D = I < 3 ? 1 : 0;
        EXPECT_EQ(State.Objects[I].L, Before[I].L + 30 * D) << "object " << I;
        EXPECT_EQ(State.Objects[I].T, Before[I].T + 50 * D) << "object " << I;
    }
    Shot = dzwin::SettledScreenshot();
    // The middle of object 1 after the move: 160 + 30 + 40 = 230 across and 40 + 50 + 30 = 120
    // down.
    const QColor Green = Shot.pixelColor(State.OX + 160 + 30 + 40, State.OY + 40 + 50 + 30);
    EXPECT_TRUE(Green.green() > 100 && Green.red() < 60 && Green.blue() < 60) << "the green object is drawn moved";
    Keep(Shot, "panel_group_move");
}

TEST_F(PanelWindowTest, PlainClickOnFreeAreaDeselectsAll) {
    CtrlRectangle(20, 20, 380, 110);
    ASSERT_EQ(Selected(), Flags({true, true, true, false, false}));
    // Free panel area: the objects end at 360 across and 260 down.
    Input("mousemove " + At(500, 330) + " click 1");
    EXPECT_EQ(Selected(), Flags({false, false, false, false, false}));
    const QImage Shot = dzwin::SettledScreenshot();
    for (int I = 0; I < 5; ++I) EXPECT_FALSE(HandleShown(Shot, State.Objects[I])) << "object " << I;
    Keep(Shot, "panel_deselect");
}

TEST_F(PanelWindowTest, ArrowKeysMoveTheSelectionAndShiftArrowResizesIt) {
    CtrlRectangle(20, 180, 260, 280);
    ASSERT_EQ(Selected(), Flags({false, false, false, true, true}));
    const std::vector<ObjState> Before = State.Objects;
    // One key per call, so that each is handled and reported before the next. An arrow moves by
    // one pixel: object 3 goes from 40,200 to 42,201.
    Input("key Right");
    Input("key Right");
    Input("key Down");
    for (int I = 0; I < 5; ++I) {
        const int D = I >= 3 ? 1 : 0;
        EXPECT_EQ(State.Objects[I].L, Before[I].L + 2 * D) << "object " << I;
        EXPECT_EQ(State.Objects[I].T, Before[I].T + D) << "object " << I;
    }
    // With Shift the position stays and the size changes: Right adds a pixel of width and Up takes
    // one of height, so 80 x 60 becomes 81 x 59.
    Input("key shift+Right");
    Input("key shift+Up");
    for (int I = 0; I < 5; ++I) {
        const int D = I >= 3 ? 1 : 0;
        EXPECT_EQ(State.Objects[I].W, Before[I].W + D) << "object " << I;
        EXPECT_EQ(State.Objects[I].H, Before[I].H - D) << "object " << I;
    }
    Keep(dzwin::SettledScreenshot(), "panel_arrow_keys");
}

TEST_F(PanelWindowTest, EscapeDuringARubberBandDragRemovesTheFrame) {
    const int Y = 150;  // the frame's top edge runs over free panel area
    // Sent without waiting for a report, since neither moves nor the button press make the host
    // post one. Button and Ctrl stay down until the last input of the test.
    dzwin::Xdo("mousemove " + At(20, Y) + " keydown ctrl mousedown 1 mousemove " + At(200, Y + 60) +
               " mousemove " + At(400, Y + 120));
    dzwin::Pause(300);
    QImage Shot = dzwin::SettledScreenshot();
    int Dark = 0;
    // Row 150 lies between the two rows of objects, and 30 to 389 leaves out the frame's corners
    // at 20 and 400, so dark pixels here can only come from the top edge.
    for (int X = 30; X < 390; ++X) Dark += NearBlack(Shot.pixel(State.OX + X, State.OY + Y)) ? 1 : 0;
    EXPECT_GT(Dark, 50) << "the dotted frame shows while dragging";
    Keep(Shot, "panel_frame_shown");

    Input("key Escape");
    EXPECT_FALSE(State.Frame);
    Shot = dzwin::SettledScreenshot();
    Dark = 0;
    for (int X = 30; X < 390; ++X) Dark += NearBlack(Shot.pixel(State.OX + X, State.OY + Y)) ? 1 : 0;
    EXPECT_EQ(Dark, 0) << "the frame is gone after Escape";
    Keep(Shot, "panel_frame_escaped");
    // The release comes after Escape and must not complete the selection. The rectangle from
    // 20,150 to 400,270 encloses objects 3 and 4, so a completed one would have selected both.
    Input("mouseup 1 keyup ctrl");
    EXPECT_EQ(Selected(), Flags({false, false, false, false, true})) << "Escape leaves the selection as it was";
}

}  // namespace
