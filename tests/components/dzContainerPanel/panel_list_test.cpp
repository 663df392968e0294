// Registration, the control list's ownership and selection rules, deletion and
// destruction of the container panel.
#include <gtest/gtest.h>

#include "PanelFixture.h"
#include "components/dzDesignHistory.h"
#include "vcl/ExtCtrls.h"
#include "vcl/Menus.h"
#include "winapi/WinApi.h"

using namespace paneltest;

namespace {

using Names = std::vector<std::string>;
using Flags = std::vector<bool>;

// Setting the parent only queues the registration; the object joins the list when the message loop
// runs. Tests that use NewObject therefore process messages before they look at the list.
TEST_F(PanelTest, RegistrationWaitsForTheMessageLoopAndSelectsOnlyTheNewObject) {
    TTestObject* A = NewObject("A", 10, 10, 20, 20);
    EXPECT_EQ(Panel->CtrlList()->Count(), 0) << "the registration is posted, not sent";
    vcl::Application->ProcessMessages();
    ASSERT_EQ(ListNames(), Names({"A"}));
    EXPECT_TRUE(A->Selected());

    A->SetMousethrough(true);
    AddObject("B", 40, 10, 20, 20);
    AddObject("C", 70, 10, 20, 20);
    EXPECT_EQ(ListNames(), Names({"A", "B", "C"}));
    // Each registration deselects the objects already listed, so after three of them the newest
    // alone is selected.
    EXPECT_EQ(SelectedFlags(), Flags({false, false, true}));
    EXPECT_EQ(MousethroughFlags(), Flags({true, false, false})) << "registration leaves Mousethrough alone";
}

TEST_F(PanelTest, ReRegistrationMovesTheObjectToTheEndWithoutFreeingOrSelecting) {
    TTestObject* A = AddObject("A", 0, 0, 10, 10);
    AddObject("B", 20, 0, 10, 10);
    A->SetSelected(true);
    // Posts by hand the message an object's own registration uses, with the object's address as
    // WPARAM. A is already listed, so it moves behind B, and both keep the selection they had.
    winapi::PostMessage(Panel->Handle(), DZ_REGISTER_MESSAGE, reinterpret_cast<vcl::WPARAM>(A), 0);
    vcl::Application->ProcessMessages();
    EXPECT_EQ(ListNames(), Names({"B", "A"}));
    EXPECT_EQ(SelectedFlags(), Flags({true, true}));
    EXPECT_TRUE(FreedLog().empty());
}

TEST_F(PanelTest, RegistrationIgnoresObjectsNoLongerOnThisPanel) {
    // Freed before its message arrives.
    TTestObject* Gone = NewObject("Gone", 0, 0, 10, 10);
    // The queued message still carries the address of the freed object, so the panel has to find
    // it among its present children before using it as an object.
    vcl::Free(Gone);
    // Moved to another parent before its message arrives.
    auto* Other = new vcl::TPanel(Form);
    Other->SetParent(Form);
    TTestObject* Moved = NewObject("Moved", 0, 0, 10, 10);
    Moved->SetParent(Other);
    // On a windowed child of the panel: contained, but not a direct child.
    auto* Inner = new vcl::TPanel(Panel);
    Inner->SetParent(Panel);
    auto* Nested = new TTestObject(Inner);
    Nested->SetParent(Inner);
    // Nested's parent is a plain panel, so the message is posted by hand to reach the check for
    // direct children.
    winapi::PostMessage(Panel->Handle(), DZ_REGISTER_MESSAGE, reinterpret_cast<vcl::WPARAM>(Nested), 0);
    // A control that is not a drag-resize object.
    auto* Shape = new vcl::TShape(Panel);
    Shape->SetParent(Panel);
    winapi::PostMessage(Panel->Handle(), DZ_REGISTER_MESSAGE, reinterpret_cast<vcl::WPARAM>(Shape), 0);

    vcl::Application->ProcessMessages();
    EXPECT_EQ(Panel->CtrlList()->Count(), 0);
    vcl::Free(Moved);
}

TEST_F(PanelTest, AnObjectFreedByOtherMeansLeavesTheList) {
    AddObject("A", 0, 0, 10, 10);
    TTestObject* B = AddObject("B", 20, 0, 10, 10);
    AddObject("C", 40, 0, 10, 10);
    vcl::Free(B);
    EXPECT_EQ(ListNames(), Names({"A", "C"}));
    // Freed with its owner.
    auto* Owner = new vcl::TComponent(nullptr);
    NewObject("D", 60, 0, 10, 10, Owner);
    vcl::Application->ProcessMessages();
    EXPECT_EQ(ListNames(), Names({"A", "C", "D"}));
    vcl::Free(Owner);
    EXPECT_EQ(ListNames(), Names({"A", "C"}));
    // Put into the list by the host itself, without a registration message.
    auto* EOwner = new vcl::TComponent(nullptr);
    auto* E = new TTestObject(EOwner);
    E->SetName("E");
    E->SetBounds(80, 0, 10, 10);
    Panel->CtrlList()->Add(E);
    vcl::Free(EOwner);
    EXPECT_EQ(ListNames(), Names({"A", "C"}));
    Panel->DeleteAllCtrls();
    // Each log entry is the name and the bounds at destruction. B, D and E were logged as they
    // were freed above; the clear then adds just A and C, which shows that no departed object is
    // freed a second time.
    EXPECT_EQ(FreedLog(), Names({"B 20,0,10,10", "D 60,0,10,10", "E 80,0,10,10", "A 0,0,10,10", "C 40,0,10,10"}));
}

// An object that another registered object owns goes with its owner; freeing the
// owner first, in a clear or the panel's destruction, must not free it twice.
TEST_F(PanelTest, ObjectsFreedWithAnEarlierOneAreNotFreedAgain) {
    for (bool DestroyPanel : {false, true}) {
        SCOPED_TRACE(DestroyPanel ? "panel destroyed" : "DeleteAllCtrls");
        FreedLog().clear();
        TTestObject* A = AddObject("A", 0, 0, 10, 10);
        // A owns B and C although all of them sit on the panel, so freeing A at index 0 also
        // destroys the two entries after it while the list is being cleared.
        NewObject("B", 20, 0, 10, 10, A);
        NewObject("C", 40, 0, 10, 10, A);
        AddObject("D", 60, 0, 10, 10);
        ASSERT_EQ(ListNames(), Names({"A", "B", "C", "D"}));
        if (DestroyPanel) {
            vcl::Free(Panel);
            Panel = new TTestPanel(Form);
            Panel->SetParent(Form);
        } else {
            Panel->DeleteAllCtrls();
            EXPECT_EQ(Panel->CtrlList()->Count(), 0);
        }
        // A logs itself first and then frees what it owns from the newest to the oldest, hence C
        // before B. D follows as the next entry still in the list.
        EXPECT_EQ(FreedLog(), Names({"A 0,0,10,10", "C 40,0,10,10", "B 20,0,10,10", "D 60,0,10,10"}));
    }
}

// One call of DeleteCtrl on up to three objects named A, B and C. Index -1 stands for the whole
// selection; another index names one entry, selected or not. SelectedAfter runs parallel to
// Remaining, and Freed gives the order of destruction.
struct DeleteCase {
    const char* Name;
    Flags Selected;
    int Index;
    Names Remaining;
    Flags SelectedAfter;
    Names Freed;
};

class PanelDeleteTest : public PanelTest, public ::testing::WithParamInterface<DeleteCase> {};

TEST_P(PanelDeleteTest, DeleteCtrl) {
    const DeleteCase& C = GetParam();
    const char* ObjNames[] = {"A", "B", "C"};
    for (std::size_t I = 0; I < C.Selected.size(); ++I) AddObject(ObjNames[I], int(I) * 20, 0, 10, 10);
    // Selection is set in a second loop because each registration in the first one deselects the
    // objects before it.
    for (std::size_t I = 0; I < C.Selected.size(); ++I) Obj(int(I))->SetSelected(C.Selected[I]);
    Panel->DeleteCtrl(C.Index);
    EXPECT_EQ(ListNames(), C.Remaining);
    EXPECT_EQ(SelectedFlags(), C.SelectedAfter);
    Names Freed;
    // Cuts each log entry at its first space, so "A 0,0,10,10" becomes "A" and the bounds play no
    // part here.
    for (const std::string& S : FreedLog()) Freed.push_back(S.substr(0, S.find(' ')));
    EXPECT_EQ(Freed, C.Freed);
}

// After a deletion the last remaining entry is selected in addition to those that already were:
// removing B from A (selected), B and C leaves both A and C selected. When nothing is deleted,
// because the index equals the count or -1 meets an empty selection, the selection stays as it
// was.
INSTANTIATE_TEST_SUITE_P(
    Cases, PanelDeleteTest,
    ::testing::Values(
        DeleteCase{"SelectedFirstAndThird", {true, false, true}, -1, {"B"}, {true}, {"C", "A"}},
        DeleteCase{"FirstOfTwoSelected", {true, true}, 0, {"B"}, {true}, {"A"}},
        DeleteCase{"MiddleKeepsOtherStates", {true, false, false}, 1, {"A", "C"}, {true, true}, {"B"}},
        DeleteCase{"UnselectedByIndex", {false, false, false}, 2, {"A", "B"}, {false, true}, {"C"}},
        DeleteCase{"IndexAtCount", {true, false, false}, 3, {"A", "B", "C"}, {true, false, false}, {}},
        DeleteCase{"NegativeWithoutSelection", {false, false, false}, -1, {"A", "B", "C"}, {false, false, false}, {}},
        DeleteCase{"LastSelectedLeavesEmptyList", {true}, -1, {}, {}, {"A"}}),
    [](const auto& Info) { return std::string(Info.param.Name); });

// Deleting the selection frees from the last index to the first; an object freed with
// an earlier one (its owner) leaves the list and is not freed again, selected or not.
TEST_F(PanelTest, DeletingTheSelectionFreesEachObjectOnceLastIndexFirst) {
    TTestObject* A = AddObject("A", 0, 0, 10, 10);
    NewObject("B", 20, 0, 10, 10, A);
    NewObject("C", 40, 0, 10, 10, A);
    AddObject("D", 60, 0, 10, 10);
    AddObject("E", 80, 0, 10, 10);
    // Puts the owner A behind B and C, so going from the last index down meets A before the
    // objects it owns.
    Panel->CtrlList()->Move(0, 2);
    ASSERT_EQ(ListNames(), Names({"B", "C", "A", "D", "E"}));
    Panel->DeSelectAllCtrls();
    for (int I : {0, 2, 4}) Obj(I)->SetSelected(true);  // B, A and E
    Panel->DeleteCtrl(-1);
    Names Freed;
    for (const std::string& S : FreedLog()) Freed.push_back(S.substr(0, S.find(' ')));
    // E goes first, then A, which takes C and B along. C was not selected but still goes with its
    // owner, and the selected B is already gone when its turn at index 0 would come.
    EXPECT_EQ(Freed, Names({"E", "A", "C", "B"}));
    EXPECT_EQ(ListNames(), Names({"D"}));
    // D was not selected before; it becomes so as the last remaining entry.
    EXPECT_EQ(SelectedFlags(), Flags({true}));
    EXPECT_EQ(Panel->CtrlList()->SelCount(), 1);
}

// With SelectAfterDelete off a deletion selects nothing that was not selected: by
// index, of the selection, with and without a history keeping the deleted objects.
TEST_F(PanelTest, WithoutSelectAfterDeleteTheRestKeepItsSelection) {
    EXPECT_TRUE(Panel->SelectAfterDelete());
    Panel->SetSelectAfterDelete(false);
    for (bool WithHistory : {false, true}) {
        SCOPED_TRACE(WithHistory ? "history" : "no history");
        TdzDesignHistory History(nullptr);
        if (WithHistory) History.SetPanel(Panel);
        Panel->DeleteAllCtrls();
        for (const char* Name : {"A", "B", "C", "D"}) AddObject(Name, 0, 0, 10, 10);
        Panel->DeSelectAllCtrls();
        Obj(1)->SetSelected(true);
        Obj(2)->SetSelected(true);
        Panel->DeleteCtrl(-1);
        EXPECT_EQ(ListNames(), Names({"A", "D"}));
        EXPECT_EQ(SelectedFlags(), Flags({false, false}));
        Obj(0)->SetSelected(true);
        Panel->DeleteCtrl(1);
        EXPECT_EQ(SelectedFlags(), Flags({true}));
        if (WithHistory) {
            ASSERT_TRUE(History.Undo());
            ASSERT_TRUE(History.Undo());
            EXPECT_EQ(ListNames(), Names({"A", "B", "C", "D"}));
        }
        History.SetPanel(nullptr);
    }
}

TEST_F(PanelTest, DeleteCtrlOnEmptyListDoesNothing) {
    Panel->DeleteCtrl(-1);
    Panel->DeleteCtrl(0);
    EXPECT_EQ(Panel->CtrlList()->Count(), 0);
}

TEST_F(PanelTest, DeleteAllCtrlsReturnsToBaseZoomThenFreesAll) {
    AddObject("A", 10, 10, 50, 30);
    AddObject("B", 100, 20, 40, 40);
    Panel->SetZoomValue(150);
    Panel->DeleteAllCtrls();
    // The logged bounds are those at 100 %. Had A been freed at 150 %, its entry would read
    // 15,15,75,45.
    EXPECT_EQ(FreedLog(), Names({"A 10,10,50,30", "B 100,20,40,40"}));
    EXPECT_EQ(Panel->ZoomValue(), 100);
    EXPECT_EQ(Panel->CtrlList()->Count(), 0);
    // Clearing also gives up the list's storage, not just its entries.
    EXPECT_EQ(Panel->CtrlList()->Capacity(), 0);
}

TEST_F(PanelTest, DestroyingThePanelFreesEveryObjectFirstToLastWithoutTouchingTheZoom) {
    AddObject("A", 10, 10, 50, 30);
    AddObject("B", 100, 20, 40, 40);
    AddObject("C", 200, 20, 40, 40);
    Panel->SetZoomValue(150);
    vcl::Free(Panel);
    Panel = nullptr;
    // Here the bounds are still those at 150 %: A's 10,10,50,30 is logged as 15,15,75,45.
    // Destruction, unlike DeleteAllCtrls, does not go back to 100 % first.
    EXPECT_EQ(FreedLog(), Names({"A 15,15,75,45", "B 150,30,60,60", "C 300,30,60,60"}));
}

// Each list resets its own panel's zoom: clearing one panel's list leaves another
// panel (constructed later or not) where it is, and a list of no panel resets none.
TEST_F(PanelTest, ClearResetsTheZoomOfItsOwnPanelOnly) {
    AddObject("A", 10, 10, 50, 30);
    Panel->SetZoomValue(200);
    auto* Newer = new TdzContainerPanel(Form);
    Newer->SetParent(Form);
    auto* B = new TTestObject(nullptr);
    B->SetName("B");
    B->SetBounds(10, 10, 50, 30);
    B->SetParent(Newer);
    vcl::Application->ProcessMessages();
    Newer->SetZoomValue(150);
    Panel->DeleteAllCtrls();
    EXPECT_EQ(FreedLog(), Names({"A 10,10,50,30"})) << "back to 100 % before it is freed";
    EXPECT_EQ(Panel->ZoomValue(), 100);
    EXPECT_EQ(Newer->ZoomValue(), 150);
    // B keeps its bounds at 150 %, 10 to 15 and 50 to 75, so the other panel's clear neither
    // zoomed nor moved it.
    EXPECT_EQ(GeometryOf(B), (Geometry{15, 15, 75, 45}));

    // The panel constructed last is gone: the older one's list still resets its own.
    AddObject("C", 10, 10, 50, 30);
    Panel->SetZoomValue(200);
    vcl::Free(Newer);
    // Freeing Newer also destroyed B and logged it; the log is emptied so that the next check sees
    // the older panel's objects alone.
    FreedLog().clear();
    Panel->DeleteAllCtrls();
    EXPECT_EQ(FreedLog(), Names({"C 10,10,50,30"}));
    EXPECT_EQ(Panel->CtrlList()->Count(), 0);

    // A list of no panel: its Clear frees its objects and zooms nothing.
    AddObject("D", 10, 10, 50, 30);
    Panel->SetZoomValue(200);
    {
        // A list constructed on its own has no panel behind it. Adding still selects the object,
        // and Clear still frees it, but there is no zoom to reset.
        TdzCtrlList Own;
        auto* E = new TTestObject(nullptr);
        E->SetName("E");
        E->SetBounds(1, 2, 3, 4);
        Own.Add(E);
        EXPECT_TRUE(E->Selected());
        FreedLog().clear();
        Own.Clear();
        EXPECT_EQ(FreedLog(), Names({"E 1,2,3,4"}));
    }
    EXPECT_EQ(Panel->ZoomValue(), 200);
    // D stays at 200 %: 10,10,50,30 doubled is 20,20,100,60.
    EXPECT_EQ(GeometryOf(Obj(0)), (Geometry{20, 20, 100, 60}));
}

// However an entry joins the list (registration, a host's Add or Insert at any index),
// the object is enrolled the same way: the only selected one, watched by the panel
// (freed by other means it leaves the list) and brought to the current zoom.
TEST_F(PanelTest, InsertAtAnyIndexEnrolsLikeAdd) {
    for (const char* N : {"A", "B", "C"}) AddObject(N, 10, 10, 50, 30);
    Panel->SetZoomValue(200);
    struct TCase {
        const char* Name;
        int Index;
        std::vector<std::string> Order;
    };
    // The cases build on each other and must run in this order: each Order includes the objects
    // inserted before. Index 5 in the last one equals the count at that moment, so inserting just
    // past the end is covered.
    const std::vector<TCase> Cases = {
        {"F", 0, {"F", "A", "B", "C"}},
        {"M", 2, {"F", "A", "M", "B", "C"}},
        {"L", 5, {"F", "A", "M", "B", "C", "L"}},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        auto* O = new TTestObject(nullptr);
        O->SetName(Case.Name);
        // These bounds are taken as the size at 100 %, so joining a panel at 200 % turns
        // 20,20,40,40 into 40,40,80,80.
        O->SetBounds(20, 20, 40, 40);
        Panel->CtrlList()->Insert(Case.Index, O);
        EXPECT_EQ(ListNames(), Names(Case.Order));
        EXPECT_EQ(Panel->CtrlList()->IndexOf(O), Case.Index);
        EXPECT_EQ(Panel->CtrlList()->SelCount(), 1);
        EXPECT_TRUE(O->Selected());
        EXPECT_EQ(GeometryOf(O), (Geometry{40, 40, 80, 80})) << "brought to the current zoom";
        EXPECT_EQ(O->Zoom(), 200);
    }
    // A now stands at index 1 behind F. Its bounds show that later insertions do not apply the
    // zoom again to objects already enrolled.
    EXPECT_EQ(GeometryOf(Obj(1)), (Geometry{20, 20, 100, 60})) << "the others do not move";

    // Re-inserting an object already in the list moves it there; it stands once.
    TdzBaseDragResize* C = Panel->CtrlList()->Items(4);
    Panel->CtrlList()->Insert(0, C);
    EXPECT_EQ(ListNames(), Names({"C", "F", "A", "M", "B", "L"}));
    EXPECT_FALSE(C->Selected()) << "a re-registration selects nothing";

    // Watched: freed by other means, an inserted object leaves the list.
    vcl::Free(Panel->CtrlList()->Items(3));
    EXPECT_EQ(ListNames(), Names({"C", "F", "A", "B", "L"}));
    EXPECT_EQ(Panel->CtrlList()->SelCount(), 1);
    // L, inserted last, is the one selected object; it slides from index 5 to 4 when M leaves.
    EXPECT_EQ(Panel->CtrlList()->ItemIndex(), 4);
}

TEST_F(PanelTest, SelCountAndItemIndex) {
    for (const char* N : {"A", "B", "C"}) AddObject(N, 0, 0, 10, 10);
    Panel->DeSelectAllCtrls();
    EXPECT_EQ(Panel->CtrlList()->SelCount(), 0);
    EXPECT_EQ(Panel->CtrlList()->ItemIndex(), -1);
    Obj(1)->SetSelected(true);
    Obj(2)->SetSelected(true);
    EXPECT_EQ(Panel->CtrlList()->SelCount(), 2);
    // With several objects selected, ItemIndex gives the first of them.
    EXPECT_EQ(Panel->CtrlList()->ItemIndex(), 1);

    Panel->SelectAllCtrls();
    // Setting the index deselects the other objects. SelectAllCtrls had switched Mousethrough on
    // for all three, which makes it visible that this flag is not reset along with the selection.
    Panel->CtrlList()->SetItemIndex(0);
    EXPECT_EQ(SelectedFlags(), Flags({true, false, false}));
    EXPECT_EQ(MousethroughFlags(), Flags({true, true, true})) << "ItemIndex leaves Mousethrough alone";
    // -1 and the count itself lie just outside the valid range; both are ignored and do not clear
    // the selection.
    for (int Bad : {-1, 3}) {
        Panel->CtrlList()->SetItemIndex(Bad);
        EXPECT_EQ(SelectedFlags(), Flags({true, false, false}));
    }
}

// The list's count of selected objects follows every way an object's selection
// changes, and an object that left the list no longer counts.
TEST_F(PanelTest, WritingAnEntryOverItselfKeepsTheObject) {
    TTestObject* A = AddObject("A", 10, 10, 50, 30);
    AddObject("B", 100, 10, 50, 30);
    // The old and the new entry are the same pointer, so the usual steps of a replacement must not
    // destroy the object that is about to be stored.
    Panel->CtrlList()->SetItems(0, A);
    EXPECT_EQ(ListNames(), Names({"A", "B"}));
    EXPECT_TRUE(FreedLog().empty()) << "the object the list goes on holding is not freed";
    EXPECT_EQ(GeometryOf(A), (Geometry{10, 10, 50, 30}));
}

TEST_F(PanelTest, SelCountFollowsSelectionChangesByAnyMeans) {
    for (const char* N : {"A", "B", "C"}) AddObject(N, 0, 0, 10, 10);
    TdzCtrlList* L = Panel->CtrlList();
    Obj(0)->SetSelected(true);
    Obj(1)->SetSelected(true);
    // C is still selected from its registration, so together with A and B the count is three.
    EXPECT_EQ(L->SelCount(), 3);
    TTestObject* D = AddObject("D", 0, 0, 10, 10);
    EXPECT_EQ(SelectedFlags(), Flags({false, false, false, true}));
    EXPECT_EQ(L->SelCount(), 1);
    EXPECT_EQ(L->ItemIndex(), 3);

    // Extract hands the object back alive, so D can go on being used. Its later selection changes
    // must no longer reach the list's count.
    L->Extract(D);
    EXPECT_EQ(L->SelCount(), 0);
    D->SetSelected(false);
    D->SetSelected(true);
    EXPECT_EQ(L->SelCount(), 0) << "an extracted object is no longer counted";
    EXPECT_EQ(L->ItemIndex(), -1);
    Obj(2)->SetSelected(true);
    // Joining again enrols D like a new object: it is selected, and C, selected just before, is
    // deselected.
    L->Add(D);
    EXPECT_EQ(SelectedFlags(), Flags({false, false, false, true}));
    EXPECT_EQ(L->SelCount(), 1);

    // A second list holding the same objects counts by looking at them.
    {
        TdzCtrlList Other;
        Other.Add(Obj(0));
        Other.Add(Obj(1));
        // Adding to Other deselects the entries of Other alone. A loses its selection when B is
        // added, while D, which is not in Other, stays selected in L.
        EXPECT_EQ(SelectedFlags(), Flags({false, true, false, true})) << "Other's newest entry";
        Obj(0)->SetSelected(true);
        EXPECT_EQ(Other.SelCount(), 2);
        EXPECT_EQ(Other.ItemIndex(), 0);
        // A, B and D are selected now, so L counts the change to A even though A was added to
        // another list meanwhile.
        EXPECT_EQ(L->SelCount(), 3);
        // Both objects are taken out before Other goes out of scope, so its end finds nothing to
        // act on while L still holds them.
        Other.Extract(Obj(0));
        Other.Extract(Obj(1));
    }
    Panel->DeleteCtrl(-1);
    // Index -1 removes the selected A, B and D. C remains and is selected as the last entry, which
    // gives the count of one.
    EXPECT_EQ(ListNames(), Names({"C"}));
    EXPECT_EQ(L->SelCount(), 1);
}

TEST_F(PanelTest, SelectAllAndDeselectAllSetBothFlagsEvenForOneObject) {
    TTestObject* A = AddObject("A", 0, 0, 10, 10);
    // With a single object the call still sets Mousethrough, the same as for a group.
    Panel->SelectAllCtrls();
    EXPECT_TRUE(A->Selected());
    EXPECT_TRUE(A->Mousethrough());
    Panel->DeSelectAllCtrls();
    EXPECT_FALSE(A->Selected());
    EXPECT_FALSE(A->Mousethrough());
}

TEST_F(PanelTest, PtInResizeCtrlCountsAllFourEdges) {
    TTestObject* A = AddObject("A", 10, 20, 30, 40);
    EXPECT_TRUE(Panel->PtInResizeCtrl(10, 20, A));
    // The far corner is 10 + 30 and 20 + 40, and the point on it counts as inside. An ordinary
    // rectangle test would leave out the right and bottom edges.
    EXPECT_TRUE(Panel->PtInResizeCtrl(40, 60, A));
    EXPECT_FALSE(Panel->PtInResizeCtrl(9, 20, A));
    EXPECT_FALSE(Panel->PtInResizeCtrl(41, 60, A));
    EXPECT_FALSE(Panel->PtInResizeCtrl(40, 61, A));
    // 2147483600 + 100 exceeds the largest 32-bit value by 53. If the edge were added up in 32
    // bits it could wrap to a negative number, and the point at 2147483647 would be missed.
    A->SetBounds(2147483600, 0, 100, 10);  // the far edge does not fit in 32 bits
    EXPECT_TRUE(Panel->PtInResizeCtrl(2147483647, 5, A));
    EXPECT_FALSE(Panel->PtInResizeCtrl(0, 0, nullptr));
}

TEST_F(PanelTest, AnswersDialogCodeWithArrows) {
    // This answer tells the dialog keyboard handling to pass the arrow keys to the panel, which
    // uses them to nudge the selection, instead of moving the focus.
    EXPECT_EQ(Panel->Perform(vcl::WM_GETDLGCODE), vcl::DLGC_WANTARROWS);
}

TEST_F(PanelTest, ContextMenuOnlyOverAGroupSelection) {
    auto* Menu = new vcl::TPopupMenu(Form);
    Panel->SetPopupMenu(Menu);
    AddObject("A", 10, 10, 20, 20);
    AddObject("B", 100, 10, 20, 20);
    AddObject("C", 200, 10, 20, 20);

    struct Case { const char* Name; bool BothSelected; vcl::TPoint At; bool Shown; };
    // The menu needs at least two selected objects and a point inside some object, selected or
    // not. The point (30, 30) is A's bottom right corner and counts because the hit test includes
    // the far edges.
    const Case Cases[] = {
        {"one selected, in object", false, {15, 15}, false},
        {"two selected, free area", true, {60, 60}, false},
        {"two selected, right edge of unselected-or-not object", true, {30, 30}, true},
        {"two selected, in object", true, {110, 15}, true},
        {"two selected, in the unselected object", true, {210, 15}, true},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Name);
        // All three selections are set anew for each case, since the objects and the menu are
        // shared by the cases.
        Obj(0)->SetSelected(C.BothSelected);
        Obj(1)->SetSelected(true);
        Obj(2)->SetSelected(false);
        // PopupCount keeps growing over the cases, so the difference is compared and not the
        // total.
        const int Before = Menu->PopupCount();
        bool Handled = false;
        Panel->DoContextPopup(C.At, Handled);
        // AutoPopup is off because the panel opens the menu itself. Handled is true in the cases
        // where the menu is held back.
        EXPECT_FALSE(Menu->AutoPopup());
        EXPECT_EQ(Menu->PopupCount() - Before, C.Shown ? 1 : 0);
        EXPECT_EQ(Handled, !C.Shown);
        if (C.Shown) {
            // The point comes in as client coordinates, while the menu opens at screen
            // coordinates.
            EXPECT_EQ(Menu->LastPopupPoint(), Panel->ClientToScreen(C.At));
        }
    }
    Panel->SetPopupMenu(nullptr);
    bool Handled = false;
    Panel->DoContextPopup({15, 15}, Handled);
    // Without a menu the panel leaves Handled alone, so the request can still be dealt with
    // elsewhere.
    EXPECT_FALSE(Handled);
}

}  // namespace

// A host that hands the list an empty entry: it is dropped, and the walks over the
// objects (selection, arrangement, zoom, deletion) go on over the objects alone.
TEST_F(PanelTest, AnEmptyEntryIsNotListed) {
    TTestObject* A = AddObject("a", 10, 10, 50, 50);
    AddObject("b", 100, 10, 50, 50);
    Panel->CtrlList()->Add(nullptr);
    Panel->CtrlList()->Insert(1, nullptr);
    ASSERT_EQ(Panel->CtrlList()->Count(), 2);
    EXPECT_EQ(Panel->CtrlList()->Items(0), A);
    Panel->SelectAllCtrls();
    Panel->AlignSelectedCtrls(vcl::alLeft);
    EXPECT_EQ(Obj(1)->Left(), 10);
    Panel->SetZoomValue(150);
    Panel->SetZoomValue(100);
    Panel->DeleteAllCtrls();
    EXPECT_EQ(Panel->CtrlList()->Count(), 0);
}
