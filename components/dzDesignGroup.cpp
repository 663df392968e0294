#include "components/dzDesignGroup.h"

#include <algorithm>
#include <cstdint>
#include <unordered_map>

#include "components/dzBaseDragResize.h"
#include "components/dzCtrlList.h"
#include "components/dzDesignSurface.h"
#include "components/dzInt32.h"

using dzint32::Clamp32;

vcl::TComponent* TdzDesignGroup::TMember::Item() const {
    return Ctrl ? static_cast<vcl::TComponent*>(Ctrl) : static_cast<vcl::TComponent*>(Group);
}

TdzDesignGroup::TdzDesignGroup(vcl::TWinControl* APanel) : vcl::TComponent(APanel), FPanel(APanel) {}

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
        if (M.Ctrl) GroupOf(M.Ctrl) = Outer;
        if (M.Group) M.Group->FGroup = Outer;
    }
    // The members no longer move as one: what each shows follows its own selection.
    for (const TMember& M : Members) {
        if (M.Group) M.Group->SelectionShownChanged();
        if (M.Ctrl) PlaceCompanionsOf(M.Ctrl);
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

vcl::TRect TdzDesignGroup::BoundsRect() const { return MemberBounds(false); }

vcl::TRect TdzDesignGroup::FreeBoundsRect() const { return MemberBounds(true); }

vcl::TRect TdzDesignGroup::MemberBounds(bool AFreeOnly) const {
    const std::size_t Kind = AFreeOnly ? 1 : 0;
    if (FBoundsKnown[Kind]) return FBounds[Kind];
    std::int64_t L = INT64_MAX, T = INT64_MAX, R = INT64_MIN, B = INT64_MIN;
    // Walked in place: a group of thousands is measured at every move of its frame.
    auto Take = [&](const TdzDesignGroup* AGroup, const auto& ATake) -> void {
        for (const TMember& M : AGroup->FMembers) {
            if (const TdzBaseDragResize* C = M.Ctrl) {
                if (AFreeOnly && C->Locked()) continue;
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
    FBounds[Kind] = L > R ? vcl::TRect(0, 0, 0, 0) : vcl::TRect(Clamp32(L), Clamp32(T), Clamp32(R), Clamp32(B));
    FBoundsKnown[Kind] = true;
    return FBounds[Kind];
}

void TdzDesignGroup::ForgetBounds() {
    for (TdzDesignGroup* G = this; G; G = G->FGroup) G->FBoundsKnown[0] = G->FBoundsKnown[1] = false;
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

void TdzDesignGroup::TakeMembers(TdzDesignGroup* AParent, const std::vector<TMember>& AUnits,
                                 const std::vector<TdzBaseDragResize*>& ACtrls) {
    // The new group takes the place of its first member in the enclosing group.
    if (AParent) {
        AParent->Compact();
        std::vector<TMember>& Outer = AParent->FMembers;
        std::size_t At = Outer.size();
        for (const TMember& U : AUnits) {
            for (std::size_t I = 0; I < Outer.size(); ++I) {
                if (Outer[I].Item() != U.Item()) continue;
                At = std::min(At, I);
                Outer.erase(Outer.begin() + std::ptrdiff_t(I));
                break;
            }
        }
        Outer.insert(Outer.begin() + std::ptrdiff_t(std::min(At, Outer.size())), {nullptr, this});
        FGroup = AParent;
    }
    ForgetBounds();
    for (const TMember& U : AUnits) {
        FMembers.push_back(U);
        if (U.Ctrl) {
            GroupOf(U.Ctrl) = this;
            ++FCtrlCount;
            if (U.Ctrl->Selected()) ++FSelectedCount;
        } else {
            U.Group->FGroup = this;
            FCtrlCount += U.Group->FCtrlCount;
            FSelectedCount += U.Group->FSelectedCount;
            FLockedCount += U.Group->FLockedCount;
        }
    }
    for (TdzBaseDragResize* Ctrl : ACtrls) Ctrl->SetMousethrough(true);
    SelectionShownChanged();
    if (AParent) AParent->DissolveIfTooSmall();  // everything it held is in the new group now
}

void TdzDesignGroup::Add(TdzBaseDragResize* ACtrl) {
    if (!ACtrl || GroupOf(ACtrl)) return;
    FMembers.push_back({ACtrl, nullptr});
    GroupOf(ACtrl) = this;
    CountChange(1, ACtrl->Selected() ? 1 : 0, ACtrl->Locked() ? 1 : 0);
}

void TdzDesignGroup::Add(TdzDesignGroup* AGroup) {
    if (!AGroup || AGroup == this || AGroup->FGroup) return;
    FMembers.push_back({nullptr, AGroup});
    AGroup->FGroup = this;
    CountChange(AGroup->FCtrlCount, AGroup->FSelectedCount, AGroup->FLockedCount);
}

void TdzDesignGroup::MemberGone(TdzBaseDragResize* ACtrl) {
    GroupOf(ACtrl) = nullptr;
    // Members usually go in the order they stand: searched from the front.
    for (TMember& M : FMembers) {
        if (M.Ctrl != ACtrl) continue;
        M.Ctrl = nullptr;
        ++FGaps;
        CountChange(-1, ACtrl->Selected() ? -1 : 0, ACtrl->Locked() ? -1 : 0);
        break;
    }
    if (FDissolving || Destroying()) return;
    if (Count() > 1)
        MembersMoved();  // a frame shown stands around the rest
    else
        DissolveIfTooSmall();
}

void TdzDesignGroup::DissolveIfTooSmall() {
    if (Count() > 1) return;
    FDissolving = true;
    vcl::Free(this);
}

void TdzDesignGroup::MemberSelectionChanged(bool ASelected) { CountChange(0, ASelected ? 1 : -1); }

void TdzDesignGroup::MemberLockChanged(bool ALocked) {
    CountChange(0, 0, ALocked ? 1 : -1);
    // The free members' bounds changed: a frame shown stands around them.
    MembersMoved();
}

void TdzDesignGroup::CountChange(int ACtrls, int ASelected, int ALocked) {
    if (ACtrls != 0 || ALocked != 0) ForgetBounds();
    // The outermost group whose "every member selected" changed: what it and the groups
    // in it show follows from there.
    TdzDesignGroup* Changed = nullptr;
    for (TdzDesignGroup* G = this; G; G = G->FGroup) {
        const bool Was = G->AllSelected();
        G->FCtrlCount += ACtrls;
        G->FSelectedCount += ASelected;
        G->FLockedCount += ALocked;
        if (G->AllSelected() != Was) Changed = G;
    }
    if (Changed) Changed->SelectionShownChanged();
}

void TdzDesignGroup::SelectionShownChanged(bool APlaceMembers) {
    UpdateFrame();
    const bool Place = APlaceMembers && !FSelectingMembers;
    for (const TMember& M : FMembers) {
        if (M.Ctrl && Place) PlaceCompanionsOf(M.Ctrl);
        if (M.Group) M.Group->SelectionShownChanged(Place);
    }
}

void TdzDesignGroup::SelectFreeMembers(bool ASelect) {
    // One batch: whatever the group shows once its last member has changed, each
    // member's frame and handles are placed at its end, from the state it leaves.
    const vcl::TUpdateGuard Batch(FPanel);
    FSelectingMembers = true;
    // The walk selects and places; nothing it runs changes the members.
    auto Walk = [ASelect](const TdzDesignGroup* AGroup, const auto& AWalk) -> void {
        for (const TMember& M : AGroup->FMembers) {
            if (M.Group) AWalk(M.Group, AWalk);
            TdzBaseDragResize* Ctrl = M.Ctrl;
            if (!Ctrl) continue;
            const bool Was = Ctrl->Selected();
            if (!Ctrl->Locked()) {
                Ctrl->SetSelected(ASelect);
                Ctrl->SetMousethrough(ASelect);
            }
            // A change of selection placed them already.
            if (Ctrl->Selected() == Was) PlaceCompanionsOf(Ctrl);
        }
    };
    Walk(this, Walk);
    FSelectingMembers = false;
    // In a move batch the layer's objects are placed at once, so some were placed
    // before the group's look changed: all of them again.
    if (FPanel && FPanel->MovingInBatch()) SelectionShownChanged();
}

void TdzDesignGroup::UpdateFrame() {
    if (FDissolving || Destroying()) return;
    if (!SelectedAsGroup()) {
        if (FFrame) FFrame->HideFrame();
        return;
    }
    if (!FFrame) FFrame = new TdzGroupFrame(this);
    FFrame->ShowAround(FreeBoundsRect());
}

void TdzDesignGroup::FrameModesChanged() {
    if (!FFrame || FDissolving || Destroying()) return;
    // A frame in the middle of a mouse operation keeps the way it is drawn.
    auto* Surface = dynamic_cast<TdzDesignSurface*>(FPanel);
    const bool LayerOn = Surface && Surface->SelectionLayerForNewObjects();
    if (!FFrame->MouseOperationRuns() && FFrame->DrawnByLayer() != LayerOn) {
        TdzGroupFrame* Old = FFrame;
        FFrame = nullptr;
        vcl::Free(Old);
        UpdateFrame();
        return;
    }
    FFrame->TakePanelLook();
}

void TdzDesignGroup::MembersMoved() {
    ForgetBounds();
    for (TdzDesignGroup* G = this; G; G = G->FGroup)
        if (G->FFrame && G->SelectedAsGroup()) G->FFrame->FollowGroup();
}

bool GoesWithSelectedGroup(const TdzBaseDragResize* ACtrl) {
    if (!ACtrl || !ACtrl->Locked()) return false;
    for (const TdzDesignGroup* G = ACtrl->Group(); G; G = G->Group())
        if (G->AllSelected()) return true;
    return false;
}

std::vector<TdzGroupRecord> DesignGroupRecords(TdzDesignSurface* ASurface, const std::vector<TdzBaseDragResize*>& AObjects) {
    std::vector<TdzGroupRecord> Records;
    if (!ASurface) return Records;
    std::unordered_map<const TdzBaseDragResize*, std::size_t> ObjectIndex;
    for (std::size_t I = 0; I < AObjects.size(); ++I) ObjectIndex.emplace(AObjects[I], I);
    std::unordered_map<const TdzDesignGroup*, std::size_t> GroupIndex;
    // Post-order: a group's record after those of the groups in it. False when one of
    // its objects is not written, and then the group is not written either.
    auto Write = [&](TdzDesignGroup* AGroup, const auto& AWrite) -> bool {
        AGroup->Compact();
        TdzGroupRecord Record;
        bool Whole = true;
        for (const TdzDesignGroup::TMember& M : AGroup->FMembers) {
            if (M.Ctrl) {
                const auto It = ObjectIndex.find(M.Ctrl);
                if (It == ObjectIndex.end()) Whole = false;
                else Record.Objects.push_back(It->second);
            } else if (M.Group) {
                if (AWrite(M.Group, AWrite)) Record.Groups.push_back(GroupIndex[M.Group]);
                else Whole = false;
            }
        }
        if (!Whole) return false;
        GroupIndex[AGroup] = Records.size();
        Records.push_back(std::move(Record));
        return true;
    };
    const vcl::TWinControl* Panel = ASurface->SurfaceControl();
    for (int I = 0; I < Panel->ComponentCount(); ++I)
        if (auto* Group = dynamic_cast<TdzDesignGroup*>(Panel->Components(I)); Group && !Group->Group())
            Write(Group, Write);
    return Records;
}

void MakeDesignGroups(TdzDesignSurface* ASurface, const std::vector<TdzBaseDragResize*>& AObjects,
                      const std::vector<TdzGroupRecord>& ARecords) {
    if (!ASurface) return;
    std::vector<vcl::TWeakRef<TdzDesignGroup>> Made;
    vcl::TWinControl* Panel = ASurface->SurfaceControl();
    const vcl::TUpdateGuard Batch(Panel);
    const TdzCtrlList* List = ASurface->SurfaceList();
    auto FirstAt = [List](TdzDesignGroup* AGroup) {
        std::vector<TdzBaseDragResize*> Ctrls;
        AGroup->GetCtrls(Ctrls);
        int At = INT32_MAX;
        for (TdzBaseDragResize* C : Ctrls) At = std::min(At, List->IndexOf(C));
        return At;
    };
    for (const TdzGroupRecord& R : ARecords) {
        // Members in stacking order, each by its backmost object.
        struct TItem {
            int At;
            TdzBaseDragResize* Ctrl;
            TdzDesignGroup* Group;
        };
        std::vector<TItem> Items;
        // Objects gone (nullptr) or standing on another parent now are left out.
        for (std::size_t I : R.Objects)
            if (I < AObjects.size() && AObjects[I] && !AObjects[I]->Group() && AObjects[I]->Parent() == Panel)
                Items.push_back({List->IndexOf(AObjects[I]), AObjects[I], nullptr});
        for (std::size_t I : R.Groups)
            if (TdzDesignGroup* G = I < Made.size() ? Made[I].Get() : nullptr; G && !G->Group())
                Items.push_back({FirstAt(G), nullptr, G});
        std::stable_sort(Items.begin(), Items.end(), [](const TItem& A, const TItem& B) { return A.At < B.At; });
        auto* Group = new TdzDesignGroup(Panel);
        Made.emplace_back(Group);
        for (const TItem& Item : Items) {
            if (Item.Ctrl) Group->Add(Item.Ctrl);
            if (Item.Group) Group->Add(Item.Group);
        }
        // Fewer than two members (the others freed meanwhile): no group.
        Group->DissolveIfTooSmall();
    }
}

TdzGrouping GroupingOf(TdzDesignSurface* ASurface) {
    TdzGrouping Result;
    if (!ASurface) return Result;
    std::unordered_map<const TdzDesignGroup*, std::size_t> GroupIndex;
    auto Write = [&](TdzDesignGroup* AGroup, const auto& AWrite) -> void {
        AGroup->Compact();
        TdzGroupRecord Record;
        for (const TdzDesignGroup::TMember& M : AGroup->FMembers) {
            if (M.Ctrl) {
                Record.Objects.push_back(Result.Objects.size());
                Result.Objects.push_back(M.Ctrl);
            } else if (M.Group) {
                AWrite(M.Group, AWrite);
                Record.Groups.push_back(GroupIndex[M.Group]);
            }
        }
        GroupIndex[AGroup] = Result.Records.size();
        Result.Records.push_back(std::move(Record));
    };
    const vcl::TWinControl* Panel = ASurface->SurfaceControl();
    for (int I = 0; I < Panel->ComponentCount(); ++I)
        if (auto* Group = dynamic_cast<TdzDesignGroup*>(Panel->Components(I)); Group && !Group->Group())
            Write(Group, Write);
    return Result;
}

void RestoreGrouping(TdzDesignSurface* ASurface, const TdzGrouping& AGrouping) {
    if (!ASurface) return;
    vcl::TWinControl* Panel = ASurface->SurfaceControl();
    const vcl::TUpdateGuard Batch(Panel);
    for (int I = Panel->ComponentCount() - 1; I >= 0; --I) {
        if (I >= Panel->ComponentCount()) continue;  // dissolving one may free others
        if (auto* Group = dynamic_cast<TdzDesignGroup*>(Panel->Components(I))) vcl::Free(Group);
    }
    MakeDesignGroups(ASurface, AGrouping.Objects, AGrouping.Records);
}
