// Undo and redo of the host's own changes of what objects file (pens, exact geometry).
#include <vector>

#include <gtest/gtest.h>

#include "components/dzContainerPanel/PanelFixture.h"
#include "components/dzDesignHistory.h"
#include "components/dzGPResizeLine.h"

using namespace paneltest;

namespace {

// Runs the host's own changes of pens and geometry through the history and checks that undo and
// redo restore them. The setup puts two navy lines of pen width 2 on the panel, each 80 x 40 with
// its top at 20. The history calls the given function for each object and makes one step of what
// changed. The tests share the pointers in Lines, which must not be used for a line once it is
// freed.
class HistoryPropertiesTest : public PanelTest {
protected:
    void SetUp() override {
        PanelTest::SetUp();
        History = new TdzDesignHistory(Form);
        History->SetPanel(Panel);
        for (int I = 0; I < 2; ++I) {
            auto* Line = new TdzGPResizeLine(nullptr);
            Line->SetBounds(20 + I * 100, 20, 80, 40);
            Line->SetPenColor(vcl::clNavy);
            Line->SetPenWidth(2);
            Line->SetParent(Panel);
            Lines.push_back(Line);
        }
        // Lets the posted registrations run, so that both lines are in the panel's list before a
        // test starts.
        vcl::Application->ProcessMessages();
    }
    static void SetPen(TdzBaseDragResize* ACtrl, vcl::TColor AColor, int AWidth) {
        // The cast is unchecked, so only lines may be passed in.
        auto* Line = static_cast<TdzGPResizeLine*>(ACtrl);
        Line->SetPenColor(AColor);
        Line->SetPenWidth(AWidth);
    }

    TdzDesignHistory* History = nullptr;
    std::vector<TdzGPResizeLine*> Lines;
};

}  // namespace

TEST_F(HistoryPropertiesTest, AChangeOfSeveralObjectsIsOneStepThatUndoAndRedoPutBack) {
    Panel->SetZoomValue(200);
    History->ChangeProperties({Lines[0], Lines[1]}, "Set Pen", [](TdzBaseDragResize* ACtrl) {
        SetPen(ACtrl, vcl::clRed, 5);
        // Exact geometry at 100 %, while the surface shows 200 %.
        const vcl::TRect B = ACtrl->BaseBoundsRect();
        // The top goes from 20 to 7 and the height from 40 to 33, both at 100 %; left and width
        // stay.
        ACtrl->SetBaseBoundsRect(vcl::Bounds(B.Left, 7, B.Width(), 33));
    });
    EXPECT_EQ(History->UndoCaption(), "Set Pen");
    ASSERT_TRUE(History->Undo());
    EXPECT_FALSE(History->CanUndo()) << "one step for both objects";
    for (TdzGPResizeLine* Line : Lines) {
        EXPECT_EQ(Line->PenColor(), vcl::clNavy);
        EXPECT_EQ(Line->PenWidth(), 2);
        EXPECT_EQ(Line->BaseBoundsRect().Top, 20);
        EXPECT_EQ(Line->BaseBoundsRect().Height(), 40);
        // The height of 40 at 100 % is 80 pixels at the panel's 200 %, so undo must also bring the
        // shown bounds up to date.
        EXPECT_EQ(Line->Height(), 80) << "shown at the zoom";
    }
    ASSERT_TRUE(History->Redo());
    for (TdzGPResizeLine* Line : Lines) {
        EXPECT_EQ(Line->PenColor(), vcl::clRed);
        EXPECT_EQ(Line->PenWidth(), 5);
        EXPECT_EQ(Line->BaseBoundsRect(), vcl::Bounds(Line->BaseBoundsRect().Left, 7, 80, 33));
    }

    // Setting what the objects already have is no step.
    History->ChangeProperties({Lines[0], Lines[1]}, "Set Pen", [](TdzBaseDragResize* ACtrl) { SetPen(ACtrl, vcl::clRed, 5); });
    // This undoes the first change. Had the repeated one been recorded, a step would still be left
    // to undo.
    ASSERT_TRUE(History->Undo());
    EXPECT_FALSE(History->CanUndo());
}

TEST_F(HistoryPropertiesTest, InsideAGroupTheFirstStateIsKeptAndFreedObjectsAreSkipped) {
    History->BeginGroup("Restyle");
    // The pen goes from navy 2 to red 3 here and to green 4 below. The group must keep navy 2 as
    // its state to return to, not red 3.
    History->ChangeProperties({Lines[0]}, "Set Pen", [](TdzBaseDragResize* ACtrl) { SetPen(ACtrl, vcl::clRed, 3); });
    // The second change of the same object, whose handler frees the next object.
    TdzGPResizeLine* Gone = Lines[1];
    int Calls = 0;
    History->ChangeProperties({Lines[0], Gone}, "Set Pen", [&](TdzBaseDragResize* ACtrl) {
        ++Calls;
        SetPen(ACtrl, vcl::clGreen, 4);
        // Runs while Lines[0] is being changed, with Gone still to come in the same list. The
        // history must notice that it is gone and not call the function for it.
        vcl::Free(Gone);
    });
    // A second call would have been for the freed line.
    EXPECT_EQ(Calls, 1);
    History->EndGroup();
    EXPECT_EQ(History->UndoCaption(), "Restyle");
    ASSERT_TRUE(History->Undo());
    EXPECT_EQ(Lines[0]->PenColor(), vcl::clNavy) << "back to before the group, not to its middle";
    EXPECT_EQ(Lines[0]->PenWidth(), 2);
    // Undo restores the pen of the line that is left; the line freed by the handler does not come
    // back.
    EXPECT_EQ(Panel->CtrlList()->Count(), 1);
}
