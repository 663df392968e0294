// A group move with the selection layer carries every moved object's frame and handles
// along: after it, each look (frame, handle points, what shows) and the area the layer
// keeps for it are what an object placed afresh at the same bounds, with the same
// settings, shows. Among the objects: handle sizes changed just before the drag (their
// points still stand for the old size), move-only and corner-only ones, odd sizes and
// handles, one so far out that its area passes 2^29 during the drag, and ones whose
// right handles or edge wrap.
#include <climits>
#include <functional>

#include <gtest/gtest.h>

#include "PanelFixture.h"
#include "components/dzSelectionLayer.h"

using namespace paneltest;

namespace {

class GroupMoveLookTest : public PanelTest, public ::testing::WithParamInterface<bool> {};

TEST_P(GroupMoveLookTest, EveryLookAndItsAreaAreAsPlacedAfresh) {
    const bool ViewZoom = GetParam();
    Panel->SetColor(vcl::clWhite);
    Panel->SetSelectionLayer(true);
    Panel->SetViewZoom(ViewZoom);
    Form->Show();
    dztest::ProcessMessages();
    using TSettings = std::function<void(TTestObject*)>;
    const struct {
        int L, T, W, H;
        TSettings Before;  // before the selection
        TSettings Late;    // after it, just before the drag
    } Cases[] = {
        {40, 40, 30, 20, {}, {}},
        {110, 40, 31, 21, {}, {}},
        {180, 40, 30, 20, {}, [](TTestObject* O) { O->SetGrabHandleSize(12); }},
        {250, 40, 30, 20, [](TTestObject* O) { O->SetMoveOnly(true); }, {}},
        {320, 40, 30, 20, [](TTestObject* O) { O->SetGrabCornerOnly(true); }, {}},
        {390, 40, 30, 20, [](TTestObject* O) { O->SetGrabHandleSize(1); }, {}},
        {(1 << 29) - 40, 40, 30, 20, {}, {}},
        {INT_MAX - 69, 40, 30, 20, {}, {}},  // its right handles wrap at the last step
        {INT_MAX - 60, 40, 30, 20, {}, {}},  // its right edge wraps during the drag
    };
    std::vector<TTestObject*> Moved;
    for (const auto& C : Cases) {
        Moved.push_back(AddObject("M" + std::to_string(Moved.size()), C.L, C.T, C.W, C.H));
        if (C.Before) C.Before(Moved.back());
    }
    Panel->SelectAllCtrls();
    for (std::size_t I = 0; I < Moved.size(); ++I)
        if (Cases[I].Late) Cases[I].Late(Moved[I]);
    if (ViewZoom) Panel->SetZoomValue(150);
    dztest::ProcessMessages();

    const vcl::TPoint Press = ViewZoom ? vcl::TPoint(82, 75) : vcl::TPoint(55, 50);  // the first object's centre
    dztest::MousePress(Panel, Press.X, Press.Y);
    for (int Step = 1; Step <= 4; ++Step) dztest::MouseMove(Panel, Press.X + 9 * Step, Press.Y + 2 * Step);
    dztest::MouseRelease(Panel, Press.X + 36, Press.Y + 8);
    dztest::ProcessMessages();
    ASSERT_NE(Moved[0]->Left(), Cases[0].L);

    // The objects placed afresh stand on a panel of their own in the same mode.
    auto* Other = new TTestPanel(Form);
    Other->SetParent(Form);
    Other->SetBounds(0, 0, 640, 480);
    Other->SetSelectionLayer(true);
    Other->SetViewZoom(ViewZoom);
    if (ViewZoom) Other->SetZoomValue(150);
    std::vector<TTestObject*> Placed;
    for (std::size_t I = 0; I < Moved.size(); ++I) {
        auto* Fresh = new TTestObject(nullptr);
        Fresh->SetBounds(Moved[I]->Left(), Moved[I]->Top(), Moved[I]->Width(), Moved[I]->Height());
        Fresh->SetParent(Other);
        Placed.push_back(Fresh);
    }
    vcl::Application->ProcessMessages();
    for (std::size_t I = 0; I < Placed.size(); ++I) {
        if (Cases[I].Before) Cases[I].Before(Placed[I]);
        if (Cases[I].Late) Cases[I].Late(Placed[I]);
        Placed[I]->SetSelected(true);
    }
    dztest::ProcessMessages();

    auto LayerOf = [](TdzContainerPanel* APanel) {
        return dynamic_cast<TdzSelectionLayer*>(APanel->Controls(APanel->ControlCount() - 1));
    };
    TdzSelectionLayer* Layer = LayerOf(Panel);
    TdzSelectionLayer* OtherLayer = LayerOf(Other);
    ASSERT_NE(Layer, nullptr);
    ASSERT_NE(OtherLayer, nullptr);
    for (std::size_t I = 0; I < Moved.size(); ++I) {
        SCOPED_TRACE(I);
        TTestObject *M = Moved[I], *Fresh = Placed[I];
        ASSERT_TRUE(M->Selected());
        const TdzSelectionLook &Look = M->SelectionLook(), &Want = Fresh->SelectionLook();
        EXPECT_EQ(Look.FrameShown, Want.FrameShown);
        if (Want.FrameShown) {
            EXPECT_EQ(Look.Frame, Want.Frame);
        }
        EXPECT_EQ(Look.Handles, Want.Handles);
        EXPECT_EQ(Look.HandleSize, Want.HandleSize);
        for (int H = 0; H < kGrabHandleCount; ++H) {
            if (Want.Handles.Contains(H)) {
                EXPECT_EQ(Look.HandlePoints[H], Want.HandlePoints[H]) << "handle " << H;
            }
        }
        EXPECT_EQ(Layer->ShownArea(M), Look.Area());
        EXPECT_EQ(Layer->ShownArea(M), OtherLayer->ShownArea(Fresh));
    }
}

INSTANTIATE_TEST_SUITE_P(Modes, GroupMoveLookTest, ::testing::Values(false, true),
                         [](const auto& AInfo) { return AInfo.param ? "ViewZoom" : "Layer"; });

}  // namespace
