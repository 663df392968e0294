#include "components/dzArrangedItems.h"

#include <algorithm>
#include <unordered_set>

#include "components/dzCtrlList.h"
#include "components/dzDesignGroup.h"
#include "components/dzInt32.h"

using dzint32::Clamp32;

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

}  // namespace

std::vector<TdzArrangedItem> SelectedArrangedItems(const TdzCtrlList* AList) {
    std::vector<TdzArrangedItem> Items;
    std::unordered_set<const TdzDesignGroup*> Seen;
    for (TdzBaseDragResize* Ctrl : *AList) {
        if (!Ctrl->Selected() || !Ctrl->Visible()) continue;
        TdzDesignGroup* Parent = nullptr;
        auto* Group = Ctrl->Group() ? dynamic_cast<TdzDesignGroup*>(SelectedUnitOf(Ctrl, Parent)) : nullptr;
        if (!Group) {
            Items.push_back({Ctrl, nullptr, Ctrl->Extent()});
            continue;
        }
        if (!Seen.insert(Group).second) continue;
        std::vector<TdzBaseDragResize*> Members;
        Group->GetCtrls(Members);
        vcl::TRect Extent = Ctrl->Extent();
        for (TdzBaseDragResize* M : Members)
            if (M->Visible()) Extent = Union(Extent, M->Extent());
        Items.push_back({Ctrl, Group, Extent});
    }
    return Items;
}

void MoveArrangedItem(const TdzArrangedItem& AItem, std::int64_t ADX, std::int64_t ADY) {
    if (ADX == 0 && ADY == 0) return;
    std::vector<TdzBaseDragResize*> Ctrls;
    if (AItem.Group)
        AItem.Group->GetCtrls(Ctrls);
    else
        Ctrls.push_back(AItem.Ctrl);
    for (TdzBaseDragResize* C : Ctrls)
        C->SetBounds(Clamp32(C->Left() + ADX), Clamp32(C->Top() + ADY), C->Width(), C->Height());
}
