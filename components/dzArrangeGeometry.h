// The arrangements (alignment, centring, distribution, same size, cascade) as plain
// geometry: each takes the rectangles of the items and returns where the items go. The
// panel feeds it the selected objects and groups, in whatever units it arranges them
// (the client coordinates at 100 %, the design at 100 % while zoomed), and places them
// at what it returns.
#pragma once

#include <cstdint>
#include <vector>

#include "vcl/Types.h"

// What DistributeSelectedCtrls makes equal: the gaps between neighbours or the
// distances between their centres, along one axis.
enum TdzDistributeKind { dkHorzSpacing, dkVertSpacing, dkHorzCentres, dkVertCentres };

namespace dzarrange {

// One thing an arrangement moves or sizes: the rectangle it is placed by (an object's
// bounds, a group's bounds) and the one it lines up by (what it draws: a line's
// measured pixels; the bounds for most objects). Right and Bottom lie one past the
// last pixel, as Left + Width wrapped to 32 bits does.
struct TItem {
    vcl::TRect Bounds;
    vcl::TRect Extent;
};

// The width and height of an item's bounds, as the 32-bit difference of its edges (the
// inverse of Right = Left + Width wrapped).
int WidthOf(const vcl::TRect& ARect);
int HeightOf(const vcl::TRect& ARect);

// The bounding rectangle of a selection grows from here: Right and Bottom start at 0,
// so they never come out below it, while Left and Top may be negative.
constexpr vcl::TRect kNoSelection(2147483647, 2147483647, 0, 0);
// ASoFar grown to take in AExtent.
vcl::TRect Enclose(const vcl::TRect& ASoFar, const vcl::TRect& AExtent);
// The furthest right and bottom edges so far (starting at (0, 0)), with AExtent's.
vcl::TPoint Reach(const vcl::TPoint& ASoFar, const vcl::TRect& AExtent);

// Where alignment AType against the selection's rectangle S puts AItem; only Left or
// Top changes, the size never does.
// - alTop, alBottom, alLeft, alRight: the extent's edge lands on the same edge of S
//   (the bounds follow by the distance between the two edges).
// - alCustom, horizontal centring: the bounds' Left goes to S.Left + (W - w) div 2,
//   W the width of S and w the extent's width (the division truncates toward zero).
// - any other kind: the item stays where it is.
// Positions wrap as 32-bit arithmetic does.
vcl::TRect Aligned(const TItem& AItem, vcl::TAlign AType, const vcl::TRect& S);
// Vertical centring within S: the extent's top goes to S.Top + (H - h) div 2, H the
// height of S and h the extent's height.
vcl::TRect CentredVertically(const TItem& AItem, const vcl::TRect& S);

// Even distribution of AItems (given in list order; the result is in the same order).
// Along the axis of AKind the items are taken in the order of their extents' low edges
// (equal ones keep the list order); the first and the last stay, and those between
// move so that the gaps between neighbouring extents (dk...Spacing) or the distances
// between their centres (dk...Centres) are equal. A leftover of an uneven division goes
// one unit each to the first gaps. Fewer than three items stay where they are.
std::vector<vcl::TRect> Distributed(const std::vector<TItem>& AItems, TdzDistributeKind AKind);

// Same size: each item's bounds grow (or shrink) by what its extent lacks of the
// largest extent's width (with AWidth) and height (with AHeight), its Left and Top
// kept, so that every extent comes out as large as the largest.
std::vector<vcl::TRect> SameSized(const std::vector<TItem>& AItems, bool AWidth, bool AHeight);

// Cascade: the K-th item (from 0) with its bounds' Left and Top at K * AStep, wrapped.
std::vector<vcl::TRect> Cascaded(const std::vector<TItem>& AItems, int AStep);

// Where a member's rectangle AMember goes when the rectangle of its group goes from
// AFrom to ATo: its edges keep their proportional places (rounded to the nearest
// unit); along an axis where AFrom is empty it is moved only. A mirrored target (ATo
// with Right < Left or Bottom < Top) mirrors the member, which comes out normalised.
vcl::TRect Rescaled(const vcl::TRect& AMember, const vcl::TRect& AFrom, const vcl::TRect& ATo);
// One axis of it: the member spans [ALo, AHi) and its group spanned [AFrom, AFrom +
// AFromSize) and now runs from ATo over ASize (negative: mirrored). The member's new
// low edge and size (never negative), clamped to 32 bits.
void MapSpan(std::int64_t AFrom, std::int64_t AFromSize, std::int64_t ATo, std::int64_t ASize, std::int64_t ALo,
             std::int64_t AHi, int& ANewLo, int& ANewSize);

// The design (at 100 %) of an item shown at AZoom percent: its extent at 100 %, from
// AShown (its bounds and extent on the screen) and ABaseBounds (its bounds at 100 %).
// The extent's distance from each edge of the bounds is scaled back; an extent that is
// the bounds stays the bounds exactly.
vcl::TRect ExtentAtBase(const TItem& AShown, const vcl::TRect& ABaseBounds, int AZoom);
// A length of AScreen pixels at AZoom percent, in design units at 100 % (rounded to
// the nearest, halves away from zero).
int LengthAtBase(int AScreen, int AZoom);

}  // namespace dzarrange
