// The frames and grab handles of a panel's objects drawn by one control above every
// object, instead of a rubber band and eight handle controls per object. A panel
// with SelectionLayer on gives its objects this layer when they first come to it;
// such an object keeps its frame and handles as plain state (shown or not, where),
// and the layer paints that state, takes presses on the handles and forwards them
// to their object, in the panel's client coordinates, as a handle control does.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "components/dzAreaGrid.h"
#include "components/dzBaseDragResize.h"
#include "components/dzGrabHandles.h"
#include "vcl/Controls.h"
#include "vcl/Graphics.h"

class TdzBaseDragResize;
class TdzDesignSurface;
class TdzSelectionLayer;

class TdzSelectionLayer : public vcl::TGraphicControl, private TdzSelectionDrawer {
public:
    // The surface's control owns the layer; the layer lies on it, above every object,
    // over its client area.
    explicit TdzSelectionLayer(TdzDesignSurface* ASurface);
    ~TdzSelectionLayer() override;

    const std::shared_ptr<TdzSelectionLayerLink>& Link() const { return FLink; }

    // ACtrl's frame or handles changed: AOldArea (what it showed, in the panel's client
    // coordinates) and what it shows now are repainted.
    void Changed(TdzBaseDragResize* ACtrl, const vcl::TRect& AOldArea) override;
    // The same when the caller knows what the look covers now (ANewArea: a look that only moved).
    void Moved(TdzBaseDragResize* ACtrl, const vcl::TRect& AOldArea, const vcl::TRect& ANewArea) override;
    bool MovedBy(TdzBaseDragResize* ACtrl, int ADX, int ADY) override;
    // What ACtrl draws (its SelectionLook().Area()), as the layer last learnt it; empty when it
    // shows nothing. Every change of what an object draws reaches Changed, so this is
    // always the area of the object's look, read without touching the object.
    vcl::TRect ShownArea(const TdzBaseDragResize* ACtrl) const override;
    // Handle AIndex of ACtrl disappeared: a drag that a press on it started ends, as
    // the release will not come through the layer.
    void HandleHidden(TdzBaseDragResize* ACtrl, int AIndex) override;
    // ACtrl is being destroyed.
    void Forget(TdzBaseDragResize* ACtrl) override;
    // Follows the panel's client area.
    void FitToPanel();

protected:
    void Paint() override;
    void WndProc(vcl::TMessage& Message) override;
    void MouseDown(vcl::TMouseButton Button, vcl::TShiftState Shift, int X, int Y) override;
    void MouseMove(vcl::TShiftState Shift, int X, int Y) override;
    void MouseUp(vcl::TMouseButton Button, vcl::TShiftState Shift, int X, int Y) override;
    // Makes the repaint held during the panel's move batch.
    void UpdateEnded() override;

private:
    struct THit {
        TdzBaseDragResize* Ctrl = nullptr;
        int Index = -1;
    };
    // The frontmost shown handle under (X, Y), in the panel's client pixels.
    THit HandleAt(int X, int Y);
    // Where things lie in the panel's client pixels: the layer keeps what its objects
    // draw in their own units, which a panel with the view zoom shows scaled, while
    // frames and handles keep their screen size.
    const vcl::TViewScale& Scale() const;
    vcl::TRect AreaOnScreen(const vcl::TRect& AArea) const;
    // The rectangle of the objects' units that every shown area meeting AScreen (the
    // panel's pixels) meets: a walk compares in those units and converts only those.
    vcl::TRect NearInObjectUnits(const vcl::TRect& AScreen) const;
    vcl::TRect FrameOnScreen(const TdzBaseDragResize* ACtrl) const;
    vcl::TRect HandleOnScreen(const TdzBaseDragResize* ACtrl, int AIndex) const;
    // The same, AFrame being FrameOnScreen(ACtrl), worked out once for all its handles.
    vcl::TRect HandleOnScreen(const TdzBaseDragResize* ACtrl, int AIndex, const vcl::TRect& AFrame) const;
    // A point of the panel's client pixels in the objects' units; AHit, when given, is
    // the handle pressed, and the point is kept where its object finds that handle.
    vcl::TPoint ToObjects(int X, int Y, const THit* AHit = nullptr) const;
    void Repaint(const vcl::TRect& AArea);
    // What Changed and Moved do, AArea being what ACtrl's look covers now.
    void Update(TdzBaseDragResize* ACtrl, const vcl::TRect& AOldArea, const vcl::TRect& AArea);
    // During a move batch of the panel the repaints of the objects' changes are held and
    // made once as the area bounding them when the batch ends (a group move of thousands
    // would ask twice per object, only to repaint the whole view). False outside one:
    // the caller repaints AOld and ANew at once.
    bool HoldRepaint(const vcl::TRect& AOld, const vcl::TRect& ANew);
    void Show(TdzBaseDragResize* ACtrl, const vcl::TRect& AArea);
    void Unshow(TdzBaseDragResize* ACtrl);
    // The slots of the shown objects whose areas may meet ANear (the objects' units),
    // ascending, from the grid; false when the caller walks every slot instead (few
    // shown, or most of them changed since the last look).
    bool ShownNear(const vcl::TRect& ANear, std::vector<std::uint32_t>& AOut);
    // The area at ASlot changed, came or went: the grid files it again at its next use.
    void AreaChanged(std::size_t ASlot);
    void DropGrid();
    // The object the pressed handle belongs to, while it lives (else nullptr).
    TdzBaseDragResize* CarriedCtrl() const;
    // Draws the handle R filled with AFill, from a picture of such a handle made once.
    void PaintHandle(vcl::TCanvas* ACanvas, const vcl::TRect& R, vcl::TColor AFill);
    // The same for ACount handles in turn; those of one size are drawn in one call.
    void PaintHandles(vcl::TCanvas* ACanvas, const vcl::TRect* R, int ACount, vcl::TColor AFill);
    // The picture of a handle of ASize x ASize filled with AFill, made on first use;
    // nullptr for a size that is filled instead.
    const vcl::TBitmap* HandleStamp(int ASize, vcl::TColor AFill);
    // An object that a paint draws, and which of its handles it draws.
    struct TPaintItem {
        std::size_t Slot;
        TdzGrabHandleSet Handles;
        vcl::TRect Frame;  // FrameOnScreen of the object
        // HandleOnScreen of each handle in Handles, worked out once for the paint.
        vcl::TRect HandleRects[kGrabHandleCount];
    };
    // Takes out of AItems (in paint order) each handle that the handles painted after it
    // cover entirely within AClip.
    void DropCoveredHandles(std::vector<TPaintItem>& AItems, const vcl::TRect& AClip) const;

    vcl::TWinControl* FPanel;
    TdzDesignSurface* FSurface;
    std::shared_ptr<TdzSelectionLayerLink> FLink;
    // The objects that show a frame or a handle, in the order they came to show one,
    // and beside each what it draws: a paint or a hit test walks these areas alone.
    std::vector<TdzBaseDragResize*> FShown;
    std::vector<vcl::TRect> FShownArea;
    // The same areas by where they lie, kept while few change between paints (a drag
    // of everything shown changes all of them at every step, and a walk is cheaper).
    TdzAreaGrid FGrid;
    bool FGridUpToDate = false;
    // The slots changed since the grid last filed them, each once (marked).
    std::vector<std::uint32_t> FGridStale;
    std::vector<std::uint8_t> FGridStaleMark;
    // Changes since the last paint or hit test, and the walks in a row that followed few.
    std::size_t FChangesSinceLook = 0;
    int FQuietWalks = 0;
    // What HoldRepaint holds, in the objects' units (empty when nothing).
    vcl::TRect FHeldArea;
    // The handle that the press of the running drag landed on, and its object's token.
    THit FCarried;
    vcl::TWeakRef<TdzBaseDragResize> FCarriedAlive;
    bool FCarriesDrag = false;
    // Pictures of handles, by size and fill, each painted once as a handle is painted.
    struct THandleStamp {
        int Size = 0;
        vcl::TColor Fill = 0;
        std::unique_ptr<vcl::TBitmap> Picture;
    };
    std::vector<THandleStamp> FStamps;
    // The largest grab handle among the objects shown: how far handles reach past an
    // object's rectangle on the screen.
    int FHandleReach = 0;
};
