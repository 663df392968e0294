// The surface on screens of several device pixels per pixel (QT_SCALE_FACTOR 1.25, 1.5
// and 2, and 1 for comparison): outlines, frames and handles at the device pixels their
// design pixels cover, and handles of the same design size.
#include <cmath>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <QImage>

#include "support/XSession.h"

namespace {

using namespace dzwin;

// The host's boxes, in design pixels: 120 x 80 at (40, 40), (200, 40) and (40, 160);
// the last one is selected. Every tested scale makes these whole device pixels.
struct Box { int L, T; };
constexpr Box Boxes[3] = {{40, 40}, {200, 40}, {40, 160}};
constexpr int BoxW = 120, BoxH = 80, HandleSize = 8;

bool Black(QRgb C) { return qRed(C) < 60 && qGreen(C) < 60 && qBlue(C) < 60; }
bool White(QRgb C) { return qRed(C) > 240 && qGreen(C) > 240 && qBlue(C) > 240; }

class ScaleWindow : public ::testing::TestWithParam<double> {
protected:
    void SetUp() override {
        ASSERT_TRUE(Session.Ok()) << "Xvfb did not start";
        Scale = GetParam();
        setenv("QT_SCALE_FACTOR", std::to_string(Scale).c_str(), 1);
        Host = std::make_unique<Process>(std::vector<std::string>{DZ_BINARY_DIR "/tests/window/window_scale_host"});
        unsetenv("QT_SCALE_FACTOR");
        Window = WaitForWindow("dzScaleHost");
        ASSERT_FALSE(Window.empty()) << Host->Stderr();
        Client = WindowGeometry(Window);
        Xdo("windowfocus --sync " + Window);
        Shot = SettledScreenshot();
    }
    void TearDown() override {
        if (Host) Host->Kill();
    }
    // The device pixel where design pixel AX (AY) of the surface begins.
    int DX(double AX) const { return Client.X + int(std::lround(AX * Scale)); }
    int DY(double AY) const { return Client.Y + int(std::lround(AY * Scale)); }
    std::string Artifact(const std::string& AName) const {
        return SaveArtifact(Shot, "scale-" + std::to_string(int(Scale * 100)) + "-" + AName);
    }

    // The state the host last wrote: each box's selection and bounds.
    struct BoxState {
        bool Selected = false;
        int L = 0, T = 0, W = 0, H = 0;
    };
    std::vector<BoxState> State() const {
        const std::string Err = Host->Stderr();
        const std::size_t At = Err.rfind("state ");
        std::vector<BoxState> Boxes;
        if (At == std::string::npos) return Boxes;
        std::istringstream In(Err.substr(At + 6, Err.find('\n', At) - At - 6));
        std::string Item;
        while (In >> Item) {
            BoxState B;
            int Sel = 0;
            if (std::sscanf(Item.c_str(), "%d:%d,%d,%d,%d", &Sel, &B.L, &B.T, &B.W, &B.H) != 5) break;
            B.Selected = Sel != 0;
            Boxes.push_back(B);
        }
        return Boxes;
    }
    static std::string At(int AX, int AY) { return std::to_string(AX) + " " + std::to_string(AY); }
    void ClickDevice(int AX, int AY) {
        Xdo("mousemove --sync " + At(AX, AY) + " click 1");
        Pause(200);
    }
    // The first black device pixel from (AX, AY) on in steps of (ADX, ADY), within ALimit.
    int FirstBlack(int AX, int AY, int ADX, int ADY, int ALimit) const {
        for (int I = 0; I < ALimit; ++I)
            if (Black(Shot.pixel(AX + I * ADX, AY + I * ADY))) return ADX ? AX + I * ADX : AY + I * ADY;
        return -1;
    }

    XSession Session{2400, 1600};
    double Scale = 1;
    std::unique_ptr<Process> Host;
    std::string Window;
    Geometry Client;
    QImage Shot;
};

TEST_P(ScaleWindow, OutlinesLieOnTheDevicePixelsOfTheirEdges) {
    for (int I = 0; I < 2; ++I) {
        const Box& B = Boxes[I];
        const int X0 = DX(B.L), X1 = DX(B.L + BoxW), Y0 = DY(B.T), Y1 = DY(B.T + BoxH);
        const int MidX = DX(B.L + BoxW / 2.0), MidY = DY(B.T + BoxH / 2.0);
        const int Thick = int(std::ceil(Scale));
        // Each side: the outline starts exactly at the edge's device pixel, the pixel
        // beyond is the white surface, and inside the outline (at most ceil(scale)
        // pixels thick) the fill begins.
        EXPECT_TRUE(Black(Shot.pixel(X0, MidY))) << "left, box " << I << " " << Artifact("left");
        EXPECT_TRUE(White(Shot.pixel(X0 - 1, MidY))) << "left, box " << I;
        EXPECT_FALSE(Black(Shot.pixel(X0 + Thick, MidY))) << "left, box " << I;
        EXPECT_TRUE(Black(Shot.pixel(X1 - 1, MidY))) << "right, box " << I << " " << Artifact("right");
        EXPECT_TRUE(White(Shot.pixel(X1, MidY))) << "right, box " << I;
        EXPECT_FALSE(Black(Shot.pixel(X1 - 1 - Thick, MidY))) << "right, box " << I;
        EXPECT_TRUE(Black(Shot.pixel(MidX, Y0))) << "top, box " << I << " " << Artifact("top");
        EXPECT_TRUE(White(Shot.pixel(MidX, Y0 - 1))) << "top, box " << I;
        EXPECT_FALSE(Black(Shot.pixel(MidX, Y0 + Thick))) << "top, box " << I;
        EXPECT_TRUE(Black(Shot.pixel(MidX, Y1 - 1))) << "bottom, box " << I << " " << Artifact("bottom");
        EXPECT_TRUE(White(Shot.pixel(MidX, Y1))) << "bottom, box " << I;
        EXPECT_FALSE(Black(Shot.pixel(MidX, Y1 - 1 - Thick))) << "bottom, box " << I;
    }
}

// The selected box's handles keep their design size, and its top and left edges show
// (the outline or the dotted frame over it) at the edge's device pixels.
TEST_P(ScaleWindow, HandlesKeepTheirDesignSizeAndTheSelectedBoxShowsEveryEdge) {
    const Box& B = Boxes[2];
    const int X = DX(B.L - 2), Mid = DY(B.T + BoxH / 2.0);
    int First = -1, Last = -1;
    for (int Y = Mid - int(2 * HandleSize * Scale); Y <= Mid + int(2 * HandleSize * Scale); ++Y)
        if (Black(Shot.pixel(X, Y))) {
            if (First < 0) First = Y;
            Last = Y;
        }
    ASSERT_GE(First, 0) << "no left-middle handle " << Artifact("handle");
    EXPECT_NEAR(Last - First + 1, HandleSize * Scale, 1.0) << Artifact("handle");

    int TopDark = 0, LeftDark = 0;
    for (int I = 0; I < 40; ++I) {
        TopDark += Black(Shot.pixel(DX(B.L + 30 + I), DY(B.T)));
        LeftDark += Black(Shot.pixel(DX(B.L), DY(B.T + 20 + I)));
    }
    EXPECT_GT(TopDark, 15) << "the top edge is missing " << Artifact("selected-top");
    EXPECT_GT(LeftDark, 15) << "the left edge is missing " << Artifact("selected-left");
}

// A click selects a box exactly on the device pixels drawn as the box: the first and last
// of its outline on each side select it, the white ones beside them do not (box 1 alone is selected
// before each). Box 0 has
// its edges on whole device pixels at every scale, box 3 inside device pixels at the
// fractional ones.
TEST_P(ScaleWindow, ClicksSelectABoxOnTheDevicePixelsDrawnAsIt) {
    const Box Places[2] = {{40, 40}, {201, 163}};
    const int Sizes[2][2] = {{120, 80}, {117, 77}};
    const int Index[2] = {0, 3};
    for (int I = 0; I < 2; ++I) {
        const Box& B = Places[I];
        const int W = Sizes[I][0], H = Sizes[I][1];
        const int MidX = DX(B.L + W / 2.0), MidY = DY(B.T + H / 2.0);
        const int Reach = int(10 * Scale);
        const int Left = FirstBlack(DX(B.L - 5), MidY, 1, 0, Reach);
        const int Right = FirstBlack(DX(B.L + W + 5), MidY, -1, 0, Reach);
        const int Top = FirstBlack(MidX, DY(B.T - 5), 0, 1, Reach);
        const int Bottom = FirstBlack(MidX, DY(B.T + H + 5), 0, -1, Reach);
        ASSERT_TRUE(Left >= 0 && Right >= 0 && Top >= 0 && Bottom >= 0) << "box " << Index[I] << " " << Artifact("outline");
        struct Probe { const char* Name; int X, Y; bool Selects; };
        const Probe Probes[] = {
            {"left, outside", Left - 1, MidY, false},   {"left, inside", Left, MidY, true},
            {"right, outside", Right + 1, MidY, false}, {"right, inside", Right, MidY, true},
            {"top, outside", MidX, Top - 1, false},     {"top, inside", MidX, Top, true},
            {"bottom, outside", MidX, Bottom + 1, false}, {"bottom, inside", MidX, Bottom, true},
        };
        for (const Probe& P : Probes) {
            // Box 1 alone selected first: a click on the bare surface keeps the selection.
            ClickDevice(DX(Boxes[1].L + BoxW / 2.0), DY(Boxes[1].T + BoxH / 2.0));
            ClickDevice(P.X, P.Y);
            const std::vector<BoxState> S = State();
            ASSERT_EQ(S.size(), 4u) << Host->Stderr();
            EXPECT_EQ(S[Index[I]].Selected, P.Selects) << "box " << Index[I] << ", " << P.Name << " at " << At(P.X, P.Y);
        }
    }
}

// A press on the device pixels drawn as a grab handle resizes the box, one beside them
// does not: on the outer sides the surface is there (a rubber band), on the inner side
// the box (a move). Each probe drags by a few pixels, reads the bounds, and goes back.
TEST_P(ScaleWindow, PressesTakeAHandleOnTheDevicePixelsDrawnAsIt) {
    const Box& B = Boxes[2];
    const int MidY = DY(B.T + BoxH / 2.0);
    // The left-middle handle (a hollow square), found in the picture from each side.
    const int Reach = int(12 * Scale);
    const int HL = FirstBlack(DX(B.L - 12), MidY, 1, 0, Reach);
    const int HR = FirstBlack(DX(B.L + 12), MidY, -1, 0, Reach);
    const int HT = FirstBlack(HL + 1, MidY - Reach, 0, 1, Reach);
    const int HB = FirstBlack(HL + 1, MidY + Reach, 0, -1, Reach);
    ASSERT_TRUE(HL >= 0 && HR >= 0 && HT >= 0 && HB >= 0) << Artifact("handle-probe");
    ASSERT_LT(HL + 1, DX(B.L)) << "the handle reaches out of the box";
    const std::vector<BoxState> Before = State();
    ASSERT_EQ(Before.size(), 4u) << Host->Stderr();
    enum Outcome { None, Resize, Move };
    struct Probe { const char* Name; int X, Y; Outcome Expected; };
    const Probe Probes[] = {
        {"left, outside", HL - 1, MidY, None},  {"left, inside", HL, MidY, Resize},
        {"right, inside", HR, MidY, Resize},    {"right, outside", HR + 1, MidY, Move},
        {"top, outside", HL + 1, HT - 1, None}, {"top, inside", HL + 1, HT, Resize},
        {"bottom, inside", HL + 1, HB, Resize}, {"bottom, outside", HL + 1, HB + 1, None},
    };
    const BoxState& Start = Before[2];
    for (const Probe& P : Probes) {
        Xdo("mousemove --sync " + At(P.X, P.Y) + " mousedown 1");
        Pause(100);
        Xdo("mousemove --sync " + At(P.X + int(12 * Scale), P.Y));
        Pause(200);
        const BoxState Now = State()[2];
        Xdo("mousemove --sync " + At(P.X, P.Y) + " mouseup 1");
        Pause(150);
        Outcome Got = None;
        if (Now.W != Start.W) Got = Resize;
        else if (Now.L != Start.L) Got = Move;
        EXPECT_EQ(Got, P.Expected) << P.Name << " at " << At(P.X, P.Y) << ": " << Now.L << "," << Now.W;
        // Back to the box alone selected, as at the start.
        ClickDevice(DX(B.L + BoxW / 2.0), DY(B.T + BoxH / 2.0));
        ASSERT_TRUE(State()[2].Selected);
        ASSERT_EQ(State()[2].L, Start.L);
        ASSERT_EQ(State()[2].W, Start.W);
    }
}

// A drag keeps the pointer on the panel: pushed past the window's right edge, it comes
// back onto a device pixel of the panel's last pixel column, as drawn.
TEST_P(ScaleWindow, ConfinementKeepsThePointerOnThePanelsLastDrawnPixel) {
    const Box& B = Boxes[0];
    const int Y = DY(B.T + BoxH / 2.0);
    Xdo("mousemove --sync " + At(DX(B.L + BoxW / 2.0), Y) + " mousedown 1");
    Pause(100);
    Xdo("mousemove " + At(DX(B.L + BoxW / 2.0) + 20, Y));
    Pause(100);
    Xdo("mousemove " + At(Client.X + Client.Width + 40, Y));
    Pause(300);
    const Pointer P = PointerPosition();
    Xdo("mouseup 1");
    Pause(150);
    // The panel fills the client area: its last pixel column is the form's width - 1.
    const int LastColumn = int(std::lround(Client.Width / Scale)) - 1;
    const int Device = P.X - Client.X;
    EXPECT_LT(Device, Client.Width) << "the pointer left the window";
    EXPECT_EQ(int(std::ceil((Device + 0.5) / Scale)) - 1, LastColumn) << "device pixel " << Device;
}

// A turn of the wheel comes to the panel at the pixel drawn on the device pixel under the
// pointer, as a press does: the zoom about the pointer keeps that pixel under it. Every
// device pixel of a run of columns and rows is probed, so each place a device pixel can
// take in a pixel's span comes up at the fractional scales.
TEST_P(ScaleWindow, TheWheelComesAtThePixelDrawnUnderThePointer) {
    // The points the host wrote for the turns so far ("x,y").
    auto Turns = [&] {
        std::vector<std::string> Points;
        const std::string Err = Host->Stderr();
        for (std::size_t At = Err.find("wheel "); At != std::string::npos; At = Err.find("wheel ", At + 1)) {
            const std::size_t End = Err.find('\n', At);
            if (End == std::string::npos) break;
            Points.push_back(Err.substr(At + 6, End - At - 6));
        }
        return Points;
    };
    auto Drawn = [&](int ADevice) { return std::to_string(int(std::ceil((ADevice + 0.5) / Scale)) - 1); };
    const int X0 = DX(360) - Client.X, Y0 = DY(200) - Client.Y;  // bare surface
    std::vector<std::pair<int, int>> Probes;
    for (int I = 0; I < 6; ++I) Probes.push_back({X0 + I, Y0});
    for (int I = 1; I < 6; ++I) Probes.push_back({X0, Y0 + I});
    for (const auto& [X, Y] : Probes) {
        const std::size_t Before = Turns().size();
        Xdo("mousemove --sync " + At(Client.X + X, Client.Y + Y) + " click 5");
        std::vector<std::string> Now = Turns();
        for (int Wait = 0; Wait < 80 && Now.size() == Before; ++Wait) {
            Pause(25);
            Now = Turns();
        }
        ASSERT_GT(Now.size(), Before) << "no turn of the wheel reached the panel " << Host->Stderr();
        EXPECT_EQ(Now.back(), Drawn(X) + "," + Drawn(Y)) << "device pixel " << At(X, Y);
    }
}

INSTANTIATE_TEST_SUITE_P(ScaleFactors, ScaleWindow, ::testing::Values(1.0, 1.25, 1.5, 2.0),
                         [](const auto& AInfo) { return "x" + std::to_string(int(AInfo.param * 100)); });

}  // namespace
