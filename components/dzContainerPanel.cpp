#include "components/dzContainerPanel.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "components/dzGPResizeLine.h"
#include "components/dzInt32.h"
#include "components/dzGuideOverlay.h"
#include "components/dzSelectionLayer.h"
#include "vcl/Forms.h"
#include "vcl/SysUtils.h"
#include "winapi/WinApi.h"

namespace {

const char* const BackImageFileName = "backTexture_01.bmp";

using dzint32::Wrap32;

int Right(const TdzBaseDragResize* ACtrl) { return Wrap32(std::int64_t(ACtrl->Left()) + ACtrl->Width()); }
int Bottom(const TdzBaseDragResize* ACtrl) { return Wrap32(std::int64_t(ACtrl->Top()) + ACtrl->Height()); }

// Holds the scroll ranges of the parents that the listed objects from AFirst on and
// their frames live on, so that an operation over many objects recomputes them once.
// Adding a parent again changes nothing, so a run of objects on the same parent (the
// usual case: all on the panel) asks the lock once.
void LockScrollRanges(vcl::TScrollRangeLock& ALock, const TdzCtrlList* AList, int AFirst = 0) {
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

}  // namespace

// ---------------------------------------------------------------------------
// The control list

TdzCtrlList::~TdzCtrlList() {
    // Emptied here, not by the base destructor, so that this class's Notify frees
    // every object, first to last. The zoom is left alone.
    RemoveAll();
}

void TdzCtrlList::Clear() {
    const vcl::TUpdateGuard Batch(FPanel);
    if (FPanel) FPanel->SetZoomValue(100);
    RemoveAll();
    SetCapacity(0);
}

void TdzCtrlList::Forget(const vcl::TComponent* AComponent) {
    // The departing object is being destroyed: compare addresses only. One that a
    // removal has already taken out (the usual case: it is freed because it left) is
    // not among the entries, and costs no walk.
    if (FEntries.count(AComponent) > 0) {
        for (int I = 0; I < Count(); ++I) {
            TdzBaseDragResize* Ctrl = Items(I);
            if (static_cast<const vcl::TComponent*>(Ctrl) == AComponent) {
                FForgetting = true;
                Extract(Ctrl);
                FForgetting = false;
                return;
            }
        }
    }
    // Not in the list: it may be one that a running RemoveAll has taken out and not
    // yet freed. The one being freed by the removal itself is not met again.
    if (AComponent == FFreeing && FEntries.count(AComponent) == 0) return;
    if (FRemovingAll) FFreedWhileRemoving.insert(static_cast<const void*>(AComponent));
}

void TdzCtrlList::RemoveAll() {
    if (FRemovingAll) {  // a destructor run by this very clear cleared the list again
        SetCount(0);
        return;
    }
    FRemovingAll = true;
    FFreedWhileRemoving.clear();
    try {
        SetCount(0);
    } catch (...) {
        FRemovingAll = false;
        FFreedWhileRemoving.clear();
        throw;
    }
    FRemovingAll = false;
    FFreedWhileRemoving.clear();
    if (Count() == 0) FSelectionExact = true;
}

bool TdzCtrlList::DeleteSelected() {
    const std::vector<TdzBaseDragResize*> Taken =
        TakeOutIf([](TdzBaseDragResize* Ctrl) { return Ctrl && Ctrl->Selected(); });
    if (Taken.empty()) return false;
    // Objects freed meanwhile are remembered as RemoveAll remembers them.
    const bool Outer = FRemovingAll;
    if (!Outer) FFreedWhileRemoving.clear();
    FRemovingAll = true;
    auto Restore = [&] {
        FRemovingAll = Outer;
        if (!Outer) FFreedWhileRemoving.clear();
    };
    try {
        for (auto It = Taken.rbegin(); It != Taken.rend(); ++It) Notify(*It, vcl::cnRemoved);
    } catch (...) {
        Restore();
        throw;
    }
    Restore();
    return true;
}

int TdzCtrlList::SelCount() const {
    if (FSelectionExact) return int(FSelectedEntries.size());
    int N = 0;
    for (TdzBaseDragResize* Ctrl : *this)
        if (Ctrl && Ctrl->Selected()) ++N;
    return N;
}

int TdzCtrlList::ItemIndex() const {
    if (FSelectionExact && FSelectedEntries.empty()) return -1;
    for (int I = 0; I < Count(); ++I)
        if (Items(I) && Items(I)->Selected()) return I;
    return -1;
}

void TdzCtrlList::SetItemIndex(int Value) {
    if (Value < 0 || Value >= Count()) return;
    for (int I = 0; I < Count(); ++I) Items(I)->SetSelected(I == Value);
}

void TdzCtrlList::CountIn(TdzBaseDragResize* AItem) {
    TEntry& Entry = FEntries[AItem];
    ++Entry.Count;
    if (Entry.Tracked || Entry.Count > 1) return;
    if (AItem->FSelectionList == nullptr) {
        AItem->FSelectionList = this;
        Entry.Tracked = true;
        if (AItem->Selected()) SelectionChanged(AItem);
    } else if (AItem->FSelectionList != this) {
        FSelectionExact = false;
    }
}

void TdzCtrlList::CountOut(TdzBaseDragResize* AItem, bool AAlive) {
    TEntry* Entry = FEntries.Find(AItem);
    if (!Entry || --Entry->Count > 0) return;
    // An object destroyed meanwhile has untracked itself already.
    if (Entry->Tracked && AAlive) Untrack(AItem);
    FEntries.erase(AItem);
}

void TdzCtrlList::SelectionChanged(TdzBaseDragResize* ACtrl) {
    if (ACtrl->Selected() == (ACtrl->FSelectionSlot >= 0)) return;
    if (ACtrl->Selected()) {
        ACtrl->FSelectionSlot = int(FSelectedEntries.size());
        FSelectedEntries.push_back(ACtrl);
        return;
    }
    DropFromSelection(ACtrl);
}

void TdzCtrlList::DropFromSelection(TdzBaseDragResize* ACtrl) {
    // Swap with the last and drop it: the order of the set does not matter.
    const int Slot = ACtrl->FSelectionSlot;
    TdzBaseDragResize* Last = FSelectedEntries.back();
    FSelectedEntries[std::size_t(Slot)] = Last;
    Last->FSelectionSlot = Slot;
    FSelectedEntries.pop_back();
    ACtrl->FSelectionSlot = -1;
}

void TdzCtrlList::Untrack(TdzBaseDragResize* ACtrl) {
    if (ACtrl->FSelectionList != this) return;
    if (ACtrl->FSelectionSlot >= 0) DropFromSelection(ACtrl);
    ACtrl->FSelectionList = nullptr;
    if (TEntry* Entry = FEntries.Find(ACtrl)) Entry->Tracked = false;
}

void TdzCtrlList::EnrolNew(TdzBaseDragResize* AItem, int AIndex) {
    // Only the previously selected objects change, in list order; the others are not
    // touched, so a registration costs no repaint or handle update of earlier objects.
    // With at most one selected object known, no walk is needed to find it.
    if (FSelectionExact && FSelectedEntries.size() <= 1) {
        if (!FSelectedEntries.empty() && FSelectedEntries.front() != AItem) FSelectedEntries.front()->SetSelected(false);
    } else {
        for (int I = 0; I < Count(); ++I) {
            TdzBaseDragResize* Ctrl = Items(I);
            if (I != AIndex && Ctrl && Ctrl != AItem && Ctrl->Selected()) Ctrl->SetSelected(false);
        }
    }
    AItem->SetSelected(true);
    if (!FPanel) return;
    // However the object joined (registration or a host's own Add or Insert), its panel
    // learns of its destruction and takes it out of the list.
    FPanel->FreeNotification(AItem);
    // The panel's zoom step for a new object acts on the last entry: an entry put
    // elsewhere stands there for that step.
    const int Last = Count() - 1;
    if (AIndex == Last || AIndex < 0 || AIndex > Last) {
        FPanel->SetZoomValue(-1);
        return;
    }
    Move(AIndex, Last);
    FPanel->SetZoomValue(-1);
    const int Now = IndexOf(AItem);
    if (Now >= 0 && Now != AIndex && AIndex < Count()) Move(Now, AIndex);
}

void TdzCtrlList::Notify(TdzBaseDragResize* const& Item, vcl::TCollectionNotification Action) {
    // Emptying the list at once leaves the removed objects outside it while each is
    // freed in turn; one freed meanwhile with an earlier one (its owner, say) is gone.
    if (Action == vcl::cnRemoved && FRemovingAll && FFreedWhileRemoving.count(Item) > 0) {
        CountOut(Item, false);
        return;
    }
    vcl::TList<TdzBaseDragResize*>::Notify(Item, Action);
    switch (Action) {
    case vcl::cnAdded: {
        if (!Item) break;
        TdzBaseDragResize* const Added = Item;  // Item may alias storage that Extract moves
        const int Index = AddedIndex() >= 0 ? AddedIndex() : Count() - 1;
        CountIn(Added);
        if (FEntries[Added].Count > 1) {
            // A re-registration: the earlier occurrence leaves, the object stands once,
            // where it was just put. No selection changes.
            for (int I = 0; I < Count(); ++I) {
                if (I != Index && Items(I) == Added) {
                    Extract(Added);
                    // Extract takes the first occurrence; put the object back where it
                    // was put if that was the new one.
                    const int Now = IndexOf(Added);
                    const int Want = I < Index ? Index - 1 : Index;
                    if (Now >= 0 && Now != Want && Want < Count()) Move(Now, Want);
                    return;
                }
            }
            return;
        }
        EnrolNew(Added, Index);
        break;
    }
    case vcl::cnRemoved: {
        if (!Item) break;
        CountOut(Item, true);
        const vcl::TComponent* const Outer = FFreeing;
        FFreeing = Item;
        try {
            vcl::Free(Item);
        } catch (...) {
            FFreeing = Outer;
            throw;
        }
        FFreeing = Outer;
        break;
    }
    case vcl::cnExtracted:
        // An object being destroyed is extracted by Forget: it is not read then.
        if (Item) CountOut(Item, !FForgetting);
        break;
    }
}

// ---------------------------------------------------------------------------
// Construction, destruction, painting and messages

TdzContainerPanel::TdzContainerPanel(vcl::TComponent* AOwner) : vcl::TCustomPanel(AOwner) {
    SetDoubleBuffered(true);
    SetParentBackground(false);
    // Opaque also where visual themes would make a panel transparent.
    SetControlStyle(ControlStyle() | vcl::csOpaque);
    FZoomOriginValue = 100;
    FZoomBeforeValue = FZoomOriginValue;
    FZoomCurrensValue = FZoomOriginValue;
    FZoomValue = 100;
    FSelectMode = false;
    FPtInAnyCtrlRect = false;
    FCtrlList = new TdzCtrlList();
    FCtrlList->FPanel = this;
    try {
        SetBorderStyle(vcl::bsNone);
        SetColor(vcl::clWhite);  // no parent yet: the picture flag stays as it is
        FBackImage = false;
        FBackBitmap = new vcl::TBitmap();
        FBackImagePath = vcl::ExpandFileName(BackImageFileName);
        if (vcl::FileExists(FBackImagePath)) FBackBitmap->LoadFromFile(FBackImagePath);
    } catch (...) {
        // The destructor does not run for a constructor that throws. This panel was
        // never made, so the one constructed before it stays the current one.
        delete FBackBitmap;
        FBackBitmap = nullptr;
        delete FCtrlList;
        FCtrlList = nullptr;
        throw;
    }
}

TdzContainerPanel::~TdzContainerPanel() {
    *FAlive = false;
    // The history frees the objects it keeps while their handles still stand here, and
    // lets go first, so that ending a drag below records nothing.
    if (FRecorder) FRecorder->LetGoOfPanel();
    // A drag the panel does not live to end must not leave the pointer confined.
    if (FDragFlag) CancelPanelDrag();
    TdzCtrlList* List = FCtrlList;
    FCtrlList = nullptr;
    FCtrlListBeingFreed = List;
    delete List;  // frees every object, first to last
    FCtrlListBeingFreed = nullptr;
    vcl::TBitmap* Bitmap = FBackBitmap;
    FBackBitmap = nullptr;
    delete Bitmap;
}

void TdzContainerPanel::Paint() {
    vcl::TCustomPanel::Paint();
    // Without a picture (file not found) the plain colour painted above stays.
    if (!FBackBitmap || !FBackImage || FBackBitmap->Empty()) return;
    // Composed off-screen at the panel's size, then copied in one draw.
    std::unique_ptr<vcl::TBitmap> Tiles(new vcl::TBitmap());
    Tiles->SetSize(Width(), Height());
    vcl::TCanvas* TileCanvas = Tiles->Canvas();
    TileCanvas->Brush()->SetBitmap(FBackBitmap);
    TileCanvas->FillRect(TileCanvas->ClipRect());
    Canvas()->Draw(0, 0, Tiles.get());
}

void TdzContainerPanel::Resize() {
    vcl::TCustomPanel::Resize();
    if (FSelectionLayer) FSelectionLayer->FitToPanel();
}

void TdzContainerPanel::SetSelectionLayer(bool Value) {
    FUseSelectionLayer = Value;
    if (Value && !FSelectionLayer) FSelectionLayer = new TdzSelectionLayer(this);
}

void TdzContainerPanel::SetBackImage(bool Value) {
    if (Value == FBackImage) return;
    FBackImage = Value;
    Invalidate();
}

void TdzContainerPanel::WndProc(vcl::TMessage& Message) {
    switch (Message.Msg) {
    case vcl::WM_GETDLGCODE:
        WMGetDlgCode(Message);
        break;
    case DZ_REGISTER_MESSAGE:
        WMRegisterCtrl(Message);
        break;
    case vcl::CM_COLORCHANGED:
        CMColorChanged(Message);
        break;
    case vcl::CM_VISIBLECHANGED:
        vcl::TCustomPanel::WndProc(Message);
        // A hidden panel gets no release, so a drag it runs ends here.
        if (!Visible() && FDragFlag) CancelPanelDrag();
        break;
    default:
        vcl::TCustomPanel::WndProc(Message);
        break;
    }
}

void TdzContainerPanel::WMGetDlgCode(vcl::TMessage& Message) {
    vcl::TCustomPanel::WndProc(Message);
    Message.Result = vcl::DLGC_WANTARROWS;
}

void TdzContainerPanel::WMRegisterCtrl(vcl::TMessage& Message) {
    // The message was posted; by now the object may be freed or on another parent.
    // ContainsControl only compares addresses, so asking about a stale one is safe.
    const auto* Control = reinterpret_cast<const vcl::TControl*>(Message.WParam);
    if (!Control || !ContainsControl(Control) || Control->Parent() != this) return;
    auto* Ctrl = dynamic_cast<TdzBaseDragResize*>(const_cast<vcl::TControl*>(Control));
    if (!Ctrl) return;
    // The list's notification selects the object and brings it to the current zoom.
    FCtrlList->Add(Ctrl);
}

void TdzContainerPanel::CMColorChanged(vcl::TMessage& Message) {
    vcl::TCustomPanel::WndProc(Message);
    if (Parent()) {
        FBackImage = false;
        Invalidate();
    }
}

void TdzContainerPanel::Notification(vcl::TComponent* AComponent, vcl::TOperation AOperation) {
    vcl::TCustomPanel::Notification(AComponent, AOperation);
    if (AOperation != vcl::opRemove) return;
    if (AComponent == FRubberShape) FRubberShape = nullptr;
    // An owner hands its components over with an opRemove too: only an object that is
    // being destroyed leaves the list.
    if (!AComponent->Destroying()) return;
    if (AComponent == FGuideOverlay) FGuideOverlay = nullptr;
    if (AComponent == FSelectionLayer) FSelectionLayer = nullptr;
    if (TdzCtrlList* List = FCtrlList ? FCtrlList : FCtrlListBeingFreed) List->Forget(AComponent);
}

// ---------------------------------------------------------------------------
// Hit test, context menu, selection and deletion

bool TdzContainerPanel::PtInResizeCtrl(int X, int Y, TdzBaseDragResize* ACtrl) const {
    if (!ACtrl) return false;  // no object, no point in it
    const std::int64_t L = ACtrl->Left(), T = ACtrl->Top();
    return L <= X && X <= L + ACtrl->Width() && T <= Y && Y <= T + ACtrl->Height();
}

void TdzContainerPanel::DoContextPopup(vcl::TPoint MousePos, bool& Handled) {
    const std::shared_ptr<bool> Alive = FAlive;
    vcl::TCustomPanel::DoContextPopup(MousePos, Handled);
    if (!*Alive) return;  // freed by the host's OnContextPopup
    vcl::TPopupMenu* Menu = PopupMenu();
    if (!Menu) return;
    Menu->SetAutoPopup(false);
    int Selected = 0;
    bool InAnyCtrl = false;
    for (int I = 0; I < FCtrlList->Count(); ++I) {
        TdzBaseDragResize* Ctrl = FCtrlList->Items(I);
        if (Ctrl->Selected()) ++Selected;
        if (PtInResizeCtrl(MousePos.X, MousePos.Y, Ctrl)) InAnyCtrl = true;
    }
    if (InAnyCtrl && Selected >= 2) {
        const vcl::TPoint P = ClientToScreen(MousePos);
        Menu->Popup(P.X, P.Y);
    } else {
        Handled = true;
    }
}

// The whole-selection operations run as one batched update of the panel: every
// object's frame and handles are placed once, when the operation ends.
void TdzContainerPanel::SelectAllCtrls() {
    vcl::TScrollRangeLock Ranges;
    LockScrollRanges(Ranges, FCtrlList);
    const vcl::TUpdateGuard Batch(this);
    for (int I = 0; I < FCtrlList->Count(); ++I) {
        TdzBaseDragResize* Ctrl = FCtrlList->Items(I);
        Ctrl->SetSelected(true);
        Ctrl->SetMousethrough(true);
    }
}

void TdzContainerPanel::DeSelectAllCtrls() {
    vcl::TScrollRangeLock Ranges;
    LockScrollRanges(Ranges, FCtrlList);
    const vcl::TUpdateGuard Batch(this);
    for (int I = 0; I < FCtrlList->Count(); ++I) {
        TdzBaseDragResize* Ctrl = FCtrlList->Items(I);
        Ctrl->SetSelected(false);
        Ctrl->SetMousethrough(false);
    }
}

void TdzContainerPanel::DeleteCtrl(int AIndex) {
    if (FCtrlList->Count() == 0) return;
    vcl::TScrollRangeLock Ranges;
    LockScrollRanges(Ranges, FCtrlList);
    const TdzRecordStep Step(FRecorder, "Delete");
    const vcl::TUpdateGuard Batch(this);
    bool Deleted = false;
    if (AIndex < 0 && !FRecorder) {
        // From the last index down to the first, each freed at its deletion; taken out
        // in one pass, so that the cost does not grow with the list times the selection.
        Deleted = FCtrlList->DeleteSelected();
    } else if (AIndex < 0) {
        for (int I = FCtrlList->Count() - 1; I >= 0; --I) {
            if (I < FCtrlList->Count() && FCtrlList->Items(I)->Selected()) {
                RemoveCtrl(I);
                Deleted = true;
            }
        }
    } else if (AIndex < FCtrlList->Count()) {
        RemoveCtrl(AIndex);
        Deleted = true;
    }
    if (Deleted && FCtrlList->Count() > 0) FCtrlList->Last()->SetSelected(true);
}

void TdzContainerPanel::DeleteAllCtrls() {
    vcl::TScrollRangeLock Ranges;
    LockScrollRanges(Ranges, FCtrlList);
    if (!FRecorder) {
        FCtrlList->Clear();
        return;
    }
    // The list's Clear, except that the history keeps the objects for undo.
    SetZoomValue(100);
    const TdzRecordStep Step(FRecorder, "Delete");
    const vcl::TUpdateGuard Batch(this);
    for (int N = FCtrlList->Count(); N > 0 && FCtrlList->Count() > 0; --N) RemoveCtrl(0);
}

void TdzContainerPanel::RemoveCtrl(int AIndex) {
    if (FRecorder)
        FRecorder->KeepDeleted(AIndex);
    else
        FCtrlList->Delete(AIndex);
}

TdzDesignRecorder* DesignRecorderOf(const TdzBaseDragResize* ACtrl) {
    const auto* Panel = ACtrl ? dynamic_cast<const TdzContainerPanel*>(ACtrl->Parent()) : nullptr;
    return Panel ? Panel->FRecorder : nullptr;
}

// ---------------------------------------------------------------------------
// Zoom

void TdzContainerPanel::PlaceCtrlAtBaseScale(TdzBaseDragResize* ACtrl) {
    if (FZoomCurrensValue == FZoomOriginValue) return;
    ACtrl->PlaceAtZoom(100);
    ACtrl->SetZoomValue(100);
}

// Every object keeps its geometry (and its own font's size) at the base scale; each
// step places it at the new zoom from that base, so zooming never changes the design.
void TdzContainerPanel::SetZoomValue(int AZoomValue) {
    if (AZoomValue > 1500 || (AZoomValue < 20 && AZoomValue != -1)) return;

    vcl::TScrollRangeLock Ranges;
    // Inside the lock: the frames placed at the end of the batch still count once.
    const vcl::TUpdateGuard Batch(this);
    if (AZoomValue == 100) {
        if (FZoomCurrensValue == FZoomOriginValue) return;
        LockScrollRanges(Ranges, FCtrlList);
        FZoomValue = 100;
        for (int I = 0; I < FCtrlList->Count(); ++I) {
            TdzBaseDragResize* Ctrl = FCtrlList->Items(I);
            Ctrl->PlaceAtZoom(100);
            Ctrl->SetZoomValue(100);
        }
        FZoomBeforeValue = FZoomOriginValue;
        FZoomCurrensValue = FZoomOriginValue;
        return;
    }

    int First = 0;
    if (AZoomValue == -1) {
        // A new object stands at the base scale; bring just that one to the current zoom.
        if (FZoomCurrensValue == FZoomOriginValue) return;
        FZoomBeforeValue = FZoomOriginValue;
        First = std::max(FCtrlList->Count() - 1, 0);
    } else {
        FZoomCurrensValue = Wrap32(std::int64_t(FZoomCurrensValue / FZoomBeforeValue) * FZoomOriginValue * AZoomValue) / 100;
        if (FZoomCurrensValue == FZoomBeforeValue) return;
    }

    // The zoom actually applied, exactly.
    FZoomValue = Wrap32(std::int64_t(FZoomCurrensValue) * 100 / FZoomOriginValue);
    LockScrollRanges(Ranges, FCtrlList, First);
    for (int I = First; I < FCtrlList->Count(); ++I) {
        TdzBaseDragResize* Ctrl = FCtrlList->Items(I);
        Ctrl->PlaceAtZoom(FZoomValue);
        Ctrl->SetZoomValue(FZoomValue);
        if (Ctrl->Selected()) {
            // Re-places frame and handles around the new bounds and clears the grab index.
            Ctrl->SetSelected(false);
            Ctrl->SetSelected(true);
        }
    }
    FZoomBeforeValue = FZoomCurrensValue;
}

// ---------------------------------------------------------------------------
// Selection bounds, arrangement and z-order

namespace {

TdzGPResizeLine* AsLine(TdzBaseDragResize* ACtrl) { return dynamic_cast<TdzGPResizeLine*>(ACtrl); }

// An object taken at the start of a walk that lets messages run, with the token that
// tells whether it is still alive when the walk comes to it.
struct TCtrlRef {
    TdzBaseDragResize* Ctrl;
    std::shared_ptr<bool> Alive;
    bool Live() const { return Alive && *Alive; }
};

}  // namespace

vcl::TRect TdzContainerPanel::SelectedCtrlsRect() {
    vcl::TRect R(2147483647, 2147483647, 0, 0);
    for (int I = 0; I < FCtrlList->Count(); ++I) {
        TdzBaseDragResize* Ctrl = FCtrlList->Items(I);
        if (!Ctrl->Selected()) continue;
        vcl::TRect C;
        if (TdzGPResizeLine* Line = AsLine(Ctrl))
            C = Line->GetOpaqueRect();
        else
            C = vcl::TRect(Ctrl->Left(), Ctrl->Top(), Right(Ctrl), Bottom(Ctrl));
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
        TdzBaseDragResize* Ctrl = FCtrlList->Items(I);
        if (TdzGPResizeLine* Line = AsLine(Ctrl)) {
            const vcl::TRect M = Line->GetOpaqueRect();
            P.X = std::max(P.X, M.Right);
            P.Y = std::max(P.Y, M.Bottom);
        } else {
            P.X = std::max(P.X, Right(Ctrl));
            P.Y = std::max(P.Y, Bottom(Ctrl));
        }
    }
    return P;
}

namespace {

// Moves one selected, visible object by the alignment rule of AType against S.
void AlignCtrl(TdzBaseDragResize* Ctrl, vcl::TAlign AType, const vcl::TRect& S, int W) {
    using I64 = std::int64_t;
    TdzGPResizeLine* Line = AsLine(Ctrl);
    switch (AType) {
    case vcl::alTop:
        Ctrl->SetTop(Line ? Wrap32(I64(S.Top) + (I64(Ctrl->Top()) - Line->GetOpaqueValue(1))) : S.Top);
        break;
    case vcl::alBottom:
        Ctrl->SetTop(Line ? Wrap32(I64(Ctrl->Top()) + (I64(S.Bottom) - Line->GetOpaqueValue(3)))
                          : Wrap32(I64(S.Bottom) - Ctrl->Height()));
        break;
    case vcl::alLeft:
        Ctrl->SetLeft(Line ? Wrap32(I64(S.Left) + (I64(Ctrl->Left()) - Line->GetOpaqueValue(0))) : S.Left);
        break;
    case vcl::alRight:
        Ctrl->SetLeft(Line ? Wrap32(I64(Ctrl->Left()) + (I64(S.Right) - Line->GetOpaqueValue(2)))
                           : Wrap32(I64(S.Right) - Ctrl->Width()));
        break;
    case vcl::alCustom: {
        const int Extent = Line ? Line->GetOpaqueValue(4) : Ctrl->Width();
        Ctrl->SetLeft(Wrap32(I64(S.Left) + Wrap32(I64(W) - Extent) / 2));
        break;
    }
    default:
        break;
    }
}

}  // namespace

void TdzContainerPanel::AlignSelectedCtrls(vcl::TAlign AType) {
    const TdzRecordStep Step(FRecorder, "Align");
    vcl::TScrollRangeLock Ranges;
    LockScrollRanges(Ranges, FCtrlList);
    const vcl::TRect S = SelectedCtrlsRect();
    const int W = AType == vcl::alCustom ? Wrap32(std::int64_t(S.Right) - S.Left) : 0;
    if (AType != vcl::alRight) {
        const vcl::TUpdateGuard Batch(this);
        for (int I = 0; I < FCtrlList->Count(); ++I) {
            TdzBaseDragResize* Ctrl = FCtrlList->Items(I);
            if (Ctrl->Selected() && Ctrl->Visible()) AlignCtrl(Ctrl, AType, S, W);
        }
        return;
    }
    // The right-edge pass lets messages run after each object, and a handler may free
    // objects meanwhile: walk the objects present at the start and skip freed ones.
    std::vector<TCtrlRef> Ctrls;
    Ctrls.reserve(std::size_t(FCtrlList->Count()));
    for (int I = 0; I < FCtrlList->Count(); ++I) {
        TdzBaseDragResize* Ctrl = FCtrlList->Items(I);
        Ctrls.push_back({Ctrl, Ctrl->FAlive});
    }
    for (const TCtrlRef& Ref : Ctrls) {
        if (Ref.Live() && Ref.Ctrl->Selected() && Ref.Ctrl->Visible()) AlignCtrl(Ref.Ctrl, AType, S, W);
        vcl::Application->ProcessMessages();
        winapi::Sleep(1);
    }
}

void TdzContainerPanel::CascadeSelectedCtrls(int ADistance) {
    const TdzRecordStep Step(FRecorder, "Cascade");
    vcl::TScrollRangeLock Ranges;
    LockScrollRanges(Ranges, FCtrlList);
    const vcl::TUpdateGuard Batch(this);
    int K = 0;
    for (int I = 0; I < FCtrlList->Count(); ++I) {
        TdzBaseDragResize* Ctrl = FCtrlList->Items(I);
        if (!Ctrl->Selected() || !Ctrl->Visible()) continue;
        const int Offset = Wrap32(std::int64_t(K) * ADistance);
        Ctrl->SetLeft(Offset);
        Ctrl->SetTop(Offset);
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
    if (Index < 0) return;
    const TdzRecordStep Step(FRecorder, "Bring to Front");
    TdzBaseDragResize* Target = FCtrlList->Items(Index);
    const std::shared_ptr<bool> Alive = Target->FAlive;
    Target->BringToFront(nullptr);
    // Messages ran meanwhile: the target may be gone or have moved in the list.
    if (!Alive || !*Alive) return;
    const int Cur = FCtrlList->IndexOf(Target);
    if (Cur < 0) return;
    FCtrlList->Move(Cur, FCtrlList->Count() - 1);
    if (FRecorder) FRecorder->OrderChanged(Target, Cur, FCtrlList->Count() - 1);
}

void TdzContainerPanel::SendToBackCtrl(int AIndex) {
    const int Index = ZOrderTarget(FCtrlList, AIndex);
    if (Index < 0) return;
    const TdzRecordStep Step(FRecorder, "Send to Back");
    TdzBaseDragResize* Target = FCtrlList->Items(Index);
    const std::shared_ptr<bool> Alive = Target->FAlive;
    Target->SendToBack(nullptr);
    if (!Alive || !*Alive) return;
    const int Cur = FCtrlList->IndexOf(Target);
    if (Cur < 0) return;
    FCtrlList->Move(Cur, 0);
    if (FRecorder) FRecorder->OrderChanged(Target, Cur, 0);
}

void TdzContainerPanel::RestackAllCtrls() {
    // Each BringToFront lets messages run; a handler may free objects meanwhile.
    vcl::TScrollRangeLock Ranges;
    LockScrollRanges(Ranges, FCtrlList);
    std::vector<TCtrlRef> Ctrls;
    Ctrls.reserve(std::size_t(FCtrlList->Count()));
    for (int I = 0; I < FCtrlList->Count(); ++I) {
        TdzBaseDragResize* Ctrl = FCtrlList->Items(I);
        Ctrls.push_back({Ctrl, Ctrl->FAlive});
    }
    for (const TCtrlRef& Ref : Ctrls)
        if (Ref.Live()) Ref.Ctrl->BringToFront(nullptr);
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

// ---------------------------------------------------------------------------
// Mouse and keyboard

namespace {

void ConfineCursorTo(vcl::TWinControl* AControl) {
    vcl::TRect R;
    winapi::GetWindowRect(AControl->Handle(), &R);
    winapi::ClipCursor(&R);
}

}  // namespace

void TdzContainerPanel::EndPanelDrag() {
    EndGuidesOf(nullptr);
    winapi::ClipCursor(nullptr);
    vcl::SetCaptureControl(nullptr);
    vcl::Screen->SetCursor(vcl::crDefault);
    if (FRecorder) FRecorder->EndMouseStep(this);
}

void TdzContainerPanel::FreeRubberShape() {
    vcl::TShape* Frame = FRubberShape;
    FRubberShape = nullptr;
    vcl::Free(Frame);
}

void TdzContainerPanel::CancelPanelDrag() {
    FDragFlag = false;
    FreeRubberShape();
    EndPanelDrag();
}

void TdzContainerPanel::MakeActiveControl() {
    if (vcl::TCustomForm* Form = vcl::GetParentForm(this, true)) Form->SetActiveControl(this);
}

int TdzContainerPanel::KeyStep() const { return std::max(1, FZoomCurrensValue / 100); }

void TdzContainerPanel::MouseDown(vcl::TMouseButton Button, vcl::TShiftState Shift, int X, int Y) {
    const std::shared_ptr<bool> Alive = FAlive;
    vcl::TCustomPanel::MouseDown(Button, Shift, X, Y);
    if (!*Alive) return;  // freed by the host's OnMouseDown
    if (Button != vcl::mbLeft) return;
    // A left press during a drag (its release was lost, or this is a double click)
    // starts something new: the old drag's frame goes first.
    const bool WasDragging = FDragFlag;
    FDragFlag = false;
    FreeRubberShape();
    MakeActiveControl();
    if (!*Alive) return;  // freed by a focus handler
    // A group move is one step from press to release (selection changes included).
    if (FRecorder) FRecorder->BeginMouseStep(this, "Move");
    bool AnyMousethrough = false;
    for (int I = 0; I < FCtrlList->Count(); ++I) {
        if (FCtrlList->Items(I)->Mousethrough()) {
            AnyMousethrough = true;
            break;
        }
    }
    FPtInAnyCtrlRect = false;
    if (AnyMousethrough) {
        for (int I = 0; I < FCtrlList->Count(); ++I) {
            TdzBaseDragResize* Ctrl = FCtrlList->Items(I);
            if (!PtInResizeCtrl(X, Y, Ctrl)) continue;
            FPtInAnyCtrlRect = true;
            if (!Ctrl->Selected()) {
                DeSelectAllCtrls();
                Ctrl->SetSelected(true);
                Ctrl->SetMousethrough(false);
            }
            break;
        }
    }
    if (FPtInAnyCtrlRect) {
        ConfineCursorTo(this);
        vcl::Screen->SetCursor(vcl::crSizeAll);
    } else if (Shift.Contains(vcl::ssCtrl) || FSelectMode) {
        ConfineCursorTo(this);
    } else {
        DeSelectAllCtrls();
        // Nothing new holds the pointer: the old drag's confinement ends too.
        if (WasDragging) {
            winapi::ClipCursor(nullptr);
            vcl::Screen->SetCursor(vcl::crDefault);
        }
        if (FRecorder) FRecorder->EndMouseStep(this);
        return;
    }
    FDragFlag = true;
    FDragStartX = X;
    FDragStartY = Y;
}

void TdzContainerPanel::MouseMove(vcl::TShiftState Shift, int X, int Y) {
    const std::shared_ptr<bool> Alive = FAlive;
    vcl::TCustomPanel::MouseMove(Shift, X, Y);
    if (!*Alive || !FDragFlag) return;
    const int DX = Wrap32(std::int64_t(X) - FDragStartX);
    const int DY = Wrap32(std::int64_t(Y) - FDragStartY);
    if (FPtInAnyCtrlRect) {
        vcl::TScrollRangeLock Ranges;
        LockScrollRanges(Ranges, FCtrlList);
        const vcl::TPoint Move = FSnapToObjects ? GroupGuideDrag(DX, DY, Shift) : vcl::TPoint(DX, DY);
        const vcl::TUpdateGuard Batch(this);
        for (int I = 0; I < FCtrlList->Count(); ++I) {
            TdzBaseDragResize* Ctrl = FCtrlList->Items(I);
            if (Ctrl->Selected())
                Ctrl->SetBounds(Wrap32(std::int64_t(Ctrl->Left()) + Move.X), Wrap32(std::int64_t(Ctrl->Top()) + Move.Y),
                                Ctrl->Width(), Ctrl->Height());
        }
        FDragStartX = X;
        FDragStartY = Y;
        return;
    }
    if (X == FDragStartX && Y == FDragStartY) return;
    if (!FRubberShape) {
        FRubberShape = new vcl::TShape(this);
        FRubberShape->SetParent(this);
        FRubberShape->Brush()->SetStyle(vcl::bsClear);
        FRubberShape->Pen()->SetWidth(2);
        FRubberShape->Pen()->SetStyle(vcl::psDot);
    }
    // The press point stays the fixed corner; the frame is always normalised.
    FRubberShape->SetBounds(std::min(X, FDragStartX), std::min(Y, FDragStartY),
                            Wrap32(std::abs(std::int64_t(DX))), Wrap32(std::abs(std::int64_t(DY))));
}

void TdzContainerPanel::MouseUp(vcl::TMouseButton Button, vcl::TShiftState Shift, int X, int Y) {
    const std::shared_ptr<bool> Alive = FAlive;
    vcl::TCustomPanel::MouseUp(Button, Shift, X, Y);
    if (!*Alive) return;  // freed by the host's OnMouseUp
    MakeActiveControl();
    if (!*Alive || !FDragFlag) return;
    const int S = std::max(1, FZoomCurrensValue / FZoomOriginValue);
    FDragFlag = false;
    vcl::TScrollRangeLock Ranges;
    LockScrollRanges(Ranges, FCtrlList);
    {
        const vcl::TUpdateGuard Batch(this);
        if (FPtInAnyCtrlRect) {
            for (int I = 0; I < FCtrlList->Count(); ++I) {
                TdzBaseDragResize* Ctrl = FCtrlList->Items(I);
                if (Ctrl->Selected())
                    Ctrl->SetBounds(Ctrl->Left() / S * S, Ctrl->Top() / S * S, Ctrl->Width(), Ctrl->Height());
            }
        } else if (FRubberShape) {
            const vcl::TRect R(FRubberShape->Left(), FRubberShape->Top(),
                               Wrap32(std::int64_t(FRubberShape->Left()) + FRubberShape->Width()),
                               Wrap32(std::int64_t(FRubberShape->Top()) + FRubberShape->Height()));
            int Caught = 0;
            for (int I = 0; I < FCtrlList->Count(); ++I) {
                TdzBaseDragResize* Ctrl = FCtrlList->Items(I);
                const vcl::TRect C(Ctrl->Left(), Ctrl->Top(), Right(Ctrl), Bottom(Ctrl));
                vcl::TRect Common;
                if (winapi::IntersectRect(&Common, &C, &R)) {
                    Ctrl->SetSelected(true);
                    ++Caught;
                } else {
                    Ctrl->SetSelected(false);
                    Ctrl->SetMousethrough(false);
                }
            }
            // A group is moved through the panel: its members let the mouse through.
            if (Caught >= 2) {
                for (int I = 0; I < FCtrlList->Count(); ++I) {
                    TdzBaseDragResize* Ctrl = FCtrlList->Items(I);
                    if (Ctrl->Selected()) Ctrl->SetMousethrough(true);
                }
            }
        }
    }
    // Whichever way the drag went, it leaves no frame behind.
    FreeRubberShape();
    EndPanelDrag();
}

void TdzContainerPanel::KeyDown(vcl::WORD& Key, vcl::TShiftState Shift) {
    const std::shared_ptr<bool> Alive = FAlive;
    vcl::TCustomPanel::KeyDown(Key, Shift);
    if (!*Alive) return;  // freed by the host's OnKeyDown
    // Ctrl+Z undoes, Ctrl+Y and Ctrl+Shift+Z redo (also after everything was deleted).
    if (FRecorder && Shift.Contains(vcl::ssCtrl) && (Key == 'Z' || Key == 'Y')) {
        const bool Redo = Key == 'Y' || Shift.Contains(vcl::ssShift);
        Key = 0;
        if (Redo)
            FRecorder->RedoByKey();
        else
            FRecorder->UndoByKey();
        return;
    }
    if (FCtrlList->Count() == 0) return;
    if (Key == vcl::VK_ESCAPE) {
        EndGuides();
        // The pointer and the capture are freed here, so an object's drag would see no
        // release either: it ends too, or the object would follow a hovering pointer.
        // The capture names it also when it has moved to another parent meanwhile.
        vcl::TControl* Captured = vcl::GetCaptureControl();
        auto* Dragged = dynamic_cast<TdzBaseDragResize*>(Captured);
        if (!Dragged && dynamic_cast<TdzBaseGrabHandle*>(Captured))
            Dragged = dynamic_cast<TdzBaseDragResize*>(Captured->Owner());
        CancelPanelDrag();
        // The release would have shown the frame of an object a Ctrl press selected.
        auto EndDrag = [](TdzBaseDragResize* ACtrl) {
            if (!ACtrl->FOperateMouse) return;
            ACtrl->EndMouseOperation();
            ACtrl->UpdateGrabHandles();
        };
        if (Dragged) EndDrag(Dragged);
        for (int I = 0; I < ControlCount(); ++I)
            if (auto* Ctrl = dynamic_cast<TdzBaseDragResize*>(Controls(I))) EndDrag(Ctrl);
        return;
    }
    if (Key < vcl::VK_LEFT || Key > vcl::VK_DOWN) return;
    const int Step = KeyStep();
    int DX = 0, DY = 0, DW = 0, DH = 0;
    vcl::Screen->SetCursor(vcl::crDefault);
    const bool Resize = Shift.Contains(vcl::ssShift);
    switch (Key) {
    case vcl::VK_LEFT: (Resize ? DW : DX) = -Step; break;
    case vcl::VK_RIGHT: (Resize ? DW : DX) = Step; break;
    case vcl::VK_UP: (Resize ? DH : DY) = -Step; break;
    case vcl::VK_DOWN: (Resize ? DH : DY) = Step; break;
    default: break;
    }
    const vcl::TRect R = SelectedCtrlsRect();
    const int W = Wrap32(std::llabs(std::int64_t(R.Right) - R.Left));
    const int H = Wrap32(std::llabs(std::int64_t(R.Bottom) - R.Top));
    const TdzRecordStep Recording(FRecorder, Resize ? "Resize" : "Move",
                                  Resize ? TdzDesignRecorder::mkKeyResize : TdzDesignRecorder::mkNudge);
    NudgeSelectedCtrls(R.Left, R.Top, W, H, DX, DY, DW, DH);
}

void TdzContainerPanel::NudgeSelectedCtrls(int L, int T, int W, int H, int dX, int dY, int dW, int dH) {
    using I64 = std::int64_t;
    const int M = KeyStep();
    vcl::TScrollRangeLock Ranges;
    LockScrollRanges(Ranges, FCtrlList);
    const vcl::TUpdateGuard Batch(this);
    for (int I = 0; I < FCtrlList->Count(); ++I) {
        TdzBaseDragResize* Ctrl = FCtrlList->Items(I);
        if (!Ctrl->Selected()) continue;
        // The edge tests use the selection rectangle, once per selected object.
        if (dX < 0 && I64(L) + W - 10 < 0) dX = 0;
        if (dX > 0 && I64(L) + 30 > Width()) ScrollBy(-std::abs(dX), 0);
        const int NewLeft = Wrap32(I64(Ctrl->Left()) + dX);
        if (dY < 0 && I64(T) + H - 10 < 0) dY = 0;
        if (dY > 0 && I64(T) + 30 > Height()) ScrollBy(0, -std::abs(dY));
        const int NewTop = Wrap32(I64(Ctrl->Top()) + dY);
        const int NewWidth = std::max(Wrap32(I64(Ctrl->Width()) + dW), M);
        const int NewHeight = std::max(Wrap32(I64(Ctrl->Height()) + dH), M);
        Ctrl->SetBounds(NewLeft, NewTop, NewWidth, NewHeight);
    }
}

// Export of the selection
#include "gdiplus/GdiPlusUtil.h"

namespace {

// The temporary file of one export: created exclusively with a unique name in the
// temporary directory, written and read back through the descriptor that created it
// (never through its name, which someone could swap for a link meanwhile), and removed
// when the export ends, whichever way it ends.
class TExportTempFile {
public:
    TExportTempFile() : FFile(winapi::GetTempPath(), "TdzResizeContainer_TempGPBitmap", ".bmp") {
        if (!FFile.Created())
            throw vcl::EWriteError("Cannot export the selection: no temporary file can be created in \"" +
                                   winapi::GetTempPath() + "\"");
    }
    const std::string& Path() const { return FFile.Path(); }
    int Descriptor() const { return FFile.Descriptor(); }

private:
    winapi::TUniqueFile FFile;
};

// A 64-bit extent as a bitmap side: one too large for 32 bits stays too large.
int BitmapSide(std::int64_t AExtent) { return int(std::clamp<std::int64_t>(AExtent, INT32_MIN, INT32_MAX)); }

// The picture of the list's selected and display-only visible objects within S, the
// selection rectangle.
gdiplus::TGPBitmap* DrawSelection(TdzCtrlList& AList, const vcl::TRect& S) {
    // Without a selection the extents are negative: the bitmap then holds no image and
    // its status says so, and so does the clone returned.
    const auto Working = std::make_unique<gdiplus::TGPBitmap>(BitmapSide(std::int64_t(S.Right) - S.Left),
                                                              BitmapSide(std::int64_t(S.Bottom) - S.Top),
                                                              gdiplus::PixelFormat32bppARGB);
    // Drawn in list order, so that the stacking carries over into the picture.
    const int Count = AList.Count();
    for (int I = 0; I < Count && I < AList.Count(); ++I) {
        TdzBaseDragResize* Ctrl = AList.Items(I);
        if (!Ctrl->Visible() || !(Ctrl->Selected() || Ctrl->DispOnly())) continue;
        int X = Ctrl->Left(), Y = Ctrl->Top();
        if (TdzGPResizeLine* Line = AsLine(Ctrl)) {
            X = Line->GetOpaqueValue(0);
            Y = Line->GetOpaqueValue(1);
        }
        Ctrl->DrawRoutine(nullptr, Working.get(), Wrap32(std::int64_t(X) - S.Left), Wrap32(std::int64_t(Y) - S.Top));
    }
    return Working->Clone();
}

}  // namespace

gdiplus::TGPBitmap* TdzContainerPanel::GPBitmapFromSelectedCtrls() { return DrawSelection(*FCtrlList, SelectedCtrlsRect()); }

void TdzContainerPanel::BitmapFromSelectedCtrls(vcl::TBitmap* ABitmap) {
    if (ABitmap == nullptr) return;
    // A picture the bitmap could not hold is refused before it is drawn or written.
    const vcl::TRect S = SelectedCtrlsRect();
    const std::int64_t Width = std::int64_t(S.Right) - S.Left, Height = std::int64_t(S.Bottom) - S.Top;
    if (Width > 0 && Height > 0 && Width > vcl::MaxBitmapPixels / Height)
        throw vcl::EOutOfResources("Cannot export the selection: its picture of " + std::to_string(Width) + " x " +
                                   std::to_string(Height) + " pixels is larger than a bitmap can hold (" +
                                   std::to_string(vcl::MaxBitmapPixels) + " pixels)");
    const std::unique_ptr<gdiplus::TGPBitmap> Picture(DrawSelection(*FCtrlList, S));
    const gdiplus::Status Created = Picture->GetLastStatus();
    if (Created != gdiplus::Ok || Picture->GetWidth() == 0) {
        if (FCtrlList->SelCount() == 0)
            throw vcl::EInvalidOperation("Cannot export the selection: no object is selected");
        throw vcl::EOutOfResources("Cannot export the selection: its picture cannot be created (status " +
                                   std::to_string(int(Created)) + ")");
    }
    gdiplus::TGUID BmpEncoder;
    if (gdiplus::GetEncoderClsid("image/bmp", BmpEncoder) < 0)
        throw vcl::EInvalidOperation("Cannot export the selection: no BMP encoder is installed");

    const TExportTempFile File;
    const gdiplus::Status Saved = Picture->Save(File.Descriptor(), BmpEncoder);
    if (Saved != gdiplus::Ok)
        throw vcl::EWriteError("Cannot export the selection: saving \"" + File.Path() + "\" failed (status " +
                               std::to_string(int(Saved)) + ")");
    // Loaded aside first, so that a failed load leaves the caller's bitmap as it was.
    vcl::TBitmap Loaded;
    Loaded.LoadFromDescriptor(File.Descriptor(), File.Path());
    ABitmap->Assign(Loaded);
}
