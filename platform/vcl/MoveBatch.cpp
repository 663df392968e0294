// Move batches: a batched update whose children's repaints are held back until it ends.
#include "qt/ControlAccess.h"
#include "qt/NativeWidget.h"
#include "vcl/Controls.h"

namespace vcl {

bool TWinControl::MovingInBatch() const { return FState->MoveBatches > 0; }

TMoveBatch::TGathering::TGathering(TWinControl* AControl) : FControl(AControl) {
    if (!FControl) return;
    FAlive = TWeakRef<TWinControl>(FControl);
    TWinControl::TState& S = *FControl->FState;
    if (S.MoveBatches++ == 0) S.MoveDamage.Begin(S.Own ? S.Own->ShownRect() : QRect());
}

TMoveBatch::TGathering::~TGathering() {
    if (!FControl || !FAlive) return;  // freed by the batch's deferred work
    TWinControl::TState& S = *FControl->FState;
    if (--S.MoveBatches > 0) return;
    S.MoveDamage.Take([&S](const QRect& R) {
        if (S.Own) S.Own->AddDirty(R);
    });
}

}  // namespace vcl
