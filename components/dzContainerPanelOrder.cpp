// The selection's bounds, alignment, cascade and z-order.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "components/dzContainerPanel.h"
#include "components/dzArrangeGeometry.h"
#include "components/dzArrangedItems.h"
#include "components/dzContainerPanelHelpers.h"
#include "components/dzCtrlSnapshot.h"
#include "components/dzDesignGroup.h"
#include "vcl/Forms.h"

using dzint32::Clamp32;
using dzpanel::LockScrollRanges;
using dzpanel::TPanelOperation;

// ---------------------------------------------------------------------------
// Selection bounds, arrangement and z-order

vcl::TRect TdzContainerPanel::SelectedCtrlsRect() {
    vcl::TRect R = dzarrange::kNoSelection;
    for (int I = 0; I < FCtrlList->Count(); ++I) {
        TdzBaseDragResize* Ctrl = FCtrlList->Items(I);
        if (Ctrl->Selected()) R = dzarrange::Enclose(R, Ctrl->Extent());
    }
    return R;
}

vcl::TPoint TdzContainerPanel::LocatedCtrlsRange() {
    vcl::TPoint P(0, 0);
    for (int I = 0; I < FCtrlList->Count(); ++I) P = dzarrange::Reach(P, FCtrlList->Items(I)->Extent());
    // With the view zoom, where the design ends on the screen.
    if (FViewZoom) return ChildScale().RectToScreen(vcl::TRect(0, 0, P.X, P.Y)).BottomRight();
    return P;
}

namespace {

using I64 = std::int64_t;

// Moves one selected, visible object by the alignment rule of AType against S (both in
// AUnits): at 100 % through the one setter the rule writes, at the base by its design.
void AlignCtrl(TdzBaseDragResize* Ctrl, vcl::TAlign AType, const vcl::TRect& S, TdzArrangeUnits AUnits) {
    // The extent is measured just before the object moves.
    const dzarrange::TItem Box = ArrangeBoxOf(Ctrl, AUnits);
    const vcl::TRect To = dzarrange::Aligned(Box, AType, S);
    if (AUnits.AtBase()) {
        PlaceArrangedItemAtBase({Ctrl, nullptr, Box}, To);
        return;
    }
    switch (AType) {
    case vcl::alTop:
    case vcl::alBottom: Ctrl->SetTop(To.Top); break;
    case vcl::alLeft:
    case vcl::alRight:
    case vcl::alCustom: Ctrl->SetLeft(To.Left); break;
    default: break;
    }
}

// A member of a group selected as a whole: the group moves as one object instead.
bool MovesWithGroup(TdzBaseDragResize* ACtrl) {
    TdzDesignGroup* Parent = nullptr;
    return ACtrl->Group() && SelectedUnitOf(ACtrl, Parent) != ACtrl;
}

vcl::TRect Shifted(const vcl::TRect& R, I64 ADX, I64 ADY) {
    return vcl::TRect(Clamp32(R.Left + ADX), Clamp32(R.Top + ADY), Clamp32(R.Right + ADX), Clamp32(R.Bottom + ADY));
}

// Moves each group selected as a whole by the alignment rule of AType against S: the
// group lines up and is centred by its extent, as one object that draws all of it.
void AlignGroups(const TdzCtrlList* AList, vcl::TAlign AType, const vcl::TRect& S, TdzArrangeUnits AUnits) {
    for (const TdzArrangedItem& Item : SelectedArrangedItems(AList, AUnits)) {
        if (!Item.IsGroup) continue;
        const vcl::TRect& E = Item.Box.Extent;
        const vcl::TRect To = dzarrange::Aligned({E, E}, AType, S);
        const I64 DX = I64(To.Left) - E.Left, DY = I64(To.Top) - E.Top;
        if (AUnits.AtBase())
            PlaceArrangedItemAtBase(Item, Shifted(Item.Box.Bounds, DX, DY));
        else
            MoveArrangedItem(Item, DX, DY);
    }
}

}  // namespace

void TdzContainerPanel::AlignSelectedCtrls(vcl::TAlign AType) {
    const TdzRecordStep Step(FRecorder, "Align");
    if (FRecorder) FRecorder->RecordFiledProperties();  // a SetBounds override may change them
    vcl::TScrollRangeLock Ranges;
    LockScrollRanges(Ranges, FCtrlList);
    const TdzArrangeUnits Units = TdzArrangeUnits::OfPanel(FZoomValue, FViewZoom);
    const vcl::TRect S = Units.AtBase() ? SelectedRectIn(FCtrlList, Units) : SelectedCtrlsRect();
    {
        const vcl::TUpdateGuard Batch(this);
        AlignGroups(FCtrlList, AType, S, Units);
    }
    if (AType != vcl::alRight) {
        const vcl::TUpdateGuard Batch(this);
        TdzCtrlSnapshot(this, FCtrlList).ForEach([&](TdzBaseDragResize* Ctrl) {
            if (Ctrl->Selected() && Ctrl->Visible() && !MovesWithGroup(Ctrl)) AlignCtrl(Ctrl, AType, S, Units);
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
        if (Ctrl && Ctrl->Selected() && Ctrl->Visible() && !MovesWithGroup(Ctrl)) AlignCtrl(Ctrl, AType, S, Units);
        vcl::Application->ProcessMessages();
        winapi::Sleep(1);
    }
}

void TdzContainerPanel::CascadeSelectedCtrls(int ADistance) {
    const TPanelOperation Operation(this, FRecorder, FCtrlList, "Cascade");
    if (FRecorder) FRecorder->RecordFiledProperties();  // a SetBounds override may change them
    const TdzArrangeUnits Units = TdzArrangeUnits::OfPanel(FZoomValue, FViewZoom);
    // A group selected as a whole takes one place, by its bounds. While zoomed the step
    // is the design length of ADistance pixels, so the places are even at 100 %.
    const std::vector<TdzArrangedItem> Items = SelectedArrangedItems(FCtrlList, Units);
    const int Step = Units.AtBase() ? dzarrange::LengthAtBase(ADistance, Units.Zoom) : ADistance;
    const std::vector<vcl::TRect> To = dzarrange::Cascaded(ArrangeBoxes(Items), Step);
    for (std::size_t K = 0; K < Items.size(); ++K) {
        const TdzArrangedItem& Item = Items[K];
        if (ArrangedItemGone(Item, FCtrlList)) continue;  // freed or dissolved by a handler meanwhile
        if (Units.AtBase()) {
            PlaceArrangedItemAtBase(Item, To[K]);
        } else if (Item.IsGroup) {
            const vcl::TRect& B = Item.Box.Bounds;
            MoveArrangedItem(Item, I64(To[K].Left) - B.Left, I64(To[K].Top) - B.Top);
        } else {
            Item.Ctrl->SetLeft(To[K].Left);
            if (FCtrlList->Holds(Item.Ctrl)) Item.Ctrl->SetTop(To[K].Top);
        }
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

