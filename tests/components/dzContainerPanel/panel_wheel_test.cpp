// Ctrl+wheel over a panel with WheelZoom zooms a step per notch about the pointer: the
// design point under it stays under it while the scrolling parent follows.
#include <gtest/gtest.h>

#include "PanelFixture.h"
#include "vcl/Forms.h"

using namespace paneltest;

namespace {

TEST_F(PanelTest, CtrlWheelZoomsAboutThePointerWhenAsked) {
    auto* Box = new vcl::TScrollBox(Form);
    Box->SetParent(Form);
    Box->SetBounds(0, 0, 400, 300);
    Panel->SetParent(Box);
    Panel->SetBounds(0, 0, 3000, 3000);
    TTestObject* O = AddObject("O", 300, 200, 40, 40);
    Form->Show();
    dztest::ProcessMessages();
    Box->HorzScrollBar()->SetPosition(100);
    Box->VertScrollBar()->SetPosition(150);
    // The pointer on the object's centre.
    const vcl::TPoint Pointer = Panel->ClientToScreen({320, 220});
    auto Centre = [&] { return O->ClientToScreen({O->Width() / 2, O->Height() / 2}); };

    dztest::MouseWheel(Panel, 320, 220, 120, {vcl::ssCtrl});
    EXPECT_EQ(Panel->ZoomValue(), 100) << "off by default";

    Panel->SetWheelZoom(true);
    int Told = 0;
    Panel->OnZoomChanged = [&](vcl::TObject*) { ++Told; };
    struct Step {
        int Delta;
        int Zoom;
    };
    for (const Step S : {Step{120, 125}, Step{240, 200}, Step{-120, 150}, Step{-360, 75}}) {
        SCOPED_TRACE(S.Zoom);
        const vcl::TPoint Local = Panel->ScreenToClient(Pointer);
        dztest::MouseWheel(Panel, Local.X, Local.Y, S.Delta, {vcl::ssCtrl});
        EXPECT_EQ(Panel->ZoomValue(), S.Zoom);
        EXPECT_NEAR(Centre().X, Pointer.X, 1);
        EXPECT_NEAR(Centre().Y, Pointer.Y, 1);
    }
    EXPECT_EQ(Told, 4);
    // Without Ctrl the wheel still scrolls.
    const int Before = Box->VertScrollBar()->Position();
    dztest::MouseWheel(Panel, 10, 10, -120);
    EXPECT_GT(Box->VertScrollBar()->Position(), Before);
    EXPECT_EQ(Panel->ZoomValue(), 75);
}

}  // namespace
