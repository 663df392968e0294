// The panel's groups: making and dissolving them, and what a click or a rubber band
// selects when it meets a member.
#include <algorithm>
#include <unordered_set>
#include <vector>

#include "components/dzArrangedItems.h"
#include "components/dzContainerPanel.h"
#include "components/dzContainerPanelHelpers.h"
#include "components/dzDesignGroup.h"
#include "components/dzGroupFrame.h"


// Finds the object under the mouse and makes clicks, selection and stacking treat a group as one
// unit. A press goes from GroupPress through ClickUnit, which picks the object or group to act on,
// to SelectGroupCtrls, which changes the selection. The opened group in FOpenGroup is shared state
// that decides how deep a click reaches. Grouping, ungrouping and restacking start from the
// selection and the order of FCtrlList, whose end is the front, and tell the recorder, if there is
// one, before or as they change things.
TdzBaseDragResize* TdzContainerPanel::CtrlAt(int X, int Y) const {
    for (int I = FCtrlList->Count() - 1; I >= 0; --I) {
        TdzBaseDragResize* Ctrl = FCtrlList->Items(I);
        if (Ctrl->Visible() && !Ctrl->Locked() && PtInResizeCtrl(X, Y, Ctrl) && !dzpanel::PressMissesStroke(Ctrl, X, Y))
            return Ctrl;
    }
    return nullptr;
}

// The free notification lets the panel hear of the opened group's deletion, so it is registered
// and withdrawn together with FOpenGroup. Null closes the group.
void TdzContainerPanel::OpenGroup(TdzDesignGroup* AGroup) {
    if (FOpenGroup == AGroup) return;
    if (FOpenGroup) RemoveFreeNotification(FOpenGroup);
    FOpenGroup = AGroup;
    if (AGroup) FreeNotification(AGroup);
}

// Climbs from the object until the next group up is the opened one and returns the last step below
// it. Take object X in group B inside group A: with A open the result is B, with B open it is X,
// and with nothing open it is A, the outermost.
vcl::TComponent* TdzContainerPanel::ClickUnit(TdzBaseDragResize* ACtrl) {
    if (FOpenGroup) {
        vcl::TComponent* Unit = ACtrl;
        TdzDesignGroup* G = ACtrl->Group();
        while (G && G != FOpenGroup) {
            Unit = G;
            G = G->Group();
        }
        if (G == FOpenGroup) return Unit;
        OpenGroup(nullptr);  // the click lands outside the opened group
    }
    TdzDesignGroup* G = ACtrl->Group();
    return G ? static_cast<vcl::TComponent*>(G->Outermost()) : ACtrl;
}

void TdzContainerPanel::SelectGroupCtrls(vcl::TComponent* AItem, bool ASelect) {
    if (auto* Group = dynamic_cast<TdzDesignGroup*>(AItem)) {
        // A group is moved through the panel: its members let the mouse through.
        // Locked members stay out of the selection, and clicks on them reach the panel.
        SelectFreeMembersOf(Group, ASelect);
    } else if (auto* Ctrl = dynamic_cast<TdzBaseDragResize*>(AItem)) {
        Ctrl->SetSelected(ASelect);
        Ctrl->SetMousethrough(false);
    }
}

// Here gcNone means that no group was hit and the selection was left alone.
TdzContainerPanel::TGroupClick TdzContainerPanel::GroupPress(TdzBaseDragResize* AHit, vcl::TShiftState AShift) {
    if (!AHit || !AHit->Group()) {
        OpenGroup(nullptr);  // a press outside every group
        return gcNone;
    }
    vcl::TScrollRangeLock Ranges;
    dzpanel::LockScrollRanges(Ranges, FCtrlList);
    const vcl::TUpdateGuard Batch(this);
    const bool Ctrl = AShift.Contains(vcl::ssCtrl);
    if (AShift.Contains(vcl::ssDouble) && !Ctrl) {
        // Opens the member's group: the member alone is selected, and clicks act
        // inside that group from now on.
        OpenGroup(AHit->Group());
        DeSelectAllCtrls();
        SelectGroupCtrls(AHit, true);
        return gcDrag;
    }
    vcl::TComponent* Unit = ClickUnit(AHit);
    auto* UnitGroup = dynamic_cast<TdzDesignGroup*>(Unit);
    const bool UnitSelected = UnitGroup ? UnitGroup->AllSelected() : AHit->Selected();
    if (Ctrl) {
        // A partly selected group is completed by this press rather than cleared, since
        // UnitSelected is then false.
        SelectGroupCtrls(Unit, !UnitSelected);
        // Several selected things move together through the panel.
        if (FCtrlList->SelCount() >= 2)
            for (TdzBaseDragResize* C : *FCtrlList)
                if (C->Selected()) C->SetMousethrough(true);
        return gcSelectionOnly;
    }
    // A press on a unit already selected keeps the whole selection, so that several selected
    // things can be dragged together.
    if (!UnitSelected) {
        DeSelectAllCtrls();
        SelectGroupCtrls(Unit, true);
    }
    return gcDrag;
}

int TdzContainerPanel::SelectTouchedGroups() {
    std::vector<TdzDesignGroup*> Touched;
    std::unordered_set<TdzDesignGroup*> Seen;
    for (TdzBaseDragResize* Ctrl : *FCtrlList) {
        if (!Ctrl->Selected() || !Ctrl->Group()) continue;
        TdzDesignGroup* Outer = Ctrl->Group()->Outermost();
        // The groups are gathered before any is selected, because selecting sets the flags this
        // loop reads. Seen keeps a group with several touched members from being listed and
        // counted twice.
        if (!Outer->AllSelected() && Seen.insert(Outer).second) Touched.push_back(Outer);
    }
    int Added = 0;
    for (TdzDesignGroup* Group : Touched) {
        // Counted before the call below, which changes what is unselected.
        Added += Group->UnselectedCount();
        SelectGroupCtrls(Group, true);
    }
    return Added;
}

// Returns null, with nothing changed or recorded, when fewer than two units are selected or they
// stand in different groups. Objects that resolve to the same group count as one unit.
TdzDesignGroup* TdzContainerPanel::GroupSelectedCtrls() {
    // The things selected, in stacking order, and the group they stand in.
    std::vector<TdzDesignGroup::TMember> Units;
    std::unordered_set<vcl::TComponent*> Seen;
    std::vector<TdzBaseDragResize*> Ctrls;
    TdzDesignGroup* Parent = nullptr;
    for (TdzBaseDragResize* Ctrl : *FCtrlList) {
        // An object listed here but moved to another parent by the host is no member.
        if (!Ctrl->Selected() || Ctrl->Parent() != this) continue;
        TdzDesignGroup* UnitParent = nullptr;
        vcl::TComponent* Unit = SelectedUnitOf(Ctrl, UnitParent);
        if (Units.empty()) Parent = UnitParent;
        // Things of different groups cannot form one.
        if (UnitParent != Parent) return nullptr;
        // Comes before the duplicate check, so that Ctrls holds each object to restack while Units
        // holds each thing once.
        Ctrls.push_back(Ctrl);
        if (!Seen.insert(Unit).second) continue;
        if (Unit == Ctrl)
            Units.push_back({Ctrl, nullptr});
        else
            Units.push_back({nullptr, static_cast<TdzDesignGroup*>(Unit)});
    }
    if (Units.size() < 2) return nullptr;

    const TdzRecordStep Step(FRecorder, "Group");
    if (FRecorder) FRecorder->GroupsChanging();
    vcl::TScrollRangeLock Ranges;
    dzpanel::LockScrollRanges(Ranges, FCtrlList);
    auto* Group = new TdzDesignGroup(this);
    {
        const vcl::TUpdateGuard Batch(this);
        TakeMembersOf(Group, Parent, Units, Ctrls);
    }

    // Stacking: the members come together directly behind the frontmost one, in their order.
    bool Moved = false;
    // Pos is the index of the member placed last; the next one belongs at Pos - 1. With the list A
    // B C D E and A, C, E selected, Pos starts at 4: C moves from 2 to 3, then A from 0 to 2,
    // which gives B D A C E.
    int Pos = FCtrlList->IndexOf(Ctrls.back());
    for (int K = int(Ctrls.size()) - 2; K >= 0 && Pos > 0; --K) {
        const int Cur = FCtrlList->IndexOf(Ctrls[std::size_t(K)]);
        if (Cur < 0) continue;
        if (Cur != Pos - 1) {
            FCtrlList->Move(Cur, Pos - 1);
            if (FRecorder) FRecorder->OrderChanged(Ctrls[std::size_t(K)], Cur, Pos - 1);
            Moved = true;
        }
        --Pos;
    }
    // Held weakly across the restacking, so that a group freed meanwhile comes back as null and
    // not as a dangling pointer.
    const vcl::TWeakRef<TdzDesignGroup> Made(Group);
    if (Moved) RestackAllCtrls();
    return Made.Get();
}

bool TdzContainerPanel::UngroupSelectedCtrls() {
    std::vector<TdzDesignGroup*> Groups;
    std::unordered_set<vcl::TComponent*> Seen;
    for (TdzBaseDragResize* Ctrl : *FCtrlList) {
        if (!Ctrl->Selected()) continue;
        TdzDesignGroup* Parent = nullptr;
        // The cast gives null for an object that is a unit by itself, which is passed over.
        auto* Unit = dynamic_cast<TdzDesignGroup*>(SelectedUnitOf(Ctrl, Parent));
        if (Unit && Seen.insert(Unit).second) Groups.push_back(Unit);
    }
    if (Groups.empty()) return false;
    const TdzRecordStep Step(FRecorder, "Ungroup");
    if (FRecorder) FRecorder->GroupsChanging();
    vcl::TScrollRangeLock Ranges;
    dzpanel::LockScrollRanges(Ranges, FCtrlList);
    const vcl::TUpdateGuard Batch(this);
    for (TdzDesignGroup* Group : Groups) vcl::Free(Group);
    return true;
}

bool TdzContainerPanel::RestackSelectedGroup(bool AToFront) {
    TdzDesignGroup* Group = nullptr;
    // Searched from the front: with several groups selected, the one owning the frontmost selected
    // member is restacked.
    for (int I = FCtrlList->Count() - 1; I >= 0 && !Group; --I) {
        TdzBaseDragResize* Ctrl = FCtrlList->Items(I);
        TdzDesignGroup* Parent = nullptr;
        if (Ctrl->Selected() && Ctrl->Group()) Group = dynamic_cast<TdzDesignGroup*>(SelectedUnitOf(Ctrl, Parent));
    }
    if (!Group) return false;
    const TdzRecordStep Step(FRecorder, AToFront ? "Bring to Front" : "Send to Back");
    std::vector<TdzBaseDragResize*> Ctrls;
    Group->GetCtrls(Ctrls);
    const std::unordered_set<TdzBaseDragResize*> InGroup(Ctrls.begin(), Ctrls.end());
    // In list order, so that their order among themselves stays.
    std::vector<TdzBaseDragResize*> Members;
    for (TdzBaseDragResize* Ctrl : *FCtrlList)
        if (InGroup.count(Ctrl)) Members.push_back(Ctrl);
    // Each member goes to index 0 in turn, so the last one moved ends up rearmost. For B and D in
    // A B C D, moving D first gives D A B C, then B gives B D A C, and B stays behind D.
    if (!AToFront) std::reverse(Members.begin(), Members.end());
    for (TdzBaseDragResize* Ctrl : Members) {
        const int Cur = FCtrlList->IndexOf(Ctrl);
        const int To = AToFront ? FCtrlList->Count() - 1 : 0;
        if (Cur < 0 || Cur == To) continue;
        FCtrlList->Move(Cur, To);
        if (FRecorder) FRecorder->OrderChanged(Ctrl, Cur, To);
    }
    RestackAllCtrls();
    return true;
}

void TdzContainerPanel::FreeGroups() {
    // Closed first, so that FOpenGroup does not point to a group freed below.
    OpenGroup(nullptr);
    // Runs backwards because a freed group leaves the component list, and a forward pass would
    // skip the component that takes its index.
    for (int I = ComponentCount() - 1; I >= 0; --I) {
        if (I >= ComponentCount()) continue;  // dissolving one may free others
        if (auto* Group = dynamic_cast<TdzDesignGroup*>(Components(I))) vcl::Free(Group);
    }
}

// A size below 1 is ignored and the old one stays; it is not raised to 1.
void TdzContainerPanel::SetGroupGrabHandleSize(int Value) {
    if (Value < 1 || Value == FGroupGrabHandleSize) return;
    FGroupGrabHandleSize = Value;
    GroupFrameModesChanged();
}

void TdzContainerPanel::SetGroupGrabBrushColor(vcl::TColor Value) {
    if (Value == FGroupGrabBrushColor) return;
    FGroupGrabBrushColor = Value;
    GroupFrameModesChanged();
}

// GroupSelectedCtrls makes the panel the owner of each group, nested or not, so one pass over the
// components reaches them without descending.
void TdzContainerPanel::GroupFrameModesChanged() {
    const vcl::TUpdateGuard Batch(this);
    for (int I = 0; I < ComponentCount(); ++I)
        if (auto* Group = dynamic_cast<TdzDesignGroup*>(Components(I))) FrameModesChangedOf(Group);
}
