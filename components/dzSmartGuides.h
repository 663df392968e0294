// Smart guides: where a moving or resized rectangle snaps when it comes close to
// other rectangles, and the guide lines that show why. Plain geometry in the
// panel's client coordinates; the panel feeds it and draws what it returns.
#pragma once

#include <functional>
#include <vector>

#include "vcl/Types.h"

// One guide to draw, a segment in the panel's client coordinates.
struct TdzGuide {
    enum TKind {
        gkAlign,  // edges or centres lining up: a line through the rectangles
        gkGap,    // an equal gap: a segment across the gap
        gkSize,   // an equal width or height: a segment along the matching side
    };
    TKind Kind = gkAlign;
    vcl::TPoint From;
    vcl::TPoint To;
    friend bool operator==(const TdzGuide&, const TdzGuide&) = default;
};

struct TdzSnapResult {
    vcl::TRect Rect;        // the rectangle after snapping (the input where nothing snapped)
    bool SnappedX = false;  // the horizontal position (or a vertical edge) snapped
    bool SnappedY = false;
    std::vector<TdzGuide> Guides;
};

class TdzSmartGuides {
public:
    // The rectangles a moving one can line up with, and the area whose centre lines
    // are targets too (the panel's client rectangle). Empty or inverted rectangles
    // are ignored. Queries cost O(log n) plus what they return, plus one pass over
    // the targets for equal gaps.
    void SetTargets(const std::vector<vcl::TRect>& ATargets, const vcl::TRect& AArea);
    const std::vector<vcl::TRect>& Targets() const { return FTargets; }

    // A moved rectangle: its left edge, centre and right edge snap to the left edges,
    // centres and right edges of the targets and to the area's centre when within
    // ADistance; so do top, middle and bottom. An equal gap counts as well: the
    // position that makes the gap to a neighbour in the same row (column) equal to a
    // gap between two targets of that row (column). The nearest candidate wins on
    // each axis on its own; the size never changes.
    TdzSnapResult SnapMove(const vcl::TRect& ARect, int ADistance) const;

    // A rectangle resized by the handle AGrabIndex (a row of components/dzGrabHandles.h):
    // only the edges that handle carries move; each snaps to the targets'
    // edges, or to the position that gives the rectangle a target's width (height).
    TdzSnapResult SnapResize(const vcl::TRect& ARect, int AGrabIndex, int ADistance) const;

private:
    // A coordinate on one axis that a feature can snap to, with the target it belongs
    // to (-1 for the area's centre).
    struct TLine {
        long long Pos;
        int Target;
        bool operator<(const TLine& AOther) const { return Pos < AOther.Pos; }
    };
    // Sorted lines of one axis.
    struct TAxisIndex {
        std::vector<TLine> Features;  // edges and centres of every target, and the area's centre
        std::vector<TLine> Edges;     // edges only
        std::vector<TLine> Sizes;     // widths (heights), kept as positions
    };
    friend struct TdzSnapAxis;

    std::vector<vcl::TRect> FTargets;
    vcl::TRect FArea;
    TAxisIndex FX, FY;
};

// One drag with guides. The mouse moves a free rectangle; what the user sees is the
// free rectangle snapped. Keeping the two apart lets a drag leave a guide again: the
// next move starts from where the mouse put the rectangle, not from where it snapped.
class TdzGuideDrag {
public:
    // AGrabIndex -1 for a move, a grab index for a resize by that handle. AInset is how far
    // the edges that line up (a line's drawn pixels) lie inside the dragged bounds.
    TdzGuideDrag(const std::vector<vcl::TRect>& ATargets, const vcl::TRect& AArea, int AGrabIndex,
                 const vcl::TRect& AInset = vcl::TRect(0, 0, 0, 0));

    int GrabIndex() const { return FGrabIndex; }

    // AProposed: the bounds the mouse gives the dragged rectangle, starting from where
    // the last call put it. Returns the bounds to apply, and the guides that explain
    // them. ASuspend (Alt held) snaps nothing for this move and shows no guides.
    TdzSnapResult Drag(const vcl::TRect& AProposed, int ADistance, bool ASuspend);

    // Whether the rectangle snaps to the targets (on at the start).
    void SetSnapToTargets(bool AValue) { FSnapToTargets = AValue; }
    // A grid as well: ASnap gives the grid line nearest a coordinate (an empty function:
    // no grid). The edges the drag moves go onto grid lines unless a target took them
    // on that axis; a resize never takes an edge onto or past the opposite one.
    void SetGrid(std::function<long long(long long)> ASnap) { FGrid = std::move(ASnap); }

private:
    TdzSmartGuides FGuides;
    bool FSnapToTargets = true;
    std::function<long long(long long)> FGrid;
    int FGrabIndex;
    vcl::TRect FInset;
    // Snapped minus free, per edge (left, top, right, bottom).
    long long FOffset[4] = {0, 0, 0, 0};
};
