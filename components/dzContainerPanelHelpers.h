// Small helpers the panel's units share: the right and bottom edges of an object, the
// scroll-range lock over the listed objects' parents.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>

#include "components/dzCtrlList.h"
#include "components/dzGPResizeLine.h"
#include "components/dzInt32.h"
#include "vcl/Forms.h"

namespace dzpanel {

inline int Right(const TdzBaseDragResize* ACtrl) { return dzint32::Wrap32(std::int64_t(ACtrl->Left()) + ACtrl->Width()); }
inline int Bottom(const TdzBaseDragResize* ACtrl) { return dzint32::Wrap32(std::int64_t(ACtrl->Top()) + ACtrl->Height()); }

// Holds the scroll ranges of the parents that the listed objects from AFirst on and
// their frames live on, so that an operation over many objects recomputes them once.
// Adding a parent again changes nothing, so a run of objects on the same parent (the
// usual case: all on the panel) asks the lock once.
inline void LockScrollRanges(vcl::TScrollRangeLock& ALock, const TdzCtrlList* AList, int AFirst = 0) {
    const vcl::TWinControl* Last = nullptr;
    auto Add = [&](vcl::TWinControl* AParent) {
        if (AParent == Last) return;
        Last = AParent;
        ALock.Add(AParent);
    };
    for (int I = std::max(AFirst, 0); I < AList->Count(); ++I) {
        const TdzBaseDragResize* Ctrl = AList->Items(I);
        Add(Ctrl->Parent());
        if (Ctrl->RubberBand()) Add(Ctrl->RubberBand()->Parent());
    }
}

inline TdzGPResizeLine* AsLine(TdzBaseDragResize* ACtrl) { return dynamic_cast<TdzGPResizeLine*>(ACtrl); }

}  // namespace dzpanel
