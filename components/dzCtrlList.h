// The control list of a design surface: its objects in stacking order, with the
// bookkeeping of membership and selection.
#pragma once

#include <cstdint>
#include <unordered_set>
#include <vector>

#include "components/dzAddressMap.h"
#include "components/dzBaseDragResize.h"
#include "vcl/Generics.h"

class TdzContainerPanel;

// What a control list asks of the surface it belongs to.
class TdzCtrlListHost {
public:
    // The control whose update batch holds a change of the whole list.
    virtual vcl::TWinControl* ListControl() = 0;
    // Takes the surface back to zoom 100 before the list is emptied.
    virtual void ListResetZoom() = 0;
    // A new entry (the last one): the surface watches for its destruction, so that it
    // leaves the list, and brings it to the current zoom.
    virtual void ListEnrolled(TdzBaseDragResize* AItem) = 0;

protected:
    ~TdzCtrlListHost() = default;
    // What the host does to its list beyond the list's public members: it attaches
    // itself, tells of an object being destroyed, and deletes the selected objects.
    static void AttachList(TdzCtrlList& AList, TdzCtrlListHost* AHost);
    static void ForgetIn(TdzCtrlList& AList, const vcl::TComponent* AComponent);
    static bool DeleteSelectedIn(TdzCtrlList& AList);
};

// The registered objects in stacking order (index 0 backmost). The list owns them:
// removing an object frees it, extracting does not.
class TdzCtrlList : public vcl::TList<TdzBaseDragResize*>, private TdzSelectionTracker {
public:
    TdzCtrlList() = default;
    // Frees every object, first to last, without touching the zoom.
    ~TdzCtrlList() override;
    // Returns the list's own panel (if it has one) to zoom 100, then frees every object.
    void Clear();
    // The number of selected objects.
    int SelCount() const;
    // The first selected index, -1 when none; writing selects exactly that object.
    int ItemIndex() const;
    void SetItemIndex(int Value);
    // Whether AItem is in the list (by address: AItem is not read).
    bool Holds(const TdzBaseDragResize* AItem) const { return FEntries.count(AItem) > 0; }
    // How many times an object has left the list so far: a walk that sees the same
    // number as when it started knows that every object it took from the list is
    // still in it, without looking each one up.
    std::uint64_t Departures() const { return FDepartures; }
    // Takes every object that AKept (sorted by address) does not hold out of the list at
    // once, then frees them from the last index to the first, skipping any that the
    // destruction of another has freed already.
    void DeleteAllBut(const std::vector<TdzBaseDragResize*>& AKept);
    // How many times AItem is in the list (by address: AItem is not read).
    int Occurrences(const TdzBaseDragResize* AItem) const {
        const TEntry* Entry = FEntries.Find(AItem);
        return Entry ? Entry->Count : 0;
    }

protected:
    void Notify(TdzBaseDragResize* const& Item, vcl::TCollectionNotification Action) override;

private:
    friend class TdzCtrlListHost;
    // Empties the list at once, then frees the removed objects first to last, skipping
    // any that the destruction of an earlier one has freed already.
    void RemoveAll();
    // Takes every selected object out at once, then frees them from the last index to
    // the first, skipping any that the destruction of another has freed already.
    // Returns whether any was taken out.
    bool DeleteSelected();
    // Frees the objects Taken out of the list (in their former order) from the last to
    // the first; returns whether there were any.
    bool FreeTakenOut(const std::vector<TdzBaseDragResize*>& Taken);
    // An object being destroyed leaves the list (extracted, not freed again); during
    // RemoveAll it is remembered as gone instead.
    void Forget(const vcl::TComponent* AComponent);
    // A new entry (at AIndex) becomes the only selected object, its panel watches it
    // and brings it to the current zoom.
    void EnrolNew(TdzBaseDragResize* AItem, int AIndex);

    // Membership and selection bookkeeping, so that registration, SelCount and the
    // free notification do not walk the whole list.
    struct TEntry {
        int Count = 0;          // occurrences in the list
        bool Tracked = false;   // this list follows the object's selection
    };
    void CountIn(TdzBaseDragResize* AItem);
    // Called when an occurrence left; AAlive tells whether the object may be read.
    void CountOut(TdzBaseDragResize* AItem, bool AAlive);
    // From the tracked object: its Selected changed, or it is being destroyed.
    void SelectionChanged(TdzBaseDragResize* ACtrl) override;
    void Untrack(TdzBaseDragResize* ACtrl) override;
    // Takes a selected object out of the selected set.
    void DropFromSelection(TdzBaseDragResize* ACtrl);

    // The panel that owns this list, told of every object that joins it so that an
    // object freed by other means leaves the list; nullptr for a list of no panel.
    TdzCtrlListHost* FPanel = nullptr;
    // While RemoveAll runs: the objects freed meanwhile (by their panel's free
    // notification), compared by address only.
    bool FRemovingAll = false;
    std::unordered_set<const void*> FFreedWhileRemoving;
    // The object a removal is freeing right now: its own free notification need not
    // be remembered once it has no other entry left to be removed.
    const vcl::TComponent* FFreeing = nullptr;
    // While Forget extracts an object that is being destroyed.
    bool FForgetting = false;
    // Every object in the list, by address.
    TdzAddressMap<TEntry> FEntries;
    std::uint64_t FDepartures = 0;
    // The tracked objects that are selected, in no particular order.
    std::vector<TdzBaseDragResize*> FSelectedEntries;
    // False once the list holds an object whose selection another list follows; the
    // list then walks its entries to learn what is selected (until it is empty again).
    bool FSelectionExact = true;
};

inline void TdzCtrlListHost::AttachList(TdzCtrlList& AList, TdzCtrlListHost* AHost) { AList.FPanel = AHost; }
inline void TdzCtrlListHost::ForgetIn(TdzCtrlList& AList, const vcl::TComponent* AComponent) { AList.Forget(AComponent); }
inline bool TdzCtrlListHost::DeleteSelectedIn(TdzCtrlList& AList) { return AList.DeleteSelected(); }
