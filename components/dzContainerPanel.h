// The design surface: a panel that enrols the drag-resize objects parented on it,
// selects, moves, arranges, zooms and exports them.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "components/dzAddressMap.h"
#include "components/dzArrangeGeometry.h"
#include "components/dzBaseDragResize.h"
#include "components/dzCtrlList.h"
#include "components/dzDesignGroup.h"
#include "components/dzSmartGuides.h"
#include "components/dzZoomSteps.h"
#include "components/dzDesignRecorder.h"
#include "components/dzDesignSurface.h"
#include "gdiplus/GdiPlus.h"
#include "vcl/ExtCtrls.h"
#include "vcl/Generics.h"
#include "vcl/Graphics.h"

class TdzContainerPanel;
class TdzDesignGroup;

// What an attached history may do to its panel beyond the panel's public members: take
// the recorder's place on it, and bring an object it keeps back to the base scale.
class TdzPanelOfRecorder {
protected:
    ~TdzPanelOfRecorder() = default;
    static TdzDesignRecorder*& RecorderOf(TdzContainerPanel* APanel);
    static void PlaceCtrlAtBaseScaleOf(TdzContainerPanel* APanel, TdzBaseDragResize* ACtrl);
};
namespace vcl {
class TPaintTarget;
class TPrinter;
}  // namespace vcl
class TdzGuideOverlay;
class TdzSelectionLayer;

// The file formats of an export: bitmaps (PNG, BMP with alpha) and vector drawings.
enum TdzExportFormat { efPng, efBmp, efSvg, efPdf };

// The design surface. Drag-resize objects parented on it register through the
// message loop and then belong to CtrlList(), in stacking order; the user selects,
// moves and resizes them with mouse and keyboard, and the host arranges, restacks,
// zooms and exports the selection. Out-of-range indexes, unknown objects and
// unsupported requests are ignored.
//
// Handlers that an operation runs on its way (an object's SetBounds override, bounds,
// visibility and selection events, the history's OnChange, messages processed
// part-way) may free, hide, reparent, delete or add objects, or free the panel: every
// walk over the objects then goes on with those still alive and still listed, reads
// each as it is when it comes to it, does not visit objects added meanwhile (a new
// object is enrolled as usual), and stops once the panel is freed.
//
// While zoomed, a move of several objects together (a group drag and its release, the
// arrow keys, the scroll they cause) moves each of them by one amount at 100 %, so that
// the design of the group never drifts, whatever the rounding of each position.
class TdzContainerPanel : public vcl::TCustomPanel,
                          public TdzDesignSurface,
                          private TdzCtrlListHost,
                          private TdzObjectsOfSurface,
                          private TdzGroupsOfPanel {
public:
    // Reads the background picture "backTexture_01.bmp" from the current directory
    // when it is there (an unreadable one raises a vcl::Exception).
    explicit TdzContainerPanel(vcl::TComponent* AOwner);
    ~TdzContainerPanel() override;

    // Whether (X, Y), in the panel's client coordinates, lies in ACtrl's bounds, all
    // four edges included.
    bool PtInResizeCtrl(int X, int Y, TdzBaseDragResize* ACtrl) const;
    // Selects every object and marks it mouse-through, so that dragging any of them
    // moves them all; DeSelectAllCtrls clears both on every object.
    void SelectAllCtrls();
    void DeSelectAllCtrls();
    // Frees the object at AIndex, or every selected object for a negative AIndex; then
    // the object that is last in the list is selected (unless SelectAfterDelete is
    // off). DeleteAllCtrls frees them all (after returning the panel to zoom 100).
    void DeleteCtrl(int AIndex);
    void DeleteAllCtrls();
    // Raises (lowers) the object at AIndex, or for a negative AIndex the frontmost
    // selected object that is not mouse-through, on the screen and in the list.
    void BringToFrontCtrl(int AIndex);
    void SendToBackCtrl(int AIndex);
    // Moves an object to list index NewIndex (-1 for the front) and restacks every
    // object on the screen in list order.
    void SetZOrderCtrl(TdzBaseDragResize* ACtrl, int NewIndex);
    void SetZOrderCtrl(int OldIndex, int NewIndex);
    // Zooms every object to AZoomValue percent, 20 to 1500 (other values are ignored),
    // from each object's geometry at 100 %, so zooming never changes a design.
    void SetZoomValue(int AZoomValue);
    // The bounding rectangle of the selected objects (line objects by their measured
    // extent); (2147483647, 2147483647, 0, 0) when nothing is selected.
    vcl::TRect SelectedCtrlsRect();
    // The largest right edge and the largest bottom edge over all objects (with the
    // view zoom, where they lie on the panel's screen).
    vcl::TPoint LocatedCtrlsRange();
    // Lines the selected visible objects up with the selection rectangle: alLeft,
    // alTop, alRight and alBottom by that edge, alCustom centred horizontally; other
    // values do nothing. While the objects are zoomed, this and the arrangements below
    // work on their geometry at 100 % (dzArrangeGeometry.h) and show it at the zoom.
    void AlignSelectedCtrls(vcl::TAlign AType);
    // Places the selected visible objects at (0, 0), (ADistance, ADistance), ... in
    // list order (while zoomed, at steps of the design length ADistance pixels span).
    void CascadeSelectedCtrls(int ADistance);
    // With three or more selected visible objects: the outermost (by left or top edge)
    // stay, the others move so that the gaps or the centres are equal, in the order of
    // their left (top) edges; the leftover pixels of an uneven division go to the first
    // gaps. Line objects count by their measured extent. Fewer than three: no change.
    void DistributeSelectedCtrls(TdzDistributeKind AKind);
    // The vertical counterpart of AlignSelectedCtrls(alCustom): each selected visible
    // object centred between the top and bottom of the selection rectangle.
    void CentreSelectedCtrlsVertically();
    // The selected visible objects take the largest width and/or height among them
    // (line objects by their measured extent); their left and top stay.
    void MakeSelectedCtrlsSameSize(bool AWidth, bool AHeight);
    // A new bitmap of the selection, owned by the caller; without a selection an
    // image object whose status reports the failure.
    gdiplus::TGPBitmap* GPBitmapFromSelectedCtrls();
    // The selection's picture, alpha included, into ABitmap. Raises a vcl::Exception
    // descendant (and leaves ABitmap unchanged) when there is nothing to export or the
    // picture cannot be written or read back.
    void BitmapFromSelectedCtrls(vcl::TBitmap* ABitmap);
    // The selection's picture (the objects BitmapFromSelectedCtrls draws, in the same
    // rectangle) as a file: a PNG or BMP drawn at AScale (0.1 to 8), or an SVG or PDF
    // drawing in which what objects draw on their canvas stays lines, shapes, text and
    // pictures; the background is transparent. The file appears whole or not at all.
    // Raises a vcl::Exception descendant when nothing is selected, AScale is out of
    // range, or the file cannot be written (a missing folder, a folder or a symbolic
    // link at the name, a full disk); a file of that name is then left as it was.
    void ExportSelectedCtrls(const std::string& AFileName, TdzExportFormat AFormat, double AScale = 1.0);
    // The same for every visible object, in the rectangle that holds them all.
    void ExportAllCtrls(const std::string& AFileName, TdzExportFormat AFormat, double AScale = 1.0);
    // Prints every visible object (with AAll false: the selection's picture) as one
    // document of one page on APrinter, fitted to the page. Raises what ExportAllCtrls
    // raises for an empty design, and vcl::EPrinter when the printer fails.
    void PrintCtrls(vcl::TPrinter* APrinter, bool AAll = true);

    // Makes the selected objects (two or more; a group selected as a whole counts as
    // one) a new group and returns it; nullptr, with nothing changed, when fewer than
    // two are selected or they belong to different groups. The members keep their
    // stacking order and come together directly behind the frontmost of them.
    TdzDesignGroup* GroupSelectedCtrls();
    // Dissolves each group selected as a whole, one level: its members stay selected.
    // False when no group was selected.
    bool UngroupSelectedCtrls();

    // The clipboard (components/dzDesignClipboard.cpp). Copy puts the selected
    // objects on the system clipboard as a design (type DesignClipboardFormat) with
    // their picture beside it; cut copies them and deletes them. Paste makes the
    // clipboard's objects anew above the others and selects exactly them (two or more
    // as a group): 10 pixels at 100 % down and right of the originals when this panel
    // copied them, 10 more at each further paste of the same content, else at their
    // own design coordinates; PasteCtrlsAt puts the top-left of their bounding
    // rectangle at AClientPoint (with the view zoom, at the design point drawn on that
    // pixel, the one a click there reads). Pasted objects that would lie wholly outside the
    // visible area are brought into it. Duplicate is a copy and paste that leaves the
    // clipboard as it is. A design that cannot be read (malformed, too large, of a
    // class that is not registered) raises EdzDesignError and nothing is pasted;
    // without a design on the clipboard (text, a picture) paste does nothing. Paste
    // and duplicate return whether they made objects. With a history attached each is
    // one step ("Paste 3 objects", "Duplicate 2 objects", "Cut 1 object").
    void CopySelectedCtrls();
    void CutSelectedCtrls();
    bool CanPaste() const;
    bool PasteCtrls();
    bool PasteCtrlsAt(const vcl::TPoint& AClientPoint);
    bool DuplicateSelectedCtrls();

    // The registered objects in stacking order; the list owns them.
    TdzCtrlList* CtrlList() const { return FCtrlList; }
    // The tiled background picture instead of the plain colour; choosing a new Color
    // switches it off.
    bool BackImage() const { return FBackImage; }
    void SetBackImage(bool Value);
    // The background picture from a bitmap file the host names, in place of the one
    // the constructor found in the current directory; an empty name leaves no picture.
    // A file that cannot be read raises a vcl::Exception and changes nothing.
    void LoadBackImageFile(const std::string& AFileName);
    // A press on free space starts a selection rectangle even without Ctrl.
    bool SelectMode() const { return FSelectMode; }
    void SetSelectMode(bool Value) { FSelectMode = Value; }
    // Whether DeleteCtrl selects the object that is last in the list afterwards (the
    // default); off, nothing is selected after a deletion.
    bool SelectAfterDelete() const { return FSelectAfterDelete; }
    void SetSelectAfterDelete(bool Value) { FSelectAfterDelete = Value; }
    // The zoom applied, in percent (100 at the start).
    int ZoomValue() const { return FZoomValue; }

    // Smart guides, off by default: while the user drags or resizes, edges, centres,
    // gaps and sizes snap to the other visible objects (and edges and centres to the
    // panel's centre) within SnapDistance screen pixels, and guide lines show what
    // lined up. Holding Alt suspends snapping for that mouse move. Grid snapping on
    // release applies on top.
    bool SnapToObjects() const { return FSnapToObjects; }
    void SetSnapToObjects(bool Value);
    int SnapDistance() const { return FSnapDistance; }
    void SetSnapDistance(int Value) { FSnapDistance = Value; }

    // A grid of GridSize design units (1 to 10000, 10 at the start), off by default
    // (components/dzContainerPanelGrid.cpp). ShowGrid draws its lines behind the
    // objects at the zoom (only every second, fifth, ... line where they would crowd
    // closer than 6 pixels); SnapToGrid puts the edges a drag or a resize moves onto
    // the nearest grid lines while the mouse moves (Alt suspends it, as it does the
    // guides; an edge that a smart guide snapped stays with the guide). Neither is in
    // an export.
    static constexpr vcl::TColor GridLineColor = 0xEEE3DD;  // a pale blue grey
    int GridSize() const { return FGridSize; }
    void SetGridSize(int Value);
    bool ShowGrid() const { return FShowGrid; }
    void SetShowGrid(bool Value);
    bool SnapToGrid() const { return FSnapToGrid; }
    void SetSnapToGrid(bool Value);

    // The selection layer, off by default: objects that first come to the panel while
    // it is on get no rubber band and handle controls (RubberBand() and GrabHandle()
    // are nullptr); one control above every object draws their frames and handles and
    // forwards presses on the handles, so that a large design costs one control per
    // object. Frames and handles then lie above all objects. Objects that came before
    // keep their controls; switching it off again leaves the objects as they are.
    bool SelectionLayer() const { return FUseSelectionLayer; }
    void SetSelectionLayer(bool Value);
    // The grab handles of the frame a group selected as a whole shows: their size in
    // pixels (8; smaller than 1 is ignored) and fill colour (white), as an object's own
    // (GrabHandleSize, GrabBrushColor). Group frames take these and the selection layer
    // of the panel, and follow a change of any of them at once.
    int GroupGrabHandleSize() const override { return FGroupGrabHandleSize; }
    void SetGroupGrabHandleSize(int Value);
    vcl::TColor GroupGrabBrushColor() const override { return FGroupGrabBrushColor; }
    void SetGroupGrabBrushColor(vcl::TColor Value);

    // Zooms to AZoomValue (as SetZoomValue) keeping the design point at APoint (client
    // coordinates) where it is on the screen: the panel's scrolling parent, if it has
    // one, scrolls by the distance the point moved, and the panel grows where it is too
    // small for that. OnZoomChanged runs in between, so that the host can resize the
    // panel for the new zoom first.
    void ZoomAtPoint(int AZoomValue, vcl::TPoint APoint);
    // Off by default. On, Ctrl+wheel over the panel zooms one step of NextZoomStep per
    // notch about the pointer (unless an OnMouseWheel handler took the turn).
    bool WheelZoom() const { return FWheelZoom; }
    void SetWheelZoom(bool Value) { FWheelZoom = Value; }
    // After a zoom made by ZoomAtPoint (and so by the wheel).
    vcl::TNotifyEvent OnZoomChanged;

    // Zoom by view transform, off by default: SetZoomValue then changes no object's
    // bounds (every object stays at its geometry at 100 %, BoundsRect() equal to
    // BaseBoundsRect()) and the panel shows the design scaled by ZoomValue / 100, so
    // that a zoom step costs one repaint of the visible area however many objects
    // there are. Mouse coordinates handed to the objects and to the panel's own events,
    // the grid and arrow-key steps, snapping distances and LocatedCtrlsRange follow the
    // transform; frames, grab handles (and the hit squares that find them) and guide
    // lines keep their screen size, the frame and handle controls of objects that came
    // while the selection layer was off too. Meant for use with the selection layer.
    // Switching it at a zoom keeps the zoom.
    bool ViewZoom() const { return FViewZoom; }
    void SetViewZoom(bool Value);

protected:
    bool DoMouseWheel(vcl::TShiftState Shift, int WheelDelta, vcl::TPoint MousePos) override;
    void Paint() override;
    void Resize() override;
    void KeyDown(vcl::WORD& Key, vcl::TShiftState Shift) override;
    void MouseDown(vcl::TMouseButton Button, vcl::TShiftState Shift, int X, int Y) override;
    void MouseMove(vcl::TShiftState Shift, int X, int Y) override;
    void MouseUp(vcl::TMouseButton Button, vcl::TShiftState Shift, int X, int Y) override;
    void DoContextPopup(vcl::TPoint MousePos, bool& Handled) override;
    void WndProc(vcl::TMessage& Message) override;
    void WMGetDlgCode(vcl::TMessage& Message);
    void WMRegisterCtrl(vcl::TMessage& Message);
    void CMColorChanged(vcl::TMessage& Message);
    void Notification(vcl::TComponent* AComponent, vcl::TOperation AOperation) override;

private:
    // What the control list asks of its panel.
    vcl::TWinControl* ListControl() override { return this; }
    void ListResetZoom() override { SetZoomValue(100); }
    void ListEnrolled(TdzBaseDragResize* AItem) override {
        FreeNotification(AItem);
        if (AItem->RubberBand()) FOwnFramesEnrolled = true;
        SetZoomValue(-1);
    }

protected:
    // Read access to the panel's state, for descendants.
    const std::string& BackImagePath() const { return FBackImagePath; }
    vcl::TBitmap* BackBitmap() const { return FBackBitmap; }
    bool DragFlag() const { return FDragFlag; }
    vcl::TShape* RubberShape() const { return FRubberShape; }
    bool PtInAnyCtrlRect() const { return FPtInAnyCtrlRect; }
    int ZoomCurrensValue() const { return FZoomCurrensValue; }
    // The control that draws the guides of a running drag (nullptr until the first).
    TdzGuideOverlay* GuideOverlay() const { return FGuideOverlay; }

private:
    // The rectangle an export of the selection (of every visible object) covers; raises
    // when it is empty.
    vcl::TRect ExportRect(bool AAll);
    // Draws the objects an export takes on ATarget, whose origin lies at S's top-left.
    void DrawExport(vcl::TPaintTarget& ATarget, const vcl::TRect& S, bool AAll);

    // A press on a member of a group (AHit, the frontmost object under the press):
    // selects the group, or inside an opened group the member, and starts the drag
    // that moves them (gcDrag), or with Ctrl only adds or takes the group away from the
    // selection (gcSelectionOnly); gcNone when the press is not a group's to handle.
    enum TGroupClick { gcNone, gcDrag, gcSelectionOnly };
    TGroupClick GroupPress(TdzBaseDragResize* AHit, vcl::TShiftState AShift);
    // The frontmost visible, unlocked listed object under (X, Y), nullptr for none.
    TdzBaseDragResize* CtrlAt(int X, int Y) const;
    // Selects or deselects every object of a group (or the one object) AItem.
    void SelectGroupCtrls(vcl::TComponent* AItem, bool ASelect);
    // What a click on ACtrl selects: the outermost group it belongs to, or inside the
    // opened group the member of it that holds ACtrl. Leaves the opened group when
    // ACtrl lies outside it.
    vcl::TComponent* ClickUnit(TdzBaseDragResize* ACtrl);
    void OpenGroup(TdzDesignGroup* AGroup) override;
    // After a rubber band: every group with a selected member gets all its members
    // selected. Returns how many objects that selected.
    int SelectTouchedGroups();
    // Raises (lowers) the frontmost group selected as a whole, its members keeping
    // their order; false when no group is selected as a whole.
    bool RestackSelectedGroup(bool AToFront);
    // Frees every group (the panel is going).
    void FreeGroups();
    // Every group's frame takes the panel's handle size, colour and selection layer anew.
    void GroupFrameModesChanged();

    // TdzDesignSurface. The layer that new objects take is nullptr while SelectionLayer
    // is off; guides are on with SnapToObjects.
    std::shared_ptr<TdzSelectionLayerLink> SelectionLayerForNewObjects() const override;
    vcl::TWinControl* SurfaceControl() override { return this; }
    TdzCtrlList* SurfaceList() const override { return FCtrlList; }
    bool GuidesOn() const override { return FSnapToObjects || FSnapToGrid; }
    TdzDesignRecorder* Recorder() const override { return FRecorder; }
    void RepaintArea(const vcl::TRect& AArea) override { InvalidateRect(AArea); }

    // Smart guides of the drag that runs. AProposed: the bounds the mouse gives AMover
    // (nullptr: the selection rectangle of a group move); returns the bounds to apply.
    vcl::TRect GuideDrag(TdzBaseDragResize* AMover, const vcl::TRect& AProposed, int AGrabIndex,
                         vcl::TShiftState AShift) override;
    // The grid line nearest AValue, a coordinate of the objects (with the object zoom,
    // a screen coordinate at the zoom).
    long long GridLineNear(long long AValue) const;
    // Draws the grid lines in the canvas's clipping rectangle.
    void PaintGrid();
    // The offset that a group move by (DX, DY) applies once the selection snapped.
    vcl::TPoint GroupGuideDrag(int DX, int DY, vcl::TShiftState AShift);
    // Ends the guides of AMover's drag (nullptr: of a group move); EndGuides any drag's.
    void EndGuidesOf(const TdzBaseDragResize* AMover) override;
    void EndGuides();
    friend class TdzPanelOfRecorder;

    // Deletes the object at AIndex, or with a history attached lets it keep the object.
    void RemoveCtrl(int AIndex);
    // Brings one listed object from the current zoom to the base scale, as zooming to
    // 100 % would: the history keeps deleted objects at the base scale, so that they
    // return as a registration enrols a new object.
    void PlaceCtrlAtBaseScale(TdzBaseDragResize* ACtrl);
    void NudgeSelectedCtrls(int L, int T, int W, int H, int dX, int dY, int dW, int dH);
    void EndPanelDrag();
    // Ends a drag that will see no release (Escape, hiding, destruction, a new press):
    // the flag goes down, the frame goes away, and pointer and cursor are released.
    void CancelPanelDrag();
    void FreeRubberShape();
    // Raises every object in list order, so that the stacking equals the list again.
    void RestackAllCtrls();
    void MakeActiveControl();
    // The arrow-key step and minimum size: the current zoom div 100, at least 1 (in
    // design units with the view zoom).
    int KeyStep() const;
    // The design amount (at the base scale) that a move of AScreen pixels gives the
    // object whose screen coordinate is ALead: the change of that coordinate scaled
    // back. Every member of a group moved together takes the same amount.
    int DesignAmount(int ALead, int AScreen) const;
    // ScrollBy, with every listed object's base moving by the design amount of the
    // scroll for ALead.
    void ScrollObjectsBy(int ADeltaX, int ADeltaY, const TdzBaseDragResize* ALead);
    // Appends the design AText as a paste (AVerb names the step), moved by AOffset
    // pixels at 100 % down and right, or with AAt to that client point.
    std::vector<TdzBaseDragResize*> PasteDesign(const std::string& AText, const char* AVerb, int AOffset,
                                                const vcl::TPoint* AAt);
    void PlacePasted(const std::vector<TdzBaseDragResize*>& ACtrls, int AOffset, const vcl::TPoint* AAt);
    // A length of AScreen pixels in the objects' units: itself, or with the view zoom
    // the design units it spans (at least 1).
    int DesignLength(int AScreen) const;
    // The screen point of a point of the panel's mouse handlers: with the view zoom
    // those are design units, and the pointer's own place is taken when it lies there.
    vcl::TPoint MouseToScreen(vcl::TPoint AMousePos) const;
    // SetZoomValue with the view zoom: the same zoom state, shown by the transform.
    void SetViewZoomValue(int AZoomValue);

    TdzCtrlList* FCtrlList = nullptr;
    // The list while the destructor frees it (FCtrlList is cleared by then), so that
    // it still learns of objects freed along with others.
    TdzCtrlList* FCtrlListBeingFreed = nullptr;
    std::string FBackImagePath;
    vcl::TBitmap* FBackBitmap = nullptr;
    bool FBackImage = false;
    bool FDragFlag = false;
    int FDragStartY = 0;
    int FDragStartX = 0;
    vcl::TShape* FRubberShape = nullptr;
    // The band's rectangle in the objects' units (the shape lies in screen pixels with
    // the view zoom, so that its dotted pen keeps its size).
    vcl::TRect FRubberRect;
    bool FSelectMode = false;
    bool FSelectAfterDelete = true;
    bool FWheelZoom = false;
    // Turns of a fine wheel smaller than a notch, added up.
    int FWheelZoomRest = 0;
    bool FPtInAnyCtrlRect = false;
    int FZoomOriginValue = 100;
    int FZoomBeforeValue = 100;
    int FZoomCurrensValue = 100;
    int FZoomValue = 100;

    bool FSnapToObjects = false;
    int FSnapDistance = 6;
    int FGridSize = 10;
    bool FShowGrid = false;
    bool FSnapToGrid = false;
    std::unique_ptr<TdzGuideDrag> FGuideDrag;
    // Whose drag FGuideDrag follows: an object (with its alive token), or the group.
    const TdzBaseDragResize* FGuideMover = nullptr;
    vcl::TWeakRef<const TdzBaseDragResize> FGuideMoverAlive;
    vcl::TRect FGuideGroupRect;
    TdzGuideOverlay* FGuideOverlay = nullptr;
    bool FUseSelectionLayer = false;
    bool FViewZoom = false;
    // An object with frame and handle controls of its own (made while the selection
    // layer was off) joined the list at some time: a view zoom step places them.
    bool FOwnFramesEnrolled = false;
    // Made when the layer is first switched on; stays while objects may use it.
    TdzSelectionLayer* FSelectionLayer = nullptr;
    // The group a double click opened: clicks select its members until a click lands
    // outside it.
    TdzDesignGroup* FOpenGroup = nullptr;
    int FGroupGrabHandleSize = 8;
    vcl::TColor FGroupGrabBrushColor = vcl::clWhite;
    // The attached history (set by it), told what the user changes; nullptr without.
    TdzDesignRecorder* FRecorder = nullptr;
    // The design the last copy or paste here dealt with, whether this panel copied it,
    // and how often it has been pasted here since: each paste lies 10 pixels further.
    std::string FPasteText;
    bool FPasteFromHere = false;
    int FPasteCount = 0;
};

inline TdzDesignRecorder*& TdzPanelOfRecorder::RecorderOf(TdzContainerPanel* APanel) { return APanel->FRecorder; }
inline void TdzPanelOfRecorder::PlaceCtrlAtBaseScaleOf(TdzContainerPanel* APanel, TdzBaseDragResize* ACtrl) {
    APanel->PlaceCtrlAtBaseScale(ACtrl);
}

// The clipboard type of the panel's designs.
inline constexpr const char* DesignClipboardFormat = "application/x-dzdesign+json";
