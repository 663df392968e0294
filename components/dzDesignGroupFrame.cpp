#include "components/dzDesignGroup.h"

#include <algorithm>
#include <cstdint>

#include "components/dzArrangeGeometry.h"
#include "components/dzCtrlList.h"
#include "components/dzDesignRecorder.h"
#include "components/dzDesignSurface.h"
#include "components/dzInt32.h"

using namespace vcl;

namespace {

using I64 = std::int64_t;
using dzarrange::MapSpan;
using dzint32::Clamp32;

vcl::TRect BoundsOf(const TdzBaseDragResize* ACtrl) {
    return vcl::TRect(ACtrl->Left(), ACtrl->Top(), Clamp32(I64(ACtrl->Left()) + ACtrl->Width()),
                      Clamp32(I64(ACtrl->Top()) + ACtrl->Height()));
}

}  // namespace

void ScaleGroup(TdzDesignGroup* AGroup, const vcl::TRect& AFrom, const vcl::TRect& ATo) {
    if (!AGroup) return;
    const TdzDesignSurface* Surface = dynamic_cast<TdzDesignSurface*>(AGroup->Panel());
    if (!Surface) return;
    const TdzCtrlList* List = Surface->SurfaceList();
    std::vector<TdzBaseDragResize*> Ctrls;
    AGroup->GetCtrls(Ctrls);
    // A SetBounds override or handler may free, hide or delist members as it goes, or
    // free the panel: each member is scaled while it is alive and listed.
    const std::vector<vcl::TWeakRef<TdzBaseDragResize>> Members(Ctrls.begin(), Ctrls.end());
    const vcl::TWeakRef<vcl::TWinControl> PanelAlive(AGroup->Panel());
    const TUpdateGuard Batch(AGroup->Panel());
    for (const vcl::TWeakRef<TdzBaseDragResize>& Member : Members) {
        if (!PanelAlive) return;
        TdzBaseDragResize* Ctrl = Member.Get();
        if (!Ctrl || Ctrl->Locked() || !List->Holds(Ctrl)) continue;
        const vcl::TRect B = BoundsOf(Ctrl);
        int L, T, W, H;
        MapSpan(AFrom.Left, I64(AFrom.Right) - AFrom.Left, ATo.Left, I64(ATo.Right) - ATo.Left, B.Left, B.Right, L, W);
        MapSpan(AFrom.Top, I64(AFrom.Bottom) - AFrom.Top, ATo.Top, I64(ATo.Bottom) - ATo.Top, B.Top, B.Bottom, T, H);
        if (L != Ctrl->Left() || T != Ctrl->Top() || W != Ctrl->Width() || H != Ctrl->Height())
            Ctrl->SetBounds(L, T, W, H);
    }
}

TdzGroupFrame::TdzGroupFrame(TdzDesignGroup* AGroup) : TdzBaseDragResize(AGroup), FDesignGroup(AGroup) {
    // The frame is no design object: the panel's list never enrols it.
    SkipRegistration();
    SetMousethrough(true);
    SetVisible(false);
    SetParent(AGroup->Panel());
    TakePanelLook();
}

void TdzGroupFrame::TakePanelLook() {
    const TdzDesignSurface* Surface = this->Surface();
    if (!Surface) return;
    const int Size = Surface->GroupGrabHandleSize();
    const vcl::TColor Color = Surface->GroupGrabBrushColor();
    if (GrabHandleSize() == Size && GrabBrushColor() == Color) return;
    SetGrabHandleSize(Size);
    SetGrabBrushColor(Color);
    PlaceCompanions();
}

void TdzGroupFrame::WndProc(TMessage& Message) {
    if (Message.Msg == CM_HITTEST) {
        Message.Result = HTNOWHERE;  // clicks reach the members beneath; handles are controls of their own
        return;
    }
    TdzBaseDragResize::WndProc(Message);
}

void TdzGroupFrame::ShowAround(const vcl::TRect& ABounds) {
    if (Scaling()) return;  // the running drag places the frame
    const bool WasShown = Visible() && Selected();
    ResetInverseDisp();
    SetBounds(ABounds.Left, ABounds.Top, std::max(Clamp32(I64(ABounds.Right) - ABounds.Left), 1),
              std::max(Clamp32(I64(ABounds.Bottom) - ABounds.Top), 1));
    if (WasShown) return;
    SetVisible(true);
    SetSelected(true);
    // Above the members, which may have come to the panel after the frame did.
    if (TdzBaseRubberBand* Band = RubberBand()) Band->TControl::BringToFront();
    for (int I = 0; I < kGrabHandleCount; ++I)
        if (TdzBaseGrabHandle* Handle = GrabHandle(I)) Handle->TControl::BringToFront();
}

void TdzGroupFrame::HideFrame() {
    FFollowDeferred = false;
    SetSelected(false);
    SetVisible(false);
}

void TdzGroupFrame::FollowGroup() {
    // Asked once per batch: a group move tells the frame of each of its members' moves.
    if (Scaling() || !Selected() || FFollowDeferred) return;
    if (TWinControl* P = Parent(); P && P->DeferUntilUpdateEnds(this)) {
        FFollowDeferred = true;
        return;
    }
    ShowAround(FDesignGroup->FreeBoundsRect());
}

void TdzGroupFrame::UpdateEnded() {
    // Placed again only when members moved since it was placed in the batch: measuring
    // a group of thousands costs a walk over all of them.
    const bool Follow = FFollowDeferred;
    FFollowDeferred = false;
    TdzBaseDragResize::UpdateEnded();
    if (Follow && !Scaling() && Selected()) ShowAround(FDesignGroup->FreeBoundsRect());
}

void TdzGroupFrame::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
    const vcl::TWeakRef<TdzGroupFrame> Alive(this);
    FScaling = false;
    FPressed.clear();
    // With Ctrl the press leaves the selection as it is (the members stay selected).
    TShiftState Kept = Shift;
    Kept << ssCtrl;
    TdzBaseDragResize::MouseDown(Button, Kept, X, Y);
    if (!Alive || !OperateMouse() || GrabIndex() == -1) return;
    // Each move scales from the press, so that rounding never accumulates.
    FPressBounds = vcl::TRect(Left(), Top(), Clamp32(I64(Left()) + Width()), Clamp32(I64(Top()) + Height()));
    ResetInverseDisp();
    std::vector<TdzBaseDragResize*> Ctrls;
    FDesignGroup->GetCtrls(Ctrls);
    FPressed.reserve(Ctrls.size());
    for (TdzBaseDragResize* Ctrl : Ctrls)
        if (!Ctrl->Locked())
            FPressed.push_back({vcl::TWeakRef<TdzBaseDragResize>(Ctrl), BoundsOf(Ctrl), Ctrl->InverseHolz(), Ctrl->InverseVert()});
    FScaling = true;
}

void TdzGroupFrame::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
    const vcl::TWeakRef<TdzGroupFrame> Alive(this);
    // As a paint would: a frame dragged past its opposite edge is mirrored and
    // normalised before the release makes it at least one pixel wide and high.
    if (Scaling() && (Width() < 0 || Height() < 0)) {
        int L = Left(), T = Top(), W = Width(), H = Height();
        SetInverseFlips(InverseHolz() != (W < 0), InverseVert() != (H < 0));
        if (W < 0) L = Clamp32(I64(L) + W), W = Clamp32(-I64(W));
        if (H < 0) T = Clamp32(I64(T) + H), H = Clamp32(-I64(H));
        SetBounds(L, T, W, H);
    }
    TdzBaseDragResize::MouseUp(Button, Shift, X, Y);
    if (!Alive) return;
    FScaling = false;
    FPressed.clear();
    if (Selected()) ShowAround(FDesignGroup->FreeBoundsRect());
}

void TdzGroupFrame::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
    TdzBaseDragResize::SetBounds(ALeft, ATop, AWidth, AHeight);
    if (Scaling() && GrabIndex() != -1) ScaleMembers(ALeft, ATop, AWidth, AHeight);
}

void TdzGroupFrame::ScaleMembers(int ALeft, int ATop, int AWidth, int AHeight) {
    // The frame's rectangle as the drag carries it, oriented: a paint that flipped the
    // frame past its opposite edge left it normalised and its mirror flag set.
    I64 X0 = ALeft, WX = AWidth, Y0 = ATop, HY = AHeight;
    if (InverseHolz()) X0 += WX, WX = -WX;
    if (InverseVert()) Y0 += HY, HY = -HY;
    const bool MirrorX = WX < 0, MirrorY = HY < 0;
    const I64 PL = FPressBounds.Left, PT = FPressBounds.Top;
    const I64 PW = I64(FPressBounds.Right) - PL, PH = I64(FPressBounds.Bottom) - PT;
    const TUpdateGuard Batch(FDesignGroup->Panel());
    // A member's SetBounds may run host code that frees members, and the group (with
    // this frame) dissolves when one member is left.
    const vcl::TWeakRef<TdzGroupFrame> Alive(this);
    for (std::size_t I = 0; Alive && I < FPressed.size(); ++I) {
        const TPressed& P = FPressed[I];
        TdzBaseDragResize* Ctrl = P.Ctrl.Get();
        if (!Ctrl) continue;
        int L, T, W, H;
        MapSpan(PL, PW, X0, WX, P.Bounds.Left, P.Bounds.Right, L, W);
        MapSpan(PT, PH, Y0, HY, P.Bounds.Top, P.Bounds.Bottom, T, H);
        // A member keeps its direction unless the group mirrors. An attached history
        // learns of the member before its flips change, so that undo turns it back.
        const bool InvH = P.InverseHolz != MirrorX, InvV = P.InverseVert != MirrorY;
        if (InvH != Ctrl->InverseHolz() || InvV != Ctrl->InverseVert()) {
            if (TdzDesignRecorder* Recorder = Surface() ? Surface()->Recorder() : nullptr) Recorder->BoundsChanging(Ctrl);
            if (!Alive) return;
            Ctrl->SetInverseFlips(InvH, InvV);
        }
        if (L != Ctrl->Left() || T != Ctrl->Top() || W != Ctrl->Width() || H != Ctrl->Height())
            Ctrl->SetBounds(L, T, W, H);
    }
}
