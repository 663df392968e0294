/*
 * Turns the current selection into items that an arrangement can measure and then move.
 * SelectedArrangedItems walks the list, uses SelectedUnitOf to fold a fully selected group into
 * one item, and records each item's box through ArrangeBoxOf. Once targets are computed from those
 * boxes, MoveArrangedItem shifts items in client pixels, while PlaceArrangedItemAtBase sets their
 * 100 % design. Both run handlers that can free objects, so ArrangedItemGone has to be asked
 * before a later item is used.
 */
#include "components/dzArrangedItems.h"

#include <algorithm>
#include <unordered_set>

#include "components/dzCtrlList.h"
#include "components/dzDesignGroup.h"
#include "components/dzInt32.h"

using dzint32::Add32;
using dzint32::Clamp32;

// Climbs while the enclosing group is wholly selected and stops at the first that is not. For an
// object in group A inside group B: if only A is complete, the result is A with AParent B; if both
// are, it is B with AParent null.
vcl::TComponent* SelectedUnitOf(TdzBaseDragResize* ACtrl, TdzDesignGroup*& AParent) {
    vcl::TComponent* Unit = ACtrl;
    TdzDesignGroup* Parent = ACtrl->Group();
    while (Parent && Parent->AllSelected()) {
        Unit = Parent;
        Parent = Parent->Group();
    }
    AParent = Parent;
    return Unit;
}

namespace {

vcl::TRect Union(const vcl::TRect& A, const vcl::TRect& B) {
    return vcl::TRect(std::min(A.Left, B.Left), std::min(A.Top, B.Top), std::max(A.Right, B.Right),
                      std::max(A.Bottom, B.Bottom));
}

vcl::TRect ShownBounds(const TdzBaseDragResize* ACtrl) {
    return vcl::TRect(ACtrl->Left(), ACtrl->Top(), Add32(ACtrl->Left(), ACtrl->Width()),
                      Add32(ACtrl->Top(), ACtrl->Height()));
}

// The bounds of the group's design: the union of every member's BaseBoundsRect.
vcl::TRect BaseBoundsOf(const std::vector<TdzBaseDragResize*>& AMembers) {
    // front() needs a non-empty list. The caller's list holds at least the selected Ctrl, because
    // locking an object deselects it.
    vcl::TRect R = AMembers.front()->BaseBoundsRect();
    for (const TdzBaseDragResize* M : AMembers) R = Union(R, M->BaseBoundsRect());
    return R;
}

}  // namespace

dzarrange::TItem ArrangeBoxOf(TdzBaseDragResize* ACtrl, TdzArrangeUnits AUnits) {
    const dzarrange::TItem Shown{ShownBounds(ACtrl), ACtrl->Extent()};
    if (!AUnits.AtBase()) return Shown;
    const vcl::TRect Base = ACtrl->BaseBoundsRect();
    return {Base, dzarrange::ExtentAtBase(Shown, Base, AUnits.Zoom)};
}

std::vector<dzarrange::TItem> ArrangeBoxes(const std::vector<TdzArrangedItem>& AItems) {
    std::vector<dzarrange::TItem> Boxes;
    Boxes.reserve(AItems.size());
    for (const TdzArrangedItem& P : AItems) Boxes.push_back(P.Box);
    return Boxes;
}

vcl::TRect SelectedRectIn(const TdzCtrlList* AList, TdzArrangeUnits AUnits) {
    // With nothing selected, this start value is returned unchanged.
    vcl::TRect R = dzarrange::kNoSelection;
    for (TdzBaseDragResize* Ctrl : *AList)
        if (Ctrl->Selected()) R = dzarrange::Enclose(R, ArrangeBoxOf(Ctrl, AUnits).Extent);
    return R;
}

std::vector<TdzArrangedItem> SelectedArrangedItems(const TdzCtrlList* AList, TdzArrangeUnits AUnits) {
    std::vector<TdzArrangedItem> Items;
    std::unordered_set<const TdzDesignGroup*> Seen;
    for (TdzBaseDragResize* Ctrl : *AList) {
        if (!Ctrl->Selected() || !Ctrl->Visible()) continue;
        TdzDesignGroup* Parent = nullptr;
        // When no surrounding group is complete, the unit is the object itself, so the cast gives
        // null and it becomes an item of its own.
        auto* Group = Ctrl->Group() ? dynamic_cast<TdzDesignGroup*>(SelectedUnitOf(Ctrl, Parent)) : nullptr;
        if (!Group) {
            Items.push_back({Ctrl, nullptr, ArrangeBoxOf(Ctrl, AUnits)});
            continue;
        }
        // Later members of a group already taken lead to the same pointer and are skipped here.
        if (!Seen.insert(Group).second) continue;
        std::vector<TdzBaseDragResize*> Members;
        Group->GetCtrls(Members);
        // What the group moves and scales: its members that are not locked (Ctrl is one).
        std::erase_if(Members, [](const TdzBaseDragResize* M) { return M->Locked(); });
        // Starts from Ctrl, known to be visible, since an empty rectangle would pull the origin
        // into the union.
        vcl::TRect Extent = ArrangeBoxOf(Ctrl, AUnits).Extent;
        for (TdzBaseDragResize* M : Members)
            if (M->Visible()) Extent = Union(Extent, ArrangeBoxOf(M, AUnits).Extent);
        // Hidden unlocked members count in the base bounds though not in the extent, because they
        // are moved too.
        const vcl::TRect Bounds = AUnits.AtBase() ? BaseBoundsOf(Members) : Group->FreeBoundsRect();
        Items.push_back({Ctrl, Group, {Bounds, Extent}, true});
    }
    return Items;
}

bool ArrangedItemGone(const TdzArrangedItem& AItem, const TdzCtrlList* AList) {
    // A single object's raw pointer may dangle by now, so it is only looked up in the list, not
    // read.
    return AItem.IsGroup ? !AItem.Group : !AList->Holds(AItem.Ctrl);
}

namespace {

// The members of a group the arrangement moves, held weakly: a member's bounds change
// runs handlers that may free others, or dissolve the group. Locked members stay.
std::vector<vcl::TWeakRef<TdzBaseDragResize>> MovedMembers(const TdzArrangedItem& AItem) {
    std::vector<TdzBaseDragResize*> Ctrls;
    if (!AItem.IsGroup)
        Ctrls.push_back(AItem.Ctrl);
    else if (TdzDesignGroup* Group = AItem.Group.Get())
        Group->GetCtrls(Ctrls);
    std::erase_if(Ctrls, [](const TdzBaseDragResize* C) { return C->Locked(); });
    return {Ctrls.begin(), Ctrls.end()};
}

}  // namespace

void MoveArrangedItem(const TdzArrangedItem& AItem, std::int64_t ADX, std::int64_t ADY) {
    // A zero move must not reach SetBounds, which notifies an attached recorder even when nothing
    // changes.
    if (ADX == 0 && ADY == 0) return;
    for (const vcl::TWeakRef<TdzBaseDragResize>& Ref : MovedMembers(AItem))
        if (TdzBaseDragResize* C = Ref.Get())
            C->SetBounds(Clamp32(C->Left() + ADX), Clamp32(C->Top() + ADY), C->Width(), C->Height());
}

void PlaceArrangedItemAtBase(const TdzArrangedItem& AItem, const vcl::TRect& ATo) {
    if (!AItem.IsGroup) {
        if (ATo != AItem.Ctrl->BaseBoundsRect()) AItem.Ctrl->SetBaseBoundsRect(ATo);
        return;
    }
    // All members are rescaled from the rectangle captured at collection, so those already placed
    // do not shift the reference. The item must have been collected in base units.
    const vcl::TRect& From = AItem.Box.Bounds;
    if (ATo == From) return;
    for (const vcl::TWeakRef<TdzBaseDragResize>& Ref : MovedMembers(AItem)) {
        TdzBaseDragResize* C = Ref.Get();
        if (!C) continue;
        const vcl::TRect To = dzarrange::Rescaled(C->BaseBoundsRect(), From, ATo);
        if (To != C->BaseBoundsRect()) C->SetBaseBoundsRect(To);
    }
}
