#include "LockMark.h"

#include <algorithm>

#include "vcl/Types.h"

int LockMarkExtent(const vcl::TViewScale& AScale) {
    // Drawn in design units, the mark needs six of them for its shape: up to 200 % it
    // keeps its screen size, beyond that it grows with the zoom (as a part of its object).
    return std::max(AScale.LengthToDesign(LockMarkSize), LockMarkSize / 2);
}

namespace {

// The width of the white edge around the mark's parts.
int LockMarkEdge(const vcl::TViewScale& AScale) { return std::max(1, LockMarkExtent(AScale) / LockMarkSize); }

}  // namespace

int LockMarkInset(const vcl::TViewScale& AScale) {
    // Clear of the object's outline, white edge included.
    return std::max(AScale.LengthToDesign(3), 2 * LockMarkEdge(AScale));
}

void DrawLockMark(vcl::TCanvas* ACanvas, int AX, int AY, const vcl::TViewScale& AScale) {
    // Filled rectangles on a 12 x 12 grid of the mark's side: the shackle's bar and legs
    // above, the body below with a keyhole; dark grey, edged in white to show on any
    // fill. Rectangles only, so that a coarse grid (few design units at a high zoom)
    // keeps the shape, symmetric.
    const int S = LockMarkExtent(AScale);
    auto At = [S](int AGrid) { return AGrid * S / LockMarkSize; };
    auto Part = [&](int L, int T, int R, int B, int AGrow) {
        ACanvas->FillRect(vcl::TRect(AX + At(L) - AGrow, AY + At(T) - AGrow, AX + At(R) + AGrow, AY + At(B) + AGrow));
    };
    const int Edge = LockMarkEdge(AScale);
    ACanvas->Pen()->SetStyle(vcl::psClear);
    ACanvas->Brush()->SetStyle(vcl::bsSolid);
    for (const int Grow : {Edge, 0}) {
        ACanvas->Brush()->SetColor(Grow ? vcl::clWhite : vcl::RGB(70, 70, 70));
        Part(3, 1, 9, 3, Grow);    // the shackle's bar
        Part(3, 3, 5, 6, Grow);    // its legs
        Part(7, 3, 9, 6, Grow);
        Part(1, 6, 11, 12, Grow);  // the body
    }
    ACanvas->Brush()->SetColor(vcl::clWhite);
    Part(5, 8, 7, 10, 0);  // the keyhole
}
