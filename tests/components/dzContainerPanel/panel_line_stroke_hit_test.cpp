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

// While several objects are selected (their clicks let through to the panel) or a group
// is, a press goes to the panel, which looks for the object under it: a line that
// hit-tests by its stroke is not under a point of its bounds away from the stroke, so
// the press lands on free space and deselects (it selected the line).
TEST_F(PanelTest, WithSeveralSelectedAPressBesideALinesStrokeIsOnFreeSpace) {
    for (const bool Grouped : {false, true}) {
        SCOPED_TRACE(Grouped ? "a group selected" : "two objects selected by Ctrl+click");
        Panel->DeleteAllCtrls();
        TTestObject* A = AddObject("A", 400, 100, 60, 40);
        TTestObject* B = AddObject("B", 500, 100, 60, 40);
        auto* Line = new TdzGPResizeLine(nullptr);
        Line->SetBounds(100, 100, 200, 100);  // falling from (100, 100) to (300, 200)
        Line->SetPenWidth(4);
        Line->SetHitTestByStroke(true);
        Line->SetParent(Panel);
        vcl::Application->ProcessMessages();
        Form->Show();
        dztest::ProcessMessages();

        dztest::MouseClick(Panel, 420, 120);
        dztest::MouseClick(Panel, 520, 120, vcl::mbLeft, {vcl::ssCtrl});
        if (Grouped) {
            ASSERT_TRUE(Panel->GroupSelectedCtrls());
            Panel->DeSelectAllCtrls();
            dztest::MouseClick(Panel, 420, 120);
        }
        ASSERT_TRUE(A->Selected() && B->Selected());

        dztest::MouseClick(Panel, 250, 110);  // in the line's bounds, 65 pixels off its stroke
        EXPECT_FALSE(Line->Selected());
        EXPECT_FALSE(A->Selected());
        EXPECT_FALSE(B->Selected());

        dztest::MouseClick(Panel, 420, 120);
        dztest::MouseClick(Panel, 520, 120, vcl::mbLeft, {vcl::ssCtrl});
        if (Grouped) dztest::MouseClick(Panel, 420, 120);
        dztest::MouseClick(Panel, 200, 150);  // on the stroke: the line takes the press
        EXPECT_TRUE(Line->Selected());
        EXPECT_FALSE(A->Selected());
    }
}

}  // namespace
