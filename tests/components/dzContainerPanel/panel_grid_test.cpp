// The panel's grid in both zoom modes: drags, resizes and group moves that snap onto
// it while the mouse moves (small moves adding up to the next line), and its lines
// drawn behind the objects at the zoom.
#include <gtest/gtest.h>

#include <QImage>
#include <QWidget>
#include <string>

#include "PanelFixture.h"

using namespace paneltest;
using dztest::MouseMove;
using dztest::MousePress;
using dztest::MouseRelease;

namespace {

class GridTest : public PanelTest, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        PanelTest::SetUp();
        Panel->SetColor(vcl::clWhite);
        Panel->SetSelectionLayer(true);
        Panel->SetViewZoom(GetParam());
        Panel->SetGridSize(10);
        Panel->SetSnapToGrid(true);
    }
    Geometry Base(const TdzBaseDragResize* O) const {
        const vcl::TRect R = O->BaseBoundsRect();
        return {R.Left, R.Top, R.Right - R.Left, R.Bottom - R.Top};
    }
    QImage Picture() const { return Panel->NativeWidget()->grab().toImage().convertToFormat(QImage::Format_RGB32); }
};

std::string ModeName(const ::testing::TestParamInfo<bool>& AInfo) {
    return AInfo.param ? "ViewTransform" : "ObjectsPlaced";
}

TEST_P(GridTest, ADragMovesOntoTheGridAndSmallMovesAddUp) {
    for (int Zoom : {100, 200}) {
        SCOPED_TRACE("zoom " + std::to_string(Zoom));
        Panel->DeleteAllCtrls();
        TTestObject* A = AddObject("A", 103, 100, 60, 40);
        Panel->SetZoomValue(Zoom);
        auto Screen = [Zoom](int ADesign) { return ADesign * Zoom / 100; };
        const int PX = Screen(113), PY = Screen(110);
        MousePress(Panel, PX, PY);
        // Where the mouse puts the left edge (design units from 103), and where it lands.
        struct Step {
            int Moved;
            bool Alt;
            int Left;
        };
        for (const Step& S : {Step{1, false, 100}, Step{2, false, 110}, Step{11, false, 110}, Step{13, false, 120},
                              Step{14, true, 117}, Step{15, false, 120}}) {
            MouseMove(Panel, PX + Screen(S.Moved), PY, S.Alt ? vcl::TShiftState{vcl::ssAlt} : vcl::TShiftState{});
            EXPECT_EQ(Base(A).L, S.Left) << "moved " << S.Moved << (S.Alt ? " with Alt" : "");
            EXPECT_EQ(Base(A).T, 100);
        }
        MouseRelease(Panel, PX + Screen(15), PY);
        EXPECT_EQ(Base(A), (Geometry{120, 100, 60, 40}));
        Panel->SetZoomValue(100);
    }
}

TEST_P(GridTest, AResizeTakesTheMovedEdgeToTheGridButNeverOntoTheOtherEdge) {
    TTestObject* A = AddObject("A", 100, 100, 60, 40);
    Panel->SetZoomValue(200);
    A->SetSelected(true);
    dztest::ProcessMessages();
    // The right-middle handle, on the screen at 200 %.
    const int PX = 320, PY = 240;
    MousePress(Panel, PX, PY);
    for (const auto& [Moved, Width] : {std::pair{3, 60}, std::pair{6, 70}, std::pair{-20, 40}, std::pair{-58, 2}}) {
        MouseMove(Panel, PX + 2 * Moved, PY);
        EXPECT_EQ(Base(A), (Geometry{100, 100, Width, 40})) << "moved " << Moved;
    }
    MouseMove(Panel, PX + 2 * 14, PY);
    MouseRelease(Panel, PX + 2 * 14, PY);
    EXPECT_EQ(Base(A), (Geometry{100, 100, 70, 40}));
}

TEST_P(GridTest, AGroupMoveSnapsTheSelectionsLeadingEdges) {
    TTestObject* A = AddObject("A", 103, 104, 60, 40);
    TTestObject* B = AddObject("B", 200, 201, 40, 30);
    Panel->SelectAllCtrls();
    MousePress(Panel, 120, 120);
    MouseMove(Panel, 125, 128);  // the selection's corner to (108, 112)
    EXPECT_EQ(Base(A).L, 110);
    EXPECT_EQ(Base(A).T, 110);
    EXPECT_EQ(Base(B).L, 207) << "the group keeps its shape";
    EXPECT_EQ(Base(B).T, 207);
    MouseRelease(Panel, 125, 128);
    EXPECT_EQ(Base(A).L, 110);
}

TEST_P(GridTest, AnEdgeASmartGuideTookStaysWithTheGuide) {
    Panel->SetSnapToObjects(true);
    Panel->SetGridSize(7);
    AddObject("A", 100, 100, 60, 40);
    TTestObject* B = AddObject("B", 300, 300, 40, 30);
    Panel->DeSelectAllCtrls();
    MousePress(Panel, 310, 310);
    // The left edge to 163: A's right edge (160) takes it, not the grid line at 161;
    // the top, near nothing, goes to the grid line at 301.
    MouseMove(Panel, 173, 310);
    EXPECT_EQ(Base(B), (Geometry{160, 301, 40, 30}));
    MouseRelease(Panel, 173, 310);
}

TEST_P(GridTest, TheLinesLieBehindTheObjectsAtTheZoomAndThinOutWhenCrowded) {
    Panel->SetBounds(0, 0, 400, 300);
    TTestObject* A = AddObject("A", 100, 100, 40, 40);
    A->SetFillColor(vcl::clRed);
    Panel->DeSelectAllCtrls();  // no handles over the object
    Form->Show();
    dztest::ProcessMessages();
    const QColor Line(qRgb(0xDD, 0xE3, 0xEE)), White(Qt::white), Red(Qt::red);
    EXPECT_EQ(Picture().pixelColor(10, 5), White) << "no grid shows until asked for";
    Panel->SetShowGrid(true);
    struct Look {
        int Zoom;
        int OnLine, OffLine;  // columns on and between vertical lines, at row 5
    };
    // At 20 % lines 10 units apart would be 2 pixels: every fifth is drawn, 10 pixels apart.
    for (const Look& L : {Look{100, 30, 35}, Look{200, 40, 30}, Look{20, 20, 14}}) {
        SCOPED_TRACE("zoom " + std::to_string(L.Zoom));
        Panel->SetZoomValue(L.Zoom);
        dztest::ProcessMessages();
        const QImage Image = Picture();
        EXPECT_EQ(Image.pixelColor(L.OnLine, 5), Line);
        EXPECT_EQ(Image.pixelColor(L.OffLine, 5), White);
        EXPECT_EQ(Image.pixelColor(5, L.OnLine), Line) << "the rows too";
        // The object covers the lines: its inside is all red.
        const int Inside = 110 * L.Zoom / 100;
        EXPECT_EQ(Image.pixelColor(Inside, Inside), Red);
    }
    Panel->SetShowGrid(false);
    dztest::ProcessMessages();
    EXPECT_EQ(Picture().pixelColor(20, 5), White);
}

INSTANTIATE_TEST_SUITE_P(BothModes, GridTest, ::testing::Values(false, true), ModeName);

}  // namespace
