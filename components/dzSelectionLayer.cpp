#include "components/dzSelectionLayer.h"

#include <algorithm>
#include <cstdint>

#include "components/dzBaseDragResize.h"
#include "components/dzDesignSurface.h"
#include "components/dzInt32.h"
#include "components/dzMovedLook.h"
#include "components/dzSelectionPaint.h"
#include "vcl/CanvasPixels.h"
#include "vcl/Messages.h"

using namespace vcl;

namespace {

using dzint32::Add32;

bool Meets(const TRect& A, const TRect& B) {
    return A.Left < B.Right && B.Left < A.Right && A.Top < B.Bottom && B.Top < A.Bottom;
}

// The part of R inside AClip (which R meets), as a pixel count.
std::int64_t PixelsWithin(const TRect& R, const TRect& AClip) {
    const std::int64_t W = std::int64_t(std::min(R.Right, AClip.Right)) - std::max(R.Left, AClip.Left);
    const std::int64_t H = std::int64_t(std::min(R.Bottom, AClip.Bottom)) - std::max(R.Top, AClip.Top);
    return W * H;
}

// A paint looks for handles that later ones hide only when the handles hold more pixels
// than the area repainted (they must pile up then), and the area is not too large for
// a bit per pixel.
constexpr std::int64_t kMaxCoveragePixels = std::int64_t(1) << 22;

// Below this many shown objects a paint or a hit test walks them all.
constexpr std::size_t kMinGridAreas = 256;
// The grid is dropped when more than a share of the areas changed since it was last
// used, and built after this many walks in a row that followed fewer changes (a build
// costs about as much as that many walks).
constexpr std::size_t kStaleShare = 8;
constexpr int kWalksBeforeBuild = 8;

// Handles up to this size are drawn from a picture; larger ones are filled.
constexpr int kMaxStampSize = 64;
// Pictures kept at most; a layer whose handles need more starts again.
constexpr std::size_t kMaxStamps = 16;

TRect Offset(const TRect& R, int DX, int DY) {
    return TRect(Add32(R.Left, DX), Add32(R.Top, DY), Add32(R.Right, DX), Add32(R.Bottom, DY));
}

}  // namespace

TdzSelectionLayer::TdzSelectionLayer(TdzDesignSurface* ASurface)
    : TGraphicControl(ASurface->SurfaceControl()), FPanel(ASurface->SurfaceControl()), FSurface(ASurface),
      FLink(std::make_shared<TdzSelectionLayerLink>()) {
    FLink->Layer = this;
    SetControlStyle(ControlStyle() | csStayOnTop | csScreenSpace);
    FitToPanel();
    SetParent(FPanel);
}

TdzSelectionLayer::~TdzSelectionLayer() {
    ExpireWeakRefs();
    FLink->Layer = nullptr;
    for (TdzBaseDragResize* Ctrl : FShown) DrawerSlotOf(Ctrl) = -1;
}

void TdzSelectionLayer::FitToPanel() {
    if (FPanel) SetBounds(0, 0, FPanel->ClientWidth(), FPanel->ClientHeight());
}

const TViewScale& TdzSelectionLayer::Scale() const {
    static const TViewScale Identity;
    return FPanel ? FPanel->ChildScale() : Identity;
}

TRect TdzSelectionLayer::AreaOnScreen(const TRect& AArea) const {
    const TViewScale& S = Scale();
    if (S.IsIdentity()) return AArea;
    // The handles reach past the rectangle by up to their size on the screen.
    const TRect R = S.RectToScreen(AArea);
    const int M = FHandleReach + 1;
    return TRect(Add32(R.Left, -M), Add32(R.Top, -M), Add32(R.Right, M), Add32(R.Bottom, M));
}

TRect TdzSelectionLayer::NearInObjectUnits(const TRect& AScreen) const {
    const TViewScale& S = Scale();
    if (S.IsIdentity()) return AScreen;
    // Every area whose place on the screen (AreaOnScreen) meets AScreen meets this one.
    const int M = FHandleReach + 1;
    return S.RectToDesign(TRect(Add32(AScreen.Left, -M), Add32(AScreen.Top, -M), Add32(AScreen.Right, M),
                                Add32(AScreen.Bottom, M)));
}

TRect TdzSelectionLayer::FrameOnScreen(const TdzBaseDragResize* ACtrl) const {
    return Scale().RectToScreen(ACtrl->SelectionLook().Frame);
}

TRect TdzSelectionLayer::HandleOnScreen(const TdzBaseDragResize* ACtrl, int AIndex) const {
    if (Scale().IsIdentity()) return ACtrl->SelectionLook().HandleRect(AIndex);
    return HandleRectAround(ACtrl, FrameOnScreen(ACtrl), AIndex);
}

TRect TdzSelectionLayer::HandleOnScreen(const TdzBaseDragResize* ACtrl, int AIndex, const TRect& AFrame) const {
    if (Scale().IsIdentity()) return ACtrl->SelectionLook().HandleRect(AIndex);
    return HandleRectAround(ACtrl, AFrame, AIndex);
}

TPoint TdzSelectionLayer::ToObjects(int X, int Y, const THit* AHit) const {
    const TViewScale& S = Scale();
    if (S.IsIdentity()) return TPoint(X, Y);
    TPoint P = S.PointToDesign(TPoint(X, Y));
    if (!AHit || !AHit->Ctrl) return P;
    // The object takes a press as one on its handle within this square around the
    // handle's place in its own units; a handle of screen size at a small zoom reaches
    // past it.
    const TdzSelectionLook& Look = AHit->Ctrl->SelectionLook();
    const TPoint G = Look.HandlePoints[AHit->Index];
    const int Side = 2 * (Look.HandleSize + 1);
    P.X = std::clamp(P.X, G.X - 1, G.X - 2 + Side);
    P.Y = std::clamp(P.Y, G.Y - 1, G.Y - 2 + Side);
    return P;
}

void TdzSelectionLayer::Repaint(const TRect& AArea) {
    if (AArea.Right <= AArea.Left || AArea.Bottom <= AArea.Top || Parent() != FPanel) return;
    FSurface->RepaintArea(AreaOnScreen(AArea));
}

void TdzSelectionLayer::Show(TdzBaseDragResize* ACtrl, const TRect& AArea) {
    if (DrawerSlotOf(ACtrl) >= 0) {
        FShownArea[std::size_t(DrawerSlotOf(ACtrl))] = AArea;
        AreaChanged(std::size_t(DrawerSlotOf(ACtrl)));
        return;
    }
    DrawerSlotOf(ACtrl) = int(FShown.size());
    FShown.push_back(ACtrl);
    FShownArea.push_back(AArea);
    AreaChanged(FShown.size() - 1);
}

void TdzSelectionLayer::Unshow(TdzBaseDragResize* ACtrl) {
    const int Slot = DrawerSlotOf(ACtrl);
    if (Slot < 0) return;
    // Order among the shown matters only where frames of different objects overlap:
    // the last one moves into the gap.
    TdzBaseDragResize* Last = FShown.back();
    FShown[std::size_t(Slot)] = Last;
    FShownArea[std::size_t(Slot)] = FShownArea.back();
    DrawerSlotOf(Last) = Slot;
    FShown.pop_back();
    FShownArea.pop_back();
    DrawerSlotOf(ACtrl) = -1;
    AreaChanged(std::size_t(Slot));
    AreaChanged(FShown.size());
}

void TdzSelectionLayer::AreaChanged(std::size_t ASlot) {
    ++FChangesSinceLook;
    if (!FGridUpToDate) return;
    if (ASlot >= FGridStaleMark.size()) FGridStaleMark.resize(ASlot + 1, 0);
    if (FGridStaleMark[ASlot]) return;
    FGridStaleMark[ASlot] = 1;
    FGridStale.push_back(std::uint32_t(ASlot));
}

void TdzSelectionLayer::DropGrid() {
    FGrid.Clear();
    FGridUpToDate = false;
    FGridStale.clear();
    FGridStaleMark.clear();
}

bool TdzSelectionLayer::ShownNear(const TRect& ANear, std::vector<std::uint32_t>& AOut) {
    const std::size_t Count = FShown.size();
    const std::size_t Changes = FChangesSinceLook;
    FChangesSinceLook = 0;
    if (Count < kMinGridAreas) {
        if (FGridUpToDate) DropGrid();
        FQuietWalks = 0;
        return false;
    }
    if (FGridUpToDate && FGridStale.size() * kStaleShare > Count) DropGrid();
    if (!FGridUpToDate) {
        if (Changes * kStaleShare > Count) {
            FQuietWalks = 0;
            return false;
        }
        if (++FQuietWalks < kWalksBeforeBuild) return false;
        FQuietWalks = 0;
        FGrid.Build(FShownArea);
        FGridUpToDate = true;
        FGridStaleMark.assign(Count, 0);
    }
    for (std::uint32_t Slot : FGridStale) {
        if (Slot < Count)
            FGrid.Set(Slot, FShownArea[Slot]);
        else
            FGrid.Remove(Slot);
        FGridStaleMark[Slot] = 0;
    }
    FGridStale.clear();
    FGrid.Near(ANear, AOut);
    return true;
}

TRect TdzSelectionLayer::ShownArea(const TdzBaseDragResize* ACtrl) const {
    return DrawerSlotOf(ACtrl) >= 0 ? FShownArea[std::size_t(DrawerSlotOf(ACtrl))] : TRect();
}

void TdzSelectionLayer::Changed(TdzBaseDragResize* ACtrl, const TRect& AOldArea) {
    Update(ACtrl, AOldArea, ACtrl->SelectionLook().Area());
}

void TdzSelectionLayer::Moved(TdzBaseDragResize* ACtrl, const TRect& AOldArea, const TRect& ANewArea) {
    Update(ACtrl, AOldArea, ANewArea);
}

void TdzSelectionLayer::Update(TdzBaseDragResize* ACtrl, const TRect& AOldArea, const TRect& Area) {
    FHandleReach = std::max(FHandleReach, ACtrl->SelectionLook().HandleSize);
    if (!HoldRepaint(AOldArea, Area)) {
        Repaint(AOldArea);
        if (Area != AOldArea) Repaint(Area);
    }
    if (ACtrl->SelectionLook().ShowsSomething())
        Show(ACtrl, Area);
    else
        Unshow(ACtrl);
}

bool TdzSelectionLayer::MovedBy(TdzBaseDragResize* ACtrl, int ADX, int ADY) {
    const int Slot = DrawerSlotOf(ACtrl);
    if (Slot < 0) return false;
    const TRect Old = FShownArea[std::size_t(Slot)];
    TRect New;
    if (!MoveLookArea(Old, ADX, ADY, ACtrl->SelectionLook().HandleSize, New)) return false;
    Update(ACtrl, Old, New);
    return true;
}

bool TdzSelectionLayer::HoldRepaint(const TRect& AOld, const TRect& ANew) {
    if (!FPanel->MovingInBatch() || !FPanel->DeferUntilUpdateEnds(this)) return false;
    auto Empty = [](const TRect& A) { return A.Right <= A.Left || A.Bottom <= A.Top; };
    auto Hold = [&](const TRect& A) {
        if (Empty(FHeldArea))
            FHeldArea = A;
        else
            FHeldArea = TRect(std::min(FHeldArea.Left, A.Left), std::min(FHeldArea.Top, A.Top),
                              std::max(FHeldArea.Right, A.Right), std::max(FHeldArea.Bottom, A.Bottom));
    };
    // Both areas at once when both cover something (a move), as the bounds of the two.
    if (!Empty(AOld) && !Empty(ANew)) {
        Hold(TRect(std::min(AOld.Left, ANew.Left), std::min(AOld.Top, ANew.Top), std::max(AOld.Right, ANew.Right),
                   std::max(AOld.Bottom, ANew.Bottom)));
    } else {
        if (!Empty(AOld)) Hold(AOld);
        if (!Empty(ANew)) Hold(ANew);
    }
    return true;
}

void TdzSelectionLayer::UpdateEnded() {
    TGraphicControl::UpdateEnded();
    const TRect Held = FHeldArea;
    FHeldArea = TRect();
    Repaint(Held);
}

TdzBaseDragResize* TdzSelectionLayer::CarriedCtrl() const {
    return FCarriedAlive.Get();
}

void TdzSelectionLayer::HandleHidden(TdzBaseDragResize* ACtrl, int AIndex) {
    if (!FCarriesDrag || CarriedCtrl() != ACtrl || FCarried.Index != AIndex) return;
    FCarriesDrag = false;
    if (OperatesMouseOf(ACtrl)) EndMouseOperationOf(ACtrl);
}

void TdzSelectionLayer::Forget(TdzBaseDragResize* ACtrl) {
    Repaint(ACtrl->SelectionLook().Area());
    Unshow(ACtrl);
    if (FCarried.Ctrl == ACtrl) {
        FCarried = THit();
        FCarriesDrag = false;
    }
}

const TBitmap* TdzSelectionLayer::HandleStamp(int ASize, TColor AFill) {
    if (ASize <= 0 || ASize > kMaxStampSize) return nullptr;
    // The picture is opaque and drawn as it is, so it gives the pixels the fills give.
    auto It = std::find_if(FStamps.begin(), FStamps.end(),
                           [&](const THandleStamp& S) { return S.Size == ASize && S.Fill == AFill; });
    if (It == FStamps.end()) {
        if (FStamps.size() >= kMaxStamps) FStamps.clear();
        auto Picture = std::make_unique<TBitmap>(ASize, ASize);
        PaintGrabHandle(Picture->Canvas(), TRect(0, 0, ASize, ASize), AFill);
        FStamps.push_back({ASize, AFill, std::move(Picture)});
        It = FStamps.end() - 1;
    }
    return It->Picture.get();
}

void TdzSelectionLayer::PaintHandle(TCanvas* ACanvas, const TRect& R, TColor AFill) {
    const int W = R.Right - R.Left, H = R.Bottom - R.Top;
    const TBitmap* Stamp = W == H ? HandleStamp(W, AFill) : nullptr;
    if (Stamp)
        ACanvas->Draw(R.Left, R.Top, Stamp);
    else
        PaintGrabHandle(ACanvas, R, AFill);
}

void TdzSelectionLayer::PaintHandles(TCanvas* ACanvas, const TRect* R, int ACount, TColor AFill) {
    if (ACount <= 0) return;
    const int W = R[0].Right - R[0].Left;
    bool SameSquares = true;
    for (int I = 0; I < ACount && SameSquares; ++I)
        SameSquares = R[I].Right - R[I].Left == W && R[I].Bottom - R[I].Top == W;
    const TBitmap* Stamp = SameSquares ? HandleStamp(W, AFill) : nullptr;
    if (!Stamp) {
        for (int I = 0; I < ACount; ++I) PaintHandle(ACanvas, R[I], AFill);
        return;
    }
    TPoint At[kGrabHandleCount];
    int N = 0;
    for (int I = 0; I < ACount; ++I) {
        At[N++] = TPoint(R[I].Left, R[I].Top);
        if (N == kGrabHandleCount) {
            ACanvas->DrawAt(At, N, Stamp);
            N = 0;
        }
    }
    ACanvas->DrawAt(At, N, Stamp);
}

TdzSelectionLayer::THit TdzSelectionLayer::HandleAt(int X, int Y) {
    // Later objects first; within an object the handle stacked highest (the last grab
    // index) first, as handle controls stack.
    const TRect Near = NearInObjectUnits(TRect(X, Y, Add32(X, 1), Add32(Y, 1)));
    std::vector<std::uint32_t> Slots;
    const bool FromGrid = ShownNear(Near, Slots);
    for (std::size_t I = FromGrid ? Slots.size() : FShown.size(); I-- > 0;) {
        const std::size_t Slot = FromGrid ? Slots[I] : I;
        if (!Meets(FShownArea[Slot], Near)) continue;
        const TRect Area = AreaOnScreen(FShownArea[Slot]);
        if (X < Area.Left || X >= Area.Right || Y < Area.Top || Y >= Area.Bottom) continue;
        TdzBaseDragResize* Ctrl = FShown[Slot];
        if (Ctrl->SelectionLook().Handles.Empty()) continue;
        for (int I = kGrabHandleCount - 1; I >= 0; --I) {
            if (!Ctrl->SelectionLook().Handles.Contains(I)) continue;
            if (HandleOnScreen(Ctrl, I).Contains(TPoint(X, Y))) return {Ctrl, I};
        }
    }
    return {};
}

void TdzSelectionLayer::Paint() {
    TCanvas* C = Canvas();
    const int DX = -Left(), DY = -Top();
    // Only what meets the part being repainted is drawn: the rest would be clipped away.
    const TRect Clip = Offset(C->ClipBox(), Left(), Top());
    // Frames and handles written straight into the pixels where they can be: a painter
    // call for each costs more than their pixels.
    TCanvasPixels Pixels(C);
    std::vector<TPaintItem> Items;
    std::int64_t HandlePixels = 0;
    const TRect Near = NearInObjectUnits(Clip);
    // In the order of the slots, from the grid or by a walk over all of them.
    std::vector<std::uint32_t> Slots;
    const bool FromGrid = ShownNear(Near, Slots);
    const std::size_t Count = FromGrid ? Slots.size() : FShown.size();
    for (std::size_t I = 0; I < Count; ++I) {
        const std::size_t Slot = FromGrid ? Slots[I] : I;
        if (!Meets(FShownArea[Slot], Near) || !Meets(AreaOnScreen(FShownArea[Slot]), Clip)) continue;
        const TdzBaseDragResize* Ctrl = FShown[Slot];
        const TdzSelectionLook& Look = Ctrl->SelectionLook();
        TPaintItem& Item = Items.emplace_back();
        Item.Slot = Slot;
        Item.Frame = FrameOnScreen(Ctrl);
        for (int I = 0; I < kGrabHandleCount; ++I) {
            if (!Look.Handles.Contains(I)) continue;
            const TRect Handle = HandleOnScreen(Ctrl, I, Item.Frame);
            if (!Meets(Handle, Clip)) continue;
            Item.Handles = Item.Handles.With(I);
            Item.HandleRects[I] = Handle;
            HandlePixels += PixelsWithin(Handle, Clip);
        }
    }
    const std::int64_t ClipPixels = PixelsWithin(Clip, Clip);
    if (HandlePixels > ClipPixels && ClipPixels <= kMaxCoveragePixels)
        DropCoveredHandles(Items, Clip);
    for (const TPaintItem& Item : Items) {
        const TdzBaseDragResize* Ctrl = FShown[Item.Slot];
        const TdzSelectionLook& Look = Ctrl->SelectionLook();
        if (Look.FrameShown && Meets(Item.Frame, Clip)) {
            const TRect Frame = Offset(Item.Frame, DX, DY);
            if (!PaintSelectionFrame(Pixels, Frame, kObjectFramePenWidth))
                PaintSelectionFrame(C, Frame, kObjectFramePenWidth);
        }
        // Once one handle cannot be written, it and those after it go to the canvas, in turn.
        TRect Handles[kGrabHandleCount];
        int Count = 0;
        for (int I = 0; I < kGrabHandleCount; ++I) {
            if (!Item.Handles.Contains(I)) continue;
            const TRect Handle = Offset(Item.HandleRects[I], DX, DY);
            if (Count > 0 || !PaintGrabHandle(Pixels, Handle, Look.HandleFill)) Handles[Count++] = Handle;
        }
        PaintHandles(C, Handles, Count, Look.HandleFill);
    }
}

void TdzSelectionLayer::DropCoveredHandles(std::vector<TPaintItem>& AItems, const TRect& AClip) const {
    // A painted handle sets every pixel of its square to an opaque colour, so one whose
    // pixels the handles painted after it all set again leaves no trace: walking back
    // from the last handle painted, each one either adds pixels to the covered area or
    // is dropped. Frames are dotted and cover nothing. The covered area is a bit per
    // pixel, a row of the clip in whole words.
    const int W = AClip.Right - AClip.Left, H = AClip.Bottom - AClip.Top;
    const std::size_t Words = (std::size_t(W) + 63) / 64;
    std::vector<std::uint64_t> Covered(Words * std::size_t(H), 0);
    // The bits of [X1, X2) in word I of a row.
    auto Bits = [](int X1, int X2, std::size_t I) {
        const int From = std::max(X1 - int(I * 64), 0), To = std::min(X2 - int(I * 64), 64);
        if (To <= From) return std::uint64_t(0);
        const std::uint64_t Upper = To == 64 ? ~std::uint64_t(0) : (std::uint64_t(1) << To) - 1;
        return Upper & ~((std::uint64_t(1) << From) - 1);
    };
    for (auto Item = AItems.rbegin(); Item != AItems.rend(); ++Item) {
        for (int I = kGrabHandleCount - 1; I >= 0; --I) {
            if (!Item->Handles.Contains(I)) continue;
            const TRect& R = Item->HandleRects[I];
            const int X1 = std::max(R.Left, AClip.Left) - AClip.Left, X2 = std::min(R.Right, AClip.Right) - AClip.Left;
            const int Y1 = std::max(R.Top, AClip.Top) - AClip.Top, Y2 = std::min(R.Bottom, AClip.Bottom) - AClip.Top;
            const std::size_t W1 = std::size_t(X1) / 64, W2 = (std::size_t(X2) + 63) / 64;
            std::uint64_t* First = Covered.data() + std::size_t(Y1) * Words;
            const std::uint64_t* End = Covered.data() + std::size_t(Y2) * Words;
            if (W2 - W1 <= 2) {
                // A handle within two words of a row (as handles mostly are): the same
                // two masks in every row.
                const std::uint64_t M0 = Bits(X1, X2, W1), M1 = W2 - W1 == 2 ? Bits(X1, X2, W1 + 1) : 0;
                const std::size_t K1 = W2 - W1 == 2 ? W1 + 1 : W1;
                // Every row read, with no branch per row: a handle is a few rows high.
                std::uint64_t Open = 0;
                for (const std::uint64_t* Row = First; Row < End; Row += Words)
                    Open |= (~Row[W1] & M0) | (~Row[K1] & M1);
                if (Open == 0) {
                    Item->Handles = Item->Handles.Without(I);
                    continue;
                }
                for (std::uint64_t* Row = First; Row < End; Row += Words) {
                    Row[W1] |= M0;
                    Row[K1] |= M1;
                }
                continue;
            }
            bool Hidden = true;
            for (const std::uint64_t* Row = First; Row < End && Hidden; Row += Words)
                for (std::size_t K = W1; K < W2 && Hidden; ++K) {
                    const std::uint64_t Mask = Bits(X1, X2, K);
                    Hidden = (Row[K] & Mask) == Mask;
                }
            if (Hidden) {
                Item->Handles = Item->Handles.Without(I);
                continue;
            }
            for (std::uint64_t* Row = First; Row < End; Row += Words)
                for (std::size_t K = W1; K < W2; ++K) Row[K] |= Bits(X1, X2, K);
        }
    }
}

void TdzSelectionLayer::WndProc(TMessage& Message) {
    if (Message.Msg != CM_HITTEST) {
        TGraphicControl::WndProc(Message);
        return;
    }
    // Only a shown handle takes the mouse; elsewhere it reaches what lies beneath.
    const int X = std::int16_t(Message.LParam & 0xFFFF), Y = std::int16_t((Message.LParam >> 16) & 0xFFFF);
    const THit Hit = HandleAt(Add32(X, Left()), Add32(Y, Top()));
    if (!Hit.Ctrl) {
        Message.Result = HTNOWHERE;
        return;
    }
    SetCursor(GrabHandleKind(Hit.Index).Cursor);
    Message.Result = HTCLIENT;
}

// The forwarders run the layer's own handler first (which raises its events); a
// handler may free the layer or the object, so they check before going on.
void TdzSelectionLayer::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
    const vcl::TWeakRef<TdzSelectionLayer> Alive(this);
    TGraphicControl::MouseDown(Button, Shift, X, Y);
    if (!Alive) return;
    const int PX = Add32(X, Left()), PY = Add32(Y, Top());
    // A press while the layer still holds the mouse (the release of the last one was
    // lost) goes to the object of that press, as it would reach the handle pressed.
    THit Hit = FCarried;
    if (Hit.Ctrl && !CarriedCtrl()) return;
    if (!Hit.Ctrl) Hit = HandleAt(PX, PY);
    if (!Hit.Ctrl || !Hit.Ctrl->Selected()) return;
    FCarried = Hit;
    FCarriedAlive = vcl::TWeakRef<TdzBaseDragResize>(Hit.Ctrl);
    const TPoint P = ToObjects(PX, PY, &Hit);
    MouseDownOf(Hit.Ctrl, Button, Shift, P.X, P.Y, TPoint(PX, PY));
    if (!Alive) return;
    if (TdzBaseDragResize* Ctrl = CarriedCtrl()) FCarriesDrag = OperatesMouseOf(Ctrl);
}

void TdzSelectionLayer::MouseMove(TShiftState Shift, int X, int Y) {
    const vcl::TWeakRef<TdzSelectionLayer> Alive(this);
    TGraphicControl::MouseMove(Shift, X, Y);
    if (!Alive) return;
    const int PX = Add32(X, Left()), PY = Add32(Y, Top());
    TdzBaseDragResize* Ctrl = nullptr;
    if (FCarried.Ctrl) {
        Ctrl = CarriedCtrl();  // the object of the pressed handle, wherever the mouse is
    } else {
        // Hovering: the move goes to the object of the handle under the mouse, and the
        // cursor follows from one handle to another.
        const THit Hit = HandleAt(PX, PY);
        if (Hit.Ctrl) SetCursor(GrabHandleKind(Hit.Index).Cursor);
        Ctrl = Hit.Ctrl;
    }
    if (!Ctrl || !Ctrl->Selected()) return;
    const TPoint P = ToObjects(PX, PY);
    MouseMoveOf(Ctrl, Shift, P.X, P.Y);
}

void TdzSelectionLayer::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
    const vcl::TWeakRef<TdzSelectionLayer> Alive(this);
    TGraphicControl::MouseUp(Button, Shift, X, Y);
    if (!Alive) return;
    TdzBaseDragResize* Ctrl = CarriedCtrl();
    FCarried = THit();
    FCarriedAlive.Reset();
    FCarriesDrag = false;
    if (!Ctrl || !Ctrl->Selected()) return;
    const TPoint P = ToObjects(Add32(X, Left()), Add32(Y, Top()));
    MouseUpOf(Ctrl, Button, Shift, P.X, P.Y);
}
