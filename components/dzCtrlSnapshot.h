// The objects of a control list at one moment, for a walk whose steps run host code: a
// SetBounds override, a bounds-change or selection handler, messages processed part-way.
// That code may free, hide, reparent, delete or add objects, or free the surface itself.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "components/dzCtrlList.h"
#include "vcl/Classes.h"

// ForEach visits an object only while the surface stands and the object still exists
// and is still in the list when the walk comes to it, so the visitor reads its state
// (selected, visible, bounds) as it is then; objects added meanwhile are not visited,
// and none is visited twice. The objects are kept by address beside a log of the
// components destroyed since: a walk over a hundred thousand objects touches no weak
// reference block of theirs.
class TdzCtrlSnapshot {
public:
    // ASurface owns AList; the walk ends when it is freed. ASelectedOnly: the objects
    // selected when the snapshot is taken (the visitor still checks what it needs).
    // AFirst: the objects from that index of the list on.
    TdzCtrlSnapshot(const vcl::TComponent* ASurface, const TdzCtrlList* AList, bool ASelectedOnly = false,
                    int AFirst = 0)
        : FSurface(ASurface), FList(AList), FDepartures(AList->Departures()) {
        const int Selected = ASelectedOnly ? AList->SelCount() : 0;
        // Everything selected (a group move of all): the objects need not be read here;
        // each is read once, when the walk comes to it.
        const bool All = !ASelectedOnly || Selected == AList->Count();
        FCtrls.reserve(std::size_t(ASelectedOnly ? Selected : AList->Count()));
        for (int I = AFirst < 0 ? 0 : AFirst; I < AList->Count(); ++I) {
            TdzBaseDragResize* Ctrl = AList->Items(I);
            if (Ctrl && (All || Ctrl->Selected())) FCtrls.push_back(Ctrl);
        }
    }

    // The first object of the snapshot still there, nullptr when none is.
    TdzBaseDragResize* First() const {
        for (TdzBaseDragResize* Ctrl : FCtrls)
            if (Live(Ctrl)) return Ctrl;
        return nullptr;
    }
    template <class TVisit>
    void ForEach(TVisit&& AVisit) const {
        const std::size_t Count = FCtrls.size();
        for (std::size_t I = 0; I < Count; ++I) {
            if (!FSurface) return;
            if (I + kReadAhead < Count) ReadAhead(FCtrls[I + kReadAhead]);
            TdzBaseDragResize* Ctrl = FCtrls[I];
            if (Live(Ctrl)) AVisit(Ctrl);
        }
    }
    // Whether the surface still stands.
    bool SurfaceAlive() const { return bool(FSurface); }
    // The components destroyed since the snapshot was taken.
    const vcl::TDestructionLog& Destructions() const { return FDestroyed; }

private:
    // A walk over a hundred thousand objects would wait for memory at every object it
    // reaches: the object a few steps ahead is asked for meanwhile. Only a hint to the
    // processor, which reads nothing (the object may be gone by then).
    static constexpr std::size_t kReadAhead = 4;
    static void ReadAhead(const TdzBaseDragResize* ACtrl) {
        const char* At = reinterpret_cast<const char*>(ACtrl);
        for (std::size_t Offset = 0; Offset < sizeof(TdzBaseDragResize); Offset += 64) __builtin_prefetch(At + Offset);
    }
    bool Live(const TdzBaseDragResize* ACtrl) const {
        // While no object has left the list, every one taken is still in it. Only then
        // is the object read: one whose destruction had begun before the snapshot was
        // taken is as good as gone.
        return FSurface && !FDestroyed.Destroyed(ACtrl) &&
               (FList->Departures() == FDepartures || FList->Holds(ACtrl)) && ACtrl->WeakRefsLive();
    }

    vcl::TWeakRef<const vcl::TComponent> FSurface;
    const TdzCtrlList* FList;
    std::uint64_t FDepartures;
    vcl::TDestructionLog FDestroyed;
    std::vector<TdzBaseDragResize*> FCtrls;
};
