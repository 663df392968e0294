// Move batches: a batched update whose children's repaints are held back until it ends.
#include <exception>

#include "qt/ControlAccess.h"
#include "qt/NativeWidget.h"
#include "vcl/Controls.h"

namespace vcl {

bool TWinControl::MovingInBatch() const { return FState->MoveBatches > 0; }

TMoveBatch::TMoveBatch(TWinControl* AControl) : FControl(AControl), FUncaught(std::uncaught_exceptions()) {
    if (!FControl) return;
    FAlive = TWeakRef<TWinControl>(FControl);
    ++FControl->FState->MoveBatches;
    FControl->BeginUpdate();
}

TMoveBatch::~TMoveBatch() noexcept(false) {
    if (!FControl || !FAlive) return;
    // The deferred work at the batch's end asks for repaints too: they are gathered
    // with the rest, and handed on even when that work throws.
    struct TEnd {
        TMoveBatch* Batch;
        ~TEnd() { Batch->EndGathering(); }
    } End{this};
    if (std::uncaught_exceptions() > FUncaught) {
        try {
            FControl->EndUpdate();
        } catch (...) {
            // The exception already unwinding is the one the caller hears of.
        }
        return;
    }
    FControl->EndUpdate();
}

void TMoveBatch::EndGathering() {
    if (!FAlive) return;  // freed by the batch's deferred work
    TWinControl::TState& S = *FControl->FState;
    if (--S.MoveBatches > 0) return;
    S.MoveDamage.Take([&S](const QRect& R) {
        if (S.Own) S.Own->AddDirty(R);
    });
}

}  // namespace vcl
