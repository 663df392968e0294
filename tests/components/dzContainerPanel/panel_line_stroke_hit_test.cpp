// A line that hit-tests by its stroke takes presses near the stroke only; the rest of
// its bounds passes them to what lies beneath. Off (the default) it takes its bounds.
#include <gtest/gtest.h>

#include "PanelFixture.h"
#include "components/dzGPResizeLine.h"

using namespace paneltest;

namespace {

class TTurnableLine : public TdzGPResizeLine {
public:
    using TdzGPResizeLine::TdzGPResizeLine;
    using TdzGPResizeLine::InverseHolz;
    // Mirrors the line horizontally in place, as a resize past the opposite edge does.
    void Turn() {
        const int L = Left(), T = Top(), W = Width(), H = Height();
        vcl::TGraphicControl::SetBounds(L + W, T, -W, H);
        Paint();
        SetBounds(L, T, W, H);
    }
};

TEST_F(PanelTest, ALineHitTestingByItsStrokeLetsPressesBesideItThrough) {
    // A box under the lower-left half of a line from (100, 100) to (300, 200).
    TTestObject* Box = AddObject("Box", 100, 160, 60, 40);
    auto* Line = new TTurnableLine(nullptr);
    Line->SetInverseDisp(true);
    Line->SetBounds(100, 100, 200, 100);
    Line->SetPenWidth(4);
    Line->SetParent(Panel);
    vcl::Application->ProcessMessages();
    Form->Show();
    dztest::ProcessMessages();

    struct Case {
        const char* Name;
        bool ByStroke;
        bool Mirrored;  // rising from bottom-left to top-right
        int X, Y;
        bool LineTakes;
    };
    const Case Cases[] = {
        {"on the box, in the bounds, default", false, false, 120, 190, true},
        {"on the box, far from the stroke", true, false, 120, 190, false},
        {"on the stroke", true, false, 200, 150, true},
        {"just within the tolerance", true, false, 200, 154, true},
        {"just past the tolerance", true, false, 200, 158, false},
        {"beyond the end, in the bounds", true, false, 295, 110, false},
        {"a rising line takes the other diagonal", true, true, 120, 190, true},
        {"a rising line leaves the falling one's", true, true, 200, 110, false},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Name);
        Line->SetHitTestByStroke(C.ByStroke);
        if (Line->InverseHolz() != C.Mirrored) Line->Turn();
        Panel->DeSelectAllCtrls();
        dztest::MouseClick(Panel, C.X, C.Y);
        EXPECT_EQ(Line->Selected(), C.LineTakes);
        const bool BoxUnder = C.X >= 100 && C.X < 160 && C.Y >= 160 && C.Y < 200;
        EXPECT_EQ(Box->Selected(), !C.LineTakes && BoxUnder);
    }
}

}  // namespace
