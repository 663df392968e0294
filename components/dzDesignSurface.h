// What a drag-resize object asks of the design surface it stands on: the layer that
// draws its frame and handles, the smart guides of its drags, the recorder of an
// attached history, the group a double click opened, and repaints; the layer and the
// groups also ask for the control the objects stand on and for the list of them. The
// container panel is such a surface. An object learns its surface when it gets a
// parent (the parent, when that is one) and keeps it while it stands there; a surface
// lets its objects go as it goes (TdzObjectsOfSurface, components/dzBaseDragResize.h).
#pragma once

#include <memory>

#include "vcl/Controls.h"

class TdzBaseDragResize;
class TdzCtrlList;
class TdzDesignGroup;
class TdzDesignRecorder;
struct TdzSelectionLayerLink;

class TdzDesignSurface {
public:
    // The control the surface's objects stand on, and the list that holds them.
    virtual vcl::TWinControl* SurfaceControl() = 0;
    virtual TdzCtrlList* SurfaceList() const = 0;
    // The link to the layer that draws the frames and handles of objects coming to the
    // surface now; nullptr: they get frame and handle controls of their own.
    virtual std::shared_ptr<TdzSelectionLayerLink> SelectionLayerForNewObjects() const = 0;
    // The size and fill colour of the grab handles of a group's frame.
    virtual int GroupGrabHandleSize() const = 0;
    virtual vcl::TColor GroupGrabBrushColor() const = 0;
    // Whether drags follow the smart guides; a step of AMover's drag (AProposed: the
    // bounds the mouse gives it; returns the bounds to apply); the end of its guides.
    virtual bool GuidesOn() const = 0;
    virtual vcl::TRect GuideDrag(TdzBaseDragResize* AMover, const vcl::TRect& AProposed, int AGrabIndex,
                                 vcl::TShiftState AShift) = 0;
    virtual void EndGuidesOf(const TdzBaseDragResize* AMover) = 0;
    // The recorder of the attached history; nullptr without one.
    virtual TdzDesignRecorder* Recorder() const = 0;
    // Opens AGroup for editing its members (nullptr closes the open group).
    virtual void OpenGroup(TdzDesignGroup* AGroup) = 0;
    // Repaints AArea, in the surface's client coordinates.
    virtual void RepaintArea(const vcl::TRect& AArea) = 0;

protected:
    ~TdzDesignSurface() = default;
};
