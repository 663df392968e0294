#include "components/dzBaseDragResize.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "components/dzDesignSurface.h"
#include "components/dzDesignRecorder.h"
#include "components/dzInt32.h"
#include "components/dzMovedLook.h"
#include "vcl/Forms.h"
#include "winapi/WinApi.h"

using namespace vcl;

namespace {

// 32-bit integer arithmetic that wraps like the machine does, without signed-overflow
// undefined behaviour: computed in 64 bits, then reduced modulo 2^32.
using dzint32::Add32;
using dzint32::Wrap32;
int Sub32(int A, int B) { return Wrap32(std::int64_t(A) - B); }
int Neg32(int A) { return Wrap32(-std::int64_t(A)); }
int Mul32(int A, int B) { return Wrap32(std::int64_t(A) * B); }
// AValue rounded toward zero to a multiple of AUnit (AUnit != 0).
int SnapTo(int AValue, int AUnit) { return Wrap32((std::int64_t(AValue) / AUnit) * AUnit); }

// Zoom arithmetic: 64-bit, and results beyond the 32-bit range are clamped to it.
using dzint32::Clamp32;
using dzint32::RoundDiv;

// Grab index after a horizontal (vertical) mirror of the object; -1 (no handle) stays.
int MirrorHorz(int AIndex) { return IsGrabIndex(AIndex) ? GrabHandleKind(AIndex).MirrorHorz : AIndex; }
int MirrorVert(int AIndex) { return IsGrabIndex(AIndex) ? GrabHandleKind(AIndex).MirrorVert : AIndex; }

// The coordinate on one axis at which a handle of side 2 * AHalf sits: ASit -1 on ALow,
// 0 in the middle, 1 on AHigh (the handle's low edge, AHalf before its centre).
int HandleEdge(int ASit, int ALow, int AHigh, int AHalf) {
    const int Centre = ASit < 0 ? ALow : ASit > 0 ? AHigh : Add32(ALow, Sub32(AHigh, ALow) / 2);
    return Sub32(Centre, AHalf);
}

// Learns whether a control is freed while it is watched. A watcher of its own leaves
// alone any free notification that the object keeps on the same control.
class TControlWatch : public TComponent {
public:
    explicit TControlWatch(TControl* AControl) : TComponent(nullptr), FControl(AControl) {
        if (FControl) FControl->FreeNotification(this);
    }
    TControl* Control() const { return FControl; }

protected:
    void Notification(TComponent* AComponent, TOperation AOperation) override {
        TComponent::Notification(AComponent, AOperation);
        if (AOperation == opRemove && AComponent == FControl) FControl = nullptr;
    }

private:
    TControl* FControl;
};

// The press being handed on to an object by one of its handles (or the selection layer),
// and where it lay on the screen; read by that object's MouseDown.
struct THandedOnPress {
    const TdzBaseDragResize* Ctrl = nullptr;
    TPoint OnScreen;
};
THandedOnPress GHandedOnPress;

}  // namespace

// ---------------------------------------------------------------------------
// TdzBaseGrabHandle

TdzBaseGrabHandle::TdzBaseGrabHandle(TComponent* AOwner)
    : TShape(AOwner), FResizeBase(dynamic_cast<TdzBaseDragResize*>(AOwner)) {
    StyleGrabHandleShape(this, clWhite);
}

void TdzBaseGrabHandle::Paint() {
    if (!PaintShapeAsGrabHandle(this)) TShape::Paint();
}

TdzBaseGrabHandle::~TdzBaseGrabHandle() { ExpireWeakRefs(); }

// The three forwarders run the handle's own handler first (which raises its events);
// that handler may free the handle, its owner with it, so they check before going on.
TPoint TdzBaseGrabHandle::OwnerPoint(int X, int Y, bool APress) const {
    TPoint P(Add32(X, Left()), Add32(Y, Top()));
    const TWinControl* Host = Parent();
    if (!Host || Host->ChildScale().IsIdentity()) return P;
    P = Host->ChildScale().PointToDesign(P);
    if (!APress || !FResizeBase) return P;
    const auto Own = std::find(std::begin(FResizeBase->FGrabHandle), std::end(FResizeBase->FGrabHandle), this);
    if (Own == std::end(FResizeBase->FGrabHandle)) return P;
    // The owner takes a press as one on its handle within this square around the
    // handle's place in its units.
    const TdzSelectionLook& Look = FResizeBase->FLook;
    const TPoint G = Look.HandlePoints[Own - std::begin(FResizeBase->FGrabHandle)];
    const int Side = 2 * (Look.HandleSize + 1);
    return TPoint(std::clamp(P.X, G.X - 1, G.X - 2 + Side), std::clamp(P.Y, G.Y - 1, G.Y - 2 + Side));
}

void TdzBaseGrabHandle::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
    const vcl::TWeakRef<TdzBaseGrabHandle> Alive(this);
    TShape::MouseDown(Button, Shift, X, Y);
    if (!Alive || !FResizeBase || !FResizeBase->FSelected) return;
    const TPoint P = OwnerPoint(X, Y, true);
    FResizeBase->HandedOnPress(Button, Shift, P.X, P.Y, TPoint(Add32(X, Left()), Add32(Y, Top())));
    if (Alive) FCarriesDrag = FResizeBase->FOperateMouse;
}

void TdzBaseGrabHandle::MouseMove(TShiftState Shift, int X, int Y) {
    const vcl::TWeakRef<TdzBaseGrabHandle> Alive(this);
    TShape::MouseMove(Shift, X, Y);
    if (!Alive || !FResizeBase || !FResizeBase->FSelected) return;
    const TPoint P = OwnerPoint(X, Y, false);
    FResizeBase->MouseMove(Shift, P.X, P.Y);
}

void TdzBaseGrabHandle::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
    const vcl::TWeakRef<TdzBaseGrabHandle> Alive(this);
    TShape::MouseUp(Button, Shift, X, Y);
    if (!Alive) return;
    FCarriesDrag = false;
    if (!FResizeBase || !FResizeBase->FSelected) return;
    const TPoint P = OwnerPoint(X, Y, false);
    FResizeBase->MouseUp(Button, Shift, P.X, P.Y);
}

void TdzBaseGrabHandle::WndProc(TMessage& Message) {
    TShape::WndProc(Message);
    // A hidden handle loses the mouse, and the release of a drag that it carried would
    // never reach the owner (also when the owner was deselected, made move-only or
    // restricted to other handles meanwhile): the owner's operation ends here.
    if (Message.Msg == CM_VISIBLECHANGED && Visible() && FResizeBase) FResizeBase->FCompanionsMayShow = true;
    if (Message.Msg == CM_VISIBLECHANGED && !Visible() && FCarriesDrag) {
        FCarriesDrag = false;
        if (FResizeBase && FResizeBase->FOperateMouse) FResizeBase->EndMouseOperation();
    }
}

// ---------------------------------------------------------------------------
// TdzBaseRubberBand

TdzBaseRubberBand::TdzBaseRubberBand(TComponent* AOwner) : TShape(AOwner) {
    StyleSelectionFrameShape(this, kObjectFramePenWidth);
}

void TdzBaseRubberBand::Paint() {
    if (!PaintShapeAsSelectionFrame(this, kObjectFramePenWidth)) TShape::Paint();
}

void TdzBaseRubberBand::WndProc(TMessage& Message) {
    if (Message.Msg == CM_HITTEST) {
        Message.Result = HTNOWHERE;  // the frame is never hit
        return;
    }
    TShape::WndProc(Message);
    if (Message.Msg == CM_VISIBLECHANGED && Visible())
        if (auto* Owner = dynamic_cast<TdzBaseDragResize*>(this->Owner())) Owner->FCompanionsMayShow = true;
}

// ---------------------------------------------------------------------------
// TdzBaseDragResize: construction, parent, bounds

TdzBaseDragResize::TdzBaseDragResize(TComponent* AOwner) : TGraphicControl(AOwner) {
    SetParentColor(false);
    SetWidth(100);
    SetHeight(100);
    // The remaining fields already hold their initial values (member initialisers).
    SetCursor(crSizeAll);
}

void TdzBaseDragResize::CanvasCreated(TCanvas* ACanvas) const { ACanvas->Brush()->SetStyle(bsClear); }

TdzBaseDragResize::~TdzBaseDragResize() {
    // Walks that let messages run part-way (the z-order moves) hold weak references:
    // from here on they see the object as gone.
    ExpireWeakRefs();
    if (FSelectionList) FSelectionList->Untrack(this);
    if (FGroup) FGroup->MemberGone(this);
    if (TdzSelectionDrawer* Layer = SelectionLayer()) Layer->Forget(this);
    // A drag that the object does not live to finish must not leave the pointer confined,
    // nor its guides on screen.
    if (FOperateMouse) {
        winapi::ClipCursor(nullptr);
        EndGuides();
    }
}

TdzBaseGrabHandle* TdzBaseDragResize::GrabHandle(int AIndex) const {
    return IsGrabIndex(AIndex) ? FGrabHandle[AIndex] : nullptr;
}

bool TdzBaseDragResize::RubberBandShown() const {
    return FLayerLink ? FLook.FrameShown : FRubberBand && FRubberBand->Visible();
}

bool TdzBaseDragResize::GrabHandleShown(int AIndex) const {
    if (!IsGrabIndex(AIndex)) return false;
    if (FLayerLink) return FLook.Handles.Contains(AIndex);
    return FGrabHandle[AIndex] && FGrabHandle[AIndex]->Visible();
}

TdzSelectionDrawer* TdzBaseDragResize::SelectionLayer() const { return FLayerLink ? FLayerLink->Layer : nullptr; }

TPoint TdzBaseDragResize::GrabPoint(int AIndex) const {
    return IsGrabIndex(AIndex) ? FLook.HandlePoints[AIndex] : TPoint();
}

void TdzBaseDragResize::SetParent(TWinControl* AParent) {
    // Leaving a parent in the middle of its batched update drops the handle update the
    // batch would run at its end: frame and handles would stay drawn as they were.
    if (Parent() && Parent() != AParent) UpdateGrabHandles();
    // The surface is learnt once per parent, not cast from the parent at every bounds
    // change; it is set first, so that what the new parent's arrival runs (its font, its
    // alignment) finds it.
    TdzDesignSurface* const OldSurface = FSurface;
    FSurface = dynamic_cast<TdzDesignSurface*>(AParent);
    TWinControl* const OldParent = Parent();
    try {
        TGraphicControl::SetParent(AParent);
    } catch (...) {
        FSurface = OldSurface;
        throw;
    }
    // A member of a group that leaves the group's panel (for another parent or none)
    // leaves the group, and stands on its own wherever it goes.
    if (FGroup && Parent() != OldParent) {
        const vcl::TWeakRef<TdzBaseDragResize> Alive(this);
        FGroup->MemberGone(this);
        if (!Alive) return;
        FMousethrough = false;
        PlaceCompanions();
    }
    // Frame, handles and registration belong to the first non-nil parent only.
    if (!AParent || FCompanionsCreated) return;
    FCompanionsCreated = true;

    FLayerLink = FSurface ? FSurface->SelectionLayerForNewObjects() : nullptr;  // the surface draws frame and handles
    if (!FLayerLink) CreateCompanionControls(AParent);

    auto* ScrollBox = dynamic_cast<TScrollBox*>(AParent);
    FParentIsScrBox = ScrollBox != nullptr;
    if (ScrollBox) FParentAutoScr = ScrollBox->AutoScroll();

    if (!FEnabledUseMsg) {
        FEnabledUseMsg = true;
        winapi::PostMessage(AParent->Handle(), DZ_REGISTER_MESSAGE, reinterpret_cast<WPARAM>(this), 0);
    }
}

// Each companion is hidden before it joins the parent: it ends up hidden there all the
// same, and a hidden child costs the parent no repaint and no place in its index.
// They lie in screen pixels (csScreenSpace), so that over a scaled design they keep
// their screen size.
void TdzBaseDragResize::CreateCompanionControls(TWinControl* AParent) {
    FRubberBand = new TdzBaseRubberBand(this);
    FRubberBand->SetVisible(false);
    FRubberBand->SetControlStyle(FRubberBand->ControlStyle() | csScreenSpace);
    FRubberBand->SetParent(AParent);

    for (int I = 0; I < kGrabHandleCount; ++I) {
        auto* Handle = new TdzBaseGrabHandle(this);
        Handle->SetVisible(false);
        Handle->SetControlStyle(Handle->ControlStyle() | csScreenSpace);
        Handle->SetParent(AParent);
        Handle->SetWidth(FLook.HandleSize);
        Handle->SetHeight(FLook.HandleSize);
        Handle->SetCursor(GrabHandleKind(I).Cursor);
        FGrabHandle[I] = Handle;
    }
}

void TdzBaseDragResize::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
    const int OldLeft = Left(), OldTop = Top(), OldWidth = Width(), OldHeight = Height();
    if (TdzDesignRecorder* Recorder = DesignRecorder()) Recorder->BoundsChanging(this);
    TGraphicControl::SetBounds(ALeft, ATop, AWidth, AHeight);
    if (!FPlacingAtZoom) UpdateBaseBounds(OldLeft, OldTop, OldWidth, OldHeight);
    if (FGroup) FGroup->MembersMoved();
    TWinControl* P = Parent();
    if (!P) return;

    if (Add32(Top(), Height()) > 0 || P->ClientHeight() > Top() || Add32(Left(), Width()) < 0 ||
        P->ClientWidth() < Left())
        PlaceCompanionsAfterMove();

    // Outside a mouse operation the object is at least one pixel wide and high; during
    // one, sizes of 0 and less stand until the next paint flips them.
    if (!FOperateMouse && (AWidth <= 0 || AHeight <= 0))
        SetBounds(ALeft, ATop, std::max(AWidth, 1), std::max(AHeight, 1));
}

// ---------------------------------------------------------------------------
// Base geometry and zoom

void TdzBaseDragResize::SetBoundsByDesignAmount(int ALeft, int ATop, int AWidth, int AHeight, int ABaseDX,
                                                int ABaseDY) {
    // A log, not a weak reference: a group move of thousands runs this for each.
    const vcl::TDestructionLog Destroyed;
    SetBoundsByDesignAmount(ALeft, ATop, AWidth, AHeight, ABaseDX, ABaseDY, Destroyed);
}

void TdzBaseDragResize::SetBoundsByDesignAmount(int ALeft, int ATop, int AWidth, int AHeight, int ABaseDX,
                                                int ABaseDY, const vcl::TDestructionLog& AWatch) {
    ExpectBaseShift(ABaseDX, ABaseDY);
    SetBounds(ALeft, ATop, AWidth, AHeight);
    if (!AWatch.Destroyed(this)) FBaseShift.Active = false;  // an override that kept the bounds as they were
}

void TdzBaseDragResize::ExpectBaseShift(int ABaseDX, int ABaseDY) {
    FBaseShift.DX = ABaseDX;
    FBaseShift.DY = ABaseDY;
    FBaseShift.Active = true;
}

void TdzBaseDragResize::UpdateBaseBounds(int AOldLeft, int AOldTop, int AOldWidth, int AOldHeight) {
    const bool Shifted = FBaseShift.Active;
    FBaseShift.Active = false;
    if (FZoomValue == 100 || FZoomValue <= 0) {
        FBaseLeft = Left();
        FBaseTop = Top();
        FBaseWidth = Width();
        FBaseHeight = Height();
        return;
    }
    // Only what changed is scaled back, so that a move keeps the base size and a resize
    // by one edge keeps the base position: rounding never creeps into the rest.
    auto Unscaled = [this](int AValue) { return Clamp32(RoundDiv(std::int64_t(AValue) * 100, FZoomValue)); };
    // A move of a group carries the one design amount its members share.
    if (Left() != AOldLeft) FBaseLeft = Shifted ? Clamp32(std::int64_t(FBaseLeft) + FBaseShift.DX) : Unscaled(Left());
    if (Top() != AOldTop) FBaseTop = Shifted ? Clamp32(std::int64_t(FBaseTop) + FBaseShift.DY) : Unscaled(Top());
    // A size shown is at least one pixel at 100 % too, so that undo, redo and a return
    // to 100 % give it back as it was.
    auto UnscaledSize = [&](int AValue) { return AValue > 0 ? std::max(Unscaled(AValue), 1) : Unscaled(AValue); };
    if (Width() != AOldWidth) FBaseWidth = UnscaledSize(Width());
    if (Height() != AOldHeight) FBaseHeight = UnscaledSize(Height());
}

bool TdzBaseDragResize::PlaceAtZoom(int AZoom) {
    // A log, not a weak reference.
    const vcl::TDestructionLog Destroyed;
    return PlaceAtZoom(AZoom, Destroyed);
}

bool TdzBaseDragResize::PlaceAtZoom(int AZoom, const vcl::TDestructionLog& AWatch) {
    // The formulas of a zoom step from 100 %: the size follows the rounded edges, the
    // position is truncated.
    using I64 = std::int64_t;
    const I64 Z = AZoom;
    const I64 ScaledLeft = RoundDiv(I64(FBaseLeft) * Z, 100);
    const I64 ScaledTop = RoundDiv(I64(FBaseTop) * Z, 100);
    const I64 ScaledRight = RoundDiv((I64(FBaseLeft) + FBaseWidth) * Z, 100);
    const I64 ScaledBottom = RoundDiv((I64(FBaseTop) + FBaseHeight) * Z, 100);
    const bool Placing = FPlacingAtZoom;
    FPlacingAtZoom = true;
    try {
        SetBounds(Clamp32(I64(FBaseLeft) * Z / 100), Clamp32(I64(FBaseTop) * Z / 100),
                  Clamp32(ScaledRight - ScaledLeft), Clamp32(ScaledBottom - ScaledTop));
        if (AWatch.Destroyed(this)) return false;  // an override's handler freed the object
        if (!ParentFont()) {
            // A font that no change has reported yet stands at the object's zoom.
            if (!FBaseFontSizeKnown) NoteBaseFontSize();
            Font()->SetSize(Clamp32(RoundDiv(I64(FBaseFontSize) * Z, 100)));
        }
    } catch (...) {
        if (!AWatch.Destroyed(this)) FPlacingAtZoom = Placing;
        throw;
    }
    if (AWatch.Destroyed(this)) return false;  // the font change's handler freed it
    FPlacingAtZoom = Placing;
    return true;
}

void TdzBaseDragResize::ReselectAfterZoom(bool ARepainted) {
    // An object on its own, out of a drag, in the step's batch: deselecting and selecting
    // again would only take it out of the selection set and back (whose order does not
    // matter), clear the grab state and put the handle update off to the batch's end.
    // With the layer that update finds frame and handles where the bounds change put
    // them (PlaceCompanionsAfterMove), so it is not even put off. Anything else (a group
    // member, whose group counts its selection; a drag, which a hidden handle ends) goes
    // the whole way.
    TWinControl* P = Parent();
    const bool Plain = FSelected && !FLocked && !FGroup && !FOperateMouse && P && P->MovingInBatch();
    if (!Plain || (!FLayerLink && !P->DeferUntilUpdateEnds(this))) {
        const vcl::TDestructionLog Destroyed;
        SetSelected(false);
        if (!Destroyed.Destroyed(this)) SetSelected(true);
        return;
    }
    FGrabIndex = -1;
    FIsInSelfRect = false;
    // The repaint the reselection asked for, unless the zoom change asked for it at the
    // same bounds just now.
    if (!ARepainted) Invalidate();
}

TRect TdzBaseDragResize::Extent() { return TRect(Left(), Top(), Add32(Left(), Width()), Add32(Top(), Height())); }

TRect TdzBaseDragResize::BaseBoundsRect() const {
    return TRect(FBaseLeft, FBaseTop, Clamp32(std::int64_t(FBaseLeft) + FBaseWidth),
                 Clamp32(std::int64_t(FBaseTop) + FBaseHeight));
}

void TdzBaseDragResize::SetBaseBoundsRect(const TRect& ARect) {
    // The base changes before the bounds do: an attached history reads it first.
    if (TdzDesignRecorder* Recorder = DesignRecorder()) Recorder->BoundsChanging(this);
    const int W = Clamp32(std::int64_t(ARect.Right) - ARect.Left);
    const int H = Clamp32(std::int64_t(ARect.Bottom) - ARect.Top);
    if (FZoomValue == 100 || FZoomValue <= 0) {
        SetBounds(ARect.Left, ARect.Top, W, H);  // the base is the geometry
        return;
    }
    FBaseLeft = ARect.Left;
    FBaseTop = ARect.Top;
    FBaseWidth = W;
    FBaseHeight = H;
    PlaceAtZoom(FZoomValue);
}

// ---------------------------------------------------------------------------
// Grab points and the handle update

TRect TdzBaseDragResize::HandleRectAround(const TRect& ABand, int AIndex) const {
    const TdzGrabHandleKind& Kind = GrabHandleKind(AIndex);
    const int S = FLook.HandleSize, H = S / 2;
    const TPoint P(HandleEdge(Kind.SitX, ABand.Left, ABand.Right, H), HandleEdge(Kind.SitY, ABand.Top, ABand.Bottom, H));
    return TRect(P.X, P.Y, Add32(P.X, S), Add32(P.Y, S));
}

void TdzBaseDragResize::CalcGrabPoints(const TRect& R) {
    FLookPlaced = R == FLook.Frame;
    const int H = FLook.HandleSize / 2;
    for (int I = 0; I < kGrabHandleCount; ++I) {
        const TdzGrabHandleKind& Kind = GrabHandleKind(I);
        FLook.HandlePoints[I] = {HandleEdge(Kind.SitX, R.Left, R.Right, H), HandleEdge(Kind.SitY, R.Top, R.Bottom, H)};
    }
}

void TdzBaseDragResize::PlaceCompanions() {
    TWinControl* P = Parent();
    if (!FOperateMouse && P && P->DeferUntilUpdateEnds(this)) return;
    UpdateGrabHandles();
}

void TdzBaseDragResize::PlaceCompanionsAfterMove() {
    TWinControl* P = Parent();
    // In a move batch the frame and handles the layer draws are plain state: they are
    // placed at once, while the object is at hand, not by a second walk over every
    // moved object at the batch's end. A selection change still waits for that end, so
    // that a zoom step's reselection leaves the layer's drawing order as it was.
    if (FLayerLink && P && P->MovingInBatch()) {
        UpdateDrawnCompanions();  // the handle update with a layer
        return;
    }
    PlaceCompanions();
}

void TdzBaseDragResize::UpdateEnded() {
    TGraphicControl::UpdateEnded();
    UpdateGrabHandles();
}

void TdzBaseDragResize::UpdateGrabHandles() {
    if (FLayerLink) {
        UpdateDrawnCompanions();
        return;
    }
    auto ShowHandle = [this](int AIndex, bool AShow) {
        if (FGrabHandle[AIndex]) FGrabHandle[AIndex]->SetVisible(AShow);
    };

    if (!FSelected || CompanionsHiddenByGroup()) {
        // Hidden already (the members of a selected group at every move): untouched.
        if (!FCompanionsMayShow) return;
        if (FRubberBand) FRubberBand->SetVisible(false);
        for (int I = 0; I < kGrabHandleCount; ++I) ShowHandle(I, false);
        FCompanionsMayShow = false;
        return;
    }

    const bool Shown = Visible() && !FDispOnly;
    const TRect Band = Rect(Left(), Top(), Add32(Left(), Width()), Add32(Top(), Height()));
    // Over a scaled design frame and handles go around the object's place on the screen.
    const TViewScale* Scale = Parent() && !Parent()->ChildScale().IsIdentity() ? &Parent()->ChildScale() : nullptr;
    const TRect Screen = Scale ? Scale->RectToScreen(Band) : Band;
    if (FRubberBand) {
        FRubberBand->SetBounds(Screen.Left, Screen.Top, Sub32(Screen.Right, Screen.Left), Sub32(Screen.Bottom, Screen.Top));
        FRubberBand->SetVisible(Shown);
    }
    if (FMoveOnly) return;

    CalcGrabPoints(Band);
    for (int I = 0; I < kGrabHandleCount; ++I) {
        if (TdzBaseGrabHandle* Handle = FGrabHandle[I]) {
            const TPoint At = Scale ? HandleRectAround(Screen, I).TopLeft() : FLook.HandlePoints[I];
            // One bounds change per handle: a group move places thousands of them.
            Handle->SetBounds(At.X, At.Y, Handle->Width(), Handle->Height());
            Handle->SetVisible(Shown);
        }
    }
    if (!Shown || FGrabHandleSet == TdzGrabHandleSet::All()) return;

    // Restricted to one class: the others go, and the side handles that stay repaint.
    for (int I = 0; I < kGrabHandleCount; ++I) {
        if (!FGrabHandleSet.Contains(I))
            ShowHandle(I, false);
        else if (GrabHandleKind(I).Class != hcCorner && FGrabHandle[I])
            FGrabHandle[I]->Invalidate();
    }
}

// The same steps as the handle update of the controls, on the state the layer draws.
void TdzBaseDragResize::UpdateDrawnCompanions() {
    const bool Hide = !FSelected || CompanionsHiddenByGroup();
    // Nothing drawn and nothing to draw (the members of a selected group at every move):
    // the layer has nothing to learn.
    if (Hide && !FLook.FrameShown && FLook.Handles.Empty()) return;
    TdzSelectionDrawer* Layer = SelectionLayer();
    if (!Hide && Layer && MoveDrawnCompanions(Layer)) return;
    const TRect OldArea = Layer ? Layer->ShownArea(this) : FLook.Area();
    const bool OldBandShown = FLook.FrameShown;
    const TRect OldBand = FLook.Frame;
    const TdzGrabHandleSet OldHandles = FLook.Handles;
    TPoint OldPoints[kGrabHandleCount];
    std::copy(std::begin(FLook.HandlePoints), std::end(FLook.HandlePoints), OldPoints);

    if (Hide) {
        FLook.FrameShown = false;
        FLook.Handles = TdzGrabHandleSet::None();
    } else {
        const bool Shown = Visible() && !FDispOnly;
        FLook.Frame = Rect(Left(), Top(), Add32(Left(), Width()), Add32(Top(), Height()));
        FLookPlaced = false;  // until the points follow
        FLook.FrameShown = Shown;
        if (!FMoveOnly) {
            CalcGrabPoints(FLook.Frame);
            FLook.Handles = Shown ? FGrabHandleSet : TdzGrabHandleSet::None();
        }
    }
    DrawnCompanionsChanged(OldArea, OldBandShown, OldBand, OldHandles, OldPoints);
}

bool TdzBaseDragResize::MoveDrawnCompanions(TdzSelectionDrawer* ALayer) {
    using U32 = std::uint32_t;
    const bool Shown = Visible() && !FDispOnly;
    if (!FLookPlaced || FMoveOnly || FLook.FrameShown != Shown ||
        !(FLook.Handles == (Shown ? FGrabHandleSet : TdzGrabHandleSet::None())))
        return false;
    const TRect Frame = Rect(Left(), Top(), Add32(Left(), Width()), Add32(Top(), Height()));
    const U32 DX = U32(Frame.Left) - U32(FLook.Frame.Left), DY = U32(Frame.Top) - U32(FLook.Frame.Top);
    if ((U32(Frame.Right) - U32(FLook.Frame.Right) - DX) != 0 || (U32(Frame.Bottom) - U32(FLook.Frame.Bottom) - DY) != 0)
        return false;  // resized
    if (DX == 0 && DY == 0) return true;
    // The layer takes the moved area first; the look follows at once.
    if (!ALayer->MovedBy(this, int(DX), int(DY))) return false;
    FLook.Frame = Frame;
    for (TPoint& P : FLook.HandlePoints) P = TPoint(int(U32(P.X) + DX), int(U32(P.Y) + DY));
    return true;
}

void TdzBaseDragResize::DrawnCompanionsChanged(const TRect& AOldArea, bool AOldBandShown, const TRect& AOldBand,
                                               TdzGrabHandleSet AOldHandles, const TPoint* AOldPoints) {
    TdzSelectionDrawer* Layer = SelectionLayer();
    if (!Layer) return;
    // A group move moves frame and handles alike: their area moves with them (by
    // nothing when they stayed where they were).
    TRect Moved;
    if (MovedLookArea(FLook, AOldBandShown, AOldBand, AOldHandles, AOldPoints, AOldArea, Moved)) {
        if (Moved != AOldArea) Layer->Moved(this, AOldArea, Moved);
    } else {
        const bool Same =
            FLook.FrameShown == AOldBandShown && FLook.Handles == AOldHandles &&
            (!FLook.FrameShown || FLook.Frame == AOldBand) &&
            (FLook.Handles.Empty() || std::equal(AOldPoints, AOldPoints + kGrabHandleCount, FLook.HandlePoints));
        if (!Same) Layer->Changed(this, AOldArea);
    }
    // A handle that went away ends the drag its press started; that may free this object.
    const TdzGrabHandleSet Hidden = AOldHandles.Minus(FLook.Handles);
    if (Hidden.Empty()) return;
    const vcl::TWeakRef<TdzBaseDragResize> Alive(this);
    for (int I = 0; I < kGrabHandleCount && Alive; ++I)
        if (Hidden.Contains(I))
            if (TdzSelectionDrawer* L = SelectionLayer()) L->HandleHidden(this, I);
}

// ---------------------------------------------------------------------------
// Properties

void TdzBaseDragResize::SetGrabBrushColor(TColor Value) {
    if (!FCompanionsCreated || Value == FLook.HandleFill) return;  // no handles to colour yet
    FLook.HandleFill = Value;
    for (TdzBaseGrabHandle* Handle : FGrabHandle)
        if (Handle) Handle->Brush()->SetColor(Value);
    if (TdzSelectionDrawer* Layer = SelectionLayer(); Layer && !FLook.Handles.Empty()) Layer->Changed(this, FLook.Area());
}

void TdzBaseDragResize::SetGrabHandleSize(int Value) {
    if (!FCompanionsCreated || Value == FLook.HandleSize) return;  // no handles to size yet
    const TRect OldArea = FLook.Area();
    FLook.HandleSize = Value;
    FLookPlaced = false;  // the points stand for the old size until the next update
    if (TdzSelectionDrawer* Layer = SelectionLayer(); Layer && !FLook.Handles.Empty()) Layer->Changed(this, OldArea);
    // The handles are re-placed by the next handle update.
    for (TdzBaseGrabHandle* Handle : FGrabHandle) {
        if (Handle) {
            Handle->SetWidth(Value);
            Handle->SetHeight(Value);
        }
    }
}

void TdzBaseDragResize::SetGrabClassOnly(TdzGrabHandleClass AClass, bool AOnly) {
    const TdzGrabHandleSet ClassOnly = TdzGrabHandleSet::Of(AClass);
    if (AOnly == (FGrabHandleSet == ClassOnly)) return;
    FGrabHandleSet = AOnly ? ClassOnly : TdzGrabHandleSet::All();
    UpdateGrabHandles();
}

void TdzBaseDragResize::SetSelected(bool Value) {
    if (Value == FSelected || (Value && FLocked)) return;
    FSelected = Value;
    if (FSelectionList) FSelectionList->SelectionChanged(this);
    if (FGroup) FGroup->MemberSelectionChanged(Value);
    if (!Value || FDispOnly) {
        if (FOperateMouse) EndGuides();
        FGrabIndex = -1;
        FIsInSelfRect = false;
    }
    PlaceCompanions();
    Invalidate();
}

void TdzBaseDragResize::SetLocked(bool Value) {
    if (Value == FLocked) return;
    const TdzRecordStep Step(DesignRecorder(), Value ? "Lock" : "Unlock");
    if (TdzDesignRecorder* Recorder = DesignRecorder()) Recorder->PropertiesChanging(this);
    FLocked = Value;
    // A group counts its free members: selecting it as a whole passes this one by.
    if (FGroup) FGroup->MemberLockChanged(Value);
    if (!Value) return;
    FMousethrough = false;
    // The user's drag of it ends, and it leaves the selection.
    const vcl::TWeakRef<TdzBaseDragResize> Alive(this);
    if (FOperateMouse) EndMouseOperation();
    if (Alive) SetSelected(false);
}

bool TdzBaseDragResize::CompanionsHiddenByGroup() const { return FGroup && FGroup->HidesMemberCompanions(); }

void TdzBaseDragResize::SetMoveOnly(bool Value) {
    if (Value == FMoveOnly) return;
    FMoveOnly = Value;
    // Whatever the selection; the next paint's handle update hides them again when
    // the object is not selected.
    for (TdzBaseGrabHandle* Handle : FGrabHandle)
        if (Handle) Handle->SetVisible(!Value);
    if (FLayerLink) {
        const TRect OldArea = FLook.Area();
        const TdzGrabHandleSet OldHandles = FLook.Handles;
        FLook.Handles = Value ? TdzGrabHandleSet::None() : TdzGrabHandleSet::All();
        DrawnCompanionsChanged(OldArea, FLook.FrameShown, FLook.Frame, OldHandles, FLook.HandlePoints);
    }
    Invalidate();
}

void TdzBaseDragResize::SetDispOnly(bool Value) {
    if (Value == FDispOnly) return;
    FDispOnly = Value;
    if (Value) {
        SetSelected(false);
        SetCursor(crDefault);
        // A display-only object ignores its release, so a drag it was in cannot end
        // that way: end it here, which also frees the pointer.
        if (FOperateMouse) EndMouseOperation();
    } else {
        SetCursor(crSizeAll);
        // A selected object shows its frame and handles again.
        UpdateGrabHandles();
    }
}

void TdzBaseDragResize::SetAntiAliasing(bool Value) {
    if (Value == FAntiAliasing) return;
    FAntiAliasing = Value;
    Invalidate();
}

void TdzBaseDragResize::SetZoomValue(int Value) {
    if (Value == FZoomValue) return;
    FZoomValue = Value;
    FAntiAliasing = (Value == 100);
    Invalidate();
}

// ---------------------------------------------------------------------------
// Messages, notifications, context menu

void TdzBaseDragResize::WndProc(TMessage& Message) {
    switch (Message.Msg) {
        case CM_HITTEST: CMHitTest(Message); break;
        case CM_VISIBLECHANGED: CMVisibleChanged(Message); break;
        case CM_FONTCHANGED: CMFontChanged(Message); break;
        default: TGraphicControl::WndProc(Message); break;
    }
}

void TdzBaseDragResize::CMFontChanged(TMessage& Message) {
    TGraphicControl::WndProc(Message);
    // A font change made while zoomed reaches the base size by the inverse scale.
    if (!FPlacingAtZoom) NoteBaseFontSize();
}

void TdzBaseDragResize::NoteBaseFontSize() {
    const int Size = Font()->Size();
    FBaseFontSize = (FZoomValue == 100 || FZoomValue <= 0) ? Size
                                                           : Clamp32(RoundDiv(std::int64_t(Size) * 100, FZoomValue));
    FBaseFontSizeKnown = true;
}

void TdzBaseDragResize::CMHitTest(TMessage& Message) {
    // The panel takes presses on group members (it selects their group) and on locked
    // objects (they count as free space).
    if (FMousethrough || FLocked || FGroup)
        Message.Result = HTNOWHERE;  // let the mouse reach what lies beneath
    else
        TGraphicControl::WndProc(Message);
}

void TdzBaseDragResize::CMVisibleChanged(TMessage& Message) {
    TGraphicControl::WndProc(Message);
    // A hidden control gets no more mouse events, so a drag it was in cannot end by a
    // release: end it here. That ends the step of an attached history, whose OnChange
    // handler may free this object.
    if (!Visible() && FOperateMouse) {
        const vcl::TWeakRef<TdzBaseDragResize> Alive(this);
        EndMouseOperation();
        if (!Alive) return;
    }
    PlaceCompanions();
}

void TdzBaseDragResize::Notification(TComponent* AComponent, TOperation AOperation) {
    TGraphicControl::Notification(AComponent, AOperation);
    if (AOperation != opRemove) return;
    // Companions freed by someone else (their parent, for instance) must not dangle.
    if (AComponent == FRubberBand) FRubberBand = nullptr;
    for (TdzBaseGrabHandle*& Handle : FGrabHandle)
        if (AComponent == Handle) Handle = nullptr;
}

void TdzBaseDragResize::DoContextPopup(TPoint MousePos, bool& Handled) {
    const TPoint Pos = MousePos;
    TGraphicControl::DoContextPopup(Pos, Handled);
    TPopupMenu* Menu = PopupMenu();
    if (!Menu) return;
    Menu->SetAutoPopup(false);
    if (FSelected) {
        const TPoint ScreenPos = ClientToScreen(Pos);
        Menu->Popup(ScreenPos.X, ScreenPos.Y);
    } else {
        Handled = true;
    }
}

// ---------------------------------------------------------------------------
// Z-order

void TdzBaseDragResize::BringToFront(TGraphicControl* AControl) { RestackWithCompanions(true, AControl, true); }

void TdzBaseDragResize::SendToBack(TGraphicControl* AControl) { RestackWithCompanions(false, AControl, true); }

// Pending messages may run after each handle; one of them may free the object (checked
// through a weak reference), a handle (cleared by Notification) or the companion (watched).
bool TdzBaseDragResize::RestackWithCompanions(bool AToFront, TGraphicControl* AControl, bool ALetMessagesRun) {
    const vcl::TWeakRef<TdzBaseDragResize> Alive(this);
    const TControlWatch Companion(AControl);
    auto Restack = [AToFront](TControl* AOne) {
        if (!AOne) return;
        if (AToFront)
            AOne->BringToFront();
        else
            AOne->SendToBack();
    };
    auto RestackHandles = [&]() {
        for (int N = 0; N < kGrabHandleCount; ++N) {
            const int I = AToFront ? N : kGrabHandleCount - 1 - N;
            Restack(FGrabHandle[I]);
            if (!ALetMessagesRun) continue;
            Application->ProcessMessages();
            if (!Alive) return false;
        }
        return true;
    };
    // Without frame and handle controls (a selection layer draws them) only the object
    // and its companion move.
    // A restack repaints, and a handler run by that may free the object.
    const bool HasControls = !FLayerLink;
    if (AToFront) {
        TControl::BringToFront();
        if (!Alive) return false;
        Restack(Companion.Control());
        if (!Alive) return false;
        if (!HasControls) return true;
        Restack(FRubberBand);
        if (!Alive) return false;
        return RestackHandles();
    }
    if (HasControls && !RestackHandles()) return false;
    Restack(Companion.Control());
    if (!Alive) return false;
    if (HasControls) Restack(FRubberBand);
    if (!Alive) return false;
    TControl::SendToBack();
    return bool(Alive);
}

// ---------------------------------------------------------------------------
// Painting and the drawing rectangle

void TdzBaseDragResize::Paint() {
    TGraphicControl::Paint();
    if (!Parent()) return;
    if (!SettleMirror()) return;
    UpdateGrabHandles();
    DrawRoutine(Canvas(), nullptr, 0, 0);
}

bool TdzBaseDragResize::SettleMirror() {
    if (Width() >= 0 && Height() >= 0) return true;
    const vcl::TWeakRef<TdzBaseDragResize> Alive(this);
    // A resize may have dragged an edge past the opposite one: mirror the object so that
    // it covers the same pixels, and carry a running resize over to the mirrored handle.
    // The most negative size turns into the largest one: the flip is made once.
    if (Width() < 0) {
        FInverseHolz = !FInverseHolz;
        SetWidth(Clamp32(-std::int64_t(Width())));
        if (Alive) SetLeft(Sub32(Left(), Width()));
        if (!Alive) return false;
        if (FSelected) FGrabIndex = MirrorHorz(FGrabIndex);
    }
    if (Height() < 0) {
        FInverseVert = !FInverseVert;
        SetHeight(Clamp32(-std::int64_t(Height())));
        if (Alive) SetTop(Sub32(Top(), Height()));
        if (!Alive) return false;
        if (FSelected) FGrabIndex = MirrorVert(FGrabIndex);
    }
    return true;
}

void TdzBaseDragResize::DrawRoutine(TCanvas* ACanvas, gdiplus::TGPBitmap* AGPBitmap, int AOffsetX, int AOffsetY) {
    if (!ACanvas && !AGPBitmap) return;
    const TRect CR = GetClientRect();
    const int OX = AOffsetX, OY = AOffsetY;
    const bool MirrorX = FInverseDisp && FInverseHolz;
    const bool MirrorY = FInverseDisp && FInverseVert;

    FDrawLeft = Add32(MirrorX ? CR.Right : CR.Left, OX);
    FDrawRight = Add32(MirrorX ? CR.Left : CR.Right, OX);
    FDrawWidth = MirrorX ? Neg32(Width()) : Width();
    FDrawTop = Add32(MirrorY ? CR.Bottom : CR.Top, OY);
    FDrawBottom = Add32(MirrorY ? CR.Top : CR.Bottom, OY);
    FDrawHeight = MirrorY ? Neg32(Height()) : Height();

    FDrawRect = Rect(FDrawLeft, FDrawTop, Add32(FDrawLeft, FDrawWidth), Add32(FDrawTop, FDrawHeight));
}

void TdzBaseDragResize::ResetInverseDisp() {
    FInverseHolz = false;
    FInverseVert = false;
}

void TdzBaseDragResize::SetInverseFlips(bool AHolz, bool AVert) {
    if (AHolz == FInverseHolz && AVert == FInverseVert) return;
    FInverseHolz = AHolz;
    FInverseVert = AVert;
    Invalidate();
}

// ---------------------------------------------------------------------------
// Mouse interaction

TdzDesignSurface* TdzBaseDragResize::GuideSurface() const {
    return FSurface && FSurface->GuidesOn() ? FSurface : nullptr;
}

void TdzBaseDragResize::EndGuides() {
    if (FSurface) FSurface->EndGuidesOf(this);
}

TdzDesignRecorder* TdzBaseDragResize::DesignRecorder() const { return FSurface ? FSurface->Recorder() : nullptr; }

void TdzObjectsOfSurface::LetObjectsGo(TWinControl* AControl, const TdzDesignSurface* ASurface) {
    for (int I = 0; I < AControl->ControlCount(); ++I)
        if (auto* Ctrl = dynamic_cast<TdzBaseDragResize*>(AControl->Controls(I)); Ctrl && Ctrl->FSurface == ASurface)
            Ctrl->FSurface = nullptr;
}

void TdzBaseDragResize::EndMouseOperation() {
    const bool Operated = FOperateMouse;
    if (Operated) {
        EndGuides();
        // However the operation ends (Escape, a release before any paint), a resize past
        // the opposite edge leaves the object mirrored, as the next paint would have:
        // the result and the step recorded do not depend on when that paint comes.
        if (!SettleMirror()) return;  // freed by a bounds-change handler
    }
    winapi::ClipCursor(nullptr);
    FGrabIndex = -1;
    FIsInSelfRect = false;
    FOperateMouse = false;
    // Outside a mouse operation the object is at least one pixel wide and high.
    if (Operated && (Width() <= 0 || Height() <= 0)) {
        const vcl::TWeakRef<TdzBaseDragResize> Alive(this);
        SetBounds(Left(), Top(), Width(), Height());
        if (!Alive) return;
    }
    if (TdzDesignRecorder* Recorder = DesignRecorder()) Recorder->EndMouseStep(this);
}

void TdzBaseDragResize::HandedOnPress(TMouseButton AButton, TShiftState AShift, int X, int Y, TPoint AOnScreen) {
    const THandedOnPress Outer = GHandedOnPress;
    GHandedOnPress = {this, AOnScreen};
    MouseDown(AButton, AShift, X, Y);
    GHandedOnPress = Outer;
}

int TdzBaseDragResize::GrabIndexOnScreen(const TViewScale& AScale, TPoint AOnScreen) const {
    // The squares of the unscaled test, around the handles' places on the screen.
    const TRect Screen = AScale.RectToScreen(Rect(Left(), Top(), Add32(Left(), Width()), Add32(Top(), Height())));
    const int Side = Mul32(2, Add32(FLook.HandleSize, 1));
    for (int I = 0; I < kGrabHandleCount; ++I) {
        if (!GrabHandleShown(I)) continue;
        const TRect Handle = HandleRectAround(Screen, I);
        const int HL = Sub32(Handle.Left, 1), HT = Sub32(Handle.Top, 1);
        if (HL <= AOnScreen.X && AOnScreen.X < Add32(HL, Side) && HT <= AOnScreen.Y && AOnScreen.Y < Add32(HT, Side))
            return I;
    }
    return -1;
}

void TdzBaseDragResize::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
    const vcl::TWeakRef<TdzBaseDragResize> Alive(this);
    // Taken before any handler runs: a press it hands on is another one.
    const bool HandedOn = GHandedOnPress.Ctrl == this;
    const TPoint PressOnScreen = GHandedOnPress.OnScreen;
    GHandedOnPress = {};
    TGraphicControl::MouseDown(Button, Shift, X, Y);
    if (!Alive) return;  // freed by the host's OnMouseDown
    if (FDispOnly || FLocked || Button != mbLeft) return;
    TWinControl* P = Parent();
    if (!P) return;
    // A press on an object outside every group closes the group a double click opened.
    if (FSurface && PressClosesOpenGroup()) FSurface->OpenGroup(nullptr);

    FOperateMouse = true;
    if (TCustomForm* Form = GetParentForm(this)) {
        Form->SetActiveControl(P);
        if (!Alive) return;  // a focus handler freed the object
    }

    FGrabIndex = -1;
    const TViewScale* Scale = HandedOn && !P->ChildScale().IsIdentity() ? &P->ChildScale() : nullptr;
    if (!FMoveOnly && Scale) {
        FGrabIndex = GrabIndexOnScreen(*Scale, PressOnScreen);
        if (FGrabIndex != -1) FCurrentX = X, FCurrentY = Y;
    } else if (!FMoveOnly) {
        // Hit squares: the handle plus one pixel before it and size + 1 pixels after it;
        // the lower grab index wins where squares overlap.
        const int Side = Mul32(2, Add32(FLook.HandleSize, 1));
        for (int I = 0; I < kGrabHandleCount; ++I) {
            if (!GrabHandleShown(I)) continue;
            const int HL = Sub32(FLook.HandlePoints[I].X, 1), HT = Sub32(FLook.HandlePoints[I].Y, 1);
            if (HL <= X && X < Add32(HL, Side) && HT <= Y && Y < Add32(HT, Side)) {
                FCurrentX = X;
                FCurrentY = Y;
                FGrabIndex = I;
                break;
            }
        }
    }

    const TPoint PP(Add32(X, Left()), Add32(Y, Top()));
    if (FGrabIndex == -1) {
        FIsInSelfRect = Left() <= PP.X && PP.X < Add32(Left(), Width()) && Top() <= PP.Y &&
                        PP.Y < Add32(Top(), Height());
        if (FIsInSelfRect) {
            FCurrentX = PP.X;
            FCurrentY = PP.Y;
        }
    }

    // A move or resize is one step of an attached history, from press to release.
    if (FGrabIndex != -1 || FIsInSelfRect)
        if (TdzDesignRecorder* Recorder = DesignRecorder())
            Recorder->BeginMouseStep(this, FGrabIndex == -1 ? "Move" : "Resize");
    // Not through SetSelected, whose deselection would reset the press just taken; the
    // list's selection bookkeeping is told all the same.
    const bool WasSelected = FSelected;
    FSelected = FGrabIndex != -1 || FIsInSelfRect;
    if (FSelected != WasSelected && FSelectionList) FSelectionList->SelectionChanged(this);
    if (FSelected != WasSelected && FGroup) FGroup->MemberSelectionChanged(FSelected);
    if (!FSelected) {
        // A press outside the object (one its capture brings, after a lost release)
        // ends its mouse operation, confinement included: a handle that forwarded this
        // press would not forward the release to an unselected object. The frame and
        // handles go with the selection, also where no repaint follows.
        EndMouseOperation();
        if (WasSelected) UpdateGrabHandles();
        return;
    }

    if (Shift.Contains(ssCtrl)) {
        // Group marking: this object and the first other selected one let the mouse
        // through to the panel, which moves the group.
        for (int I = 0; I < P->ControlCount(); ++I) {
            auto* Other = dynamic_cast<TdzBaseDragResize*>(P->Controls(I));
            if (Other && Other != this && Other->FSelected) {
                Other->FMousethrough = true;
                FMousethrough = true;
                break;
            }
        }
        return;
    }

    // The deselection runs handlers, which may free, hide, reparent or add objects
    // (this one and the parent too): the siblings of the press are visited while they
    // are still alive and still on the parent (P is compared, never read: a freed
    // parent leaves no sibling alive); those added meanwhile are not.
    std::vector<vcl::TWeakRef<TdzBaseDragResize>> Siblings;
    for (int I = 0; I < P->ControlCount(); ++I)
        if (auto* Other = dynamic_cast<TdzBaseDragResize*>(P->Controls(I))) Siblings.emplace_back(Other);
    for (const vcl::TWeakRef<TdzBaseDragResize>& Ref : Siblings) {
        TdzBaseDragResize* Other = Ref.Get();
        if (!Other || Other->Parent() != P) continue;
        Other->FMousethrough = false;
        if (Other != this) Other->SetSelected(false);
    }
    // Freed, or moved away (the parent may be gone then): the press ends here.
    if (!Alive || Parent() != P) return;
    Invalidate();

    const TRect CR = P->ClientRect();
    const TRect Clip(P->ClientToScreen(CR.TopLeft()), P->ClientToScreen(CR.BottomRight()));
    winapi::ClipCursor(&Clip);
}

void TdzBaseDragResize::MouseMove(TShiftState Shift, int X, int Y) {
    const vcl::TWeakRef<TdzBaseDragResize> Alive(this);
    TGraphicControl::MouseMove(Shift, X, Y);
    if (!Alive) return;
    if (FDispOnly) return;

    if (FGrabIndex != -1) {
        // Resize: move the edges the dragged handle carries.
        const int DX = Sub32(X, FCurrentX), DY = Sub32(Y, FCurrentY);
        int L = Left(), T = Top(), R = Add32(Left(), Width()), B = Add32(Top(), Height());
        const TdzGrabHandleKind& Kind = GrabHandleKind(FGrabIndex);
        if (Kind.MoveX < 0) L = Add32(L, DX);
        if (Kind.MoveX > 0) R = Add32(R, DX);
        if (Kind.MoveY < 0) T = Add32(T, DY);
        if (Kind.MoveY > 0) B = Add32(B, DY);
        if (TdzDesignSurface* Surface = GuideSurface()) {
            const TRect Snapped = Surface->GuideDrag(this, TRect(L, T, R, B), FGrabIndex, Shift);
            if (!Alive) return;
            L = Snapped.Left, T = Snapped.Top, R = Snapped.Right, B = Snapped.Bottom;
        }
        SetBounds(L, T, Sub32(R, L), Sub32(B, T));
        if (!Alive) return;  // an override's handler freed the object
        FCurrentX = X;
        FCurrentY = Y;
        return;
    }

    if (!FIsInSelfRect) return;  // plain hovering

    const TPoint PP(Add32(X, Left()), Add32(Y, Top()));
    const int DX = Sub32(PP.X, FCurrentX), DY = Sub32(PP.Y, FCurrentY);

    // Dragging toward the top or left edge of a scrolled box scrolls it back (and grows
    // its range when the object reaches the far edge). The parent is checked again:
    // the object may have moved to another parent since its first one.
    auto* Box = FParentIsScrBox ? dynamic_cast<TScrollBox*>(Parent()) : nullptr;
    if (Box && FSelected) {
        TControlScrollBar* HB = Box->HorzScrollBar();
        TControlScrollBar* VB = Box->VertScrollBar();
        const int HP = HB->Position(), HR = HB->Range();
        const int VP = VB->Position(), VR = VB->Range();
        if (DY < 0 && VP > 0) {
            if (Add32(Add32(Top(), Height()), FLook.HandleSize) >= Box->ClientHeight())
                VB->SetRange(Sub32(VR, DY));
            if (Top() <= 0) VB->SetPosition(Add32(VP, DY));
        }
        if (DX <= 0 && HP > 0) {
            if (Add32(Add32(Left(), Width()), FLook.HandleSize) >= Box->ClientWidth())
                HB->SetRange(Sub32(HR, DX));
            if (Left() <= 0) HB->SetPosition(Add32(HP, DX));
        }
    }

    int NewLeft = Add32(Left(), DX), NewTop = Add32(Top(), DY);
    if (TdzDesignSurface* Surface = GuideSurface()) {
        const TRect Snapped = Surface->GuideDrag(
            this, TRect(NewLeft, NewTop, Add32(NewLeft, Width()), Add32(NewTop, Height())), -1, Shift);
        if (!Alive) return;
        NewLeft = Snapped.Left;
        NewTop = Snapped.Top;
    }
    SetBounds(NewLeft, NewTop, Width(), Height());
    if (!Alive) return;
    FCurrentX = PP.X;
    FCurrentY = PP.Y;
}

void TdzBaseDragResize::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
    const vcl::TWeakRef<TdzBaseDragResize> Alive(this);
    TGraphicControl::MouseUp(Button, Shift, X, Y);
    if (!Alive) return;
    if (FDispOnly) return;

    int Z = FZoomValue / 100;
    if (Z == 0) Z = 1;

    if (FGrabIndex == -1) {
        if (FIsInSelfRect) SetBounds(SnapTo(Left(), Z), SnapTo(Top(), Z), Width(), Height());

        if (auto* Box = FParentIsScrBox ? dynamic_cast<TScrollBox*>(Parent()) : nullptr) {
            const int HP = Box->HorzScrollBar()->Position();
            const int VP = Box->VertScrollBar()->Position();
            if (HP > 0 || VP > 0) {
                int MR = 0, MB = 0;
                for (int I = 0; I < Box->ControlCount(); ++I) {
                    if (auto* C = dynamic_cast<TdzBaseDragResize*>(Box->Controls(I))) {
                        MR = std::max(MR, Add32(Add32(C->Left(), HP), C->Width()));
                        MB = std::max(MB, Add32(Add32(C->Top(), VP), C->Height()));
                    }
                }
                Box->HorzScrollBar()->SetRange(MR);
                Box->VertScrollBar()->SetRange(MB);
            }
            // Writing a range (here or during the move) switched AutoScroll off.
            Box->SetAutoScroll(FParentAutoScr);
        }
    } else {
        // A resize ends: mirrored if an edge went past the opposite one (whether or not a
        // paint came in between), then position and size on the grid, at least one unit
        // wide and high.
        if (!SettleMirror()) return;
        const int W = std::max(SnapTo(Width(), Z), Z);
        const int H = std::max(SnapTo(Height(), Z), Z);
        SetBounds(SnapTo(Left(), Z), SnapTo(Top(), Z), W, H);
    }

    EndMouseOperation();
}
