// The panel's mouse and keyboard: clicks, the rubber band, drags of the panel and nudges.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "components/dzContainerPanel.h"
#include "components/dzContainerPanelHelpers.h"
#include "components/dzCtrlSnapshot.h"
#include "components/dzGuideOverlay.h"
#include "components/dzSelectionLayer.h"
#include "components/dzSelectionPaint.h"
#include "vcl/Forms.h"
#include "winapi/WinApi.h"

using dzint32::Wrap32;
using dzpanel::Bottom;
using dzpanel::LockScrollRanges;
using dzpanel::TPanelOperation;
using dzpanel::Right;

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

int TdzContainerPanel::KeyStep() const { return DesignLength(std::max(1, FZoomCurrensValue / 100)); }

void TdzContainerPanel::MouseDown(vcl::TMouseButton Button, vcl::TShiftState Shift, int X, int Y) {
    const vcl::TWeakRef<TdzContainerPanel> Alive(this);
    vcl::TCustomPanel::MouseDown(Button, Shift, X, Y);
    if (!Alive) return;  // freed by the host's OnMouseDown
    if (Button != vcl::mbLeft) return;
    // A left press during a drag (its release was lost, or this is a double click)
    // starts something new: the old drag's frame goes first.
    const bool WasDragging = FDragFlag;
    FDragFlag = false;
    FreeRubberShape();
    MakeActiveControl();
    if (!Alive) return;  // freed by a focus handler
    // A group move is one step from press to release (selection changes included).
    if (FRecorder) FRecorder->BeginMouseStep(this, "Move");
    // A press on a group's member selects the group (or toggles it, with Ctrl).
    const TGroupClick Click = GroupPress(CtrlAt(X, Y), Shift);
    if (!Alive) return;
    if (Click == gcSelectionOnly) {
        if (FRecorder) FRecorder->EndMouseStep(this);
        return;
    }
    bool AnyMousethrough = false;
    for (int I = 0; Click == gcNone && I < FCtrlList->Count(); ++I) {
        if (FCtrlList->Items(I)->Mousethrough()) {
            AnyMousethrough = true;
            break;
        }
    }
    FPtInAnyCtrlRect = Click == gcDrag;
    if (AnyMousethrough) {
        for (int I = 0; I < FCtrlList->Count(); ++I) {
            TdzBaseDragResize* Ctrl = FCtrlList->Items(I);
            if (Ctrl->Locked() || !PtInResizeCtrl(X, Y, Ctrl) || dzpanel::PressMissesStroke(Ctrl, X, Y)) continue;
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
        FOpenGroup = nullptr;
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
    const vcl::TWeakRef<TdzContainerPanel> Alive(this);
    vcl::TCustomPanel::MouseMove(Shift, X, Y);
    if (!Alive || !FDragFlag) return;
    const int DX = Wrap32(std::int64_t(X) - FDragStartX);
    const int DY = Wrap32(std::int64_t(Y) - FDragStartY);
    if (FPtInAnyCtrlRect) {
        // Each moved object's parents hold their scroll ranges from before it moves to
        // the end of the step: taken as the walk reaches it, which reads the object
        // then anyway, not by a walk of their own over a hundred thousand objects.
        vcl::TScrollRangeLock Ranges;
        dzpanel::TScrollRangeHolder Holder(Ranges);
        const vcl::TPoint Move = GuidesOn() ? GroupGuideDrag(DX, DY, Shift) : vcl::TPoint(DX, DY);
        const vcl::TMoveBatch Batch(this);
        const TdzCtrlSnapshot Group(this, FCtrlList, true);
        const TdzBaseDragResize* Lead = Group.First();
        const int BaseDX = Lead ? DesignAmount(Lead->Left(), Move.X) : 0;
        const int BaseDY = Lead ? DesignAmount(Lead->Top(), Move.Y) : 0;
        Group.ForEach([&](TdzBaseDragResize* Ctrl) {
            if (!Ctrl->Selected()) return;
            Holder.Add(Ctrl);
            SetBoundsByDesignAmountOf(Ctrl, Wrap32(std::int64_t(Ctrl->Left()) + Move.X),
                                          Wrap32(std::int64_t(Ctrl->Top()) + Move.Y), Ctrl->Width(), Ctrl->Height(),
                                          BaseDX, BaseDY, Group.Destructions());
        });
        if (!Alive) return;
        FDragStartX = X;
        FDragStartY = Y;
        return;
    }
    if (X == FDragStartX && Y == FDragStartY) return;
    if (!FRubberShape) {
        // A plain shape control (RubberShape() for descendants) in the painter's style of
        // the selection rectangle, which gives the painter's pixels.
        FRubberShape = new vcl::TShape(this);
        StyleSelectionFrameShape(FRubberShape, kSelectionRectPenWidth);
        // Shown over a scaled design, the band keeps its screen size as frames do.
        if (FViewZoom) FRubberShape->SetControlStyle(FRubberShape->ControlStyle() | vcl::csScreenSpace);
        FRubberShape->SetParent(this);
    }
    // The press point stays the fixed corner; the frame is always normalised.
    const int L = std::min(X, FDragStartX), T = std::min(Y, FDragStartY);
    FRubberRect = vcl::TRect(L, T, Wrap32(std::int64_t(L) + std::abs(std::int64_t(DX))),
                             Wrap32(std::int64_t(T) + std::abs(std::int64_t(DY))));
    const vcl::TRect Shown =
        FRubberShape->ControlStyle() & vcl::csScreenSpace ? ChildScale().RectToScreen(FRubberRect) : FRubberRect;
    FRubberShape->SetBounds(Shown.Left, Shown.Top, Wrap32(std::int64_t(Shown.Right) - Shown.Left),
                            Wrap32(std::int64_t(Shown.Bottom) - Shown.Top));
}

void TdzContainerPanel::MouseUp(vcl::TMouseButton Button, vcl::TShiftState Shift, int X, int Y) {
    const vcl::TWeakRef<TdzContainerPanel> Alive(this);
    vcl::TCustomPanel::MouseUp(Button, Shift, X, Y);
    if (!Alive) return;  // freed by the host's OnMouseUp
    MakeActiveControl();
    if (!Alive || !FDragFlag) return;
    const int S = DesignLength(std::max(1, FZoomCurrensValue / FZoomOriginValue));
    FDragFlag = false;
    vcl::TScrollRangeLock Ranges;
    // On a grid of one unit the release of a group move moves nothing: no walk over
    // the objects for their parents' ranges either.
    if (!FPtInAnyCtrlRect || S != 1) LockScrollRanges(Ranges, FCtrlList);
    {
        const vcl::TMoveBatch Batch(this);
        if (FPtInAnyCtrlRect && S == 1) {
            // Every object is on a grid of one unit: the walk below would move none.
        } else if (FPtInAnyCtrlRect) {
            // The members move in the design by the amount the first one's snap gives.
            const TdzCtrlSnapshot Group(this, FCtrlList, true);
            const TdzBaseDragResize* Lead = Group.First();
            const int BaseDX = Lead ? DesignAmount(Lead->Left(), Lead->Left() / S * S - Lead->Left()) : 0;
            const int BaseDY = Lead ? DesignAmount(Lead->Top(), Lead->Top() / S * S - Lead->Top()) : 0;
            Group.ForEach([&](TdzBaseDragResize* Ctrl) {
                // Only what the grid moves is set: a group of thousands is mostly on it already.
                if (Ctrl->Selected() && (Ctrl->Left() % S != 0 || Ctrl->Top() % S != 0))
                    SetBoundsByDesignAmountOf(Ctrl, Ctrl->Left() / S * S, Ctrl->Top() / S * S, Ctrl->Width(),
                                                  Ctrl->Height(), BaseDX, BaseDY, Group.Destructions());
            });
            if (!Alive) return;
        } else if (FRubberShape) {
            const vcl::TRect R = FRubberRect;
            int Caught = 0;
            TdzCtrlSnapshot(this, FCtrlList).ForEach([&](TdzBaseDragResize* Ctrl) {
                const vcl::TRect C(Ctrl->Left(), Ctrl->Top(), Right(Ctrl), Bottom(Ctrl));
                vcl::TRect Common;
                if (!Ctrl->Locked() && winapi::IntersectRect(&Common, &C, &R)) {
                    Ctrl->SetSelected(true);
                    ++Caught;
                } else {
                    Ctrl->SetSelected(false);
                    Ctrl->SetMousethrough(false);
                }
            });
            if (!Alive) return;
            Caught += SelectTouchedGroups();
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
    const vcl::TWeakRef<TdzContainerPanel> Alive(this);
    vcl::TCustomPanel::KeyDown(Key, Shift);
    if (!Alive) return;  // freed by the host's OnKeyDown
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
            if (!OperatesMouseOf(ACtrl)) return;
            EndMouseOperationOf(ACtrl);
            UpdateGrabHandlesOf(ACtrl);
        };
        // Ending a drag runs handlers (bounds changes, the history's): the objects are
        // walked by weak reference.
        std::vector<vcl::TWeakRef<TdzBaseDragResize>> Ctrls;
        if (Dragged) Ctrls.emplace_back(Dragged);
        for (int I = 0; I < ControlCount(); ++I)
            if (auto* Ctrl = dynamic_cast<TdzBaseDragResize*>(Controls(I))) Ctrls.emplace_back(Ctrl);
        for (const auto& Ref : Ctrls) {
            if (!Alive) return;
            if (TdzBaseDragResize* Ctrl = Ref.Get()) EndDrag(Ctrl);
        }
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
    if (Resize && FRecorder) FRecorder->RecordFiledProperties();  // a SetBounds override may change them
    NudgeSelectedCtrls(R.Left, R.Top, W, H, DX, DY, DW, DH);
}

void TdzContainerPanel::NudgeSelectedCtrls(int L, int T, int W, int H, int dX, int dY, int dW, int dH) {
    using I64 = std::int64_t;
    const int M = KeyStep();
    const TPanelOperation Operation(this, FRecorder, FCtrlList, nullptr);
    // Scrolling moves every object and runs their handlers: the selection is walked by
    // weak reference, and each object is read again after a scroll.
    const TdzCtrlSnapshot Selection(this, FCtrlList, true);
    const TdzBaseDragResize* Lead = Selection.First();
    const int BaseDX = Lead ? DesignAmount(Lead->Left(), dX) : 0;
    const int BaseDY = Lead ? DesignAmount(Lead->Top(), dY) : 0;
    Selection.ForEach([&](TdzBaseDragResize* Ctrl) {
        if (!Ctrl->Selected()) return;
        // A log, not a weak reference per object: a nudge of thousands runs this for each.
        const vcl::TDestructionLog Destroyed;
        // The edge tests use the selection rectangle, once per selected object.
        if (dX < 0 && I64(L) + W - 10 < 0) dX = 0;
        if (dX > 0 && I64(L) + 30 > Width()) ScrollObjectsBy(-std::abs(dX), 0, Ctrl);
        if (Destroyed.Destroyed(Ctrl) || !Selection.SurfaceAlive()) return;
        const int NewLeft = Wrap32(I64(Ctrl->Left()) + dX);
        if (dY < 0 && I64(T) + H - 10 < 0) dY = 0;
        if (dY > 0 && I64(T) + 30 > Height()) ScrollObjectsBy(0, -std::abs(dY), Ctrl);
        if (Destroyed.Destroyed(Ctrl) || !Selection.SurfaceAlive()) return;
        const int NewTop = Wrap32(I64(Ctrl->Top()) + dY);
        const int NewWidth = std::max(Wrap32(I64(Ctrl->Width()) + dW), M);
        const int NewHeight = std::max(Wrap32(I64(Ctrl->Height()) + dH), M);
        SetBoundsByDesignAmountOf(Ctrl, NewLeft, NewTop, NewWidth, NewHeight, dX ? BaseDX : 0, dY ? BaseDY : 0,
                                  Destroyed);
    });
}

int TdzContainerPanel::DesignAmount(int ALead, int AScreen) const {
    // With the view zoom the objects' coordinates are design units already.
    if (FViewZoom || FZoomValue == 100 || FZoomValue <= 0) return AScreen;
    auto Unscaled = [this](std::int64_t AValue) { return dzint32::RoundDiv(AValue * 100, FZoomValue); };
    return dzint32::Clamp32(Unscaled(std::int64_t(ALead) + AScreen) - Unscaled(ALead));
}

void TdzContainerPanel::ScrollObjectsBy(int ADeltaX, int ADeltaY, const TdzBaseDragResize* ALead) {
    const int BaseDX = DesignAmount(ALead->Left(), ADeltaX), BaseDY = DesignAmount(ALead->Top(), ADeltaY);
    const TdzCtrlSnapshot Ctrls(this, FCtrlList);
    Ctrls.ForEach([&](TdzBaseDragResize* Ctrl) { ExpectBaseShiftOf(Ctrl, BaseDX, BaseDY); });
    ScrollBy(ADeltaX, ADeltaY);
    // Objects the scroll did not reach (another parent's) keep no expectation.
    Ctrls.ForEach([](TdzBaseDragResize* Ctrl) { DropBaseShiftOf(Ctrl); });
}
