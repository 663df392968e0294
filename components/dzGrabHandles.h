// The grab handles of a drag-resize object as data: one row per handle says where it
// sits on the object's bounds, which edges dragging it moves, its cursor, the handle
// it becomes when the object is mirrored, and its visibility class. Everything that
// places, draws, hit-tests, restacks or snaps handles walks this table, so a new
// handle kind is a new row (and the behaviour it brings).
#pragma once

#include <cstdint>
#include <iterator>

#include "vcl/Types.h"

// Which of the object's restricted handle sets a handle belongs to.
enum TdzGrabHandleClass : std::uint8_t {
    hcCorner,      // the four corners (GrabCornerOnly)
    hcHorizontal,  // the middles of the left and right edges: horizontal resizing (GrabHorzOnly)
    hcVertical,    // the middles of the top and bottom edges: vertical resizing (GrabVertOnly)
};

struct TdzGrabHandleKind {
    // Where the handle's centre sits on each axis: -1 the low edge (left, top), 0 the
    // middle, 1 the high edge (right, bottom).
    std::int8_t SitX, SitY;
    // Which edge dragging it moves on each axis: -1 the low one, 1 the high one, 0 none.
    std::int8_t MoveX, MoveY;
    vcl::TCursor Cursor;
    // The handle that takes its place after a horizontal (vertical) mirror of the object.
    std::uint8_t MirrorHorz, MirrorVert;
    TdzGrabHandleClass Class;
};

// Grab index i is row i: 0 top-left, clockwise to 7 left middle. Handles stack in
// index order (7 topmost), and a press takes the lowest index among overlapping ones.
inline constexpr TdzGrabHandleKind kGrabHandleKinds[] = {
    //  sit      move      cursor            mirror  class
    {-1, -1, -1, -1, vcl::crSizeNWSE, 2, 6, hcCorner},      // 0 top-left
    {0, -1, 0, -1, vcl::crSizeNS, 1, 5, hcVertical},        // 1 top middle
    {1, -1, 1, -1, vcl::crSizeNESW, 0, 4, hcCorner},        // 2 top-right
    {1, 0, 1, 0, vcl::crSizeWE, 7, 3, hcHorizontal},        // 3 right middle
    {1, 1, 1, 1, vcl::crSizeNWSE, 6, 2, hcCorner},          // 4 bottom-right
    {0, 1, 0, 1, vcl::crSizeNS, 5, 1, hcVertical},          // 5 bottom middle
    {-1, 1, -1, 1, vcl::crSizeNESW, 4, 0, hcCorner},        // 6 bottom-left
    {-1, 0, -1, 0, vcl::crSizeWE, 3, 7, hcHorizontal},      // 7 left middle
};

inline constexpr int kGrabHandleCount = int(std::size(kGrabHandleKinds));

// The row of grab index AIndex (0 <= AIndex < kGrabHandleCount).
constexpr const TdzGrabHandleKind& GrabHandleKind(int AIndex) { return kGrabHandleKinds[AIndex]; }
constexpr bool IsGrabIndex(int AIndex) { return AIndex >= 0 && AIndex < kGrabHandleCount; }

// A set of grab indexes.
class TdzGrabHandleSet {
public:
    using TBits = std::uint32_t;
    static_assert(kGrabHandleCount <= int(sizeof(TBits) * 8), "a handle set holds every grab index");

    constexpr TdzGrabHandleSet() = default;
    static constexpr TdzGrabHandleSet None() { return TdzGrabHandleSet(); }
    static constexpr TdzGrabHandleSet All() { return TdzGrabHandleSet((TBits(1) << (kGrabHandleCount - 1) << 1) - 1); }
    static constexpr TdzGrabHandleSet Of(TdzGrabHandleClass AClass) {
        TdzGrabHandleSet Set;
        for (int I = 0; I < kGrabHandleCount; ++I)
            if (kGrabHandleKinds[I].Class == AClass) Set = Set.With(I);
        return Set;
    }

    constexpr bool Contains(int AIndex) const { return IsGrabIndex(AIndex) && ((FBits >> AIndex) & 1u); }
    constexpr bool Empty() const { return FBits == 0; }
    constexpr TdzGrabHandleSet With(int AIndex) const { return TdzGrabHandleSet(FBits | (TBits(1) << AIndex)); }
    constexpr TdzGrabHandleSet Without(int AIndex) const { return TdzGrabHandleSet(FBits & ~(TBits(1) << AIndex)); }
    // The handles of this set that AOther lacks.
    constexpr TdzGrabHandleSet Minus(TdzGrabHandleSet AOther) const { return TdzGrabHandleSet(FBits & ~AOther.FBits); }
    constexpr bool operator==(const TdzGrabHandleSet&) const = default;

private:
    constexpr explicit TdzGrabHandleSet(TBits ABits) : FBits(ABits) {}
    TBits FBits = 0;
};
