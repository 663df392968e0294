// What the selection holds as the user sees it: an object on its own and a group
// selected as a whole are one thing each, so that a command that needs two things (an
// alignment, Group), a group (Ungroup) or a locked object (Unlock All) is greyed when it
// would do nothing. Also the padlocks of locked objects, and selecting one thing after
// another with the keyboard.
#include <algorithm>
#include <unordered_map>
#include <unordered_set>
#include <vector>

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

void TDesignerForm::SelectNextObject(bool AForward) {
    // The things one can select, in stacking order (back to front): an object on its
    // own, or an outermost group once (where its first member stands); locked and
    // hidden objects are passed by, as a click passes them.
    struct TThing {
        const void* Key;
        TdzBaseDragResize* First;
        bool Selected;
    };
    std::vector<TThing> Things;
    std::unordered_map<const void*, std::size_t> Index;
    for (TdzBaseDragResize* Ctrl : *FSurface->CtrlList()) {
        if (Ctrl->Locked() || !Ctrl->Visible()) continue;
        const void* Key = Ctrl->Group() ? static_cast<const void*>(Ctrl->Group()->Outermost()) : Ctrl;
        const auto [At, Fresh] = Index.emplace(Key, Things.size());
        if (Fresh) Things.push_back({Key, Ctrl, false});
        Things[At->second].Selected = Things[At->second].Selected || Ctrl->Selected();
    }
    if (Things.empty()) return;
    // From the frontmost thing selected going forward (the backmost going back).
    std::ptrdiff_t Current = -1;
    for (std::size_t I = 0; I < Things.size(); ++I)
        if (Things[I].Selected && (AForward || Current < 0)) Current = std::ptrdiff_t(I);
    const std::ptrdiff_t Count = std::ptrdiff_t(Things.size());
    const std::ptrdiff_t Next = Current < 0 ? (AForward ? 0 : Count - 1) : (Current + (AForward ? 1 : Count - 1)) % Count;

    std::vector<TdzBaseDragResize*> Members;
    TdzBaseDragResize* First = Things[std::size_t(Next)].First;
    if (TdzDesignGroup* Group = First->Group()) Group->Outermost()->GetCtrls(Members);
    if (Members.empty()) Members.push_back(First);
    FSurface->DeSelectAllCtrls();
    vcl::TRect Bounds;
    bool Any = false;
    for (TdzBaseDragResize* Member : Members) {
        if (Member->Locked()) continue;
        Member->SetSelected(true);
        const vcl::TRect B = vcl::Bounds(Member->Left(), Member->Top(), Member->Width(), Member->Height());
        Bounds = Any ? vcl::TRect(std::min(Bounds.Left, B.Left), std::min(Bounds.Top, B.Top), std::max(Bounds.Right, B.Right),
                                  std::max(Bounds.Bottom, B.Bottom))
                     : B;
        Any = true;
    }
    if (Any) ScrollIntoView(FSurface->ViewZoom() ? FSurface->ChildScale().RectToScreen(Bounds) : Bounds);
}

void TDesignerForm::ScrollIntoView(const vcl::TRect& ASurfaceRect) {
    // The view scrolls as little as brings the rectangle (surface pixels) in, with a
    // little room around it; one larger than the view shows from its top-left corner.
    constexpr int Room = 20;
    auto Bring = [](vcl::TControlScrollBar* ABar, int AFrom, int ATo, int AView) {
        const int Position = ABar->Position();
        int Wanted = Position;
        if (ATo + Room > Position + AView) Wanted = ATo + Room - AView;
        if (AFrom - Room < Wanted) Wanted = AFrom - Room;
        Wanted = std::max(0, Wanted);
        if (Wanted != Position) ABar->SetPosition(Wanted);
    };
    UpdateSurfaceExtent();
    Bring(FScroller->HorzScrollBar(), ASurfaceRect.Left, ASurfaceRect.Right, FScroller->ClientWidth());
    Bring(FScroller->VertScrollBar(), ASurfaceRect.Top, ASurfaceRect.Bottom, FScroller->ClientHeight());
    UpdateSurfaceExtent();
}
