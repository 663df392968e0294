// The objects of a control list at one moment, for a walk whose steps run host code: a
// SetBounds override, a bounds-change or selection handler, messages processed part-way.
// That code may free, hide, reparent, delete or add objects, or free the surface itself.
#pragma once

#include <cstdint>
#include <vector>

#include "components/dzCtrlList.h"
#include "vcl/Classes.h"

// Each object is held by a weak reference. ForEach visits an object only while the
// surface stands and the object still exists and is still in the list when the walk
// comes to it, so the visitor reads its state (selected, visible, bounds) as it is then;
// objects added meanwhile are not visited, and none is visited twice.
class TdzCtrlSnapshot {
public:
    // ASurface owns AList; the walk ends when it is freed. ASelectedOnly: the objects
    // selected when the snapshot is taken (the visitor still checks what it needs).
    // AFirst: the objects from that index of the list on.
    TdzCtrlSnapshot(const vcl::TComponent* ASurface, const TdzCtrlList* AList, bool ASelectedOnly = false,
                    int AFirst = 0)
        : FSurface(ASurface), FList(AList), FDepartures(AList->Departures()) {
        FCtrls.reserve(std::size_t(ASelectedOnly ? AList->SelCount() : AList->Count()));
        for (int I = AFirst < 0 ? 0 : AFirst; I < AList->Count(); ++I) {
            TdzBaseDragResize* Ctrl = AList->Items(I);
            if (!ASelectedOnly || Ctrl->Selected()) FCtrls.emplace_back(Ctrl);
        }
    }

    // The first object of the snapshot still there, nullptr when none is.
    TdzBaseDragResize* First() const {
        for (const auto& Ref : FCtrls)
            if (TdzBaseDragResize* Ctrl = Live(Ref)) return Ctrl;
        return nullptr;
    }
    template <class TVisit>
    void ForEach(TVisit&& AVisit) const {
        for (const auto& Ref : FCtrls) {
            if (!FSurface) return;
            if (TdzBaseDragResize* Ctrl = Live(Ref)) AVisit(Ctrl);
        }
    }
    // Whether the surface still stands.
    bool SurfaceAlive() const { return bool(FSurface); }

private:
    TdzBaseDragResize* Live(const vcl::TWeakRef<TdzBaseDragResize>& ARef) const {
        TdzBaseDragResize* Ctrl = FSurface ? ARef.Get() : nullptr;
        // While no object has left the list, every one taken is still in it.
        return Ctrl && (FList->Departures() == FDepartures || FList->Holds(Ctrl)) ? Ctrl : nullptr;
    }

    vcl::TWeakRef<const vcl::TComponent> FSurface;
    const TdzCtrlList* FList;
    std::uint64_t FDepartures;
    std::vector<vcl::TWeakRef<TdzBaseDragResize>> FCtrls;
};
