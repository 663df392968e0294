#include "components/dzDesignHistory.h"

#include <algorithm>
#include <climits>
#include <typeinfo>
#include <utility>

#include "components/dzContainerPanel.h"
#include "components/dzCtrlSnapshot.h"
#include "components/dzDesignStream.h"

namespace {

// Geometry is recorded and restored at the base scale, so a step recorded at one
// zoom is undone right at another.
vcl::TRect BaseBounds(const TdzBaseDragResize* ACtrl) { return ACtrl->BaseBoundsRect(); }
void SetBaseBounds(TdzBaseDragResize* ACtrl, const vcl::TRect& ARect) { ACtrl->SetBaseBoundsRect(ARect); }

const void* Address(const vcl::TComponent* AComponent) { return static_cast<const void*>(AComponent); }

// The object's filed properties, "" when its class is not registered with the stream.
std::string PropertiesText(TdzBaseDragResize* ACtrl) {
    if (DesignClassName(ACtrl).empty()) return {};
    try {
        return ObjectPropertiesToText(ACtrl);
    } catch (const EdzDesignError&) {
        return {};
    }
}

// What the object files beyond its geometry, "" when its class is not registered.
std::string PropertiesBeyondGeometryText(TdzBaseDragResize* ACtrl) {
    if (DesignClassName(ACtrl).empty()) return {};
    try {
        return ObjectPropertiesBeyondGeometryToText(ACtrl);
    } catch (const EdzDesignError&) {
        return {};
    }
}

// The index of ACtrl in AList (its first when it is listed more than once), -1 when it
// is not listed: the membership is known without a walk, and an object listed once is
// sought from both ends, so that the neighbours of an object put back near either end
// of a long list (an undo of a deletion of all) are found at once.
int IndexIn(const TdzCtrlList* AList, const TdzBaseDragResize* ACtrl) {
    if (!ACtrl || !AList->Holds(ACtrl)) return -1;
    auto* const Ctrl = const_cast<TdzBaseDragResize*>(ACtrl);
    if (AList->Occurrences(ACtrl) > 1) return AList->IndexOf(Ctrl);
    for (int Front = 0, Back = AList->Count(); Front < Back; ++Front) {
        if (AList->Items(Front) == Ctrl) return Front;
        if (AList->Items(--Back) == Ctrl) return Back;
    }
    return -1;
}

}  // namespace

TdzDesignHistory::TdzDesignHistory(vcl::TComponent* AOwner)
    : vcl::TComponent(AOwner) {}

TdzDesignHistory::~TdzDesignHistory() {
    ExpireWeakRefs();
    DetachFromPanel();
}

// ---------------------------------------------------------------------------
// Attaching

void TdzDesignHistory::SetPanel(TdzContainerPanel* APanel) {
    if (APanel == FPanel) return;
    DetachFromPanel();
    FCleanIndex = 0;  // a fresh history: where it begins is clean
    if (APanel) {
        // One history per panel: a previous one lets go of it (and forgets its steps).
        if (TdzDesignRecorder* Previous = RecorderOf(APanel)) Previous->LetGoOfPanel();
        FPanel = APanel;
        RecorderOf(FPanel) = this;
        FreeNotification(FPanel);
    }
    Changed();
}

void TdzDesignHistory::LetGoOfPanel() {
    if (!FPanel) return;
    DetachFromPanel();
    FCleanIndex = 0;
    Changed();
}

void TdzDesignHistory::DetachFromPanel() {
    DropPending();
    const bool WasClean = IsClean();
    for (std::size_t I = FSteps.size(); I-- > 0;) DiscardStep(I, int(I) < FIndex);
    FIndex = 0;
    FCleanIndex = WasClean ? 0 : -1;
    FMergeOpen = false;
    // Freed while the panel still stands: their handles are on it.
    FreeDoomed();
    if (FPanel) {
        if (RecorderOf(FPanel) == static_cast<TdzDesignRecorder*>(this)) RecorderOf(FPanel) = nullptr;
        RemoveFreeNotification(FPanel);
        FPanel = nullptr;
    }
}

void TdzDesignHistory::DropPending() {
    if (FMouseOwner) {
        vcl::TComponent* Owner = FMouseOwner;
        FMouseOwner = nullptr;
        if (Owner != FPanel) Unref(Owner);
    }
    FOpenSteps = 0;
    ForgetPending();
}

void TdzDesignHistory::ForgetPending() {
    if (FPendingOpen) {
        // Its deletions are done: their objects go with it.
        for (const TStructureChange& C : FPending.Structure)
            if (C.Kind == skDelete && FDoomedSet.insert(C.Ctrl).second) FDoomed.push_back(C.Ctrl);
        Release(FPending);
    }
    FPending = TStep();
    FPendingBounds.clear();
    FPendingCursor = 0;
    FPendingProperties.clear();
    FPendingFiles = false;
    FPendingOpen = false;
}

void TdzDesignHistory::Notification(vcl::TComponent* AComponent, vcl::TOperation AOperation) {
    vcl::TComponent::Notification(AComponent, AOperation);
    if (AOperation != vcl::opRemove) return;
    if (FApplying) FFreedWhileApplying.insert(Address(AComponent));
    if (AComponent == FPanel) {
        LetGoOfPanel();
        return;
    }
    FDoomedSet.erase(AComponent);
    const bool WasMouseOwner = AComponent == FMouseOwner;
    if (WasMouseOwner) FMouseOwner = nullptr;
    const auto It = FRefs.find(AComponent);
    if (It != FRefs.end()) {
        FRefs.erase(It);
        // Out of the step being recorded at once (it reads its objects when it closes);
        // out of the recorded ones in one pass before they are next used, so that the
        // host freeing many objects does not walk every step for each.
        const void* Gone = Address(AComponent);
        if (FPendingOpen) {
            PurgeStep(FPending, [Gone](const void* A) { return A == Gone; });
            FPendingBounds.clear();
            FPendingCursor = 0;
            for (std::size_t I = 0; I < FPending.Bounds.size(); ++I)
                FPendingBounds.emplace(FPending.Bounds[I].Ctrl, I);
            FPendingProperties.erase(Gone);
        }
        FFreedInSteps.insert(Gone);
    }
    if (WasMouseOwner) CloseIfDone();
}

// ---------------------------------------------------------------------------
// Watching the objects the steps mention

void TdzDesignHistory::Ref(vcl::TComponent* AComponent) {
    // A new object at the address of a freed one: the old mentions go first.
    if (FFreedInSteps.count(Address(AComponent))) PurgeFreed();
    if (++FRefs[AComponent] == 1) FreeNotification(AComponent);
}

void TdzDesignHistory::Unref(vcl::TComponent* AComponent) {
    const auto It = FRefs.find(AComponent);
    if (It == FRefs.end()) return;
    if (--It->second > 0) return;
    FRefs.erase(It);
    // A doomed object stays watched until it is freed: freeing another may free it.
    if (!FDoomedSet.count(AComponent)) RemoveFreeNotification(AComponent);
}

void TdzDesignHistory::RefSelection(const TSelection& ASelection) {
    for (TdzBaseDragResize* Ctrl : ASelection.Ctrls) Ref(Ctrl);
}

void TdzDesignHistory::UnrefSelection(const TSelection& ASelection) {
    for (TdzBaseDragResize* Ctrl : ASelection.Ctrls) Unref(Ctrl);
}

void TdzDesignHistory::Release(const TStep& AStep) {
    for (const TBoundsChange& B : AStep.Bounds) Unref(B.Ctrl);
    for (const TPropertiesChange& P : AStep.Properties) Unref(P.Ctrl);
    for (const TStructureChange& C : AStep.Structure) Unref(C.Ctrl);
    if (AStep.GroupsChanged) {
        UnrefGrouping(AStep.GroupsBefore);
        UnrefGrouping(AStep.GroupsAfter);
    }
    UnrefSelection(AStep.SelectionBefore);
    if (!AStep.SameSelection) UnrefSelection(AStep.SelectionAfter);
}

template <class TGone>
void TdzDesignHistory::PurgeStep(TStep& AStep, const TGone& AGone) {
    std::erase_if(AStep.Bounds, [&](const TBoundsChange& B) { return AGone(Address(B.Ctrl)); });
    std::erase_if(AStep.Properties, [&](const TPropertiesChange& P) { return AGone(Address(P.Ctrl)); });
    std::erase_if(AStep.Structure, [&](const TStructureChange& C) { return AGone(Address(C.Ctrl)); });
    // A freed member leaves its place empty: the indices of the others stand.
    for (TdzGrouping* G : {&AStep.GroupsBefore, &AStep.GroupsAfter})
        for (TdzBaseDragResize*& Ctrl : G->Objects)
            if (Ctrl && AGone(Address(Ctrl))) Ctrl = nullptr;
    for (TSelection* S : {&AStep.SelectionBefore, &AStep.SelectionAfter}) {
        std::size_t Kept = 0;
        for (std::size_t I = 0; I < S->Ctrls.size(); ++I) {
            if (AGone(Address(S->Ctrls[I]))) continue;
            S->Ctrls[Kept] = S->Ctrls[I];
            S->Mousethrough[Kept] = S->Mousethrough[I];
            ++Kept;
        }
        S->Ctrls.resize(Kept);
        S->Mousethrough.resize(Kept);
    }
}

void TdzDesignHistory::PurgeFreed() {
    if (FFreedInSteps.empty()) return;
    for (TStep& S : FSteps) PurgeStep(S, [this](const void* A) { return FFreedInSteps.count(A) > 0; });
    FFreedInSteps.clear();
}

void TdzDesignHistory::FreeDoomed() {
    // Freeing one may free others (its owner frees what it owns) or run host code that
    // dooms more; each is freed once, and only while it still exists.
    while (!FDoomed.empty()) {
        std::vector<TdzBaseDragResize*> Doomed;
        Doomed.swap(FDoomed);
        for (TdzBaseDragResize* Ctrl : Doomed) {
            if (FDoomedSet.erase(Ctrl) == 0) continue;  // freed meanwhile
            vcl::Free(Ctrl);
        }
    }
}

// ---------------------------------------------------------------------------
// Recording

TdzDesignHistory::TSelection TdzDesignHistory::CurrentSelection() const {
    TSelection S;
    if (!FPanel) return S;
    for (TdzBaseDragResize* Ctrl : *FPanel->CtrlList()) {
        if (!Ctrl->Selected()) continue;
        S.Ctrls.push_back(Ctrl);
        S.Mousethrough.push_back(Ctrl->Mousethrough());
    }
    return S;
}

void TdzDesignHistory::OpenLevel(const char* ACaption, int AMergeKind) {
    if (FPendingOpen) return;
    // Anything but a step of the last step's merge kind ends the merging.
    if (AMergeKind == mkNone || FSteps.empty() || FSteps.back().MergeKind != AMergeKind) FMergeOpen = false;
    FPendingOpen = true;
    FPending = TStep();
    FPendingProperties.clear();
    FPendingFiles = false;
    FPending.Caption = ACaption ? ACaption : "";
    FPending.MergeKind = AMergeKind;
    FPending.SelectionBefore = CurrentSelection();
    RefSelection(FPending.SelectionBefore);
}

void TdzDesignHistory::BeginStep(const char* ACaption, int AMergeKind) {
    if (FApplying) return;  // a handler run by undo or redo: nothing of it is recorded
    OpenLevel(ACaption, AMergeKind);
    ++FOpenSteps;
}

void TdzDesignHistory::EndStep() {
    if (FApplying || FOpenSteps == 0) return;
    --FOpenSteps;
    CloseIfDone();
}

void TdzDesignHistory::BeginGroup(const std::string& ACaption) { BeginStep(ACaption.c_str(), mkNone); }

void TdzDesignHistory::EndGroup() { EndStep(); }

void TdzDesignHistory::BeginMouseStep(vcl::TComponent* AOwner, const char* ACaption) {
    if (FApplying || !FPanel || !AOwner) return;
    EndMouseStep(FMouseOwner);  // one left open by an operation that never ended
    OpenLevel(ACaption, mkNone);
    FMouseOwner = AOwner;
    FMouseOwnerIsGroupFrame = dynamic_cast<const TdzGroupFrame*>(AOwner) != nullptr;
    if (AOwner != FPanel) Ref(AOwner);
}

void TdzDesignHistory::EndMouseStep(const vcl::TComponent* AOwner) {
    if (!FMouseOwner || AOwner != FMouseOwner) return;
    vcl::TComponent* Owner = FMouseOwner;
    FMouseOwner = nullptr;
    if (Owner != FPanel) Unref(Owner);
    CloseIfDone();
}

void TdzDesignHistory::CloseIfDone() {
    if (FPendingOpen && FOpenSteps == 0 && !FMouseOwner) Commit();
}

void TdzDesignHistory::BoundsChanging(TdzBaseDragResize* ACtrl) {
    if (FApplying || !FPendingOpen) return;
    // A drag or a nudge changes the same objects in the same order at every move: the
    // entry after the one found last is tried before the map.
    if (FPendingCursor < FPending.Bounds.size() && FPending.Bounds[FPendingCursor].Ctrl == ACtrl) {
        ++FPendingCursor;
        return;
    }
    const auto [It, Inserted] = FPendingBounds.try_emplace(ACtrl, FPending.Bounds.size());
    if (Inserted && typeid(*ACtrl) == typeid(TdzGroupFrame)) {
        // A group's frame is no part of the design: it stands where the members put it,
        // and a click that shows it changes nothing that undo should take back. (Its
        // class is compared, which costs less than a cast for each object a step meets.)
        FPendingBounds.erase(It);
        return;
    }
    FPendingCursor = It->second + 1;
    if (!Inserted) return;
    const vcl::TRect Now = BaseBounds(ACtrl);
    FPending.Bounds.push_back({ACtrl, Now, Now});
    Ref(ACtrl);
    // The object a mouse operation drives may be mirrored by it: what it files is kept
    // too; so is what every object files in an operation that asked for it. The members
    // of a group that a drag of its frame scales may be mirrored: their flips are kept.
    const bool ScaledByFrame = FMouseOwnerIsGroupFrame && ACtrl != FMouseOwner;
    if (ACtrl != FMouseOwner && !FPendingFiles && !ScaledByFrame) return;
    if (!FPendingProperties.insert(Address(ACtrl)).second) return;  // kept already
    const unsigned char Flips = FlipsOf(ACtrl);
    if (ScaledByFrame && !FPendingFiles) {
        FPending.Properties.push_back({ACtrl, Flips, Flips, {}, {}});
    } else if (ACtrl == FMouseOwner) {
        FPending.Properties.push_back({ACtrl, Flips, Flips, PropertiesText(ACtrl), {}});
    } else {
        FPending.Properties.push_back({ACtrl, Flips, Flips, PropertiesBeyondGeometryText(ACtrl), {}, true});
    }
    Ref(ACtrl);
}

void TdzDesignHistory::RecordFiledProperties() {
    if (FApplying || !FPendingOpen) return;
    FPendingFiles = true;
}

void TdzDesignHistory::PropertiesChanging(TdzBaseDragResize* ACtrl) {
    if (FApplying || !FPendingOpen || !ACtrl) return;
    // Once a step: the first text is the one before.
    if (FPendingProperties.count(Address(ACtrl))) return;
    std::string Text = PropertiesText(ACtrl);
    if (Text.empty()) return;  // a class the stream does not know
    FPendingProperties.insert(Address(ACtrl));
    const unsigned char Flips = FlipsOf(ACtrl);
    FPending.Properties.push_back({ACtrl, Flips, Flips, std::move(Text), {}});
    Ref(ACtrl);
}

void TdzDesignHistory::GroupsChanging() {
    if (FApplying || !FPendingOpen || FPending.GroupsChanged) return;
    FPending.GroupsChanged = true;
    FPending.GroupsBefore = GroupingOf(FPanel);
    RefGrouping(FPending.GroupsBefore);
}

void TdzDesignHistory::RefGrouping(const TdzGrouping& AGrouping) {
    for (TdzBaseDragResize* Ctrl : AGrouping.Objects)
        if (Ctrl) Ref(Ctrl);
}

void TdzDesignHistory::UnrefGrouping(const TdzGrouping& AGrouping) {
    for (TdzBaseDragResize* Ctrl : AGrouping.Objects)
        if (Ctrl) Unref(Ctrl);
}

void TdzDesignHistory::OrderChanged(TdzBaseDragResize* ACtrl, int AFrom, int ATo) {
    if (FApplying || !FPendingOpen || !ACtrl || AFrom == ATo) return;
    // Told after the move: the neighbours it had come from the list without it.
    TdzCtrlList* List = FPanel->CtrlList();
    auto At = [List](int AIndex) { return AIndex >= 0 && AIndex < List->Count() ? List->Items(AIndex) : nullptr; };
    auto Without = [&At, ATo](int AIndex) { return At(AIndex < ATo ? AIndex : AIndex + 1); };
    TStructureChange Change{ACtrl, AFrom, ATo, skOrder, true};
    if (At(ATo) == ACtrl) {
        Change.Below = AFrom > 0 ? Without(AFrom - 1) : nullptr;
        Change.Above = Without(AFrom);
        Change.BelowAfter = At(ATo - 1);
        Change.AboveAfter = At(ATo + 1);
    }
    FPending.Structure.push_back(Change);
    Ref(ACtrl);
}

void TdzDesignHistory::KeepDeleted(int AIndex) {
    TdzCtrlList* List = FPanel ? FPanel->CtrlList() : nullptr;
    if (!List || AIndex < 0 || AIndex >= List->Count()) return;
    if (FApplying || !FPendingOpen) {  // outside any step: deleted as without a history
        List->Delete(AIndex);
        return;
    }
    TdzBaseDragResize* Ctrl = List->Items(AIndex);
    TdzBaseDragResize* Below = AIndex > 0 ? List->Items(AIndex - 1) : nullptr;
    TdzBaseDragResize* Above = AIndex + 1 < List->Count() ? List->Items(AIndex + 1) : nullptr;
    FPending.Structure.push_back({Ctrl, AIndex, -1, skDelete, Ctrl->Visible(), Below, Above});
    Ref(Ctrl);
    // Detached, a member leaves its group: undo puts the groups back with the object.
    if (Ctrl->Group()) GroupsChanging();
    Detach(Ctrl);
}

void TdzDesignHistory::RecordAdded(const std::vector<TdzBaseDragResize*>& ACtrls, const std::string& ACaption) {
    if (!FPanel || FApplying || ACtrls.empty()) return;
    if (FPendingOpen) {  // part of the group or operation being recorded
        AddToPending(ACtrls);
        return;
    }
    BeginStep(ACaption.c_str(), mkNone);
    // The selection before the addition is the present one without the new objects:
    // their registration has changed it already (or will).
    std::unordered_set<const TdzBaseDragResize*> New(ACtrls.begin(), ACtrls.end());
    TSelection& Before = FPending.SelectionBefore;
    std::size_t Kept = 0;
    for (std::size_t I = 0; I < Before.Ctrls.size(); ++I) {
        if (New.count(Before.Ctrls[I])) {
            Unref(Before.Ctrls[I]);
            continue;
        }
        Before.Ctrls[Kept] = Before.Ctrls[I];
        Before.Mousethrough[Kept] = Before.Mousethrough[I];
        ++Kept;
    }
    Before.Ctrls.resize(Kept);
    Before.Mousethrough.resize(Kept);
    AddToPending(ACtrls);
    EndStep();
}

void TdzDesignHistory::CtrlsAdded(const std::vector<TdzBaseDragResize*>& ACtrls, const char* ACaption) {
    if (FApplying || !FPanel) return;
    if (!FPendingOpen) {
        RecordAdded(ACtrls, ACaption ? ACaption : "");
        return;
    }
    AddToPending(ACtrls);
    if (ACaption && FOpenSteps == 1 && !FMouseOwner) FPending.Caption = ACaption;
}

void TdzDesignHistory::AddToPending(const std::vector<TdzBaseDragResize*>& ACtrls) {
    TdzCtrlList* List = FPanel->CtrlList();
    std::unordered_set<const TdzBaseDragResize*> Recorded;
    for (const TStructureChange& C : FPending.Structure)
        if (C.Kind == skAdd) Recorded.insert(C.Ctrl);
    std::unordered_map<const TdzBaseDragResize*, int> Where;  // list index, -1 not listed
    Where.reserve(ACtrls.size());
    for (TdzBaseDragResize* Ctrl : ACtrls)
        if (Ctrl && Ctrl->Parent() == FPanel && !Recorded.count(Ctrl)) Where.emplace(Ctrl, -1);
    if (Where.empty()) return;
    // One walk finds the listed ones; the others are enrolled as their registration
    // would (it finds them listed later and leaves them be at the end).
    for (int I = 0; I < List->Count(); ++I) {
        const auto It = Where.find(List->Items(I));
        if (It != Where.end()) It->second = I;
    }
    for (TdzBaseDragResize* Ctrl : ACtrls) {
        const auto It = Where.find(Ctrl);
        if (It == Where.end() || It->second >= 0) continue;
        It->second = List->Count();
        List->Add(Ctrl);
    }
    std::vector<std::pair<int, TdzBaseDragResize*>> Added;
    Added.reserve(Where.size());
    for (const auto& [Ctrl, Index] : Where) Added.emplace_back(Index, const_cast<TdzBaseDragResize*>(Ctrl));
    std::sort(Added.begin(), Added.end());
    // Neighbours as they stand now: redo puts the objects back in this order, each
    // right above the one below it.
    for (const auto& [Index, Ctrl] : Added) {
        if (Index >= List->Count() || List->Items(Index) != Ctrl) continue;  // handlers moved it
        TdzBaseDragResize* Below = Index > 0 ? List->Items(Index - 1) : nullptr;
        TdzBaseDragResize* Above = Index + 1 < List->Count() ? List->Items(Index + 1) : nullptr;
        FPending.Structure.push_back({Ctrl, Index, -1, skAdd, Ctrl->Visible(), Below, Above});
        Ref(Ctrl);
    }
}

void TdzDesignHistory::Commit() {
    TStep Step = std::move(FPending);
    FPending = TStep();
    FPendingBounds.clear();
    FPendingCursor = 0;
    FPendingProperties.clear();
    FPendingFiles = false;
    FPendingOpen = false;

    // An added object keeps its geometry while undone: its bounds need no record.
    std::unordered_set<const TdzBaseDragResize*> Added;
    for (const TStructureChange& C : Step.Structure)
        if (C.Kind == skAdd) Added.insert(C.Ctrl);
    for (TBoundsChange& B : Step.Bounds) B.After = BaseBounds(B.Ctrl);
    std::erase_if(Step.Bounds, [&](const TBoundsChange& B) {
        if (!(B.Before == B.After) && !Added.count(B.Ctrl)) return false;
        Unref(B.Ctrl);
        return true;
    });
    for (TPropertiesChange& P : Step.Properties) {
        P.FlipsAfter = FlipsOf(P.Ctrl);
        if (!P.TextBefore.empty())
            P.TextAfter = P.BeyondGeometry ? PropertiesBeyondGeometryText(P.Ctrl) : PropertiesText(P.Ctrl);
    }
    std::erase_if(Step.Properties, [this](const TPropertiesChange& P) {
        if (P.FlipsBefore != P.FlipsAfter || P.TextBefore != P.TextAfter) return false;
        Unref(P.Ctrl);
        return true;
    });
    if (Step.GroupsChanged) {
        Step.GroupsAfter = GroupingOf(FPanel);
        if (Step.GroupsAfter == Step.GroupsBefore) {
            UnrefGrouping(Step.GroupsBefore);
            Step.GroupsChanged = false;
            Step.GroupsBefore = {};
            Step.GroupsAfter = {};
        } else {
            RefGrouping(Step.GroupsAfter);
        }
    }
    if (Step.Bounds.empty() && Step.Structure.empty() && Step.Properties.empty() && !Step.GroupsChanged) {  // nothing changed: no step
        Release(Step);
        return;
    }
    Step.SelectionAfter = CurrentSelection();
    if (Step.SelectionAfter == Step.SelectionBefore) {
        Step.SameSelection = true;
        Step.SelectionAfter = TSelection();
    } else {
        RefSelection(Step.SelectionAfter);
    }

    if (FMergeOpen && Step.MergeKind != mkNone && MergeIntoTop(Step)) {
        Changed();
        return;
    }
    // A new step discards the undone ones; a clean state among them is gone for good.
    if (FCleanIndex > FIndex) FCleanIndex = -1;
    while (int(FSteps.size()) > FIndex) DiscardStep(FSteps.size() - 1, false);
    FSteps.push_back(std::move(Step));
    ++FIndex;
    FMergeOpen = FSteps.back().MergeKind != mkNone;
    TrimToLimit();
    FreeDoomed();
    Changed();
}

bool TdzDesignHistory::MergeIntoTop(TStep& APending) {
    PurgeFreed();
    if (FSteps.empty() || FIndex != int(FSteps.size()) || FCleanIndex == FIndex) return false;
    TStep& Top = FSteps.back();
    if (Top.MergeKind != APending.MergeKind || !(Top.After() == APending.SelectionBefore)) return false;

    // The same selection in the same order, usually: entries pair up by position.
    std::unordered_map<const TdzBaseDragResize*, std::size_t> Where;
    for (std::size_t I = 0; I < APending.Bounds.size(); ++I) {
        const TBoundsChange& B = APending.Bounds[I];
        std::size_t At = I;
        if (At >= Top.Bounds.size() || Top.Bounds[At].Ctrl != B.Ctrl) {
            if (Where.empty())
                for (std::size_t J = 0; J < Top.Bounds.size(); ++J) Where.emplace(Top.Bounds[J].Ctrl, J);
            const auto It = Where.find(B.Ctrl);
            At = It == Where.end() ? Top.Bounds.size() : It->second;
        }
        if (At < Top.Bounds.size()) {
            Top.Bounds[At].After = B.After;
            Unref(B.Ctrl);
        } else {
            Where.emplace(B.Ctrl, Top.Bounds.size());
            Top.Bounds.push_back(B);  // its mention moves over to the top step
        }
    }
    // What the objects file: the top step's before stays, the new after replaces its.
    std::unordered_map<const TdzBaseDragResize*, std::size_t> Filed;
    for (std::size_t J = 0; J < Top.Properties.size(); ++J) Filed.emplace(Top.Properties[J].Ctrl, J);
    for (TPropertiesChange& P : APending.Properties) {
        const auto It = Filed.find(P.Ctrl);
        if (It == Filed.end() || Top.Properties[It->second].BeyondGeometry != P.BeyondGeometry) {
            Top.Properties.push_back(std::move(P));  // its mention moves over to the top step
            continue;
        }
        TPropertiesChange& T = Top.Properties[It->second];
        T.FlipsAfter = P.FlipsAfter;
        T.TextAfter = std::move(P.TextAfter);
        Unref(P.Ctrl);
    }
    for (const TStructureChange& C : APending.Structure) Top.Structure.push_back(C);
    if (!APending.SameSelection) {
        if (!Top.SameSelection) UnrefSelection(Top.SelectionAfter);
        Top.SelectionAfter = std::move(APending.SelectionAfter);
        Top.SameSelection = false;
    }
    UnrefSelection(APending.SelectionBefore);
    return true;
}

void TdzDesignHistory::DiscardStep(std::size_t AIndex, bool ADone) {
    PurgeFreed();  // a freed object is neither released nor freed again
    TStep& Step = FSteps[AIndex];
    // A done deletion keeps its objects deleted: they go with their step. An undone one
    // has put them back on the panel, which owns them again. Additions the other way
    // round: an undone one keeps its objects taken out.
    for (const TStructureChange& C : Step.Structure)
        if (C.Kind == (ADone ? skDelete : skAdd) && FDoomedSet.insert(C.Ctrl).second) FDoomed.push_back(C.Ctrl);
    Release(Step);
    FSteps.erase(FSteps.begin() + std::ptrdiff_t(AIndex));
}

void TdzDesignHistory::TrimToLimit() {
    if (FLimit <= 0) return;
    while (int(FSteps.size()) > FLimit) {
        if (FIndex > 0) {  // the oldest done step leaves first
            DiscardStep(0, true);
            --FIndex;
            FCleanIndex = FCleanIndex > 0 ? FCleanIndex - 1 : -1;
        } else {  // nothing done is left: the newest undone step goes
            DiscardStep(FSteps.size() - 1, false);
            if (FCleanIndex > int(FSteps.size())) FCleanIndex = -1;
        }
    }
}

// ---------------------------------------------------------------------------
// Undo and redo

bool TdzDesignHistory::CanUndo() const { return FPanel && !Busy() && FIndex > 0; }

bool TdzDesignHistory::CanRedo() const { return FPanel && !Busy() && FIndex < int(FSteps.size()); }

std::string TdzDesignHistory::UndoCaption() const { return FIndex > 0 ? FSteps[std::size_t(FIndex - 1)].Caption : ""; }

std::string TdzDesignHistory::RedoCaption() const {
    return FIndex < int(FSteps.size()) ? FSteps[std::size_t(FIndex)].Caption : "";
}

bool TdzDesignHistory::Undo() {
    if (!CanUndo()) return false;
    FMergeOpen = false;
    PurgeFreed();
    --FIndex;
    if (!Apply(FSteps[std::size_t(FIndex)], false)) return true;
    Changed();
    return true;
}

bool TdzDesignHistory::Redo() {
    if (!CanRedo()) return false;
    FMergeOpen = false;
    PurgeFreed();
    ++FIndex;
    if (!Apply(FSteps[std::size_t(FIndex - 1)], true)) return true;
    Changed();
    return true;
}

bool TdzDesignHistory::Apply(TStep AStep, bool AForward) {
    const vcl::TWeakRef<TdzDesignHistory> Alive(this);
    TdzContainerPanel* const Panel = FPanel;
    FApplying = true;
    FFreedWhileApplying.clear();
    // The host's handlers may free objects, the panel or the history itself.
    auto Stopped = [&] { return !Alive || FPanel != Panel; };
    auto Gone = [this](const TdzBaseDragResize* ACtrl) {
        return FFreedWhileApplying.count(Address(ACtrl)) > 0;
    };
    int Restack = INT_MAX;
    bool Done = true;
    if (!AForward) {
        for (std::size_t I = AStep.Structure.size(); Done && I-- > 0;) {
            const TStructureChange& C = AStep.Structure[I];
            if (Gone(C.Ctrl)) continue;
            if (C.Kind == skDelete)
                Reattach(C, Restack);
            else if (C.Kind == skAdd)
                Detach(C.Ctrl);
            else
                MoveInList(C.Ctrl, C.Below, C.Above, C.From, Restack);
            Done = !Stopped();
        }
        for (std::size_t I = 0; Done && I < AStep.Bounds.size(); ++I) {
            if (Gone(AStep.Bounds[I].Ctrl)) continue;
            SetBaseBounds(AStep.Bounds[I].Ctrl, AStep.Bounds[I].Before);
            Done = !Stopped();
        }
        for (std::size_t I = 0; Done && I < AStep.Properties.size(); ++I) {
            if (Gone(AStep.Properties[I].Ctrl)) continue;
            RestoreProperties(AStep.Properties[I], false);
            Done = !Stopped();
        }
    } else {
        for (std::size_t I = 0; Done && I < AStep.Bounds.size(); ++I) {
            if (Gone(AStep.Bounds[I].Ctrl)) continue;
            SetBaseBounds(AStep.Bounds[I].Ctrl, AStep.Bounds[I].After);
            Done = !Stopped();
        }
        for (std::size_t I = 0; Done && I < AStep.Properties.size(); ++I) {
            if (Gone(AStep.Properties[I].Ctrl)) continue;
            RestoreProperties(AStep.Properties[I], true);
            Done = !Stopped();
        }
        for (std::size_t I = 0; Done && I < AStep.Structure.size(); ++I) {
            const TStructureChange& C = AStep.Structure[I];
            if (Gone(C.Ctrl)) continue;
            if (C.Kind == skDelete)
                Detach(C.Ctrl);
            else if (C.Kind == skAdd)
                Reattach(C, Restack);
            else
                MoveInList(C.Ctrl, C.BelowAfter, C.AboveAfter, C.To, Restack);
            Done = !Stopped();
        }
    }
    if (!Alive) return false;
    if (Done && Restack != INT_MAX) RestackFrom(Restack);
    if (Done && AStep.GroupsChanged && !Stopped()) {
        TdzGrouping Grouping = AForward ? AStep.GroupsAfter : AStep.GroupsBefore;
        for (TdzBaseDragResize*& Ctrl : Grouping.Objects)
            if (Ctrl && Gone(Ctrl)) Ctrl = nullptr;
        RestoreGrouping(FPanel, Grouping);
        if (!Alive) return false;
        Done = !Stopped();
    }
    if (Done && !Stopped()) {
        TSelection Selection = AForward ? AStep.After() : AStep.SelectionBefore;
        for (std::size_t I = Selection.Ctrls.size(); I-- > 0;) {
            if (!Gone(Selection.Ctrls[I])) continue;
            Selection.Ctrls.erase(Selection.Ctrls.begin() + std::ptrdiff_t(I));
            Selection.Mousethrough.erase(Selection.Mousethrough.begin() + std::ptrdiff_t(I));
        }
        RestoreSelection(Selection);
    }
    if (!Alive) return false;
    FApplying = false;
    FFreedWhileApplying.clear();
    return true;
}

unsigned char TdzDesignHistory::FlipsOf(const TdzBaseDragResize* ACtrl) {
    return (ACtrl->InverseHolz() ? 1 : 0) | (ACtrl->InverseVert() ? 2 : 0);
}

void TdzDesignHistory::RestoreProperties(const TPropertiesChange& AChange, bool AForward) {
    TdzBaseDragResize* Ctrl = AChange.Ctrl;
    const unsigned char Flips = AForward ? AChange.FlipsAfter : AChange.FlipsBefore;
    Ctrl->SetInverseFlips(Flips & 1, Flips & 2);
    const std::string& Text = AForward ? AChange.TextAfter : AChange.TextBefore;
    if (Text.empty()) return;
    try {
        ObjectPropertiesFromText(Ctrl, Text);
    } catch (const EdzDesignError&) {
        // A text its class no longer reads (re-registered meanwhile): the flips stand.
    }
}

int TdzDesignHistory::PlaceAmong(const TdzBaseDragResize* ACtrl, const TdzBaseDragResize* ABelow,
                                  const TdzBaseDragResize* AAbove, int AIndex) const {
    TdzCtrlList* List = FPanel->CtrlList();
    const int Own = IndexIn(List, ACtrl);
    // Indexes in the list without ACtrl, which is where it is inserted.
    auto IndexWithout = [&](const TdzBaseDragResize* AOther) {
        if (!AOther || AOther == ACtrl) return -1;
        const int I = IndexIn(List, AOther);
        return I < 0 || Own < 0 || I < Own ? I : I - 1;
    };
    const int Count = List->Count() - (Own >= 0 ? 1 : 0);
    if (const int Below = IndexWithout(ABelow); Below >= 0) return Below + 1;
    if (const int Above = IndexWithout(AAbove); Above >= 0) return Above;
    // Objects freed by the host meanwhile may have shortened the list.
    return std::clamp(AIndex, 0, Count);
}

void TdzDesignHistory::MoveInList(TdzBaseDragResize* ACtrl, const TdzBaseDragResize* ABelow,
                                  const TdzBaseDragResize* AAbove, int AIndex, int& ARestackFrom) {
    TdzCtrlList* List = FPanel->CtrlList();
    const int Cur = List->IndexOf(ACtrl);
    if (Cur < 0) return;
    const int Target = PlaceAmong(ACtrl, ABelow, AAbove, AIndex);
    List->Move(Cur, Target);
    ARestackFrom = std::min({ARestackFrom, Cur, Target});
}

void TdzDesignHistory::Reattach(const TStructureChange& AChange, int& ARestackFrom) {
    TdzBaseDragResize* Ctrl = AChange.Ctrl;
    TdzCtrlList* List = FPanel->CtrlList();
    if (List->Holds(Ctrl)) return;  // the host has put it back already
    // Between the neighbours it had: objects freed meanwhile do not push it out of place.
    int Target = PlaceAmong(Ctrl, AChange.Below, AChange.Above, AChange.From);
    Ctrl->SetParent(FPanel);
    Target = std::clamp(Target, 0, List->Count());
    // Enrolled as a new object is: made the selected one (until the selection is
    // restored) and brought from the base scale to the current zoom.
    const vcl::TWeakRef<TdzBaseDragResize> Live(Ctrl);
    List->Insert(Target, Ctrl);
    if (Live) Ctrl->SetVisible(AChange.Visible);  // placing it may run a handler that frees it
    ARestackFrom = std::min(ARestackFrom, Target);
}

void TdzDesignHistory::Detach(TdzBaseDragResize* ACtrl) {
    // Each change runs the object's handlers, which may free it or the panel.
    const vcl::TWeakRef<TdzBaseDragResize> Live(ACtrl);
    TdzContainerPanel* const Panel = FPanel;
    auto Gone = [&] { return !Live || FPanel != Panel; };
    PlaceCtrlAtBaseScaleOf(FPanel, ACtrl);
    if (Gone()) return;
    // Searched from the end when it is listed once (the same entry either way): the
    // objects an undo of a paste takes out are the last ones.
    TdzCtrlList* const List = FPanel->CtrlList();
    List->ExtractItem(ACtrl, List->Occurrences(ACtrl) == 1 ? vcl::FromEnd : vcl::FromBeginning);
    ACtrl->SetSelected(false);
    if (Gone()) return;
    ACtrl->SetMousethrough(false);
    ACtrl->SetVisible(false);
    if (Gone()) return;
    ACtrl->SetParent(nullptr);
}

// Both walks run handlers (a restack or a selection change may free, hide, reparent or
// add objects, or free the panel): they visit the objects still listed.
void TdzDesignHistory::RestackFrom(int AIndex) {
    // Raising the objects from AIndex up in list order, each with its frame and
    // handles above it, makes the stacking follow the list again; those below stay.
    TdzCtrlSnapshot(FPanel, FPanel->CtrlList(), false, AIndex).ForEach([](TdzBaseDragResize* Ctrl) {
        Ctrl->RestackWithCompanions(true, nullptr, false);
    });
}

void TdzDesignHistory::RestoreSelection(const TSelection& ASelection) {
    std::unordered_map<const TdzBaseDragResize*, bool> Through;
    Through.reserve(ASelection.Ctrls.size());
    for (std::size_t I = 0; I < ASelection.Ctrls.size(); ++I)
        Through.emplace(ASelection.Ctrls[I], ASelection.Mousethrough[I]);
    // The mouse-through flag first: the selection change may free the object.
    TdzCtrlSnapshot(FPanel, FPanel->CtrlList()).ForEach([&Through](TdzBaseDragResize* Ctrl) {
        const auto It = Through.find(Ctrl);
        Ctrl->SetMousethrough(It != Through.end() && It->second);
        Ctrl->SetSelected(It != Through.end());
    });
}

// ---------------------------------------------------------------------------
// Clearing, limit, clean state

void TdzDesignHistory::Clear() {
    const bool WasClean = IsClean();
    // A step being recorded goes on from here: what it holds so far is forgotten.
    if (FPendingOpen) {
        TStep Fresh;
        Fresh.Caption = FPending.Caption;
        Fresh.MergeKind = FPending.MergeKind;
        const bool Files = FPendingFiles;
        ForgetPending();
        FPending = std::move(Fresh);
        FPendingOpen = true;
        FPendingFiles = Files;
        FPending.SelectionBefore = CurrentSelection();
        RefSelection(FPending.SelectionBefore);
    }
    for (std::size_t I = FSteps.size(); I-- > 0;) DiscardStep(I, int(I) < FIndex);
    FIndex = 0;
    FCleanIndex = WasClean ? 0 : -1;
    FMergeOpen = false;
    FreeDoomed();
    Changed();
}

void TdzDesignHistory::SetLimit(int AValue) {
    if (AValue < 0 || AValue == FLimit) return;
    FLimit = AValue;
    const std::size_t Before = FSteps.size();
    TrimToLimit();
    FreeDoomed();
    if (FSteps.size() != Before) Changed();
}

void TdzDesignHistory::SetClean() {
    FCleanIndex = FIndex;
    FMergeOpen = false;  // a nudge after saving is a change of its own
}

void TdzDesignHistory::Changed() {
    if (OnChange) OnChange(this);
}
