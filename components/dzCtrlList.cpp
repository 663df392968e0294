#include "components/dzCtrlList.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "vcl/Forms.h"

// ---------------------------------------------------------------------------
// The control list

TdzCtrlList::~TdzCtrlList() {
    // Emptied here, not by the base destructor, so that this class's Notify frees
    // every object, first to last. The zoom is left alone.
    RemoveAll();
}

void TdzCtrlList::Clear() {
    const vcl::TUpdateGuard Batch(FPanel ? FPanel->ListControl() : nullptr);
    if (FPanel) FPanel->ListResetZoom();
    RemoveAll();
    SetCapacity(0);
}

void TdzCtrlList::Forget(const vcl::TComponent* AComponent) {
    // The departing object is being destroyed: compare addresses only. One that a
    // removal has already taken out (the usual case: it is freed because it left) is
    // not among the entries, and costs no walk.
    if (FEntries.count(AComponent) > 0) {
        for (int I = 0; I < Count(); ++I) {
            TdzBaseDragResize* Ctrl = Items(I);
            if (static_cast<const vcl::TComponent*>(Ctrl) == AComponent) {
                FForgetting = true;
                Extract(Ctrl);
                FForgetting = false;
                return;
            }
        }
    }
    // Not in the list: it may be one that a running RemoveAll has taken out and not
    // yet freed. The one being freed by the removal itself is not met again.
    if (AComponent == FFreeing && FEntries.count(AComponent) == 0) return;
    if (FRemovingAll) FFreedWhileRemoving.insert(static_cast<const void*>(AComponent));
}

void TdzCtrlList::RemoveAll() {
    if (FRemovingAll) {  // a destructor run by this very clear cleared the list again
        SetCount(0);
        return;
    }
    FRemovingAll = true;
    FFreedWhileRemoving.clear();
    try {
        SetCount(0);
    } catch (...) {
        FRemovingAll = false;
        FFreedWhileRemoving.clear();
        throw;
    }
    FRemovingAll = false;
    FFreedWhileRemoving.clear();
    if (Count() == 0) FSelectionExact = true;
}

bool TdzCtrlList::DeleteSelected() {
    return FreeTakenOut(TakeOutIf([](TdzBaseDragResize* Ctrl) { return Ctrl && Ctrl->Selected(); }));
}

void TdzCtrlList::DeleteAllBut(const std::vector<TdzBaseDragResize*>& AKept) {
    FreeTakenOut(TakeOutIf([&](TdzBaseDragResize* Ctrl) { return !std::binary_search(AKept.begin(), AKept.end(), Ctrl); }));
}

bool TdzCtrlList::FreeTakenOut(const std::vector<TdzBaseDragResize*>& Taken) {
    if (Taken.empty()) return false;
    // Objects freed meanwhile are remembered as RemoveAll remembers them.
    const bool Outer = FRemovingAll;
    if (!Outer) FFreedWhileRemoving.clear();
    FRemovingAll = true;
    auto Restore = [&] {
        FRemovingAll = Outer;
        if (!Outer) FFreedWhileRemoving.clear();
    };
    try {
        for (auto It = Taken.rbegin(); It != Taken.rend(); ++It) Notify(*It, vcl::cnRemoved);
    } catch (...) {
        Restore();
        throw;
    }
    Restore();
    return true;
}

int TdzCtrlList::SelCount() const {
    if (FSelectionExact) return int(FSelectedEntries.size());
    int N = 0;
    for (TdzBaseDragResize* Ctrl : *this)
        if (Ctrl && Ctrl->Selected()) ++N;
    return N;
}

int TdzCtrlList::ItemIndex() const {
    if (FSelectionExact && FSelectedEntries.empty()) return -1;
    for (int I = 0; I < Count(); ++I)
        if (Items(I) && Items(I)->Selected()) return I;
    return -1;
}

void TdzCtrlList::SetItemIndex(int Value) {
    if (Value < 0 || Value >= Count()) return;
    for (int I = 0; I < Count(); ++I) Items(I)->SetSelected(I == Value);
}

void TdzCtrlList::CountIn(TdzBaseDragResize* AItem) {
    TEntry& Entry = FEntries[AItem];
    ++Entry.Count;
    if (Entry.Tracked || Entry.Count > 1) return;
    if (TrackerOf(AItem) == nullptr) {
        TrackerOf(AItem) = this;
        Entry.Tracked = true;
        if (AItem->Selected()) SelectionChanged(AItem);
    } else if (TrackerOf(AItem) != this) {
        FSelectionExact = false;
    }
}

void TdzCtrlList::CountOut(TdzBaseDragResize* AItem, bool AAlive) {
    TEntry* Entry = FEntries.Find(AItem);
    if (!Entry || --Entry->Count > 0) return;
    // An object destroyed meanwhile has untracked itself already.
    if (Entry->Tracked && AAlive) Untrack(AItem);
    FEntries.erase(AItem);
    ++FDepartures;
}

void TdzCtrlList::SelectionChanged(TdzBaseDragResize* ACtrl) {
    if (ACtrl->Selected() == (TrackerSlotOf(ACtrl) >= 0)) return;
    if (ACtrl->Selected()) {
        TrackerSlotOf(ACtrl) = int(FSelectedEntries.size());
        FSelectedEntries.push_back(ACtrl);
        return;
    }
    DropFromSelection(ACtrl);
}

void TdzCtrlList::DropFromSelection(TdzBaseDragResize* ACtrl) {
    // Swap with the last and drop it: the order of the set does not matter.
    const int Slot = TrackerSlotOf(ACtrl);
    TdzBaseDragResize* Last = FSelectedEntries.back();
    FSelectedEntries[std::size_t(Slot)] = Last;
    TrackerSlotOf(Last) = Slot;
    FSelectedEntries.pop_back();
    TrackerSlotOf(ACtrl) = -1;
}

void TdzCtrlList::Untrack(TdzBaseDragResize* ACtrl) {
    if (TrackerOf(ACtrl) != this) return;
    if (TrackerSlotOf(ACtrl) >= 0) DropFromSelection(ACtrl);
    TrackerOf(ACtrl) = nullptr;
    if (TEntry* Entry = FEntries.Find(ACtrl)) Entry->Tracked = false;
}

void TdzCtrlList::EnrolNew(TdzBaseDragResize* AItem, int AIndex) {
    // Only the previously selected objects change, in list order; the others are not
    // touched, so a registration costs no repaint or handle update of earlier objects.
    // With at most one selected object known, no walk is needed to find it.
    if (FSelectionExact && FSelectedEntries.size() <= 1) {
        if (!FSelectedEntries.empty() && FSelectedEntries.front() != AItem) FSelectedEntries.front()->SetSelected(false);
    } else {
        for (int I = 0; I < Count(); ++I) {
            TdzBaseDragResize* Ctrl = Items(I);
            if (I != AIndex && Ctrl && Ctrl != AItem && Ctrl->Selected()) Ctrl->SetSelected(false);
        }
    }
    AItem->SetSelected(true);
    if (!FPanel) return;
    // However the object joined (registration or a host's own Add or Insert), its panel
    // learns of its destruction and takes it out of the list, and brings it to the
    // zoom. That step acts on the last entry: an entry put elsewhere stands there for it.
    const int Last = Count() - 1;
    if (AIndex == Last || AIndex < 0 || AIndex > Last) {
        FPanel->ListEnrolled(AItem);
        return;
    }
    Move(AIndex, Last);
    FPanel->ListEnrolled(AItem);
    const int Now = IndexOf(AItem);
    if (Now >= 0 && Now != AIndex && AIndex < Count()) Move(Now, AIndex);
}

void TdzCtrlList::Notify(TdzBaseDragResize* const& Item, vcl::TCollectionNotification Action) {
    // Emptying the list at once leaves the removed objects outside it while each is
    // freed in turn; one freed meanwhile with an earlier one (its owner, say) is gone.
    if (Action == vcl::cnRemoved && FRemovingAll && FFreedWhileRemoving.count(Item) > 0) {
        CountOut(Item, false);
        return;
    }
    vcl::TList<TdzBaseDragResize*>::Notify(Item, Action);
    switch (Action) {
    case vcl::cnAdded: {
        if (!Item) {
            // The list holds objects only: every walk over it reads its entries, so an
            // empty one is dropped as it comes (nothing was listed; nothing to undo).
            TakeOutIf([](TdzBaseDragResize* AEntry) { return AEntry == nullptr; });
            break;
        }
        TdzBaseDragResize* const Added = Item;  // Item may alias storage that Extract moves
        const int Index = AddedIndex() >= 0 ? AddedIndex() : Count() - 1;
        CountIn(Added);
        if (FEntries[Added].Count > 1) {
            // A re-registration: the earlier occurrence leaves, the object stands once,
            // where it was just put. No selection changes.
            for (int I = 0; I < Count(); ++I) {
                if (I != Index && Items(I) == Added) {
                    Extract(Added);
                    // Extract takes the first occurrence; put the object back where it
                    // was put if that was the new one.
                    const int Now = IndexOf(Added);
                    const int Want = I < Index ? Index - 1 : Index;
                    if (Now >= 0 && Now != Want && Want < Count()) Move(Now, Want);
                    return;
                }
            }
            return;
        }
        EnrolNew(Added, Index);
        break;
    }
    case vcl::cnRemoved: {
        if (!Item) break;
        CountOut(Item, true);
        const vcl::TComponent* const Outer = FFreeing;
        FFreeing = Item;
        try {
            vcl::Free(Item);
        } catch (...) {
            FFreeing = Outer;
            throw;
        }
        FFreeing = Outer;
        break;
    }
    case vcl::cnExtracted:
        // An object being destroyed is extracted by Forget: it is not read then.
        if (Item) CountOut(Item, !FForgetting);
        break;
    }
}
