// What the selection holds as the user sees it: an object on its own and a group
// selected as a whole are one thing each, so that a command that needs two things (an
// alignment, Group), a group (Ungroup) or a locked object (Unlock All) is greyed when it
// would do nothing.
#include <algorithm>
#include <unordered_set>

#include "DesignerForm.h"
#include "components/dzArrangedItems.h"
#include "components/dzDesignGroup.h"

TDesignerForm::TSelectionUnits TDesignerForm::SelectionUnits() const {
    TSelectionUnits Units;
    std::unordered_set<const vcl::TComponent*> Groups;
    for (TdzBaseDragResize* Ctrl : *FSurface->CtrlList()) {
        Units.AnyLocked = Units.AnyLocked || Ctrl->Locked();
        if (!Ctrl->Selected()) continue;
        const vcl::TRect B = Ctrl->BaseBoundsRect();
        Units.Bounds = Units.Objects++ == 0 ? B
                                            : vcl::TRect(std::min(Units.Bounds.Left, B.Left), std::min(Units.Bounds.Top, B.Top),
                                                         std::max(Units.Bounds.Right, B.Right),
                                                         std::max(Units.Bounds.Bottom, B.Bottom));
        if (!Ctrl->Group()) {
            ++Units.Count;
            continue;
        }
        TdzDesignGroup* Parent = nullptr;
        const vcl::TComponent* Unit = SelectedUnitOf(Ctrl, Parent);
        if (Unit == Ctrl) {
            ++Units.Count;
        } else if (Groups.insert(Unit).second) {
            ++Units.Count;
            ++Units.Groups;
            Units.HasGroup = true;
        }
    }
    return Units;
}

void TDesignerForm::UpdateCommandStates(const TSelectionUnits& AUnits) {
    for (auto& [Button, Min] : FSelectionButtons) Button->SetEnabled(AUnits.Count >= Min);
    for (auto& [Item, Min] : FSelectionItems) Item->SetEnabled(AUnits.Count >= Min);
    for (vcl::TMenuItem* Item : FUngroupItems) Item->SetEnabled(AUnits.HasGroup);
    FExportAllItem->SetEnabled(FSurface->CtrlList()->Count() > 0);
    FUnlockAllItem->SetEnabled(AUnits.AnyLocked);
}

void TDesignerForm::RefreshLockMarks(bool AAnyLocked) {
    // Locks change only by steps of the history (and their undo and redo): the walk
    // waits for one, and is left out while no object is or was locked.
    if (!FLockMarksStale) return;
    FLockMarksStale = false;
    if (!AAnyLocked && FMarkedLocked.empty()) return;
    std::unordered_set<const void*> Locked;
    for (TdzBaseDragResize* Ctrl : *FSurface->CtrlList()) {
        if (Ctrl->Locked()) Locked.insert(Ctrl);
        if (Ctrl->Locked() != FMarkedLocked.contains(Ctrl)) Ctrl->Invalidate();
    }
    FMarkedLocked = std::move(Locked);
}
