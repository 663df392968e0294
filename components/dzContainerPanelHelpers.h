// Small helpers the panel's units share: the right and bottom edges of an object, the
// scroll-range lock over the listed objects' parents, a line's stroke under a press.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>

#include "components/dzCtrlList.h"
#include "components/dzDesignRecorder.h"
#include "components/dzGPResizeLine.h"
#include "components/dzInt32.h"
#include "vcl/Forms.h"

namespace dzpanel {

inline int Right(const TdzBaseDragResize* ACtrl) { return dzint32::Wrap32(std::int64_t(ACtrl->Left()) + ACtrl->Width()); }
inline int Bottom(const TdzBaseDragResize* ACtrl) { return dzint32::Wrap32(std::int64_t(ACtrl->Top()) + ACtrl->Height()); }

// A line that takes clicks by its stroke is not under a point (X, Y) of the panel away
// from its stroke, though its bounds hold the point: the press the panel looks an
// object up for (its objects letting clicks through) passes it by, as its own hit test
// lets the press through when they do not.
inline bool PressMissesStroke(const TdzBaseDragResize* ACtrl, int X, int Y) {
    const auto* Line = dynamic_cast<const TdzGPResizeLine*>(ACtrl);
    return Line && Line->HitTestByStroke() &&
           !Line->PtNearStroke(dzint32::Wrap32(std::int64_t(X) - Line->Left()), dzint32::Wrap32(std::int64_t(Y) - Line->Top()));
}

// Holds the scroll ranges of the parents that objects and their frames live on, each
// object's as the object is reached, so that an operation over many objects recomputes
// them once. Adding a parent again changes nothing, so a run of objects on the same
// parent (the usual case: all on the panel) asks the lock once.
class TScrollRangeHolder {
public:
    explicit TScrollRangeHolder(vcl::TScrollRangeLock& ALock) : FLock(ALock) {}
    void Add(const TdzBaseDragResize* ACtrl) {
        AddParent(ACtrl->Parent());
        if (ACtrl->RubberBand()) AddParent(ACtrl->RubberBand()->Parent());
    }

private:
    void AddParent(vcl::TWinControl* AParent) {
        if (AParent == FLast) return;
        FLast = AParent;
        FLock.Add(AParent);
    }
    vcl::TScrollRangeLock& FLock;
    const vcl::TWinControl* FLast = nullptr;
};

// The same for the listed objects from AFirst on, all before the operation begins.
inline void LockScrollRanges(vcl::TScrollRangeLock& ALock, const TdzCtrlList* AList, int AFirst = 0) {
    TScrollRangeHolder Holder(ALock);
    for (int I = std::max(AFirst, 0); I < AList->Count(); ++I) Holder.Add(AList->Items(I));
}

// One operation of the panel over its objects, for the guard's lifetime: one undoable
// step on the history (when a caption is given and a history is attached), the scroll
// ranges of the objects' parents held, and one batched update of the panel, so that
// frames, handles and ranges are placed once when the operation ends. The step ends
// last, so it records whatever the end of the batch still moves.
class TPanelOperation {
public:
    TPanelOperation(vcl::TWinControl* APanel, TdzDesignRecorder* ARecorder, const TdzCtrlList* AList,
                    const char* ACaption, int AMergeKind = TdzDesignRecorder::mkNone)
        : FStep(ACaption ? ARecorder : nullptr, ACaption ? ACaption : "", AMergeKind), FRanges(AList), FBatch(APanel) {}
    TPanelOperation(const TPanelOperation&) = delete;
    TPanelOperation& operator=(const TPanelOperation&) = delete;

private:
    struct TLockedRanges {
        explicit TLockedRanges(const TdzCtrlList* AList) { LockScrollRanges(Lock, AList); }
        vcl::TScrollRangeLock Lock;
    };
    TdzRecordStep FStep;
    TLockedRanges FRanges;
    vcl::TMoveBatch FBatch;
};

}  // namespace dzpanel
