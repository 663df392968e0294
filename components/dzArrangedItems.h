// What the arrangements (alignment, distribution, same size, cascade) move as one: an
// object on its own, or a group selected as a whole, with the rectangles it is placed
// and lined up by.
#pragma once

#include <cstdint>
#include <vector>

#include "components/dzArrangeGeometry.h"
#include "vcl/Classes.h"
#include "vcl/Types.h"

class TdzBaseDragResize;
class TdzCtrlList;
class TdzDesignGroup;

// The units an arrangement works in. At 100 % (and with the view zoom, which keeps the
// objects at 100 %) the client coordinates, where objects move through their Left and
// Top. While the objects are zoomed, their design at 100 % (BaseBoundsRect), so that
// every edge and gap is computed once there and each object is shown at the zoom from
// it: computed on the screen and scaled back one by one, objects lined up on the screen
// could end a unit apart at 100 %.
struct TdzArrangeUnits {
    int Zoom = 100;  // the zoom the objects are shown at
    bool AtBase() const { return Zoom != 100; }
    // The units of a panel at AZoomValue: with the view zoom its objects stay at 100 %.
    static TdzArrangeUnits OfPanel(int AZoomValue, bool AViewZoom) { return {AViewZoom ? 100 : AZoomValue}; }
};

struct TdzArrangedItem {
    // The object, or for a group its first selected visible member.
    TdzBaseDragResize* Ctrl = nullptr;
    // The group, read as nullptr once a handler run by an earlier step dissolved it.
    vcl::TWeakRef<TdzDesignGroup> Group;
    // In the arrangement's units. Bounds: the object's, or the group's (the union of
    // its members' that are not locked: those it moves). Extent: a line object's drawn
    // pixels, any other object's bounds; a group's: the union of its free visible
    // members' extents.
    dzarrange::TItem Box;
    bool IsGroup = false;
};

// What the selection holds as one thing for ACtrl: the object itself, or the outermost
// group around it every object of which is selected; AParent the group that holds it.
vcl::TComponent* SelectedUnitOf(TdzBaseDragResize* ACtrl, TdzDesignGroup*& AParent);
// The selected visible objects in list order, a group selected as a whole once, where
// its first member stands.
std::vector<TdzArrangedItem> SelectedArrangedItems(const TdzCtrlList* AList, TdzArrangeUnits AUnits = {});
// The boxes of AItems, in their order, for the arrangement's geometry.
std::vector<dzarrange::TItem> ArrangeBoxes(const std::vector<TdzArrangedItem>& AItems);
// An object's bounds and extent in the arrangement's units.
dzarrange::TItem ArrangeBoxOf(TdzBaseDragResize* ACtrl, TdzArrangeUnits AUnits);
// The bounding rectangle of the selected objects (visible or not) in the arrangement's
// units, as SelectedCtrlsRect gives it in client coordinates.
vcl::TRect SelectedRectIn(const TdzCtrlList* AList, TdzArrangeUnits AUnits);
// Whether the item went while the arrangement ran: its object is no longer listed, or
// its group was dissolved.
bool ArrangedItemGone(const TdzArrangedItem& AItem, const TdzCtrlList* AList);
// Moves the item by (ADX, ADY) client pixels: a group moves every member that is not
// locked by that much (members a handler frees meanwhile are passed by).
void MoveArrangedItem(const TdzArrangedItem& AItem, std::int64_t ADX, std::int64_t ADY);
// Puts the item at ATo, its bounds at 100 % (units at the base): an object takes ATo as
// its design and is shown at its zoom; a group's members are moved and scaled with the
// group's design rectangle (locked members stay). Every member thus moves by one design
// amount.
void PlaceArrangedItemAtBase(const TdzArrangedItem& AItem, const vcl::TRect& ATo);
