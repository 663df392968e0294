// Zoom, the mouse, snapping and guides in both zoom modes of a panel with the selection
// layer: placing every object at the zoom (the default) and the view transform
// (SetViewZoom). Each table says what each mode gives where it differs: with the view
// transform objects keep their bounds at 100 % and only the screen is scaled.
#include <gtest/gtest.h>

#include <QImage>
#include <QWidget>
#include <algorithm>
#include <string>
#include <vector>

#include "PanelFixture.h"
#include "components/dzGuideOverlay.h"
#include "vcl/Menus.h"

using namespace paneltest;
using dztest::MouseMove;
using dztest::MousePress;
using dztest::MouseRelease;

namespace {

class TViewZoomPanel : public TTestPanel {
public:
    using TTestPanel::TTestPanel;
    using TdzContainerPanel::GuideOverlay;
};

class ViewZoomTest : public PanelTest, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        PanelTest::SetUp();
        vcl::Free(Panel);
        ZoomPanel = new TViewZoomPanel(Form);
        Panel = ZoomPanel;
        Panel->SetParent(Form);
        Panel->SetBounds(0, 0, 640, 480);
        Panel->SetColor(vcl::clWhite);
        Panel->SetSelectionLayer(true);
        Panel->SetViewZoom(ViewZoom());
    }
    void TearDown() override {
        winapi::ClipCursor(nullptr);
        PanelTest::TearDown();
    }
    bool ViewZoom() const { return GetParam(); }
    void Show() {
        Form->Show();
        dztest::ProcessMessages();
        dztest::ProcessMessages();
    }
    QImage Picture() const { return Panel->NativeWidget()->grab().toImage().convertToFormat(QImage::Format_RGB32); }
    Geometry Base(const TdzBaseDragResize* O) const {
        const vcl::TRect R = O->BaseBoundsRect();
        return {R.Left, R.Top, R.Right - R.Left, R.Bottom - R.Top};
    }
    std::vector<TdzGuide> Guides() const {
        const TdzGuideOverlay* O = ZoomPanel->GuideOverlay();
        return O && O->Visible() ? O->Guides() : std::vector<TdzGuide>{};
    }
    TViewZoomPanel* ZoomPanel = nullptr;
};

std::string ModeName(const ::testing::TestParamInfo<bool>& AInfo) {
    return AInfo.param ? "ViewTransform" : "ObjectsPlaced";
}

TEST_P(ViewZoomTest, ZoomStepsGiveTheSameZoomAndOnlyThePlacingModeMovesObjects) {
    TTestObject* O = AddObject("A", 10, 10, 50, 30);
    struct Step {
        int Request;
        int Zoom;
        Geometry Placed;  // the bounds with objects placed at the zoom
    };
    const Step Steps[] = {
        {150, 150, {15, 15, 75, 45}}, {150, 150, {15, 15, 75, 45}}, {200, 200, {20, 20, 100, 60}},
        {19, 200, {20, 20, 100, 60}}, {1501, 200, {20, 20, 100, 60}}, {100, 100, {10, 10, 50, 30}},
        {53, 53, {5, 5, 27, 16}},     {20, 20, {2, 2, 10, 6}},        {100, 100, {10, 10, 50, 30}},
    };
    for (const Step& S : Steps) {
        SCOPED_TRACE("request " + std::to_string(S.Request));
        Panel->SetZoomValue(S.Request);
        EXPECT_EQ(Panel->ZoomValue(), S.Zoom);
        // The transform keeps every object at 100 %, and tells the object nothing.
        EXPECT_EQ(GeometryOf(O), (ViewZoom() ? Geometry{10, 10, 50, 30} : S.Placed));
        EXPECT_EQ(O->Zoom(), ViewZoom() ? 100 : S.Zoom);
        EXPECT_EQ(Base(O), (Geometry{10, 10, 50, 30}));
        EXPECT_EQ(Panel->ChildScale() == vcl::TViewScale(S.Zoom, 100), ViewZoom() || S.Zoom == 100);
    }
    // A new object joins at the current zoom: placed there, or left at 100 % and shown scaled.
    Panel->SetZoomValue(150);
    TTestObject* N = AddObject("N", 20, 20, 40, 40);
    EXPECT_EQ(GeometryOf(N), (ViewZoom() ? Geometry{20, 20, 40, 40} : Geometry{30, 30, 60, 60}));
    EXPECT_EQ(Base(N), (Geometry{20, 20, 40, 40}));
    // LocatedCtrlsRange tells where the design ends on the screen, in both modes.
    EXPECT_EQ(Panel->LocatedCtrlsRange(), vcl::TPoint(90, 90));
}

TEST_P(ViewZoomTest, AZoomedDesignLooksTheSameInBothModes) {
    // Coordinates that scale exactly, so that the two modes meet on whole pixels.
    TTestObject* A = AddObject("A", 10, 10, 50, 30);
    TTestObject* B = AddObject("B", 100, 40, 20, 60);
    A->SetFillColor(vcl::clRed);
    B->SetFillColor(vcl::clBlue);
    Panel->SelectAllCtrls();
    Show();
    struct Look {
        int Zoom;
        vcl::TPoint Red, Blue, White;
        vcl::TPoint Handle;  // the black edge of A's bottom-right handle
    };
    const Look Looks[] = {
        {200, {70, 50}, {220, 140}, {150, 50}, {120 + 2, 80 + 2}},
        {150, {52, 37}, {165, 105}, {120, 37}, {90 + 2, 60 + 2}},
        {50, {17, 12}, {55, 35}, {40, 12}, {30 + 2, 20 + 2}},
    };
    for (const Look& L : Looks) {
        SCOPED_TRACE("zoom " + std::to_string(L.Zoom));
        Panel->SetZoomValue(L.Zoom);
        dztest::ProcessMessages();
        const QImage Image = Picture();
        EXPECT_EQ(Image.pixelColor(L.Red.X, L.Red.Y), QColor(Qt::red));
        EXPECT_EQ(Image.pixelColor(L.Blue.X, L.Blue.Y), QColor(Qt::blue));
        EXPECT_EQ(Image.pixelColor(L.White.X, L.White.Y), QColor(Qt::white));
        // Handles keep their screen size: A's bottom-right one is a 6-pixel square.
        EXPECT_EQ(Image.pixelColor(L.Handle.X, L.Handle.Y), QColor(Qt::black));
        EXPECT_EQ(Image.pixelColor(L.Handle.X + 4, L.Handle.Y), QColor(Qt::white));
    }
}

TEST_P(ViewZoomTest, ADragLandsWhereTheUserPutItAtAnyZoom) {
    TTestObject* A = AddObject("A", 10, 10, 50, 30);
    Panel->DeSelectAllCtrls();
    Show();
    Panel->SetZoomValue(150);
    // The body's centre on the screen, dragged by 30 x 15 pixels: 20 x 10 at 100 %.
    MousePress(Panel, 52, 37);
    MouseMove(Panel, 67, 44);
    MouseMove(Panel, 82, 52);
    MouseRelease(Panel, 82, 52);
    EXPECT_TRUE(A->Selected());
    EXPECT_EQ(Base(A), (Geometry{30, 20, 50, 30}));
    EXPECT_EQ(GeometryOf(A), (ViewZoom() ? Geometry{30, 20, 50, 30} : Geometry{45, 30, 75, 45}));

    // The bottom-right handle, on the screen at (120, 75), dragged by 15 x 15 pixels.
    MousePress(Panel, 120, 75);
    MouseMove(Panel, 128, 82);
    MouseMove(Panel, 135, 90);
    MouseRelease(Panel, 135, 90);
    EXPECT_EQ(Base(A), (Geometry{30, 20, 60, 40}));
}

TEST_P(ViewZoomTest, ArrowKeysAndTheBandWorkInScreenSteps) {
    TTestObject* A = AddObject("A", 10, 10, 50, 30);
    TTestObject* B = AddObject("B", 200, 100, 20, 20);
    Show();
    Panel->SetZoomValue(300);
    Panel->SelectAllCtrls();
    // One arrow press moves by the zoom's step: 3 screen pixels, one unit at 100 %.
    dztest::KeyPress(Panel, vcl::VK_RIGHT);
    EXPECT_EQ(Base(A), (Geometry{11, 10, 50, 30}));
    EXPECT_EQ(Base(B), (Geometry{201, 100, 20, 20}));
    // A band over A's place on the screen (33..183 x 30..120) catches A alone.
    Panel->DeSelectAllCtrls();
    dztest::MouseDrag(Panel, 20, 20, 190, 125, 4, {vcl::ssCtrl});
    EXPECT_TRUE(A->Selected());
    EXPECT_FALSE(B->Selected());
}

TEST_P(ViewZoomTest, SmartGuidesSnapWithinScreenPixelsAndDrawOnTheScreen) {
    Panel->SetSnapToObjects(true);
    TTestObject* A = AddObject("A", 100, 100, 60, 40);
    TTestObject* B = AddObject("B", 150, 150, 40, 30);
    Panel->DeSelectAllCtrls();
    Show();
    Panel->SetZoomValue(200);
    // B's left edge dragged to 4 screen pixels (2 units) right of A's right edge, on the
    // screen at 320: within the 6 pixels of SnapDistance, so it snaps to 160.
    MousePress(Panel, 340, 330);
    MouseMove(Panel, 334, 330);
    MouseMove(Panel, 364, 330);  // left edge at 300 + 64 = 324 on the screen
    EXPECT_EQ(Base(B).L, 160);
    // The guide lies where A's right edge is on the screen, in both modes.
    ASSERT_FALSE(Guides().empty());
    EXPECT_EQ(Guides().front().From.X, 320);
    MouseRelease(Panel, 364, 330);
    EXPECT_EQ(Base(A).L, 100);
}

TEST_P(ViewZoomTest, SwitchingTheModeAtAZoomKeepsTheZoom) {
    TTestObject* A = AddObject("A", 10, 10, 50, 30);
    Panel->SetZoomValue(150);
    Panel->SetViewZoom(!ViewZoom());
    EXPECT_EQ(Panel->ZoomValue(), 150);
    EXPECT_EQ(Base(A), (Geometry{10, 10, 50, 30}));
    EXPECT_EQ(GeometryOf(A), (!ViewZoom() ? Geometry{10, 10, 50, 30} : Geometry{15, 15, 75, 45}));
    Panel->SetViewZoom(ViewZoom());
    EXPECT_EQ(GeometryOf(A), (ViewZoom() ? Geometry{10, 10, 50, 30} : Geometry{15, 15, 75, 45}));
    // Back at 100 % both modes agree and the panel shows its children unscaled.
    Panel->SetZoomValue(100);
    EXPECT_EQ(GeometryOf(A), (Geometry{10, 10, 50, 30}));
    EXPECT_TRUE(Panel->ChildScale().IsIdentity());
}

// The band's pen keeps its screen size at any zoom: a band over the same screen pixels
// shows the same pixels along its top edge and across it at 100 % and at 200 %, and at
// 200 % it catches what lies under it on the screen.
TEST_P(ViewZoomTest, TheBandKeepsItsScreenSizeAndCatchesWhatItCoversOnTheScreen) {
    TTestObject* A = AddObject("A", 100, 100, 20, 20);
    Panel->DeSelectAllCtrls();
    Show();
    auto TopEdge = [&] {
        MousePress(Panel, 40, 40, vcl::mbLeft, {vcl::ssCtrl});
        MouseMove(Panel, 120, 90, {vcl::ssCtrl});
        MouseMove(Panel, 250, 250, {vcl::ssCtrl});
        dztest::ProcessMessages();
        const QImage Image = Picture();
        std::vector<bool> Dark;
        for (int X = 44; X < 200; ++X) Dark.push_back(qGray(Image.pixel(X, 40)) < 128);
        for (int Y = 36; Y < 50; ++Y) Dark.push_back(qGray(Image.pixel(60, Y)) < 128);
        MouseRelease(Panel, 250, 250, vcl::mbLeft, {vcl::ssCtrl});
        return Dark;
    };
    const std::vector<bool> AtOne = TopEdge();
    ASSERT_NE(std::count(AtOne.begin(), AtOne.end(), true), 0) << "the band shows";
    ASSERT_NE(std::count(AtOne.begin(), AtOne.end(), false), 0);
    EXPECT_TRUE(A->Selected());
    Panel->DeSelectAllCtrls();
    Panel->SetZoomValue(200);
    dztest::ProcessMessages();
    EXPECT_EQ(TopEdge(), AtOne);
    // A lies on the screen at 200..240 in both modes: the band from 40 to 250 covers it.
    EXPECT_TRUE(A->Selected());
}

// A right click over a selected group opens the menu where the pointer is, also on a
// screen pixel inside a zoomed design unit.
TEST_P(ViewZoomTest, TheContextMenuOpensAtThePointer) {
    auto* Menu = new vcl::TPopupMenu(Form);
    Panel->SetPopupMenu(Menu);
    AddObject("A", 10, 10, 50, 30);
    AddObject("B", 100, 40, 20, 60);
    Show();
    Panel->SetZoomValue(200);
    Panel->SelectAllCtrls();  // mouse-through: the clicks reach the panel
    for (vcl::TPoint At : {vcl::TPoint(41, 31), vcl::TPoint(60, 50), vcl::TPoint(231, 141)}) {
        SCOPED_TRACE(std::to_string(At.X) + ", " + std::to_string(At.Y));
        const int Before = Menu->PopupCount();
        dztest::MouseClick(Panel, At.X, At.Y, vcl::mbRight);
        EXPECT_EQ(Menu->PopupCount(), Before + 1);
        EXPECT_EQ(Menu->LastPopupPoint(), Panel->ClientToScreen(At));
    }
}

// An object that came while the layer was off keeps frame and handle controls of its
// own: at 200 % they lie around its place on the screen at their screen size, in both
// modes, and a drag of a handle there resizes it by the screen distance.
TEST_P(ViewZoomTest, OwnFrameAndHandleControlsKeepTheirScreenSize) {
    Panel->SetSelectionLayer(false);
    TTestObject* A = AddObject("A", 10, 10, 50, 30);
    Panel->SetSelectionLayer(true);
    ASSERT_NE(A->RubberBand(), nullptr);
    Show();
    Panel->SetZoomValue(200);
    A->SetSelected(true);
    dztest::ProcessMessages();
    const int S = A->GrabHandleSize();
    // On the screen A lies at 20..120 x 20..80.
    EXPECT_EQ(GeometryOf(A->RubberBand()), (Geometry{20, 20, 100, 60}));
    EXPECT_EQ(GeometryOf(A->GrabHandle(4)), (Geometry{120 - S / 2, 80 - S / 2, S, S}));
    EXPECT_EQ(GeometryOf(A->GrabHandle(0)), (Geometry{20 - S / 2, 20 - S / 2, S, S}));
    const QImage Image = Picture();
    EXPECT_EQ(Image.pixelColor(120 + S / 2 - 1, 80), QColor(Qt::black)) << "the handle's outer edge";
    EXPECT_EQ(Image.pixelColor(120 + S / 2 + 1, 80), QColor(Qt::white));
    // The bottom-right handle dragged by 20 x 10 pixels: 10 x 5 at 100 %.
    MousePress(Panel, 120, 80);
    MouseMove(Panel, 130, 85);
    MouseMove(Panel, 140, 90);
    MouseRelease(Panel, 140, 90);
    EXPECT_EQ(Base(A), (Geometry{10, 10, 60, 35}));
    EXPECT_EQ(GeometryOf(A->RubberBand()), (Geometry{20, 20, 120, 70}));
    // Back at 100 % the controls stand around the object itself.
    Panel->SetZoomValue(100);
    EXPECT_EQ(GeometryOf(A->RubberBand()), (Geometry{10, 10, 60, 35}));
}

INSTANTIATE_TEST_SUITE_P(BothModes, ViewZoomTest, ::testing::Values(false, true), ModeName);

}  // namespace
