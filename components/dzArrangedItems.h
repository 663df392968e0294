// What the arrangements (alignment, distribution, same size, cascade) move as one: an
// object on its own, or a group selected as a whole, by the extent it lines up by.
#pragma once

#include <cstdint>
#include <vector>

#include "vcl/Types.h"

class TdzBaseDragResize;
class TdzCtrlList;
class TdzDesignGroup;
namespace vcl {
class TComponent;
}

struct TdzArrangedItem {
    // The object, or for a group its first selected visible member.
    TdzBaseDragResize* Ctrl = nullptr;
    TdzDesignGroup* Group = nullptr;
    // A line object's drawn pixels, any other object's bounds; a group's: the union of
    // its members' extents.
    vcl::TRect Extent;
};

// What the selection holds as one thing for ACtrl: the object itself, or the outermost
// group around it every object of which is selected; AParent the group that holds it.
vcl::TComponent* SelectedUnitOf(TdzBaseDragResize* ACtrl, TdzDesignGroup*& AParent);
// The selected visible objects in list order, a group selected as a whole once, where
// its first member stands.
std::vector<TdzArrangedItem> SelectedArrangedItems(const TdzCtrlList* AList);
// Moves the item by (ADX, ADY): a group moves every member by that much.
void MoveArrangedItem(const TdzArrangedItem& AItem, std::int64_t ADX, std::int64_t ADY);
