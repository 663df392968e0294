// The drag-resize object: a window-less control that the user selects, moves and
// resizes with the mouse, with eight grab handles and a dotted frame (rubber band)
// as sibling shapes on its parent.
#pragma once

#include <cstdint>
#include <memory>

#include "components/dzGrabHandles.h"
#include "components/dzSelectionPaint.h"
#include "gdiplus/GdiPlus.h"
#include "vcl/Controls.h"
#include "vcl/ExtCtrls.h"
#include "vcl/Graphics.h"
#include "vcl/Menus.h"

class TdzBaseDragResize;
class TdzContainerPanel;
class TdzCtrlList;
class TdzDesignGroup;
class TdzDesignRecorder;
class TdzDesignSurface;
class TdzGroupFrame;
class TdzSelectionLayer;
class TdzPropertyFiler;

// Those that keep track of an object, as the object sees them: the control list that
// follows its selection, the group it is a member of, and the layer that draws its
// frame and handles. The object tells each what it follows; each keeps a little
// bookkeeping of its own on the object (its slot, its link), reached through the
// protected accessors below, which are all it may touch of the object's state.
class TdzSelectionTracker {
public:
    // The tracked object's Selected changed; the object is being destroyed.
    virtual void SelectionChanged(TdzBaseDragResize* ACtrl) = 0;
    virtual void Untrack(TdzBaseDragResize* ACtrl) = 0;

protected:
    ~TdzSelectionTracker() = default;
    // The tracker that follows ACtrl's selection (nullptr: none), and ACtrl's place
    // among that tracker's selected objects (-1: none).
    static TdzSelectionTracker*& TrackerOf(TdzBaseDragResize* ACtrl);
    static int& TrackerSlotOf(TdzBaseDragResize* ACtrl);
};

class TdzMemberGroup {
public:
    // The group as the host sees it.
    virtual TdzDesignGroup* DesignGroup() = 0;
    // A member object is being destroyed or has left the group's panel; was selected or
    // deselected; moved or was resized.
    virtual void MemberGone(TdzBaseDragResize* ACtrl) = 0;
    virtual void MemberSelectionChanged(bool ASelected) = 0;
    // A member object was locked or unlocked.
    virtual void MemberLockChanged(bool ALocked) = 0;
    virtual void MembersMoved() = 0;
    // This group or an enclosing one has every member selected: the members show no
    // frame or handles of their own.
    virtual bool HidesMemberCompanions() const = 0;

protected:
    ~TdzMemberGroup() = default;
    // The group ACtrl is a member of (nullptr: none).
    static TdzMemberGroup*& GroupOf(TdzBaseDragResize* ACtrl);
    // Places ACtrl's frame and handles as its selection and its group's now show them.
    static void PlaceCompanionsOf(TdzBaseDragResize* ACtrl);
};

// What the surface an object stands on (the container panel) may do to it beyond its
// public members: place it at a zoom, move it by a design amount, end its mouse
// operation, and let it go as the surface goes.
class TdzObjectsOfSurface {
protected:
    ~TdzObjectsOfSurface() = default;
    // Places ACtrl at AZoom percent of its base geometry (false: a handler freed it);
    // the zoom ACtrl stands at (true: it changed, and ACtrl repainted).
    static bool PlaceAtZoomOf(TdzBaseDragResize* ACtrl, int AZoom);
    // The same with AWatch, a log that lives around the call (a walk's).
    static bool PlaceAtZoomOf(TdzBaseDragResize* ACtrl, int AZoom, const vcl::TDestructionLog& AWatch);
    static bool SetZoomValueOf(TdzBaseDragResize* ACtrl, int AZoom);
    // SetBounds with the base position moving by (ABaseDX, ABaseDY); the same for the
    // next bounds change someone else makes (a scroll), and forgetting that again.
    static void SetBoundsByDesignAmountOf(TdzBaseDragResize* ACtrl, int ALeft, int ATop, int AWidth, int AHeight,
                                          int ABaseDX, int ABaseDY);
    // The same, AWatch being a log the caller keeps around the call (its walk's).
    static void SetBoundsByDesignAmountOf(TdzBaseDragResize* ACtrl, int ALeft, int ATop, int AWidth, int AHeight,
                                          int ABaseDX, int ABaseDY, const vcl::TDestructionLog& AWatch);
    static void ExpectBaseShiftOf(TdzBaseDragResize* ACtrl, int ABaseDX, int ABaseDY);
    static void DropBaseShiftOf(TdzBaseDragResize* ACtrl);
    // Whether ACtrl's mouse operation runs; ends it, and places frame and handles again.
    static bool OperatesMouseOf(const TdzBaseDragResize* ACtrl);
    static void EndMouseOperationOf(TdzBaseDragResize* ACtrl);
    static void UpdateGrabHandlesOf(TdzBaseDragResize* ACtrl);
    // After a zoom step placed the selected ACtrl: as deselecting and selecting it again
    // (frame and handles around the new bounds, the grab index cleared). ARepainted:
    // ACtrl asked for its repaint since it was placed.
    static void ReselectAfterZoomOf(TdzBaseDragResize* ACtrl, bool ARepainted);
    // For the surface's destructor: the objects standing on AControl forget ASurface, so
    // that nothing the control's base runs as it frees them reaches the surface.
    static void LetObjectsGo(vcl::TWinControl* AControl, const TdzDesignSurface* ASurface);
};

class TdzSelectionDrawer;

// What an object holds of its layer: cleared when the layer goes, so that objects
// that outlive their panel's layer let it be.
struct TdzSelectionLayerLink {
    TdzSelectionDrawer* Layer = nullptr;
};

class TdzSelectionDrawer {
public:
    // ACtrl's frame or handles changed: AOldArea (what it showed, in the panel's client
    // coordinates) and what it shows now are repainted.
    virtual void Changed(TdzBaseDragResize* ACtrl, const vcl::TRect& AOldArea) = 0;
    // The same for a frame and handles that only moved, ANewArea being what they cover now.
    virtual void Moved(TdzBaseDragResize* ACtrl, const vcl::TRect& AOldArea, const vcl::TRect& ANewArea) = 0;
    // ACtrl's frame and handles are about to move by (ADX, ADY) in wrapping arithmetic,
    // the same parts showing: the area the layer knows moves along, as Moved would take
    // it, when it can tell that it moves alike (true); else nothing changes (false).
    virtual bool MovedBy(TdzBaseDragResize* ACtrl, int ADX, int ADY) = 0;
    // What ACtrl draws, as the layer last learnt it; empty when it shows nothing.
    virtual vcl::TRect ShownArea(const TdzBaseDragResize* ACtrl) const = 0;
    // Handle AIndex of ACtrl disappeared: a drag that a press on it started ends.
    virtual void HandleHidden(TdzBaseDragResize* ACtrl, int AIndex) = 0;
    // ACtrl is being destroyed.
    virtual void Forget(TdzBaseDragResize* ACtrl) = 0;

protected:
    ~TdzSelectionDrawer() = default;
    // ACtrl's place among the layer's objects that show something (-1: none).
    static int& DrawerSlotOf(TdzBaseDragResize* ACtrl);
    static int DrawerSlotOf(const TdzBaseDragResize* ACtrl);
    // Where handle AIndex of ACtrl lies around ABand instead of its drawn frame.
    static vcl::TRect HandleRectAround(const TdzBaseDragResize* ACtrl, const vcl::TRect& ABand, int AIndex);
    // A press on one of ACtrl's handles, and the moves and release of its drag, handed
    // on as a handle control hands them on; whether the drag runs; its end.
    // AOnScreen: where the press lay in the panel's screen pixels.
    static void MouseDownOf(TdzBaseDragResize* ACtrl, vcl::TMouseButton AButton, vcl::TShiftState AShift, int X, int Y,
                            vcl::TPoint AOnScreen);
    static void MouseMoveOf(TdzBaseDragResize* ACtrl, vcl::TShiftState AShift, int X, int Y);
    static void MouseUpOf(TdzBaseDragResize* ACtrl, vcl::TMouseButton AButton, vcl::TShiftState AShift, int X, int Y);
    static bool OperatesMouseOf(const TdzBaseDragResize* ACtrl);
    static void EndMouseOperationOf(TdzBaseDragResize* ACtrl);
};

// The registration message an object posts once to its first parent's window
// (WParam = the object, LParam = 0).
constexpr vcl::UINT DZ_REGISTER_MESSAGE = vcl::WM_APP + 10;

// One square resize handle. It forwards its mouse events to the object that created
// it, in the parent's client coordinates, while that object is selected.
class TdzBaseGrabHandle : public vcl::TShape {
public:
    explicit TdzBaseGrabHandle(vcl::TComponent* AOwner);
    ~TdzBaseGrabHandle() override;

protected:
    void Paint() override;
    void MouseDown(vcl::TMouseButton Button, vcl::TShiftState Shift, int X, int Y) override;
    void MouseMove(vcl::TShiftState Shift, int X, int Y) override;
    void MouseUp(vcl::TMouseButton Button, vcl::TShiftState Shift, int X, int Y) override;
    void WndProc(vcl::TMessage& Message) override;

    TdzBaseDragResize* FResizeBase;

private:
    // A point of the handle in the owner's parent's units. Over a scaled design the
    // handle lies in screen pixels; a press on it lands on the handle's place in the
    // owner's units (APress), which a handle of screen size can reach past.
    vcl::TPoint OwnerPoint(int X, int Y, bool APress) const;
    // The owner's mouse operation started with a press on this handle and has not
    // been released yet.
    bool FCarriesDrag = false;
};

// The dotted selection frame; never hit by the mouse.
class TdzBaseRubberBand : public vcl::TShape {
public:
    explicit TdzBaseRubberBand(vcl::TComponent* AOwner);
    void WndProc(vcl::TMessage& Message) override;

protected:
    void Paint() override;
};

// The base class of every object on a design surface. A host derives its objects
// from it, draws them in DrawRoutine and gives them a TdzContainerPanel as parent:
// the first parent gets the object's frame and handles and the registration
// message, and once the message loop has delivered it the panel's list owns the
// object. Positions are in the parent's client coordinates.
class TdzBaseDragResize : public vcl::TGraphicControl {
public:
    // Any owner will do, or none: once registered, the panel's list frees the object.
    explicit TdzBaseDragResize(vcl::TComponent* AOwner);
    // Releases a cursor confinement left by a drag that the object did not live to end.
    ~TdzBaseDragResize() override;

    // The first non-nil parent also receives the rubber band and the grab handles,
    // and the registration message.
    void SetParent(vcl::TWinControl* AParent) override;
    // A bounds change while zoomed also updates the base geometry, by the inverse scale.
    void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;

    // The object's geometry at the base scale (100 %): Left, Top, Right, Bottom. Zooming
    // derives the geometry shown from it and never changes it.
    vcl::TRect BaseBoundsRect() const;

    // The rectangle by which the object lines up with others, in its parent's client
    // coordinates: alignment, distribution, same size, the selection rectangle, the
    // guides and the export go by it. The bounds (Right and Bottom wrapped as 32-bit
    // sums); an object that draws less than its bounds gives what it draws.
    virtual vcl::TRect Extent();
    // Sets the base geometry and places the object at the zoom it stands at (its panel's
    // current zoom once the panel has enrolled it).
    void SetBaseBoundsRect(const vcl::TRect& ARect);

    using vcl::TGraphicControl::BringToFront;
    using vcl::TGraphicControl::SendToBack;
    // Restack the object with its optional companion, its rubber band and its handles,
    // processing pending messages after each handle.
    void BringToFront(vcl::TGraphicControl* AControl);
    void SendToBack(vcl::TGraphicControl* AControl);
    // The one restacking of an object with its companions: to the front the object, then
    // AControl (optional), the rubber band and the handles in grab-index order; to the
    // back the same in reverse. With ALetMessagesRun pending messages are processed after
    // each handle. Returns false when one of them freed the object.
    bool RestackWithCompanions(bool AToFront, vcl::TGraphicControl* AControl, bool ALetMessagesRun);

    // Forgets the flips that resizes past an opposite edge left (the mirror state that
    // InverseDisp makes the drawing rectangle follow). Repaints nothing.
    void ResetInverseDisp();
    // Those flips, horizontal and vertical; setting them (as a loaded design, an undo or
    // a group's mirroring gives them back) repaints when they change.
    bool InverseHolz() const { return FInverseHolz; }
    bool InverseVert() const { return FInverseVert; }
    void SetInverseFlips(bool AHolz, bool AVert);
    // The single drawing entry point: exactly one of ACanvas and AGPBitmap is given.
    // The base computes the drawing rectangle; descendants call it, then draw.
    virtual void DrawRoutine(vcl::TCanvas* ACanvas, gdiplus::TGPBitmap* AGPBitmap, int AOffsetX, int AOffsetY);
    // Names the object's properties for the design stream (components/dzDesignStream.h),
    // one routine for writing and reading: the base files its geometry at 100 %, Name,
    // Visible, MoveOnly, DispOnly, the grab options, handle size and colour. A
    // descendant calls the inherited routine, then files its own.
    virtual void DefineProperties(TdzPropertyFiler& AFiler);

    // The dotted selection frame, nullptr before the first parent, and nullptr when the
    // first parent is a panel that draws frames and handles itself (SelectionLayer).
    TdzBaseRubberBand* RubberBand() const { return FRubberBand; }
    // The handle of grab index AIndex (components/dzGrabHandles.h), nullptr as the frame.
    TdzBaseGrabHandle* GrabHandle(int AIndex) const;
    // Whether the frame (the handle AIndex) shows, whichever draws it.
    bool RubberBandShown() const;
    bool GrabHandleShown(int AIndex) const;
    // The frame and handles as drawn: where the handles are, their size and fill, and
    // (with a selection layer, which paints this) whether the frame and each handle show.
    const TdzSelectionLook& SelectionLook() const { return FLook; }

    // The handles' fill colour (white), their size in pixels (8), and which of them
    // show: all, the corners only, the left and right middles only (Horz) or the top
    // and bottom middles only (Vert).
    vcl::TColor GrabBrushColor() const { return FLook.HandleFill; }
    void SetGrabBrushColor(vcl::TColor Value);
    int GrabHandleSize() const { return FLook.HandleSize; }
    void SetGrabHandleSize(int Value);
    bool GrabCornerOnly() const { return FGrabHandleSet == TdzGrabHandleSet::Of(hcCorner); }
    void SetGrabCornerOnly(bool Value) { SetGrabClassOnly(hcCorner, Value); }
    bool GrabHorzOnly() const { return FGrabHandleSet == TdzGrabHandleSet::Of(hcHorizontal); }
    void SetGrabHorzOnly(bool Value) { SetGrabClassOnly(hcHorizontal, Value); }
    bool GrabVertOnly() const { return FGrabHandleSet == TdzGrabHandleSet::Of(hcVertical); }
    void SetGrabVertOnly(bool Value) { SetGrabClassOnly(hcVertical, Value); }
    // The handles that a selected object shows (unless MoveOnly): all of them, or the
    // handles of one class.
    TdzGrabHandleSet GrabHandleSet() const { return FGrabHandleSet; }

    // The rectangle DrawRoutine computed for its target, and its edges and size one by
    // one; mirrored (a negative width or height) while InverseDisp follows a flip.
    vcl::TRect DrawRect() const { return FDrawRect; }
    int DrawLeft() const { return FDrawLeft; }
    int DrawTop() const { return FDrawTop; }
    int DrawRight() const { return FDrawRight; }
    int DrawBottom() const { return FDrawBottom; }
    int DrawWidth() const { return FDrawWidth; }
    int DrawHeight() const { return FDrawHeight; }

    // A selected object shows its frame and handles (MoveOnly: the frame only) and
    // takes part in the panel's arrangement and export.
    bool Selected() const { return FSelected; }
    void SetSelected(bool Value);
    // Moved with the mouse but never resized: no handles.
    bool MoveOnly() const { return FMoveOnly; }
    void SetMoveOnly(bool Value);
    // Display only: no frame, no handles, no mouse operation; writing true deselects.
    bool DispOnly() const { return FDispOnly; }
    void SetDispOnly(bool Value);
    // The drawing rectangle follows the mirror state that flips left.
    bool InverseDisp() const { return FInverseDisp; }
    void SetInverseDisp(bool Value) { FInverseDisp = Value; }
    // The mouse passes through to the panel, as for the members of a group that a
    // press on any of them moves together.
    bool Mousethrough() const { return FMousethrough; }
    void SetMousethrough(bool Value) { FMousethrough = Value; }
    // Descendants draw smoothed; the panel's zoom switches it on at 100 % only.
    bool AntiAliasing() const { return FAntiAliasing; }
    void SetAntiAliasing(bool Value);
    // A locked object stays where it is for the user: clicks, rubber bands and
    // SelectAllCtrls do not select it, the mouse and keys do not move or resize it, and
    // a press on it acts as one on free space. The host's SetBounds still moves it.
    // Locking deselects it; a locked object cannot be selected.
    bool Locked() const { return FLocked; }
    void SetLocked(bool Value);
    // The group the object is a member of, nullptr when none.
    TdzDesignGroup* Group() const { return FGroup ? FGroup->DesignGroup() : nullptr; }

protected:
    void Paint() override;
    // The canvas, made when first used, starts with a clear brush.
    void CanvasCreated(vcl::TCanvas* ACanvas) const override;
    void DoContextPopup(vcl::TPoint MousePos, bool& Handled) override;
    void MouseDown(vcl::TMouseButton Button, vcl::TShiftState Shift, int X, int Y) override;
    void MouseMove(vcl::TShiftState Shift, int X, int Y) override;
    void MouseUp(vcl::TMouseButton Button, vcl::TShiftState Shift, int X, int Y) override;
    void WndProc(vcl::TMessage& Message) override;
    void CMHitTest(vcl::TMessage& Message);
    void CMVisibleChanged(vcl::TMessage& Message);
    void CMFontChanged(vcl::TMessage& Message);
    void Notification(vcl::TComponent* AComponent, vcl::TOperation AOperation) override;
    // The end of a batched update of the parent during which the frame and handles
    // were due to move: they are placed once, around the bounds the object has now.
    void UpdateEnded() override;

    // The zoom percentage the container panel gives the object.
    void SetZoomValue(int Value);
    int ZoomValue() const { return FZoomValue; }

    // Read access to the interaction state, for descendants.
    int GrabIndex() const { return FGrabIndex; }
    bool OperateMouse() const { return FOperateMouse; }
    bool IsInSelfRect() const { return FIsInSelfRect; }
    vcl::TPoint GrabPoint(int AIndex) const;
    bool ParentIsScrBox() const { return FParentIsScrBox; }
    bool ParentAutoScr() const { return FParentAutoScr; }
    bool EnabledUseMsg() const { return FEnabledUseMsg; }
    // For an object that is no design object (a group's frame): its first parent gets
    // no registration message, so that no list enrols it. Called before that parent.
    void SkipRegistration() { FEnabledUseMsg = true; }
    // The surface the object stands on, nullptr when its parent is none.
    TdzDesignSurface* Surface() const { return FSurface; }
    // UpdateGrabHandles, or during a batched update of the parent once at its end. A
    // mouse operation of the object's own places them at once: a handle that hides
    // ends the operation it carries.
    void PlaceCompanions();
    // The same after a bounds change: during a move batch of the parent (TMoveBatch),
    // frame and handles drawn by the selection layer are placed at once.
    void PlaceCompanionsAfterMove();
    // Whether a press on the object closes the group a double click opened: one on an
    // object outside every group does.
    virtual bool PressClosesOpenGroup() const { return !FGroup; }

private:
    friend class TdzBaseGrabHandle;
    friend class TdzBaseRubberBand;
    friend class TdzSelectionTracker;
    friend class TdzMemberGroup;
    friend class TdzSelectionDrawer;
    friend class TdzObjectsOfSurface;

    // Restricts the shown handles to AClass (AOnly) or lifts that restriction; writing
    // the value the restriction already has changes nothing.
    void SetGrabClassOnly(TdzGrabHandleClass AClass, bool AOnly);
    // The rubber band and the grab handles as sibling controls on AParent.
    void CreateCompanionControls(vcl::TWinControl* AParent);
    void UpdateGrabHandles();
    // The handle update for frame and handles that the panel's selection layer draws.
    void UpdateDrawnCompanions();
    // The same for a frame that only moved with the object, its handles placed around it
    // and the same parts shown: frame, handles and their area in the layer move by one
    // amount, measured by nothing. False when the change is another one (the caller
    // places them as usual).
    bool MoveDrawnCompanions(TdzSelectionDrawer* ALayer);
    // What the layer draws changed from AOld* to the present state: it repaints.
    void DrawnCompanionsChanged(const vcl::TRect& AOldArea, bool AOldBandShown, const vcl::TRect& AOldBand,
                                TdzGrabHandleSet AOldHandles, const vcl::TPoint* AOldPoints);
    // The layer that draws the frame and handles, nullptr without one (or once it went).
    TdzSelectionDrawer* SelectionLayer() const;
    void CalcGrabPoints(const vcl::TRect& R);
    // Where handle AIndex lies around ABand instead of the drawn frame (the layer draws
    // the frames of a view-zoomed panel around their rectangles on the screen).
    vcl::TRect HandleRectAround(const vcl::TRect& ABand, int AIndex) const;
    // A press that a handle control or the selection layer hands on, with the point it
    // lay on in the parent's screen pixels. Over a scaled design the handles keep their
    // screen size, so their hit squares are measured on the screen too: in design units
    // they would overlap a neighbour's more the larger the zoom.
    void HandedOnPress(vcl::TMouseButton AButton, vcl::TShiftState AShift, int X, int Y, vcl::TPoint AOnScreen);
    // The grab index whose hit square holds AOnScreen, the squares lying around the
    // handles as the screen shows them; -1 for none.
    int GrabIndexOnScreen(const vcl::TViewScale& AScale, vcl::TPoint AOnScreen) const;
    void EndMouseOperation();
    // Mirrors the object when a resize left it a negative width or height (toggling the
    // flip and carrying the grab index over); false when a handler freed the object.
    bool SettleMirror();
    // Places the object at AZoom percent of its base geometry (and a font of its own at
    // AZoom percent of its base size), leaving the base as it is. False when a handler
    // freed the object.
    bool PlaceAtZoom(int AZoom);
    // The same, AWatch being a log that lives around the call and that learns whether
    // the object is freed by it: a zoom step over thousands keeps one, not one per object.
    bool PlaceAtZoom(int AZoom, const vcl::TDestructionLog& AWatch);
    // SetSelected(false) and SetSelected(true) after a zoom step; see the definition.
    void ReselectAfterZoom(bool ARepainted);
    // Carries a bounds change into the base geometry: at 100 % the base is the geometry;
    // while zoomed, each of Left, Top, Width and Height that changed is scaled back.
    void UpdateBaseBounds(int AOldLeft, int AOldTop, int AOldWidth, int AOldHeight);
    // SetBounds, with the base position moving by (ABaseDX, ABaseDY) instead of being
    // scaled back from the new position: while zoomed, the members of a group moved
    // together move by one design amount, so they never drift apart. ExpectBaseShift
    // does the same for the next bounds change that someone else makes (a scroll of
    // the parent).
    void SetBoundsByDesignAmount(int ALeft, int ATop, int AWidth, int AHeight, int ABaseDX, int ABaseDY);
    // The same, AWatch being a log that lives around the call and that learns whether
    // the object is freed by it: a walk over thousands keeps one, not one per object.
    void SetBoundsByDesignAmount(int ALeft, int ATop, int AWidth, int AHeight, int ABaseDX, int ABaseDY,
                                 const vcl::TDestructionLog& AWatch);
    void ExpectBaseShift(int ABaseDX, int ABaseDY);
    // Takes the font's present size, scaled back from the object's zoom, as its base size.
    void NoteBaseFontSize();
    // The surface whose smart guides this object's drags follow, nullptr when the
    // parent is no design surface or its guides are off.
    TdzDesignSurface* GuideSurface() const;
    // The recorder of the surface's attached history; nullptr without either.
    TdzDesignRecorder* DesignRecorder() const;
    // Takes the guides of this object's drag off the screen.
    void EndGuides();

    // The handles' places, size and fill; with a selection layer also whether the frame
    // and which handles show, as the layer draws them.
    TdzSelectionLook FLook;
    // Whether FLook's handle points are the ones CalcGrabPoints places around FLook.Frame
    // at FLook.HandleSize: then a frame that only moves carries them along by the same
    // amount (what CalcGrabPoints gives for the moved frame, in wrapping arithmetic).
    bool FLookPlaced = false;
    TdzBaseRubberBand* FRubberBand = nullptr;
    TdzGrabHandleSet FGrabHandleSet = TdzGrabHandleSet::All();
    int FGrabIndex = -1;
    bool FOperateMouse = false;
    bool FIsInSelfRect = false;
    bool FInverseHolz = false;
    bool FInverseVert = false;
    bool FSelected = false;
    bool FMousethrough = false;
    bool FMoveOnly = false;
    bool FDispOnly = false;
    bool FInverseDisp = false;
    int FZoomValue = 100;
    bool FAntiAliasing = true;
    bool FEnabledUseMsg = false;
    bool FParentIsScrBox = false;
    bool FParentAutoScr = false;

    // The geometry at the base scale (100 %).
    int FBaseLeft = 0;
    int FBaseTop = 0;
    int FBaseWidth = 0;
    int FBaseHeight = 0;
    // The size of a font of the object's own at the base scale, once a font change or a
    // zoom step has needed it (the font is created on first use).
    int FBaseFontSize = 0;
    bool FBaseFontSizeKnown = false;
    // True while PlaceAtZoom sets the bounds, so that they do not feed back into the base.
    bool FPlacingAtZoom = false;
    // The design amount the next bounds change moves the base position by (while Active).
    struct TBaseShift {
        int DX = 0, DY = 0;
        bool Active = false;
    } FBaseShift;

    // With a selection layer: the object's place among the layer's objects that show
    // something (-1: none).
    std::shared_ptr<TdzSelectionLayerLink> FLayerLink;
    int FLayerSlot = -1;

    // Whether one of the rubber band and handle controls may show: set as any of them
    // shows, cleared when the handle update has hidden them all, so that the update of
    // an object whose companions are hidden (a member of a selected group, at every
    // move) touches none of them.
    bool FCompanionsMayShow = false;

    // Set at the first non-nil parent, when the rubber band and handles are created;
    // stays set even if someone else frees those companions later.
    bool FCompanionsCreated = false;

    bool FLocked = false;
    // The group that names this object as a member (it keeps the pointer up to date).
    TdzMemberGroup* FGroup = nullptr;
    // A selected member of a group selected as a whole shows no frame or handles of its
    // own: the group shows them around all its members.
    bool CompanionsHiddenByGroup() const;

    // The surface the object stands on (its parent, when that is one), set as it gets a
    // parent; cleared by a surface that goes first.
    TdzDesignSurface* FSurface = nullptr;

    // The fields above are what a group move reads of every object it moves, kept
    // together in a few cache lines; those below stay out of its way.
    TdzBaseGrabHandle* FGrabHandle[kGrabHandleCount] = {};
    int FCurrentX = 0;
    int FCurrentY = 0;
    vcl::TRect FDrawRect;
    int FDrawLeft = 0;
    int FDrawTop = 0;
    int FDrawRight = 0;
    int FDrawBottom = 0;
    int FDrawWidth = 0;
    int FDrawHeight = 0;

    // The control list that follows this object's selection (the first that enrolled
    // it), and the object's place among that list's selected objects (-1: none).
    TdzSelectionTracker* FSelectionList = nullptr;
    int FSelectionSlot = -1;
};

inline TdzSelectionTracker*& TdzSelectionTracker::TrackerOf(TdzBaseDragResize* ACtrl) { return ACtrl->FSelectionList; }
inline int& TdzSelectionTracker::TrackerSlotOf(TdzBaseDragResize* ACtrl) { return ACtrl->FSelectionSlot; }
inline TdzMemberGroup*& TdzMemberGroup::GroupOf(TdzBaseDragResize* ACtrl) { return ACtrl->FGroup; }
inline void TdzMemberGroup::PlaceCompanionsOf(TdzBaseDragResize* ACtrl) { ACtrl->PlaceCompanions(); }
inline bool TdzObjectsOfSurface::PlaceAtZoomOf(TdzBaseDragResize* ACtrl, int AZoom) { return ACtrl->PlaceAtZoom(AZoom); }
inline bool TdzObjectsOfSurface::PlaceAtZoomOf(TdzBaseDragResize* ACtrl, int AZoom, const vcl::TDestructionLog& AWatch) {
    return ACtrl->PlaceAtZoom(AZoom, AWatch);
}
inline bool TdzObjectsOfSurface::SetZoomValueOf(TdzBaseDragResize* ACtrl, int AZoom) {
    const bool Changes = ACtrl->FZoomValue != AZoom;
    ACtrl->SetZoomValue(AZoom);
    return Changes;
}
inline void TdzObjectsOfSurface::SetBoundsByDesignAmountOf(TdzBaseDragResize* ACtrl, int ALeft, int ATop, int AWidth,
                                                           int AHeight, int ABaseDX, int ABaseDY) {
    ACtrl->SetBoundsByDesignAmount(ALeft, ATop, AWidth, AHeight, ABaseDX, ABaseDY);
}
inline void TdzObjectsOfSurface::SetBoundsByDesignAmountOf(TdzBaseDragResize* ACtrl, int ALeft, int ATop, int AWidth,
                                                           int AHeight, int ABaseDX, int ABaseDY,
                                                           const vcl::TDestructionLog& AWatch) {
    ACtrl->SetBoundsByDesignAmount(ALeft, ATop, AWidth, AHeight, ABaseDX, ABaseDY, AWatch);
}
inline void TdzObjectsOfSurface::ExpectBaseShiftOf(TdzBaseDragResize* ACtrl, int ABaseDX, int ABaseDY) {
    ACtrl->ExpectBaseShift(ABaseDX, ABaseDY);
}
inline void TdzObjectsOfSurface::DropBaseShiftOf(TdzBaseDragResize* ACtrl) { ACtrl->FBaseShift.Active = false; }
inline bool TdzObjectsOfSurface::OperatesMouseOf(const TdzBaseDragResize* ACtrl) { return ACtrl->FOperateMouse; }
inline void TdzObjectsOfSurface::EndMouseOperationOf(TdzBaseDragResize* ACtrl) { ACtrl->EndMouseOperation(); }
inline void TdzObjectsOfSurface::UpdateGrabHandlesOf(TdzBaseDragResize* ACtrl) { ACtrl->UpdateGrabHandles(); }
inline void TdzObjectsOfSurface::ReselectAfterZoomOf(TdzBaseDragResize* ACtrl, bool ARepainted) {
    ACtrl->ReselectAfterZoom(ARepainted);
}
inline int& TdzSelectionDrawer::DrawerSlotOf(TdzBaseDragResize* ACtrl) { return ACtrl->FLayerSlot; }
inline int TdzSelectionDrawer::DrawerSlotOf(const TdzBaseDragResize* ACtrl) { return ACtrl->FLayerSlot; }
inline void TdzSelectionDrawer::MouseDownOf(TdzBaseDragResize* ACtrl, vcl::TMouseButton AButton,
                                             vcl::TShiftState AShift, int X, int Y, vcl::TPoint AOnScreen) {
    ACtrl->HandedOnPress(AButton, AShift, X, Y, AOnScreen);
}
inline void TdzSelectionDrawer::MouseMoveOf(TdzBaseDragResize* ACtrl, vcl::TShiftState AShift, int X, int Y) {
    ACtrl->MouseMove(AShift, X, Y);
}
inline void TdzSelectionDrawer::MouseUpOf(TdzBaseDragResize* ACtrl, vcl::TMouseButton AButton,
                                           vcl::TShiftState AShift, int X, int Y) {
    ACtrl->MouseUp(AButton, AShift, X, Y);
}
inline bool TdzSelectionDrawer::OperatesMouseOf(const TdzBaseDragResize* ACtrl) { return ACtrl->FOperateMouse; }
inline void TdzSelectionDrawer::EndMouseOperationOf(TdzBaseDragResize* ACtrl) { ACtrl->EndMouseOperation(); }
inline vcl::TRect TdzSelectionDrawer::HandleRectAround(const TdzBaseDragResize* ACtrl, const vcl::TRect& ABand,
                                                       int AIndex) {
    return ACtrl->HandleRectAround(ABand, AIndex);
}
