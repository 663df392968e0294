#include "components/dzContainerPanel.h"


#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "components/dzContainerPanelHelpers.h"
#include "components/dzCtrlSnapshot.h"
#include "components/dzDesignGroup.h"
#include "components/dzInt32.h"
#include "components/dzGuideOverlay.h"
#include "components/dzSelectionLayer.h"
#include "vcl/Forms.h"
#include "vcl/SysUtils.h"
#include "winapi/WinApi.h"

namespace {

const char* const BackImageFileName = "backTexture_01.bmp";

}  // namespace

using dzint32::Wrap32;
using dzpanel::Bottom;
using dzpanel::LockScrollRanges;
using dzpanel::TPanelOperation;
using dzpanel::Right;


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
    AttachList(*FCtrlList, this);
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
    ExpireWeakRefs();
    // The history frees the objects it keeps while their handles still stand here, and
    // lets go first, so that ending a drag below records nothing.
    if (FRecorder) FRecorder->LetGoOfPanel();
    // A drag the panel does not live to end must not leave the pointer confined.
    if (FDragFlag) CancelPanelDrag();
    FreeGroups();
    TdzCtrlList* List = FCtrlList;
    FCtrlList = nullptr;
    FCtrlListBeingFreed = List;
    delete List;  // frees every object, first to last
    FCtrlListBeingFreed = nullptr;
    vcl::TBitmap* Bitmap = FBackBitmap;
    FBackBitmap = nullptr;
    delete Bitmap;
    LetObjectsGo(this, this);
}

void TdzContainerPanel::Paint() {
    vcl::TCustomPanel::Paint();
    // Without a picture (file not found) the plain colour painted above stays.
    if (!FBackBitmap || !FBackImage || FBackBitmap->Empty()) {
        if (FShowGrid) PaintGrid();
        return;
    }
    // Composed off-screen at the panel's size, then copied in one draw.
    std::unique_ptr<vcl::TBitmap> Tiles(new vcl::TBitmap());
    Tiles->SetSize(Width(), Height());
    vcl::TCanvas* TileCanvas = Tiles->Canvas();
    TileCanvas->Brush()->SetBitmap(FBackBitmap);
    TileCanvas->FillRect(TileCanvas->ClipRect());
    Canvas()->Draw(0, 0, Tiles.get());
    if (FShowGrid) PaintGrid();
}

void TdzContainerPanel::Resize() {
    vcl::TCustomPanel::Resize();
    if (FSelectionLayer) FSelectionLayer->FitToPanel();
}

void TdzContainerPanel::SetSelectionLayer(bool Value) {
    if (Value == FUseSelectionLayer) return;
    FUseSelectionLayer = Value;
    if (Value && !FSelectionLayer) FSelectionLayer = new TdzSelectionLayer(this);
    GroupFrameModesChanged();
}

std::shared_ptr<TdzSelectionLayerLink> TdzContainerPanel::SelectionLayerForNewObjects() const {
    return FUseSelectionLayer && FSelectionLayer ? FSelectionLayer->Link() : nullptr;
}

void TdzContainerPanel::LoadBackImageFile(const std::string& AFileName) {
    auto Picture = std::make_unique<vcl::TBitmap>();
    const std::string Path = AFileName.empty() ? std::string() : vcl::ExpandFileName(AFileName);
    if (!Path.empty()) Picture->LoadFromFile(Path);
    delete FBackBitmap;
    FBackBitmap = Picture.release();
    FBackImagePath = Path;
    if (FBackImage) Invalidate();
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
    if (FOpenGroup && AComponent == static_cast<vcl::TComponent*>(FOpenGroup)) FOpenGroup = nullptr;
    if (TdzCtrlList* List = FCtrlList ? FCtrlList : FCtrlListBeingFreed) ForgetIn(*List, AComponent);
}

// ---------------------------------------------------------------------------
// Hit test, context menu, selection and deletion

bool TdzContainerPanel::PtInResizeCtrl(int X, int Y, TdzBaseDragResize* ACtrl) const {
    if (!ACtrl) return false;  // no object, no point in it
    const std::int64_t L = ACtrl->Left(), T = ACtrl->Top();
    return L <= X && X <= L + ACtrl->Width() && T <= Y && Y <= T + ACtrl->Height();
}

void TdzContainerPanel::DoContextPopup(vcl::TPoint MousePos, bool& Handled) {
    const vcl::TWeakRef<TdzContainerPanel> Alive(this);
    vcl::TCustomPanel::DoContextPopup(MousePos, Handled);
    if (!Alive) return;  // freed by the host's OnContextPopup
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
        const vcl::TPoint P = MouseToScreen(MousePos);
        Menu->Popup(P.X, P.Y);
    } else {
        Handled = true;
    }
}

// The whole-selection operations run as one batched update of the panel: every
// object's frame and handles are placed once, when the operation ends.
// The mouse-through flag is set first: the selection change runs handlers that may
// free the object.
void TdzContainerPanel::SelectAllCtrls() {
    const TPanelOperation Operation(this, FRecorder, FCtrlList, nullptr);
    TdzCtrlSnapshot(this, FCtrlList).ForEach([](TdzBaseDragResize* Ctrl) {
        if (Ctrl->Locked()) return;
        Ctrl->SetMousethrough(true);
        Ctrl->SetSelected(true);
    });
}

void TdzContainerPanel::DeSelectAllCtrls() {
    if (FCtrlList->SelCount() == 0) {
        // Nothing to deselect (the press that selects a group starts so): only the
        // marks go, and clearing a mark runs nothing.
        for (TdzBaseDragResize* Ctrl : *FCtrlList) Ctrl->SetMousethrough(false);
        return;
    }
    const TPanelOperation Operation(this, FRecorder, FCtrlList, nullptr);
    TdzCtrlSnapshot(this, FCtrlList).ForEach([](TdzBaseDragResize* Ctrl) {
        Ctrl->SetMousethrough(false);
        Ctrl->SetSelected(false);
    });
}

void TdzContainerPanel::DeleteCtrl(int AIndex) {
    if (FCtrlList->Count() == 0) return;
    const TPanelOperation Operation(this, FRecorder, FCtrlList, "Delete");
    bool Deleted = false;
    if (AIndex < 0 && !FRecorder) {
        // From the last index down to the first, each freed at its deletion; taken out
        // in one pass, so that the cost does not grow with the list times the selection.
        Deleted = DeleteSelectedIn(*FCtrlList);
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
    if (Deleted && FSelectAfterDelete && FCtrlList->Count() > 0) FCtrlList->Last()->SetSelected(true);
}

void TdzContainerPanel::DeleteAllCtrls() {
    vcl::TScrollRangeLock Ranges;
    LockScrollRanges(Ranges, FCtrlList);
    if (!FRecorder) {
        FCtrlList->Clear();
        return;
    }
    // The list's Clear, except that the history keeps the objects for undo. Taken from
    // the back, so that each leaves the end of the list (and undo puts each back at the
    // end): from the front every removal would shift all the rest. N counts the objects
    // not yet taken, so that one a handler adds meanwhile (at the end) is left as it
    // would be from the front; one a handler frees only shortens the list.
    SetZoomValue(100);
    const TdzRecordStep Step(FRecorder, "Delete");
    const vcl::TUpdateGuard Batch(this);
    for (int N = FCtrlList->Count(); N > 0 && FCtrlList->Count() > 0; --N)
        RemoveCtrl(std::min(N, FCtrlList->Count()) - 1);
}

void TdzContainerPanel::RemoveCtrl(int AIndex) {
    if (FRecorder)
        FRecorder->KeepDeleted(AIndex);
    else
        FCtrlList->Delete(AIndex);
}

TdzDesignRecorder* DesignRecorderOf(const TdzContainerPanel* APanel) {
    return APanel ? static_cast<const TdzDesignSurface*>(APanel)->Recorder() : nullptr;
}

// ---------------------------------------------------------------------------
// Zoom

void TdzContainerPanel::PlaceCtrlAtBaseScale(TdzBaseDragResize* ACtrl) {
    if (FZoomCurrensValue == FZoomOriginValue || FViewZoom) return;
    const vcl::TWeakRef<TdzBaseDragResize> Live(ACtrl);
    PlaceAtZoomOf(ACtrl, 100);
    if (Live) SetZoomValueOf(ACtrl, 100);  // a bounds-change handler may free it
}

// Every object keeps its geometry (and its own font's size) at the base scale; each
// step places it at the new zoom from that base, so zooming never changes the design.
void TdzContainerPanel::SetZoomValue(int AZoomValue) {
    if (AZoomValue > 1500 || (AZoomValue < 20 && AZoomValue != -1)) return;
    const vcl::TWeakRef<TdzContainerPanel> Alive(this);
    // Re-selecting the objects below may end a mouse operation that runs (its handle
    // hides): the step that closes waits for the end of the walk, so that it records the
    // selection the walk leaves, not the one halfway through.
    const TdzRecordStep Hold(FRecorder && FRecorder->StepOpen() ? FRecorder : nullptr, "");

    if (FViewZoom) {
        SetViewZoomValue(AZoomValue);
        return;
    }
    vcl::TScrollRangeLock Ranges;
    // Inside the lock: the frames placed at the end of the batch still count once. Every
    // object moves: one move batch, whose repaint is one area.
    const vcl::TMoveBatch Batch(this);
    if (AZoomValue == 100) {
        if (FZoomCurrensValue == FZoomOriginValue) return;
        dzpanel::TScrollRangeHolder Lock(Ranges);
        FZoomValue = 100;
        SetChildrenZoomHint(100);
        // The walk's log tells whether a handler freed the object it works on: one that
        // it reaches was not freed before.
        const TdzCtrlSnapshot Ctrls(this, FCtrlList);
        Ctrls.ForEach([&](TdzBaseDragResize* Ctrl) {
            Lock.Add(Ctrl);
            if (PlaceAtZoomOf(Ctrl, 100, Ctrls.Destructions())) SetZoomValueOf(Ctrl, 100);
        });
        if (!Alive) return;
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
    dzpanel::TScrollRangeHolder Lock(Ranges);
    SetChildrenZoomHint(FZoomValue);
    // The objects' bounds changes run handlers that may free, hide or add objects: the
    // objects there at the start are walked by address beside the snapshot's log of
    // destructions (a new one is enrolled at the zoom already set).
    const TdzCtrlSnapshot Ctrls(this, FCtrlList, false, First);
    Ctrls.ForEach([&](TdzBaseDragResize* Ctrl) {
        Lock.Add(Ctrl);
        if (!PlaceAtZoomOf(Ctrl, FZoomValue, Ctrls.Destructions())) return;  // a handler freed it
        const bool Repainted = SetZoomValueOf(Ctrl, FZoomValue);
        // Re-places frame and handles around the new bounds and clears the grab index.
        if (Ctrl->Selected()) ReselectAfterZoomOf(Ctrl, Repainted);
    });
    if (!Alive) return;
    FZoomBeforeValue = FZoomCurrensValue;
}

