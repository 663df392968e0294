// Smart guides through real mouse events: what snaps while a drag runs, the guides
// drawn meanwhile, and that they go when the drag ends.
#include <gtest/gtest.h>
#include <QImage>
#include <QPixmap>
#include <QWidget>

#include "PanelFixture.h"
#include "components/dzGuideOverlay.h"
#include "vcl/ExtCtrls.h"
#include "winapi/WinApi.h"

using namespace paneltest;
using dztest::KeyPress;
using dztest::MouseMove;
using dztest::MousePress;
using dztest::MouseRelease;

namespace {

// The using-declaration in the public section opens the panel's GuideOverlay to the tests, which
// read the guides from it directly.
class TGuidesPanel : public TTestPanel {
public:
    using TTestPanel::TTestPanel;
    using TdzContainerPanel::GuideOverlay;
};

class PanelGuidesTest : public PanelTest {
protected:
    void SetUp() override {
        PanelTest::SetUp();
        // A panel of the fixture's size that exposes its guides.
        vcl::Free(Panel);
        GuidesPanel = new TGuidesPanel(Form);
        Panel = GuidesPanel;
        Panel->SetParent(Form);
        Panel->SetBounds(0, 0, 640, 480);  // centre (320, 240)
        Panel->SetSnapToObjects(true);
        A = AddObject("A", 100, 100, 60, 40);
        B = AddObject("B", 300, 300, 40, 30);
        Panel->DeSelectAllCtrls();
        dztest::ProcessMessages();
    }
    bool GuidesShown() const {
        const TdzGuideOverlay* O = GuidesPanel->GuideOverlay();
        return O && O->Visible() && !O->Guides().empty();
    }
    std::vector<TdzGuide> Guides() const {
        const TdzGuideOverlay* O = GuidesPanel->GuideOverlay();
        return O && O->Visible() ? O->Guides() : std::vector<TdzGuide>{};
    }
    static vcl::TPoint HandleCentre(TdzBaseDragResize* AObj, int AIndex) {
        TdzBaseGrabHandle* H = AObj->GrabHandle(AIndex);
        return {H->Left() + H->Width() / 2, H->Top() + H->Height() / 2};
    }

    TGuidesPanel* GuidesPanel = nullptr;
    TTestObject* A = nullptr;
    TTestObject* B = nullptr;
};

// The tests whose meaning does not depend on where the zoom puts the objects run in
// both zoom modes: objects placed at the zoom, and the view transform (SetViewZoom).
class PanelGuidesBothModes : public PanelGuidesTest, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        PanelGuidesTest::SetUp();
        Panel->SetViewZoom(GetParam());
    }
};

TEST_P(PanelGuidesBothModes, AMovedObjectSnapsShowsItsGuideAndCanLeaveItAgain) {
    MousePress(Panel, 310, 310);
    MouseMove(Panel, 173, 310);  // left edge at 163, three pixels from A's right edge
    EXPECT_EQ(GeometryOf(B), (Geometry{160, 300, 40, 30}));
    ASSERT_TRUE(GuidesShown());
    EXPECT_EQ(Guides().front(), (TdzGuide{TdzGuide::gkAlign, vcl::TPoint(160, 100), vcl::TPoint(160, 330)}));

    MouseMove(Panel, 193, 310);  // where the mouse puts it: 183, far from every edge
    EXPECT_EQ(GeometryOf(B), (Geometry{183, 300, 40, 30}));
    EXPECT_FALSE(GuidesShown());

    MouseMove(Panel, 175, 310);
    MouseRelease(Panel, 175, 310);
    EXPECT_EQ(GeometryOf(B), (Geometry{160, 300, 40, 30})) << "the snapped position is kept";
    EXPECT_FALSE(GuidesShown()) << "guides vanish on release";
}

TEST_P(PanelGuidesBothModes, AltSuspendsSnappingForThatMove) {
    MousePress(Panel, 310, 310);
    MouseMove(Panel, 173, 310, vcl::TShiftState{vcl::ssAlt});
    EXPECT_EQ(GeometryOf(B), (Geometry{163, 300, 40, 30}));
    EXPECT_FALSE(GuidesShown());
    MouseMove(Panel, 174, 310);
    EXPECT_EQ(GeometryOf(B), (Geometry{160, 300, 40, 30}));
    MouseRelease(Panel, 174, 310);
}

TEST_P(PanelGuidesBothModes, OffByDefaultNothingSnaps) {
    Panel->SetSnapToObjects(false);
    MousePress(Panel, 310, 310);
    MouseMove(Panel, 173, 310);
    EXPECT_EQ(GeometryOf(B), (Geometry{163, 300, 40, 30}));
    MouseRelease(Panel, 173, 310);
    EXPECT_EQ(GuidesPanel->GuideOverlay(), nullptr) << "no overlay is ever made";
}

TEST_P(PanelGuidesBothModes, SnapDistanceIsTheReach) {
    Panel->SetSnapDistance(2);
    MousePress(Panel, 310, 310);
    MouseMove(Panel, 173, 310);
    EXPECT_EQ(B->Left(), 163);
    MouseMove(Panel, 172, 310);
    EXPECT_EQ(B->Left(), 160);
    MouseRelease(Panel, 172, 310);
}

TEST_P(PanelGuidesBothModes, EscapeTakesTheGuidesAway) {
    MousePress(Panel, 310, 310);
    MouseMove(Panel, 173, 310);
    ASSERT_TRUE(GuidesShown());
    KeyPress(Panel, vcl::VK_ESCAPE);
    EXPECT_FALSE(GuidesShown());
    MouseRelease(Panel, 173, 310);
    EXPECT_FALSE(GuidesShown());
}

TEST_P(PanelGuidesBothModes, AResizeSnapsTheMovingEdgeToAnotherObjectsWidth) {
    B->SetSelected(true);
    dztest::ProcessMessages();
    const vcl::TPoint P = HandleCentre(B, 3);  // the right edge, at x 340
    MousePress(Panel, P.X, P.Y);
    MouseMove(Panel, P.X + 17, P.Y);  // width 57, three short of A's 60
    dztest::ProcessMessages();
    EXPECT_EQ(GeometryOf(B), (Geometry{300, 300, 60, 30}));
    bool SizeMarked = false;
    for (const TdzGuide& G : Guides()) SizeMarked |= G.Kind == TdzGuide::gkSize;
    EXPECT_TRUE(SizeMarked);
    MouseRelease(Panel, P.X + 17, P.Y);
    EXPECT_EQ(GeometryOf(B), (Geometry{300, 300, 60, 30}));
    EXPECT_FALSE(GuidesShown());
}

TEST_P(PanelGuidesBothModes, AGroupMoveSnapsTheSelectionAsAWhole) {
    TTestObject* C = AddObject("C", 400, 300, 20, 20);
    Panel->DeSelectAllCtrls();
    // A selection rectangle around B and C makes them a group that moves through the panel.
    MousePress(Panel, 290, 290, vcl::mbLeft, vcl::TShiftState{vcl::ssCtrl});
    MouseMove(Panel, 430, 340, vcl::TShiftState{vcl::ssCtrl});
    MouseRelease(Panel, 430, 340, vcl::mbLeft, vcl::TShiftState{vcl::ssCtrl});
    ASSERT_TRUE(B->Selected() && C->Selected());

    MousePress(Panel, 310, 310);
    MouseMove(Panel, 173, 310);  // the group's left edge to 163, near A's right edge
    EXPECT_EQ(B->Left(), 160);
    EXPECT_EQ(C->Left(), 260);
    EXPECT_TRUE(GuidesShown());
    MouseRelease(Panel, 173, 310);
    EXPECT_EQ(B->Left(), 160);
    EXPECT_FALSE(GuidesShown());
}

TEST_P(PanelGuidesBothModes, TheGuidesArePaintedAboveTheObjectsInTheirColour) {
    // A black shape above the objects, where the guide at x 160 will run.
    auto* Cover = new vcl::TShape(Panel);
    Cover->SetParent(Panel);
    Cover->SetBounds(150, 200, 20, 100);
    Cover->Brush()->SetColor(vcl::clBlack);
    auto PixelAt = [this](int X, int Y) {
        const QRgb C = Panel->NativeWidget()->grab().toImage().pixel(X, Y);
        return vcl::RGB(qRed(C), qGreen(C), qBlue(C));
    };
    dztest::ProcessMessages();
    ASSERT_EQ(PixelAt(160, 250), vcl::clBlack);
    MousePress(Panel, 310, 310);
    MouseMove(Panel, 173, 310);
    dztest::ProcessMessages();
    ASSERT_TRUE(GuidesShown());
    EXPECT_EQ(PixelAt(160, 250), TdzGuideOverlay::GuideColor) << "drawn over the object below";
    MouseRelease(Panel, 173, 310);
    dztest::ProcessMessages();
    EXPECT_EQ(PixelAt(160, 250), vcl::clBlack);
}

INSTANTIATE_TEST_SUITE_P(BothModes, PanelGuidesBothModes, ::testing::Values(false, true), ZoomModeName);

}  // namespace
