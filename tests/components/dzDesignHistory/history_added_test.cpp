// Undo and redo of objects the host adds itself.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "components/dzContainerPanel/PanelFixture.h"
#include "components/dzDesignHistory.h"

using namespace paneltest;

namespace {

using Names = std::vector<std::string>;
using Flags = std::vector<bool>;

// Records objects that the host has put on the panel as undoable steps, and checks where they go
// on undo, on redo and when their step is dropped. An undone object leaves the panel but lives on
// in the history; a done one belongs to the panel. The tests read the list order, the stacking
// order, the selection and the log of freed objects, since each can go wrong on its own. The form
// owns the history, except where a test frees it early.
class HistoryAddedTest : public PanelTest {
protected:
    void SetUp() override {
        PanelTest::SetUp();
        History = new TdzDesignHistory(Form);
        History->SetPanel(Panel);
    }
    // The objects in on-screen stacking order, back to front.
    Names Stacking() const {
        Names Result;
        // The panel can hold controls that are not design objects; the cast leaves them out, so
        // the names compare directly with the list's.
        for (int I = 0; I < Panel->ControlCount(); ++I)
            if (auto* O = dynamic_cast<TdzBaseDragResize*>(Panel->Controls(I))) Result.push_back(O->Name());
        return Result;
    }

    TdzDesignHistory* History = nullptr;
};

TEST_F(HistoryAddedTest, UndoKeepsTheAddedObjectsAndRedoPutsThemBackInTheirPlace) {
    AddObject("A", 20, 20, 60, 40);
    AddObject("B", 120, 20, 60, 40);
    Panel->CtrlList()->Items(0)->SetSelected(true);
    // One enrolled by the host in the middle of the stacking, one whose registration
    // is still posted.
    TTestObject* X = NewObject("X", 50, 50, 30, 30);
    Panel->CtrlList()->Insert(1, X);
    // The list and the stacking are separate orders, so X is put at index 1 in both; redo must
    // restore both.
    Panel->SetZOrderCtrl(X, 1);
    TTestObject* Y = NewObject("Y", 300, 50, 30, 30);
    // Y comes before X, with a null and X a second time. The null is skipped, X counts once, and
    // the objects keep their places on the panel whatever the order here.
    History->RecordAdded({Y, X, nullptr, X}, "Add 2 objects");
    // No messages have been processed since Y was made, so recording it is what enrols it, at the
    // end of the list.
    ASSERT_EQ(ListNames(), Names({"A", "X", "B", "Y"}));
    EXPECT_EQ(History->UndoCaption(), "Add 2 objects");
    // Only Y is selected now, A no longer. Undo takes Y out of this selection, which leaves
    // neither A nor B selected.
    EXPECT_EQ(SelectedFlags(), Flags({false, false, false, true}));

    ASSERT_TRUE(History->Undo());
    EXPECT_EQ(ListNames(), Names({"A", "B"}));
    EXPECT_TRUE(FreedLog().empty()) << "kept while the step can be redone";
    for (TTestObject* O : {X, Y}) {
        EXPECT_FALSE(O->Visible());
        EXPECT_EQ(O->Parent(), nullptr);
    }
    EXPECT_EQ(SelectedFlags(), Flags({false, false})) << "the selection without the new objects";
    // The posted registration of Y finds it gone from the panel.
    vcl::Application->ProcessMessages();
    EXPECT_EQ(ListNames(), Names({"A", "B"}));

    ASSERT_TRUE(History->Redo());
    EXPECT_EQ(ListNames(), Names({"A", "X", "B", "Y"}));
    EXPECT_EQ(Stacking(), Names({"A", "X", "B", "Y"}));
    EXPECT_TRUE(X->Visible() && Y->Visible());
    EXPECT_EQ(X->Parent(), Panel);
    EXPECT_EQ(SelectedFlags(), Flags({false, false, false, true}));
    EXPECT_EQ(GeometryOf(X), (Geometry{50, 50, 30, 30}));
}

TEST_F(HistoryAddedTest, UndoneAdditionsAreFreedWhenTheirStepLeavesAndDoneOnesStay) {
    AddObject("A", 20, 20, 60, 40);
    TTestObject* B = AddObject("B", 120, 20, 60, 40);
    History->RecordAdded({B}, "Add Box");
    History->Undo();
    // A is deleted but can still be undone, so the history keeps it and the log below names B
    // alone.
    Panel->DeleteCtrl(0);  // a new step: the undone addition leaves, and B with it
    EXPECT_EQ(FreedLog(), Names({"B 120,20,60,40"}));

    TTestObject* C = AddObject("C", 220, 20, 60, 40);
    History->RecordAdded({C}, "Add Box");
    // Clearing frees what only the history holds. That is A, whose deletion was done, but not C,
    // whose addition was done.
    History->Clear();  // done: C stays on the panel (A, deleted, goes)
    EXPECT_EQ(FreedLog(), Names({"B 120,20,60,40", "A 20,20,60,40"}));
    EXPECT_EQ(ListNames(), Names({"C"}));

    TTestObject* D = AddObject("D", 20, 120, 60, 40);
    History->RecordAdded({D}, "Add Box");
    History->Undo();
    vcl::Free(History);  // the kept D goes with the history
    History = nullptr;
    // The third entry is D, which was undone and so held by the history alone.
    EXPECT_EQ(FreedLog().size(), 3u);
    EXPECT_EQ(ListNames(), Names({"C"}));
}

TEST_F(HistoryAddedTest, InsideAGroupTheAdditionIsPartOfTheGroupsStep) {
    TTestObject* A = AddObject("A", 20, 20, 60, 40);
    History->BeginGroup("Paste and align");
    TTestObject* B = AddObject("B", 120, 50, 60, 40);
    History->RecordAdded({B}, "ignored inside a group");
    A->SetTop(50);
    History->EndGroup();
    EXPECT_EQ(History->UndoCaption(), "Paste and align");
    // One undo takes B away and moves A from 50 back to 20, as both happened between the begin and
    // the end of the group.
    ASSERT_TRUE(History->Undo());
    EXPECT_EQ(ListNames(), Names({"A"}));
    EXPECT_EQ(A->Top(), 20);
    EXPECT_EQ(SelectedFlags(), Flags({true}));
    EXPECT_FALSE(History->CanUndo());
    ASSERT_TRUE(History->Redo());
    EXPECT_EQ(ListNames(), Names({"A", "B"}));
    EXPECT_EQ(A->Top(), 50);
}

TEST_F(HistoryAddedTest, ObjectsOfNoPanelAreIgnoredAndAnAdditionKeepsItsDesignGeometryAcrossZooms) {
    auto* Loose = new TTestObject(Form);
    // An object without a panel makes no step, and neither does an empty list.
    History->RecordAdded({Loose}, "Add");
    History->RecordAdded({}, "Add");
    EXPECT_FALSE(History->CanUndo());

    Panel->SetZoomValue(200);
    TTestObject* A = AddObject("A", 20, 20, 60, 40);
    const Geometry At200 = GeometryOf(A);
    History->RecordAdded({A}, "Add Box");
    History->Undo();
    // The zoom changes while A is off the panel, so redo must place it for 100 %. If it came back
    // with its pixels from 200 %, the return to 200 % would show it twice as large.
    Panel->SetZoomValue(100);
    History->Redo();
    Panel->SetZoomValue(200);
    EXPECT_EQ(GeometryOf(A), At200) << "its design geometry kept across zooms";
}

}  // namespace
