// The surface on screens of several device pixels per pixel (QT_SCALE_FACTOR 1.25, 1.5
// and 2, and 1 for comparison): outlines, frames and handles at the device pixels their
// design pixels cover, and handles of the same design size.
#include <cmath>
#include <cstdlib>
#include <memory>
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

INSTANTIATE_TEST_SUITE_P(ScaleFactors, ScaleWindow, ::testing::Values(1.0, 1.25, 1.5, 2.0),
                         [](const auto& AInfo) { return "x" + std::to_string(int(AInfo.param * 100)); });

}  // namespace
