#include "components/dzDesignGroup.h"

#include <algorithm>
#include <cstdint>

#include "components/dzBaseDragResize.h"
#include "components/dzContainerPanel.h"
#include "components/dzGroupFrame.h"
#include "components/dzInt32.h"

using dzint32::Clamp32;

vcl::TComponent* TdzDesignGroup::TMember::Item() const {
    return Ctrl ? static_cast<vcl::TComponent*>(Ctrl) : static_cast<vcl::TComponent*>(Group);
}

TdzDesignGroup::TdzDesignGroup(TdzContainerPanel* APanel) : vcl::TComponent(APanel), FPanel(APanel) {}

TdzDesignGroup::~TdzDesignGroup() {
    FDissolving = true;
    TdzGroupFrame* Frame = FFrame;
    FFrame = nullptr;
    vcl::Free(Frame);
    Compact();
    // The members take this group's place in the enclosing group, in their order.
    TdzDesignGroup* Outer = FGroup;
    std::vector<TMember> Members;
    Members.swap(FMembers);
    std::size_t At = 0;
    if (Outer) {
        Outer->Compact();
        for (At = 0; At < Outer->FMembers.size(); ++At)
            if (Outer->FMembers[At].Group == this) break;
        if (At < Outer->FMembers.size()) Outer->FMembers.erase(Outer->FMembers.begin() + std::ptrdiff_t(At));
        Outer->FMembers.insert(Outer->FMembers.begin() + std::ptrdiff_t(std::min(At, Outer->FMembers.size())),
                               Members.begin(), Members.end());
    }
    for (const TMember& M : Members) {
        if (M.Ctrl) M.Ctrl->FGroup = Outer;
        if (M.Group) M.Group->FGroup = Outer;
    }
    // The members no longer move as one: what each shows follows its own selection.
    for (const TMember& M : Members) {
        if (M.Group) M.Group->SelectionShownChanged();
        if (M.Ctrl) M.Ctrl->PlaceCompanions();
    }
    // The enclosing group's counts are unchanged: the same objects are in it still. It
    // shrinks only when this group had no members left.
    if (Outer && !Outer->FDissolving && !Outer->Destroying()) Outer->DissolveIfTooSmall();
}

int TdzDesignGroup::Count() const { return int(FMembers.size()) - FGaps; }

vcl::TComponent* TdzDesignGroup::Items(int AIndex) const {
    Compact();
    if (AIndex < 0 || AIndex >= int(FMembers.size())) return nullptr;
    return FMembers[std::size_t(AIndex)].Item();
}

void TdzDesignGroup::Compact() const {
    if (FGaps == 0) return;
    FMembers.erase(std::remove_if(FMembers.begin(), FMembers.end(),
                                  [](const TMember& M) { return !M.Ctrl && !M.Group; }),
                   FMembers.end());
    FGaps = 0;
}

TdzDesignGroup* TdzDesignGroup::Outermost() {
    TdzDesignGroup* G = this;
    while (G->FGroup) G = G->FGroup;
    return G;
}

vcl::TRect TdzDesignGroup::BoundsRect() const {
    std::int64_t L = INT64_MAX, T = INT64_MAX, R = INT64_MIN, B = INT64_MIN;
    // Walked in place: a group of thousands is measured at every move of its frame.
    auto Take = [&](const TdzDesignGroup* AGroup, const auto& ATake) -> void {
        for (const TMember& M : AGroup->FMembers) {
            if (const TdzBaseDragResize* C = M.Ctrl) {
                L = std::min<std::int64_t>(L, C->Left());
                T = std::min<std::int64_t>(T, C->Top());
                R = std::max<std::int64_t>(R, std::int64_t(C->Left()) + C->Width());
                B = std::max<std::int64_t>(B, std::int64_t(C->Top()) + C->Height());
            } else if (M.Group) {
                ATake(M.Group, ATake);
            }
        }
    };
    Take(this, Take);
    if (L > R) return vcl::TRect(0, 0, 0, 0);
    return vcl::TRect(Clamp32(L), Clamp32(T), Clamp32(R), Clamp32(B));
}

void TdzDesignGroup::GetCtrls(std::vector<TdzBaseDragResize*>& ACtrls) const {
    for (const TMember& M : FMembers) {
        if (M.Ctrl) ACtrls.push_back(M.Ctrl);
        if (M.Group) M.Group->GetCtrls(ACtrls);
    }
}

bool TdzDesignGroup::SelectedAsGroup() const { return AllSelected() && !(FGroup && FGroup->HidesMemberCompanions()); }

bool TdzDesignGroup::HidesMemberCompanions() const {
    for (const TdzDesignGroup* G = this; G; G = G->FGroup)
        if (G->AllSelected()) return true;
    return false;
}

void TdzDesignGroup::Add(TdzBaseDragResize* ACtrl) {
    if (!ACtrl || ACtrl->FGroup) return;
    FMembers.push_back({ACtrl, nullptr});
    ACtrl->FGroup = this;
    CountChange(1, ACtrl->Selected() ? 1 : 0);
}

void TdzDesignGroup::Add(TdzDesignGroup* AGroup) {
    if (!AGroup || AGroup == this || AGroup->FGroup) return;
    FMembers.push_back({nullptr, AGroup});
    AGroup->FGroup = this;
    CountChange(AGroup->FCtrlCount, AGroup->FSelectedCount);
}

void TdzDesignGroup::MemberGone(TdzBaseDragResize* ACtrl) {
    ACtrl->FGroup = nullptr;
    // Members usually go in the order they stand: searched from the front.
    for (TMember& M : FMembers) {
        if (M.Ctrl != ACtrl) continue;
        M.Ctrl = nullptr;
        ++FGaps;
        CountChange(-1, ACtrl->Selected() ? -1 : 0);
        break;
    }
    if (!FDissolving && !Destroying()) DissolveIfTooSmall();
}

void TdzDesignGroup::DissolveIfTooSmall() {
    if (Count() > 1) return;
    FDissolving = true;
    vcl::Free(this);
}

void TdzDesignGroup::MemberSelectionChanged(bool ASelected) { CountChange(0, ASelected ? 1 : -1); }

void TdzDesignGroup::CountChange(int ACtrls, int ASelected) {
    // The outermost group whose "every member selected" changed: what it and the groups
    // in it show follows from there.
    TdzDesignGroup* Changed = nullptr;
    for (TdzDesignGroup* G = this; G; G = G->FGroup) {
        const bool Was = G->AllSelected();
        G->FCtrlCount += ACtrls;
        G->FSelectedCount += ASelected;
        if (G->AllSelected() != Was) Changed = G;
    }
    if (Changed) Changed->SelectionShownChanged();
}

void TdzDesignGroup::SelectionShownChanged() {
    UpdateFrame();
    for (const TMember& M : FMembers) {
        if (M.Ctrl) M.Ctrl->PlaceCompanions();
        if (M.Group) M.Group->SelectionShownChanged();
    }
}

void TdzDesignGroup::UpdateFrame() {
    if (FDissolving || Destroying()) return;
    if (!SelectedAsGroup()) {
        if (FFrame) FFrame->HideFrame();
        return;
    }
    if (!FFrame) FFrame = new TdzGroupFrame(this);
    FFrame->ShowAround(BoundsRect());
}

void TdzDesignGroup::MembersMoved() {
    for (TdzDesignGroup* G = this; G; G = G->FGroup)
        if (G->FFrame && G->SelectedAsGroup()) G->FFrame->FollowGroup();
}
