// The selection's bounds, alignment, cascade and z-order.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "components/dzContainerPanel.h"
#include "components/dzArrangedItems.h"
#include "components/dzContainerPanelHelpers.h"
#include "components/dzCtrlSnapshot.h"
#include "components/dzDesignGroup.h"
#include "vcl/Forms.h"

using dzint32::Wrap32;
using dzpanel::LockScrollRanges;
using dzpanel::TPanelOperation;

// ---------------------------------------------------------------------------
// Selection bounds, arrangement and z-order

vcl::TRect TdzContainerPanel::SelectedCtrlsRect() {
    vcl::TRect R(2147483647, 2147483647, 0, 0);
    for (int I = 0; I < FCtrlList->Count(); ++I) {
        TdzBaseDragResize* Ctrl = FCtrlList->Items(I);
        if (!Ctrl->Selected()) continue;
        const vcl::TRect C = Ctrl->Extent();
        R.Left = std::min(R.Left, C.Left);
        R.Top = std::min(R.Top, C.Top);
        R.Right = std::max(R.Right, C.Right);
        R.Bottom = std::max(R.Bottom, C.Bottom);
    }
    return R;
}

vcl::TPoint TdzContainerPanel::LocatedCtrlsRange() {
    vcl::TPoint P(0, 0);
    for (int I = 0; I < FCtrlList->Count(); ++I) {
        const vcl::TRect M = FCtrlList->Items(I)->Extent();
        P.X = std::max(P.X, M.Right);
        P.Y = std::max(P.Y, M.Bottom);
    }
    // With the view zoom, where the design ends on the screen.
    if (FViewZoom) return ChildScale().RectToScreen(vcl::TRect(0, 0, P.X, P.Y)).BottomRight();
    return P;
}

namespace {

// Moves one selected, visible object by the alignment rule of AType against S.
void AlignCtrl(TdzBaseDragResize* Ctrl, vcl::TAlign AType, const vcl::TRect& S, int W) {
    using I64 = std::int64_t;
    // The extent's edge moves onto the selection's: the bounds follow by the distance
    // between the two (none for an object whose extent is its bounds).
    switch (AType) {
    case vcl::alTop:
        Ctrl->SetTop(Wrap32(I64(S.Top) + (I64(Ctrl->Top()) - Ctrl->Extent().Top)));
        break;
    case vcl::alBottom:
        Ctrl->SetTop(Wrap32(I64(Ctrl->Top()) + (I64(S.Bottom) - Ctrl->Extent().Bottom)));
        break;
    case vcl::alLeft:
        Ctrl->SetLeft(Wrap32(I64(S.Left) + (I64(Ctrl->Left()) - Ctrl->Extent().Left)));
        break;
    case vcl::alRight:
        Ctrl->SetLeft(Wrap32(I64(Ctrl->Left()) + (I64(S.Right) - Ctrl->Extent().Right)));
        break;
    case vcl::alCustom: {
        const vcl::TRect E = Ctrl->Extent();
        const int Width = Wrap32(I64(E.Right) - E.Left);
        Ctrl->SetLeft(Wrap32(I64(S.Left) + Wrap32(I64(W) - Width) / 2));
        break;
    }
    default:
        break;
    }
}

// A member of a group selected as a whole: the group moves as one object instead.
bool MovesWithGroup(TdzBaseDragResize* ACtrl) {
    TdzDesignGroup* Parent = nullptr;
    return ACtrl->Group() && SelectedUnitOf(ACtrl, Parent) != ACtrl;
}

// Moves each group selected as a whole by the alignment rule of AType against S, by
// the group's extent.
void AlignGroups(const TdzCtrlList* AList, vcl::TAlign AType, const vcl::TRect& S, int W) {
    using I64 = std::int64_t;
    for (const TdzArrangedItem& Item : SelectedArrangedItems(AList)) {
        if (!Item.Group) continue;
        const vcl::TRect& E = Item.Extent;
        I64 DX = 0, DY = 0;
        switch (AType) {
        case vcl::alTop: DY = I64(S.Top) - E.Top; break;
        case vcl::alBottom: DY = I64(S.Bottom) - E.Bottom; break;
        case vcl::alLeft: DX = I64(S.Left) - E.Left; break;
        case vcl::alRight: DX = I64(S.Right) - E.Right; break;
        case vcl::alCustom: DX = I64(S.Left) + (I64(W) - (I64(E.Right) - E.Left)) / 2 - E.Left; break;
        default: break;
        }
        MoveArrangedItem(Item, DX, DY);
    }
}

}  // namespace

void TdzContainerPanel::AlignSelectedCtrls(vcl::TAlign AType) {
    const TdzRecordStep Step(FRecorder, "Align");
    vcl::TScrollRangeLock Ranges;
    LockScrollRanges(Ranges, FCtrlList);
    const vcl::TRect S = SelectedCtrlsRect();
    const int W = AType == vcl::alCustom ? Wrap32(std::int64_t(S.Right) - S.Left) : 0;
    {
        const vcl::TUpdateGuard Batch(this);
        AlignGroups(FCtrlList, AType, S, W);
    }
    if (AType != vcl::alRight) {
        const vcl::TUpdateGuard Batch(this);
        TdzCtrlSnapshot(this, FCtrlList).ForEach([&](TdzBaseDragResize* Ctrl) {
            if (Ctrl->Selected() && Ctrl->Visible() && !MovesWithGroup(Ctrl)) AlignCtrl(Ctrl, AType, S, W);
        });
        return;
    }
    // The right-edge pass lets messages run after each object, and a handler may free
    // objects meanwhile: walk the objects present at the start and skip freed ones.
    std::vector<vcl::TWeakRef<TdzBaseDragResize>> Ctrls;
    Ctrls.reserve(std::size_t(FCtrlList->Count()));
    for (int I = 0; I < FCtrlList->Count(); ++I) {
        TdzBaseDragResize* Ctrl = FCtrlList->Items(I);
        Ctrls.emplace_back(Ctrl);
    }
    for (const vcl::TWeakRef<TdzBaseDragResize>& Ref : Ctrls) {
        TdzBaseDragResize* Ctrl = Ref.Get();
        if (Ctrl && Ctrl->Selected() && Ctrl->Visible() && !MovesWithGroup(Ctrl)) AlignCtrl(Ctrl, AType, S, W);
        vcl::Application->ProcessMessages();
        winapi::Sleep(1);
    }
}

void TdzContainerPanel::CascadeSelectedCtrls(int ADistance) {
    const TPanelOperation Operation(this, FRecorder, FCtrlList, "Cascade");
    int K = 0;
    // A group selected as a whole takes one place, by its bounds.
    for (const TdzArrangedItem& Item : SelectedArrangedItems(FCtrlList)) {
        const int Offset = Wrap32(std::int64_t(K) * ADistance);
        if (Item.Group) {
            const vcl::TRect B = Item.Group->BoundsRect();
            MoveArrangedItem(Item, std::int64_t(Offset) - B.Left, std::int64_t(Offset) - B.Top);
        } else if (FCtrlList->Holds(Item.Ctrl)) {  // not freed by a handler meanwhile
            Item.Ctrl->SetLeft(Offset);
            if (FCtrlList->Holds(Item.Ctrl)) Item.Ctrl->SetTop(Offset);
        }
        ++K;
    }
}

namespace {

// The index BringToFrontCtrl and SendToBackCtrl act on: AIndex itself, or for a
// negative one the frontmost selected object that is not mouse-through; -1 for none.
int ZOrderTarget(const TdzCtrlList* AList, int AIndex) {
    if (AIndex >= 0) return AIndex < AList->Count() ? AIndex : -1;
    for (int I = AList->Count() - 1; I >= 0; --I) {
        TdzBaseDragResize* Ctrl = AList->Items(I);
        if (Ctrl->Selected() && !Ctrl->Mousethrough()) return I;
    }
    return -1;
}

}  // namespace

void TdzContainerPanel::BringToFrontCtrl(int AIndex) {
    const int Index = ZOrderTarget(FCtrlList, AIndex);
    if (Index < 0 && AIndex < 0) RestackSelectedGroup(true);
    if (Index < 0) return;
    const TdzRecordStep Step(FRecorder, "Bring to Front");
    TdzBaseDragResize* Target = FCtrlList->Items(Index);
    const vcl::TWeakRef<TdzBaseDragResize> Alive(Target);
    Target->BringToFront(nullptr);
    // Messages ran meanwhile: the target may be gone or have moved in the list.
    if (!Alive) return;
    const int Cur = FCtrlList->IndexOf(Target);
    if (Cur < 0) return;
    FCtrlList->Move(Cur, FCtrlList->Count() - 1);
    if (FRecorder) FRecorder->OrderChanged(Target, Cur, FCtrlList->Count() - 1);
}

void TdzContainerPanel::SendToBackCtrl(int AIndex) {
    const int Index = ZOrderTarget(FCtrlList, AIndex);
    if (Index < 0 && AIndex < 0) RestackSelectedGroup(false);
    if (Index < 0) return;
    const TdzRecordStep Step(FRecorder, "Send to Back");
    TdzBaseDragResize* Target = FCtrlList->Items(Index);
    const vcl::TWeakRef<TdzBaseDragResize> Alive(Target);
    Target->SendToBack(nullptr);
    if (!Alive) return;
    const int Cur = FCtrlList->IndexOf(Target);
    if (Cur < 0) return;
    FCtrlList->Move(Cur, 0);
    if (FRecorder) FRecorder->OrderChanged(Target, Cur, 0);
}

void TdzContainerPanel::RestackAllCtrls() {
    // Each BringToFront lets messages run; a handler may free objects meanwhile.
    vcl::TScrollRangeLock Ranges;
    LockScrollRanges(Ranges, FCtrlList);
    std::vector<vcl::TWeakRef<TdzBaseDragResize>> Ctrls;
    Ctrls.reserve(std::size_t(FCtrlList->Count()));
    for (int I = 0; I < FCtrlList->Count(); ++I) {
        TdzBaseDragResize* Ctrl = FCtrlList->Items(I);
        Ctrls.emplace_back(Ctrl);
    }
    for (const vcl::TWeakRef<TdzBaseDragResize>& Ref : Ctrls)
        if (TdzBaseDragResize* Ctrl = Ref.Get()) Ctrl->BringToFront(nullptr);
}

void TdzContainerPanel::SetZOrderCtrl(TdzBaseDragResize* ACtrl, int NewIndex) {
    const int Count = FCtrlList->Count();
    if (!ACtrl || NewIndex < -1 || NewIndex >= Count) return;
    const int CurIndex = FCtrlList->IndexOf(ACtrl);
    if (CurIndex < 0) return;
    if (NewIndex == -1) NewIndex = Count - 1;
    if (CurIndex == NewIndex) return;
    const TdzRecordStep Step(FRecorder, "Change Order");
    FCtrlList->Move(CurIndex, NewIndex);
    if (FRecorder) FRecorder->OrderChanged(ACtrl, CurIndex, NewIndex);
    RestackAllCtrls();
}

void TdzContainerPanel::SetZOrderCtrl(int OldIndex, int NewIndex) {
    const int Count = FCtrlList->Count();
    if (OldIndex < 0 || OldIndex >= Count || NewIndex < -1 || NewIndex >= Count) return;
    if (NewIndex == -1) NewIndex = Count - 1;
    if (OldIndex == NewIndex) return;
    const TdzRecordStep Step(FRecorder, "Change Order");
    TdzBaseDragResize* Ctrl = FCtrlList->Items(OldIndex);
    FCtrlList->Move(OldIndex, NewIndex);
    if (FRecorder) FRecorder->OrderChanged(Ctrl, OldIndex, NewIndex);
    RestackAllCtrls();
}

