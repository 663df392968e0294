// Undo and redo of what the user does on a container panel, driven through real Qt
// mouse and key events where the user would use them.
#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "components/dzContainerPanel/PanelFixture.h"
#include "components/dzDesignHistory.h"
#include "components/dzDesignStream.h"
#include "components/dzGPResizeLine.h"
#include "winapi/WinApi.h"

using namespace paneltest;
using dztest::KeyPress;
using dztest::MouseMove;
using dztest::MousePress;
using dztest::MouseRelease;

namespace {

using Names = std::vector<std::string>;
using Flags = std::vector<bool>;
const vcl::TShiftState Ctrl{vcl::ssCtrl};
const vcl::TShiftState Shift{vcl::ssShift};

// Every test starts with three pieces already joined: the panel from PanelTest, a history attached
// to it, and a counter of the history's change notifications. Tests therefore act on Panel and
// read the result from History, without calling any recording function themselves.
class HistoryTest : public PanelTest {
protected:
    void SetUp() override {
        PanelTest::SetUp();
        History = new TdzDesignHistory(Form);
        History->SetPanel(Panel);
        // Assigned after SetPanel, so a notification raised by attaching could not reach the
        // counter. Tests that compare Changes count only what they cause themselves.
        History->OnChange = [this](vcl::TObject*) { ++Changes; };
        Changes = 0;
    }
    // A copy by value in list order, so a state taken before an operation can be compared with a
    // later one. Because position in the list counts, a changed order also makes two results
    // differ, even when no object moved.
    std::vector<Geometry> Geometries() const {
        std::vector<Geometry> G;
        for (TdzBaseDragResize* C : *Panel->CtrlList()) G.push_back(GeometryOf(C));
        return G;
    }
    // A drag of the object's body from its centre by (DX, DY).
    void DragBody(TdzBaseDragResize* O, int DX, int DY) {
        // The press point is fixed before the drag starts, so the later moves do not depend on
        // where the object has got to. For A at 20,20 with size 60x40 it is 50,40. The offsets are
        // panel pixels, so at a zoom other than 100 % they are not base units. The halfway move
        // makes the drag several mouse moves long, which must still end as one step.
        const int X = O->Left() + O->Width() / 2, Y = O->Top() + O->Height() / 2;
        MousePress(Panel, X, Y);
        MouseMove(Panel, X + DX / 2, Y + DY / 2);
        MouseMove(Panel, X + DX, Y + DY);
        MouseRelease(Panel, X + DX, Y + DY);
    }

    TdzDesignHistory* History = nullptr;
    int Changes = 0;
};

// Besides geometry and selection, this fixes when OnChange fires: once for the recorded drag, once
// for the undo and once for the redo, which gives 3. The click without movement and the refused
// Undo and Redo add nothing.
TEST_F(HistoryTest, AMouseMoveIsOneStepAndUndoRestoresGeometryAndSelection) {
    AddThree();
    Obj(0)->SetSelected(true);
    const auto Before = Geometries();
    // A press without movement records nothing.
    MousePress(Panel, 150, 40);
    MouseRelease(Panel, 150, 40);
    EXPECT_FALSE(History->CanUndo());
    EXPECT_EQ(Changes, 0);

    // The click above may have changed the selection, so it is set again to A alone. The drag then
    // starts on B, which is not selected, and that makes the selections before and after the step
    // differ.
    Obj(0)->SetSelected(true);
    Obj(1)->SetSelected(false);
    DragBody(Obj(1), 30, 12);
    const auto After = Geometries();
    ASSERT_NE(After, Before);
    EXPECT_TRUE(History->CanUndo());
    EXPECT_EQ(History->UndoCaption(), "Move");
    EXPECT_EQ(Changes, 1);

    EXPECT_TRUE(History->Undo());
    EXPECT_EQ(Geometries(), Before);
    // The drag itself moves the selection from A to B. A step that stored the selection only once
    // the drag was running would give B back here.
    EXPECT_EQ(SelectedFlags(), Flags({true, false, false})) << "the selection before the step";
    EXPECT_EQ(History->RedoCaption(), "Move");
    EXPECT_FALSE(History->CanUndo());
    EXPECT_FALSE(History->Undo()) << "nothing left to undo";

    EXPECT_TRUE(History->Redo());
    EXPECT_EQ(Geometries(), After);
    EXPECT_EQ(SelectedFlags(), Flags({false, true, false})) << "the selection after the step";
    EXPECT_FALSE(History->Redo());
    EXPECT_EQ(Changes, 3);
}

TEST_F(HistoryTest, AHandleResizeIsOneResizeStep) {
    AddObject("A", 20, 20, 60, 40);  // selected: its handles are shown
    // The handle sits at the object's corner: 20 + 60 = 80 across and 20 + 40 = 60 down. The
    // pointer then travels 20 right and 10 down in two moves, so 60x40 becomes 80x50 while the top
    // left corner stays.
    MousePress(Panel, 80, 60);        // the bottom-right handle
    MouseMove(Panel, 90, 65);
    MouseMove(Panel, 100, 70);
    MouseRelease(Panel, 100, 70);
    ASSERT_EQ(GeometryOf(Obj(0)), (Geometry{20, 20, 80, 50}));
    EXPECT_EQ(History->UndoCaption(), "Resize");
    History->Undo();
    EXPECT_EQ(GeometryOf(Obj(0)), (Geometry{20, 20, 60, 40}));
}

TEST_F(HistoryTest, AGroupMoveIsOneStepAndUndoRestoresTheGroupSelection) {
    AddThree();
    // The rectangle runs from 10,10 to 150,50. A spans 20 to 80 and B 120 to 180, so B is only
    // partly covered and is selected all the same, while C starts at 220 and stays out.
    MousePress(Panel, 10, 10, vcl::mbLeft, Ctrl);  // rectangle over A and B
    MouseMove(Panel, 100, 50, Ctrl);
    MouseMove(Panel, 150, 50, Ctrl);
    MouseRelease(Panel, 150, 50, vcl::mbLeft, Ctrl);
    ASSERT_EQ(MousethroughFlags(), Flags({true, true, false}));
    EXPECT_FALSE(History->CanUndo()) << "a selection alone is no step";
    const auto Before = Geometries();
    DragBody(Obj(0), 20, 30);
    // Only A was pressed, yet B went from 120 to 140. This proves that the drag moved the whole
    // group before the undo is judged.
    ASSERT_EQ(Obj(1)->Left(), 140);
    EXPECT_EQ(History->UndoCaption(), "Move");
    History->Undo();
    EXPECT_EQ(Geometries(), Before);
    EXPECT_EQ(SelectedFlags(), Flags({true, true, false}));
    // Restoring Selected alone would not be enough: the mouse-through flags are part of the group
    // state as well, and the undo has to bring both back.
    EXPECT_EQ(MousethroughFlags(), Flags({true, true, false})) << "the next press moves the group again";
}

// A finished step exists before the second drag starts, so the refusal comes from the running
// mouse operation and not from an empty history. The method calls and the Ctrl+Z key are both
// checked.
TEST_F(HistoryTest, UndoAndRedoAreRefusedWhileAMouseOperationRuns) {
    AddThree();
    DragBody(Obj(0), 10, 0);
    ASSERT_TRUE(History->CanUndo());
    const auto Moved = Geometries();
    MousePress(Panel, 150, 40);  // B
    MouseMove(Panel, 160, 40);
    EXPECT_FALSE(History->CanUndo());
    EXPECT_FALSE(History->Undo());
    KeyPress(Panel, 'Z', Ctrl);
    // Moved[0].L is 30, the place the first drag left A at. If the key had got through, A would be
    // back at 20.
    EXPECT_EQ(Obj(0)->Left(), Moved[0].L) << "nothing changed";
    MouseRelease(Panel, 160, 40);
    EXPECT_EQ(History->UndoCaption(), "Move");
    // Once the button is up, the newest step is B's own drag. B returns to 120 and the earlier
    // step for A is still there, unaffected by the refused attempts.
    EXPECT_TRUE(History->Undo());
    EXPECT_EQ(Obj(1)->Left(), 120);
}

TEST_F(HistoryTest, KeysUndoAndRedoOnlyWithAHistoryAttached) {
    AddThree();
    Obj(0)->SetSelected(true);
    Panel->AlignSelectedCtrls(vcl::alTop);  // nothing to align: one selected object stays
    // A cascade puts the first selected object at left 0, so even a single object moves, here from
    // 20 to 0. Those two values tell the undone state from the redone one in the key checks below.
    Panel->CascadeSelectedCtrls(5);
    ASSERT_EQ(Obj(0)->Left(), 0);
    KeyPress(Panel, 'Z', Ctrl);
    EXPECT_EQ(Obj(0)->Left(), 20);
    KeyPress(Panel, 'Y', Ctrl);
    EXPECT_EQ(Obj(0)->Left(), 0);
    KeyPress(Panel, 'Z', Ctrl);
    // Ctrl+Shift+Z is a second key for redo: the line before took A back to 20 and this one brings
    // it to 0 again. If it were taken for an undo, A would not return to 0.
    KeyPress(Panel, 'Z', vcl::TShiftState{vcl::ssCtrl, vcl::ssShift});
    EXPECT_EQ(Obj(0)->Left(), 0);
    KeyPress(Panel, 'Z');  // without Ctrl: no undo
    EXPECT_EQ(Obj(0)->Left(), 0);

    History->SetPanel(nullptr);
    KeyPress(Panel, 'Z', Ctrl);
    EXPECT_EQ(Obj(0)->Left(), 0) << "detached: the panel leaves the key alone";
}

// The final geometry shows that each key had its effect, and the list of expected undos shows
// where the steps were cut. A merge ends when the kind of action changes between moving and
// resizing, and when the selection changes, even if the same key follows.
TEST_F(HistoryTest, NudgesMergeUntilAnotherActionOrSelectionChange) {
    AddThree();
    Obj(0)->SetSelected(true);
    for (int I = 0; I < 3; ++I) KeyPress(Panel, vcl::VK_RIGHT);
    KeyPress(Panel, vcl::VK_DOWN);
    KeyPress(Panel, vcl::VK_RIGHT, Shift);
    KeyPress(Panel, vcl::VK_DOWN, Shift);
    // This nudge is a move like the first four, but the resizes lie between them, so it begins a
    // step of its own.
    KeyPress(Panel, vcl::VK_LEFT);
    Obj(1)->SetSelected(true);  // a selection change
    KeyPress(Panel, vcl::VK_LEFT);
    KeyPress(Panel, vcl::VK_LEFT);
    // Traced for A: three Right give left 23, Down gives top 21, the Shift keys give 61x41, one
    // Left gives 22 and the two Left with B selected give 20. Left is thus back at its starting
    // value although steps were recorded.
    ASSERT_EQ(GeometryOf(Obj(0)), (Geometry{20, 21, 61, 41}));

    // Newest step first, each with the geometry A has after that step is undone. Eight movement
    // and resize keys became four steps plus one key in the fourth, so a wrong merge shows up as a
    // wrong caption or geometry in its row.
    const std::vector<std::pair<std::string, Geometry>> Expected = {
        {"Move", {22, 21, 61, 41}},    // the two Left nudges of A and B
        {"Move", {23, 21, 61, 41}},    // one Left nudge
        {"Resize", {23, 21, 60, 40}},  // two Shift+arrow resizes
        {"Move", {20, 20, 60, 40}},    // three Right and one Down
    };
    for (const auto& [Caption, Geom] : Expected) {
        EXPECT_EQ(History->UndoCaption(), Caption);
        ASSERT_TRUE(History->Undo());
        EXPECT_EQ(GeometryOf(Obj(0)), Geom) << Caption;
    }
    // B took part only in the last two nudges, which moved it to 118. The first undo alone must
    // have brought it back to 120.
    EXPECT_EQ(GeometryOf(Obj(1)), (Geometry{120, 20, 60, 40}));
    EXPECT_FALSE(History->CanUndo());
}

// Each arrangement operation is one step with its caption; undo restores geometry and
// stacking, redo repeats the operation's result.
TEST_F(HistoryTest, ArrangementAndZOrderOperationsAreStepsWithTheirCaptions) {
    // Run gets the panel as an argument, so the lambdas in the table capture nothing and do not
    // depend on the fixture.
    struct Case {
        const char* Caption;
        std::function<void(TdzContainerPanel*)> Run;
    };
    // The last two rows use the two forms of SetZOrderCtrl, by index and by object. Index 0 is the
    // back of the stacking, so sending index 2 to the back turns A B C into C A B.
    const std::vector<Case> Cases = {
        {"Align", [](TdzContainerPanel* P) { P->AlignSelectedCtrls(vcl::alBottom); }},
        {"Align", [](TdzContainerPanel* P) { P->AlignSelectedCtrls(vcl::alRight); }},
        {"Cascade", [](TdzContainerPanel* P) { P->CascadeSelectedCtrls(12); }},
        {"Distribute", [](TdzContainerPanel* P) { P->DistributeSelectedCtrls(dkHorzSpacing); }},
        {"Centre", [](TdzContainerPanel* P) { P->CentreSelectedCtrlsVertically(); }},
        {"Same Size", [](TdzContainerPanel* P) { P->MakeSelectedCtrlsSameSize(true, true); }},
        {"Bring to Front", [](TdzContainerPanel* P) { P->BringToFrontCtrl(0); }},
        {"Send to Back", [](TdzContainerPanel* P) { P->SendToBackCtrl(2); }},
        {"Change Order", [](TdzContainerPanel* P) { P->SetZOrderCtrl(0, 2); }},
        {"Change Order", [](TdzContainerPanel* P) { P->SetZOrderCtrl(P->CtrlList()->Items(2), 1); }},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Caption);
        Panel->CtrlList()->Clear();
        History->Clear();
        AddObject("A", 20, 20, 60, 40);
        // The three objects differ in top, bottom and size, and the gaps between them are uneven:
        // 120 - 80 = 40 between A and B, 220 - 190 = 30 between B and C. Equal values would leave
        // some operations with nothing to change, and the assertion below would stop the case.
        AddObject("B", 120, 50, 70, 40);
        AddObject("C", 220, 80, 60, 30);
        Panel->SelectAllCtrls();
        const auto Before = Geometries();
        const Names Order = ListNames();
        C.Run(Panel);
        const auto After = Geometries();
        const Names OrderAfter = ListNames();
        // Without this guard an operation that did nothing would make the comparisons after undo
        // and redo pass without testing anything.
        ASSERT_TRUE(After != Before || OrderAfter != Order) << "the operation changed something";
        EXPECT_EQ(History->UndoCaption(), C.Caption);
        ASSERT_TRUE(History->Undo());
        EXPECT_EQ(ListNames(), Order);
        EXPECT_EQ(Geometries(), Before);
        // The list order and the actual stacking of the controls are read separately. Undo has to
        // restore both, since one could be right while the other is not.
        EXPECT_EQ(Stacking(), Order);
        EXPECT_EQ(SelectedFlags(), Flags({true, true, true}));
        ASSERT_TRUE(History->Redo());
        EXPECT_EQ(ListNames(), OrderAfter);
        EXPECT_EQ(Geometries(), After);
        EXPECT_EQ(Stacking(), OrderAfter);
    }
}

TEST_F(HistoryTest, UndoAndRedoWorkAtAnyZoomAndZoomIsNoStep) {
    AddThree();
    // B gets a font of its own, so its size must be carried through deletion and zooming
    // separately from the panel's font.
    Obj(1)->SetParentFont(false);
    Obj(1)->Font()->SetSize(10);
    Panel->SetZoomValue(200);
    DragBody(Obj(0), 40, 20);
    // At 200 % the drag of 40,20 pixels is 20,10 in base units, so A goes from 20,20 to 40,30 with
    // its size kept: the rectangle 40,30,100,70. Base bounds do not change with the zoom, which
    // makes them comparable across the changes below.
    const vcl::TRect Moved = Obj(0)->BaseBoundsRect();
    ASSERT_EQ(Moved, vcl::TRect(40, 30, 100, 70));
    Panel->SetZoomValue(100);
    EXPECT_EQ(History->UndoCaption(), "Move");
    ASSERT_TRUE(History->Undo());
    EXPECT_FALSE(History->CanUndo()) << "zooming recorded nothing";
    EXPECT_EQ(GeometryOf(Obj(0)), (Geometry{20, 20, 60, 40}));
    Panel->SetZoomValue(50);
    ASSERT_TRUE(History->Redo());
    EXPECT_EQ(Obj(0)->BaseBoundsRect(), Moved);
    // The redo happens at 50 %, so the base position 40,30 and size 60x40 show as 20,15 and 30x20.
    // Stored pixels from the 200 % drag would have been wrong here.
    EXPECT_EQ(GeometryOf(Obj(0)), (Geometry{20, 15, 30, 20}));

    // Deleted at 50 %, put back at 300 %: placed from its base geometry, at that zoom.
    Panel->DeleteCtrl(1);
    Panel->SetZoomValue(300);
    ASSERT_TRUE(History->Undo());
    ASSERT_EQ(Obj(1)->Name(), "B");
    // B's base geometry 120,20,60,40 times three. Pixels kept from the deletion at 50 % would have
    // given 60,10,30,20 instead.
    EXPECT_EQ(GeometryOf(Obj(1)), (Geometry{360, 60, 180, 120}));
    EXPECT_EQ(Obj(1)->Zoom(), 300);
    EXPECT_EQ(Obj(1)->Font()->Size(), 30) << "its own font follows the zoom once";
    Panel->SetZoomValue(100);
    // Returning to 100 % shows that nothing was scaled twice: both the bounds and the font size
    // come out at the values set at the start.
    EXPECT_EQ(GeometryOf(Obj(1)), (Geometry{120, 20, 60, 40}));
    EXPECT_EQ(Obj(1)->Font()->Size(), 10);
}

TEST_F(HistoryTest, DeletedObjectsAreKeptHiddenAndComeBackAsTheVeryObjects) {
    AddThree();
    // The raw pointers are kept on purpose: the test goes on using them after the deletion, which
    // works only because the history holds the objects instead of freeing them.
    TTestObject* A = Obj(0);
    TTestObject* B = Obj(1);
    A->SetSelected(true);
    B->SetSelected(true);
    // An index of -1 means the current selection, so A and B leave together and form a single
    // step.
    Panel->DeleteCtrl(-1);
    EXPECT_TRUE(FreedLog().empty()) << "kept, not freed";
    EXPECT_EQ(ListNames(), Names({"C"}));
    for (TTestObject* O : {A, B}) {
        EXPECT_FALSE(O->Visible());
        EXPECT_EQ(O->Parent(), nullptr);
        EXPECT_FALSE(O->Selected());
    }
    EXPECT_EQ(History->UndoCaption(), "Delete");

    ASSERT_TRUE(History->Undo());
    EXPECT_EQ(ListNames(), Names({"A", "B", "C"}));
    // Comparing addresses, not names, rules out a restore that builds new objects with the same
    // properties. Pointers held by the host stay valid through delete and undo.
    EXPECT_EQ(Obj(0), A);
    EXPECT_EQ(Obj(1), B);
    EXPECT_EQ(A->Parent(), Panel);
    EXPECT_TRUE(A->Visible() && B->Visible());
    EXPECT_EQ(SelectedFlags(), Flags({true, true, false}));
    EXPECT_EQ(Stacking(), Names({"A", "B", "C"}));
    EXPECT_EQ(Geometries(), (std::vector<Geometry>{{20, 20, 60, 40}, {120, 20, 60, 40}, {220, 20, 60, 40}}));

    ASSERT_TRUE(History->Redo());
    EXPECT_EQ(ListNames(), Names({"C"}));
    EXPECT_EQ(SelectedFlags(), Flags({true})) << "as after the deletion";
    // After the redo, A and B belong to the history again and not to the panel. Dropping the step
    // therefore has to free both, and only now.
    History->Clear();  // the step leaves: its objects are freed now
    EXPECT_EQ(FreedLog().size(), 2u);
}

// Ownership follows the object's place: while a deletion stands, the history must free the object
// when the step goes; once undone, the panel has it back and the step may go without touching it.
// The limit, a discarded redo and the history's own destruction are each tried.
TEST_F(HistoryTest, KeptObjectsAreFreedWhenTheirStepLeavesAndNotWhenTheyAreBack) {
    // The limit drops the oldest step: its deleted objects go with it.
    AddThree();
    History->SetLimit(1);
    Panel->DeleteCtrl(0);  // A
    EXPECT_TRUE(FreedLog().empty());
    // The same index again, but B has moved up to position 0. With a limit of 1 this new step
    // pushes out the previous one, and the log entry shows A freed with its last geometry.
    Panel->DeleteCtrl(0);  // B: the step deleting A leaves
    EXPECT_EQ(FreedLog(), Names({"A 20,20,60,40"}));

    // A new step after an undo discards the undone one: B is back on the panel and stays.
    History->Undo();
    ASSERT_EQ(ListNames(), Names({"B", "C"}));
    Panel->CascadeSelectedCtrls(0);
    Panel->SelectAllCtrls();
    Panel->CascadeSelectedCtrls(3);
    // The count is still the one for A. The discarded step had deleted B, so freeing by step alone
    // would have destroyed an object that is on the panel.
    EXPECT_EQ(FreedLog().size(), 1u);
    EXPECT_EQ(ListNames(), Names({"B", "C"}));

    // Everything deleted at once, undone by key on the emptied panel, deleted again:
    // the history's destruction frees the kept objects.
    Panel->DeleteAllCtrls();
    EXPECT_EQ(Panel->CtrlList()->Count(), 0);
    KeyPress(Panel, 'Z', Ctrl);
    EXPECT_EQ(ListNames(), Names({"B", "C"}));
    EXPECT_EQ(Stacking(), Names({"B", "C"}));
    KeyPress(Panel, 'Y', Ctrl);
    EXPECT_EQ(Panel->CtrlList()->Count(), 0);
    EXPECT_EQ(FreedLog().size(), 1u);
    // The last redo left B and C with the history, so destroying it adds two to the log: 1 + 2 =
    // 3.
    vcl::Free(History);
    History = nullptr;
    EXPECT_EQ(FreedLog().size(), 3u);
}

// An object whose removal from the panel runs a handler (here: one that frees another
// object, still listed or already kept).
class TLeavingObject : public TTestObject {
public:
    using TTestObject::TTestObject;
    std::function<void()> OnLeave;
    // The base call comes first, so the handler runs when the object is already off its parent.
    // The handler is moved out of the member before it is called: it runs once at most, and it
    // lives in a temporary, so it may free this very object. Nothing of the object may be used
    // after that call.
    void SetParent(vcl::TWinControl* AParent) override {
        TTestObject::SetParent(AParent);
        if (!AParent && OnLeave) std::exchange(OnLeave, nullptr)();
    }
};

// Deleting everything at once is one step: its undo gives back every object in its
// stacking order with the selection (mouse-through included), at 100 %, and redo empties
// the panel again; an object freed by a handler meanwhile simply stays gone.
TEST_F(HistoryTest, DeletingEverythingUndoesToTheSameOrderAndSelection) {
    struct TCase {
        const char* Name;
        // Both numbers index Made, which keeps the order of creation (0 is A, 4 is E), and not the
        // panel's list, which is reordered below.
        int Handler, Victim;  // C's removal frees this object; -1 for none
    };
    const TCase Cases[] = {{"no handler", -1, -1}, {"frees one still listed", 2, 0},
                           {"frees one already kept", 2, 4}, {"frees itself", 2, 2}};
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        Panel->DeleteAllCtrls();
        History->Clear();
        std::vector<TLeavingObject*> Made;
        for (int I = 0; I < 5; ++I) {
            auto* O = new TLeavingObject(nullptr);
            O->SetName(std::string(1, char('A' + I)));
            O->SetBounds(20 + I * 90, 20, 60, 40);
            O->SetParent(Panel);
            Made.push_back(O);
        }
        vcl::Application->ProcessMessages();
        // E moves from index 4 to 1, so the stacking no longer matches the order of creation. An
        // undo that put objects back in the order they were made would fail.
        Panel->SetZOrderCtrl(4, 1);  // A E B C D
        Panel->DeSelectAllCtrls();
        Made[1]->SetSelected(true);
        Made[1]->SetMousethrough(true);
        Made[3]->SetSelected(true);
        Made[3]->SetMousethrough(true);
        Panel->SetZoomValue(200);
        Names Order{"A", "E", "B", "C", "D"};
        // Runs parallel to Order: B at index 2 and D at index 4 are selected. When a victim is
        // taken out, the same index goes from both lists; without E, they become A B C D and
        // false, true, false, true.
        Flags Selected{false, false, true, false, true};
        if (C.Handler >= 0) {
            TLeavingObject* Victim = Made[std::size_t(C.Victim)];
            Made[std::size_t(C.Handler)]->OnLeave = [Victim] { vcl::Free(Victim); };
            // The victim's name has to be read here, while it still exists, because the deletion
            // below frees it.
            const auto At = std::find(Order.begin(), Order.end(), Victim->Name()) - Order.begin();
            Order.erase(Order.begin() + At);
            Selected.erase(Selected.begin() + At);
        }
        // Drops the reordering step, so that the step undone below can only be the deletion.
        History->Clear();
        Panel->DeleteAllCtrls();
        ASSERT_EQ(Panel->CtrlList()->Count(), 0);
        ASSERT_EQ(History->UndoCaption(), "Delete");
        ASSERT_TRUE(History->Undo());
        EXPECT_EQ(ListNames(), Order);
        EXPECT_EQ(Stacking(), Order);
        EXPECT_EQ(SelectedFlags(), Selected);
        EXPECT_EQ(MousethroughFlags(), Selected);
        for (TdzBaseDragResize* O : *Panel->CtrlList()) EXPECT_TRUE(O->Visible()) << O->Name();
        EXPECT_EQ(Obj(0)->Width(), 60) << "back at 100 %";
        ASSERT_TRUE(History->Redo());
        EXPECT_EQ(Panel->CtrlList()->Count(), 0);
        // A second round trip works on the objects that survived. The handler emptied itself on
        // its first run, so the redo frees nobody and the order is the same as after the first
        // undo.
        ASSERT_TRUE(History->Undo());
        EXPECT_EQ(ListNames(), Order);
    }
}

TEST_F(HistoryTest, WithoutAHistoryDeletionFreesAtOnce) {
    // Detached before the objects are added, so this is the panel working alone: the deleted
    // object goes into the log at once, and no step appears in the history.
    History->SetPanel(nullptr);
    AddThree();
    Panel->DeleteCtrl(1);
    EXPECT_EQ(FreedLog(), Names({"B 120,20,60,40"}));
    EXPECT_FALSE(History->CanUndo());
}

// The inner group adds to the outer one and makes no step itself. Only the outermost EndGroup
// closes the step, under the outer caption and with a single OnChange.
TEST_F(HistoryTest, AHostGroupIsOneStepAndNests) {
    AddThree();
    Panel->SelectAllCtrls();
    History->BeginGroup("Arrange");
    Panel->AlignSelectedCtrls(vcl::alTop);
    History->BeginGroup("Inner");
    // This bypasses the panel's operations, yet undo returns C to 220. Changes the host makes
    // straight on an object are covered as long as a group is open.
    Obj(2)->SetLeft(400);  // the host's own change
    Panel->DeleteCtrl(0);
    History->EndGroup();
    EXPECT_FALSE(History->CanUndo()) << "still open";
    EXPECT_FALSE(History->Undo());
    Panel->CascadeSelectedCtrls(7);
    History->EndGroup();
    History->EndGroup();  // unmatched: ignored
    EXPECT_EQ(History->UndoCaption(), "Arrange");
    EXPECT_EQ(Changes, 1);
    ASSERT_TRUE(History->Undo());
    EXPECT_EQ(ListNames(), Names({"A", "B", "C"}));
    EXPECT_EQ(Geometries(), (std::vector<Geometry>{{20, 20, 60, 40}, {120, 20, 60, 40}, {220, 20, 60, 40}}));
    EXPECT_FALSE(History->CanUndo());
}

// Clean means being at the very state that was marked, not having no steps to undo. The test walks
// away from the mark in both directions and then destroys the path to it.
TEST_F(HistoryTest, CleanStateFollowsUndoAndIsLostWhenItCannotBeReached) {
    AddThree();
    Panel->SelectAllCtrls();
    EXPECT_TRUE(History->IsClean());
    Panel->CascadeSelectedCtrls(5);
    EXPECT_FALSE(History->IsClean());
    History->SetClean();
    Panel->AlignSelectedCtrls(vcl::alBottom);
    EXPECT_FALSE(History->IsClean());
    History->Undo();
    EXPECT_TRUE(History->IsClean()) << "back where it was saved";
    History->Undo();
    EXPECT_FALSE(History->IsClean());
    History->Redo();
    EXPECT_TRUE(History->IsClean());
    // A nudge right after saving does not merge into the saved step.
    KeyPress(Panel, vcl::VK_RIGHT);
    EXPECT_FALSE(History->IsClean());
    History->Undo();
    EXPECT_TRUE(History->IsClean());
    // Undo past the saved state, then a new step: it cannot be reached any more.
    History->Undo();
    // The mark was set with one step done, and now one step is done again, but a different one.
    // Comparing only the number of steps would wrongly report clean.
    Panel->CascadeSelectedCtrls(9);
    for (int I = 0; I < 3; ++I) {
        EXPECT_FALSE(History->IsClean());
        // The first pass undoes the new step. The later ones have nothing left to undo and check
        // that refused calls do not bring the clean state back.
        History->Undo();
    }
    History->Clear();
    EXPECT_FALSE(History->IsClean()) << "clearing forgets steps, not changes";
    History->SetClean();
    // The opposite of the check above: with the mark on the current state, clearing keeps it
    // clean. Clear leaves the answer of IsClean as it was in both cases.
    History->Clear();
    EXPECT_TRUE(History->IsClean());
}

TEST_F(HistoryTest, LimitKeepsTheNewestSteps) {
    AddThree();
    Panel->SelectAllCtrls();
    for (int D : {1, 2, 3, 4}) Panel->CascadeSelectedCtrls(D);
    // Lowering the limit trims steps already recorded, from the oldest end. Of the cascades by 1,
    // 2, 3 and 4 the last two remain, and undoing them leaves B at the offset of the second, 2.
    History->SetLimit(2);
    EXPECT_EQ(History->Limit(), 2);
    int Undone = 0;
    while (History->Undo()) ++Undone;
    EXPECT_EQ(Undone, 2);
    EXPECT_EQ(Obj(1)->Left(), 2) << "the oldest steps left";
    History->SetLimit(-1);
    EXPECT_EQ(History->Limit(), 2) << "ignored";
}

// The history holds pointers to objects it does not always own, so a free from outside must remove
// the object from all steps. It is tried in both situations: A while on the panel, B while kept by
// the history.
TEST_F(HistoryTest, AnObjectFreedByTheHostIsDroppedFromEveryStep) {
    AddThree();
    TTestObject* A = Obj(0);
    TTestObject* B = Obj(1);
    Panel->SelectAllCtrls();
    Panel->CascadeSelectedCtrls(10);
    Panel->DeleteCtrl(1);  // B, kept by the history
    Panel->SelectAllCtrls();
    Panel->AlignSelectedCtrls(vcl::alBottom);
    vcl::Free(A);  // freed by the host while on the panel
    // Runs every remaining step back, including those that once named A. B and C must reach their
    // first geometry although their companion is gone.
    while (History->Undo()) {
    }
    EXPECT_EQ(ListNames(), Names({"B", "C"}));
    EXPECT_EQ(Geometries(), (std::vector<Geometry>{{120, 20, 60, 40}, {220, 20, 60, 40}}));
    while (History->Redo()) {
    }
    EXPECT_EQ(ListNames(), Names({"C"}));
    vcl::Free(B);  // freed by the host while kept
    while (History->Undo()) {
    }
    EXPECT_EQ(ListNames(), Names({"C"}));
    EXPECT_EQ(GeometryOf(Obj(0)), (Geometry{220, 20, 60, 40}));
    History->Clear();
    // B was removed from the deletion step when the host freed it, so clearing the history must
    // not free it again.
    EXPECT_EQ(FreedLog().size(), 2u) << "each freed once";
}

TEST_F(HistoryTest, AnObjectFreedDuringItsDragLeavesNoStepOpen) {
    AddThree();
    TTestObject* A = Obj(0);
    int Moves = 0;
    A->OnMouseMove = [&](vcl::TObject*, vcl::TShiftState, int, int) {
        // The object goes on the second move, when the first has already started the drag and
        // opened a step. Freeing is the last thing the handler does, since the handler itself
        // belongs to the object.
        if (++Moves == 2) vcl::Free(A);
    };
    MousePress(Panel, 50, 40);
    MouseMove(Panel, 55, 40);
    MouseMove(Panel, 60, 40);
    MouseRelease(Panel, 60, 40);
    EXPECT_EQ(ListNames(), Names({"B", "C"}));
    EXPECT_FALSE(History->CanUndo()) << "the step mentioned only the freed object";
    Panel->SelectAllCtrls();
    // A step left open by the interrupted drag would swallow this cascade or block the undo. The
    // caption shows that the cascade became a step of its own.
    Panel->CascadeSelectedCtrls(4);
    EXPECT_EQ(History->UndoCaption(), "Cascade") << "recording goes on";
    EXPECT_TRUE(History->Undo());
}

TEST_F(HistoryTest, OnChangeMayFreeTheObjectWhoseDragEndedTheStep) {
    AddThree();
    TTestObject* A = Obj(0);
    History->OnChange = [&](vcl::TObject*) {
        // A is cleared before the object is freed, so a further notification, even one raised by
        // the freeing itself, finds null and does not free it twice.
        if (TTestObject* Doomed = std::exchange(A, nullptr)) vcl::Free(Doomed);
    };
    MousePress(Panel, 50, 40);
    MouseMove(Panel, 60, 40);
    MouseRelease(Panel, 60, 40);  // the step closes on the release
    EXPECT_EQ(A, nullptr);
    EXPECT_EQ(ListNames(), Names({"B", "C"}));
    EXPECT_EQ(History->UndoCaption(), "Move");
    History->OnChange = nullptr;  // it refers to this test's locals
}

TEST_F(HistoryTest, APanelFreedDuringAGroupMoveRecordsNothing) {
    AddThree();
    Panel->SelectAllCtrls();
    MousePress(Panel, 50, 40);
    MouseMove(Panel, 60, 40);
    vcl::Free(Panel);
    // The fixture's pointer must not keep the address of the freed panel. The history outlives the
    // panel and still has to answer its queries.
    Panel = nullptr;
    EXPECT_FALSE(History->CanUndo());
    EXPECT_EQ(History->UndoCaption(), "");
}

// Escape ends the drag but does not take the movement back: C stands at 230 until the undo returns
// it to 220.
TEST_F(HistoryTest, AGroupMoveEndedByEscapeIsAStepToo) {
    AddThree();
    Panel->SelectAllCtrls();
    MousePress(Panel, 50, 40);
    MouseMove(Panel, 60, 45);
    KeyPress(Panel, vcl::VK_ESCAPE);
    EXPECT_EQ(History->UndoCaption(), "Move");
    ASSERT_TRUE(History->Undo());
    EXPECT_EQ(Obj(2)->Left(), 220);
    MouseRelease(Panel, 60, 45);
    // Recording a new step would discard the undone one, so a redo that is still possible proves
    // that the late release added nothing.
    EXPECT_TRUE(History->CanRedo()) << "the release after Escape records nothing";
}

// A z-order change undone or redone after the host freed an object: the moved object
// goes back among the neighbours it had, not to its bare old index.
TEST_F(HistoryTest, ZOrderUndoAndRedoPutTheObjectBetweenItsOldNeighbours) {
    struct TCase {
        const char* Name;
        std::function<void(TdzContainerPanel*)> Change;
        const char* Freed;  // by the host after the change; "" for none
        Names Undone, Redone;
    };
    // First row traced: A B C D becomes C A B D, and freeing A leaves C B D. C used to stand
    // between B and D, so undo gives B C D. Its old index 2 would have put it last, as B D C.
    const TCase Cases[] = {
        {"C to the back", [](TdzContainerPanel* P) { P->SendToBackCtrl(2); }, "A", {"B", "C", "D"}, {"C", "B", "D"}},
        {"B to the front", [](TdzContainerPanel* P) { P->BringToFrontCtrl(1); }, "C", {"A", "B", "D"}, {"A", "D", "B"}},
        {"D to index 1", [](TdzContainerPanel* P) { P->SetZOrderCtrl(3, 1); }, "B", {"A", "C", "D"}, {"A", "D", "C"}},
        {"A to index 2", [](TdzContainerPanel* P) { P->SetZOrderCtrl(P->CtrlList()->Items(0), 2); }, "D",
         {"A", "B", "C"}, {"B", "C", "A"}},
        {"C to the back, nothing freed", [](TdzContainerPanel* P) { P->SendToBackCtrl(2); }, "",
         {"A", "B", "C", "D"}, {"C", "A", "B", "D"}},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        Panel->DeleteAllCtrls();
        History->Clear();
        AddObject("A", 20, 20, 60, 40);
        AddObject("B", 120, 20, 60, 40);
        AddObject("C", 220, 20, 60, 40);
        AddObject("D", 320, 20, 60, 40);
        C.Change(Panel);
        for (TdzBaseDragResize* O : *Panel->CtrlList())
            if (O->Name() == C.Freed) {
                // Freeing takes the object out of the list being walked, so the loop has to stop
                // straight after it.
                vcl::Free(O);
                break;
            }
        ASSERT_TRUE(History->Undo());
        EXPECT_EQ(ListNames(), C.Undone);
        EXPECT_EQ(Stacking(), C.Undone) << "the stacking follows the list";
        ASSERT_TRUE(History->Redo());
        EXPECT_EQ(ListNames(), C.Redone);
        EXPECT_EQ(Stacking(), C.Redone);
    }
}

// A resize that drags the right edge past the left one ends with the object mirrored,
// whether Escape or the release ends it and whether or not a paint came first; the step
// holds no negative width, and redo gives the mirrored object back.
TEST_F(HistoryTest, AResizePastTheOppositeEdgeEndsMirroredHoweverItEnds) {
    enum TEnd { eEscape, eRelease, ePaintThenRelease };
    const Flags Mirrored{true, false};
    // At 67 % sizes no longer come out whole: a width of 80 gives 53.6 pixels. Base geometry
    // restored from rounded pixels would drift at this zoom and could pass at 100 and 200.
    for (int Zoom : {100, 200, 67}) {
        std::vector<vcl::TRect> Released;  // the base geometry after each release
        for (TEnd End : {eEscape, eRelease, ePaintThenRelease}) {
            SCOPED_TRACE("zoom " + std::to_string(Zoom) + ", ending " + std::to_string(int(End)));
            Panel->DeleteAllCtrls();
            History->Clear();
            TTestObject* A = AddObject("A", 100, 100, 80, 60);  // selected: handles shown
            Panel->SetZoomValue(Zoom);
            const vcl::TRect Start = A->BaseBoundsRect();
            // The middle of the right edge, 180,130 at 100 %. From there the drag is purely
            // horizontal, so only the horizontal flip may change.
            const int R = A->Left() + A->Width(), CY = A->Top() + A->Height() / 2;
            MousePress(Panel, R, CY);  // the right-hand handle
            MouseMove(Panel, A->Left() - 20, CY);
            // The left edge is read again for each move, because the drag may have changed it.
            // Both targets lie left of it, so the resize has gone past the opposite edge.
            MouseMove(Panel, A->Left() - 50, CY);
            if (End == eEscape) KeyPress(Panel, vcl::VK_ESCAPE);
            if (End == ePaintThenRelease) A->CallPaint();
            MouseRelease(Panel, A->Left() - 50, CY);
            const vcl::TRect After = A->BaseBoundsRect();
            EXPECT_GT(After.Right - After.Left, 1) << "mirrored, not squeezed to a pixel";
            // The left edge is the fixed side, so the mirrored object's right edge ends up near
            // the old left edge at 100. The margin of 2 leaves room for rounding at the other
            // zooms.
            EXPECT_LT(After.Right, Start.Left + 2) << "it lies left of where it started";
            EXPECT_EQ(A->Flips(), std::make_pair(true, false));
            // Escape is left out, so Released[0] is the plain release and Released[1] the one
            // after a paint.
            if (End != eEscape) Released.push_back(After);
            ASSERT_TRUE(History->Undo());
            EXPECT_EQ(A->BaseBoundsRect(), Start);
            EXPECT_EQ(A->Flips(), std::make_pair(false, false));
            ASSERT_TRUE(History->Redo());
            EXPECT_EQ(A->BaseBoundsRect(), After);
            EXPECT_EQ(A->Flips(), std::make_pair(true, false));
            // The next round adds its object with bounds meant for 100 %, so the zoom has to be
            // back there first.
            Panel->SetZoomValue(100);
        }
        EXPECT_EQ(Released[0], Released[1]) << "zoom " << Zoom << ": the paint made no difference";
    }
}

// Undo and redo of a mirroring resize give back what the object files, a line's
// direction with it, not only its rectangle.
TEST_F(HistoryTest, UndoOfAMirrorGivesBackTheFiledPropertiesOfTheObject) {
    auto* Line = new TdzGPResizeLine(Form);
    Line->SetInverseDisp(true);
    Line->SetBounds(100, 100, 120, 80);
    Line->SetParent(Panel);
    vcl::Application->ProcessMessages();
    // Comparing the filed text covers whatever the class files, so a property that the step forgot
    // to restore shows up without being named here.
    const std::string Before = ObjectPropertiesToText(Line);
    const int CY = Line->Top() + Line->Height() / 2;
    MousePress(Panel, 220, CY);
    // The line spans 100 to 220, and a single move takes its right edge to 60, past the left one.
    // The text afterwards must contain the changed direction, or the undo below would have no
    // mirroring to take back.
    MouseMove(Panel, 60, CY);
    MouseRelease(Panel, 60, CY);
    const std::string After = ObjectPropertiesToText(Line);
    ASSERT_NE(After.find("\"up\""), std::string::npos) << After;
    ASSERT_TRUE(History->Undo());
    EXPECT_EQ(ObjectPropertiesToText(Line), Before);
    ASSERT_TRUE(History->Redo());
    EXPECT_EQ(ObjectPropertiesToText(Line), After);
}

// A zoom change in the middle of a drag ends the drag's step after the zoom has placed
// and re-selected every object, so the step keeps the selection the drag left.
TEST_F(HistoryTest, AZoomDuringADragEndsItsStepWithTheSelectionItLeaves) {
    // The same drag runs in both ways of showing the selection, since the zoom has to place and
    // select the objects again in either mode.
    for (bool Layer : {false, true}) {
        SCOPED_TRACE(Layer ? "selection layer" : "handle controls");
        Panel->DeleteAllCtrls();
        History->Clear();
        Panel->SetSelectionLayer(Layer);
        AddThree();
        Obj(1)->SetSelected(true);   // B, with its handles
        MousePress(Panel, 180, 60);  // B's bottom-right handle
        MouseMove(Panel, 190, 66);
        // The zoom changes while the button is still down and ends the drag. The release that
        // follows arrives late and must neither change the selection nor add a step that the undo
        // would hit first.
        Panel->SetZoomValue(200);
        MouseRelease(Panel, 190, 66);
        const Flags After = SelectedFlags();
        ASSERT_EQ(After, Flags({false, true, false}));
        ASSERT_TRUE(History->Undo());
        EXPECT_EQ(SelectedFlags(), Flags({false, true, false}));
        ASSERT_TRUE(History->Redo());
        EXPECT_EQ(SelectedFlags(), After);
        Panel->SetZoomValue(100);
    }
}

// A panel reports to one history at a time. Attaching another detaches the first, which also
// forgets its steps, since it could no longer follow what happens to the objects they name.
TEST_F(HistoryTest, ASecondHistoryTakesThePanelOver) {
    AddThree();
    Panel->SelectAllCtrls();
    Panel->CascadeSelectedCtrls(3);
    {
        TdzDesignHistory Other(nullptr);
        Other.SetPanel(Panel);
        EXPECT_EQ(History->Panel(), nullptr);
        EXPECT_FALSE(History->CanUndo()) << "the first one forgot its steps";
        Panel->CascadeSelectedCtrls(5);
        ASSERT_TRUE(Other.Undo());
        // Undo returns B to 3, where the first history's cascade had put it. The new history
        // starts from the panel as it finds it and knows nothing earlier.
        EXPECT_EQ(Obj(1)->Left(), 3);
    }
    Panel->CascadeSelectedCtrls(7);  // the freed history detached: nothing records
    EXPECT_EQ(Obj(1)->Left(), 7);
    History->SetPanel(Panel);
    // Attaching again starts empty: neither the old steps nor the cascade made in between can be
    // undone.
    EXPECT_FALSE(History->CanUndo());
}

TEST_F(HistoryTest, AFreedPanelDetachesAndTheKeptObjectsGoWithIt) {
    AddThree();
    Panel->DeleteCtrl(0);
    vcl::Free(Panel);
    Panel = nullptr;
    EXPECT_EQ(History->Panel(), nullptr);
    EXPECT_FALSE(History->CanUndo());
    EXPECT_FALSE(History->Undo());
    // B and C go with the panel, and A, which only the history still held, goes too, so all three
    // are in the log.
    EXPECT_EQ(FreedLog().size(), 3u);
    // With no panel, opening and closing a group is harmless and leaves no empty step behind.
    History->BeginGroup("Nothing");
    History->EndGroup();
    EXPECT_FALSE(History->CanUndo());
}

}  // namespace
