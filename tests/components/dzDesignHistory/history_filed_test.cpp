// Key resizes, arrangements and the host's geometry changes keep what the objects file
// beyond their geometry, so that undo and redo give the design back exactly when a
// SetBounds override changes it.
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "components/dzContainerPanel/PanelFixture.h"
#include "components/dzDesignHistory.h"
#include "components/dzDesignStream.h"

using namespace paneltest;

namespace {

// Files the widest it has been at 100 %, which its own bounds change raises and
// nothing lowers: only the history can put it back.
class TWidestBox : public TTestObject {
public:
    using TTestObject::TTestObject;
    int Widest = 0;
    void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override {
        // The inherited call comes first, so that the width read below is already the new one.
        TTestObject::SetBounds(ALeft, ATop, AWidth, AHeight);
        // Measured at 100 %, so a change of zoom alone does not count as growth.
        Widest = std::max(Widest, BaseBoundsRect().Width());
    }
    void DefineProperties(TdzPropertyFiler& AFiler) override {
        // With Widest filed beside the inherited properties, a comparison of the objects' texts
        // also shows a value that undo failed to put back.
        TTestObject::DefineProperties(AFiler);
        AFiler.Property("Widest", Widest, 0, 1 << 30);
    }
};

// Compares everything the objects file, as text, before and after a change, its undo and its redo.
// Geometry alone would not do: setting the old bounds again leaves Widest at its raised value.
class HistoryFiledTest : public PanelTest {
protected:
    void SetUp() override {
        PanelTest::SetUp();
        RegisterDesignClass<TWidestBox>("WidestBox");
        History = new TdzDesignHistory(Form);
        History->SetPanel(Panel);
    }
    std::vector<std::string> Texts() const {
        std::vector<std::string> T;
        for (TdzBaseDragResize* C : *Panel->CtrlList()) T.push_back(ObjectPropertiesToText(C));
        return T;
    }
    TdzDesignHistory* History = nullptr;
};

TEST_F(HistoryFiledTest, KeyResizesAndArrangementsUndoWhatTheObjectsFile) {
    const vcl::TShiftState Shift{vcl::ssShift};
    struct TCase {
        const char* Name;
        std::function<void(TdzContainerPanel*)> Run;
    };
    const TCase Cases[] = {
        {"Shift+Right three times (one step)",
         [&](TdzContainerPanel* P) {
             // Each press widens the objects by one, so at 100 % B goes from 60 to 63. The three
             // presses must merge, as a single undo has to take all of them back.
             for (int I = 0; I < 3; ++I) dztest::KeyPress(P, vcl::VK_RIGHT, Shift);
         }},
        {"same size", [](TdzContainerPanel* P) { P->MakeSelectedCtrlsSameSize(true, true); }},
        {"the host's geometry change",
         [&](TdzContainerPanel* P) {
             const std::vector<TdzBaseDragResize*> All(P->CtrlList()->begin(), P->CtrlList()->end());
             History->ChangeGeometry(All, "Set Width", [](TdzBaseDragResize* C) {
                 const vcl::TRect B = C->BaseBoundsRect();
                 // These are units at 100 %, so B goes from left 220 and width 60 to left 225 and
                 // width 150 at either zoom.
                 C->SetBaseBoundsRect(vcl::Bounds(B.Left + 5, B.Top, 150, B.Height()));
             });
             EXPECT_EQ(History->UndoCaption(), "Set Width");
         }},
    };
    for (int Zoom : {100, 150}) {
        for (const TCase& C : Cases) {
            SCOPED_TRACE(std::string(C.Name) + " at " + std::to_string(Zoom) + " %");
            // Back to 100 % before the objects are made, so that their bounds below are design
            // units in both rounds.
            Panel->SetZoomValue(100);
            Panel->DeleteAllCtrls();
            // Cleared after the deletion, so that no earlier step is left and the check for one
            // step sees only this case.
            History->Clear();
            for (int I = 0; I < 2; ++I) {
                auto* O = new TWidestBox(nullptr);
                O->SetName(std::string(1, char('A' + I)));
                // A is 120 wide and B 60, so making them the same size has something to change.
                O->SetBounds(20 + I * 200, 20, I == 0 ? 120 : 60, 40);
                O->SetParent(Panel);
            }
            // Setting the parent only posts the registration; until it is processed the objects
            // are not in the list, and selecting all would miss them.
            vcl::Application->ProcessMessages();
            Panel->SetZoomValue(Zoom);
            Panel->SelectAllCtrls();
            // Taken after the zoom and the selection, so that only the case itself can make a
            // difference.
            const std::vector<std::string> Before = Texts();
            C.Run(Panel);
            const std::vector<std::string> After = Texts();
            // Stops a case that changed nothing, for which undo and redo would prove nothing.
            ASSERT_NE(After, Before);
            EXPECT_GT(static_cast<TWidestBox*>(Obj(1))->Widest, 60) << "the override filed a change";
            ASSERT_TRUE(History->Undo());
            EXPECT_FALSE(History->CanUndo()) << "one step";
            // B's Widest must be 60 again, although going back to the old bounds cannot lower it.
            EXPECT_EQ(Texts(), Before);
            ASSERT_TRUE(History->Redo());
            EXPECT_EQ(Texts(), After);
        }
    }
}

}  // namespace
