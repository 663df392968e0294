#include "LockMark.h"

#include <algorithm>

int LockMarkExtent(const vcl::TViewScale& AScale) { return AScale.LengthToDesign(LockMarkSize); }

int LockMarkInset(const vcl::TViewScale& AScale) { return AScale.LengthToDesign(3); }

void DrawLockMark(vcl::TCanvas* ACanvas, int AX, int AY, const vcl::TViewScale& AScale) {
    // Laid out on a 12 x 12 grid of screen pixels: the shackle's arch above, the body
    // below, a keyhole in it; dark grey edged with white, to show on any fill.
    const int S = LockMarkExtent(AScale);
    auto At = [S](int AGrid) { return AGrid * S / LockMarkSize; };
    const int Pen = std::max(1, At(2));
    const vcl::TColor Dark = vcl::RGB(70, 70, 70);

    // The shackle: a rounded outline, its lower half hidden by the body.
    ACanvas->Brush()->SetStyle(vcl::bsClear);
    ACanvas->Pen()->SetStyle(vcl::psSolid);
    ACanvas->Pen()->SetColor(vcl::clWhite);
    ACanvas->Pen()->SetWidth(Pen + std::max(1, At(1)) * 2);
    ACanvas->RoundRect(AX + At(3), AY + At(1), AX + At(9), AY + At(9), At(5), At(5));
    ACanvas->Pen()->SetColor(Dark);
    ACanvas->Pen()->SetWidth(Pen);
    ACanvas->RoundRect(AX + At(3), AY + At(1), AX + At(9), AY + At(9), At(5), At(5));

    // The body, edged in white.
    ACanvas->Pen()->SetWidth(std::max(1, At(1)));
    ACanvas->Pen()->SetColor(vcl::clWhite);
    ACanvas->Brush()->SetStyle(vcl::bsSolid);
    ACanvas->Brush()->SetColor(Dark);
    ACanvas->Rectangle(AX + At(1), AY + At(5), AX + At(11), AY + At(12));

    // The keyhole.
    ACanvas->Pen()->SetColor(vcl::clWhite);
    ACanvas->Brush()->SetColor(vcl::clWhite);
    ACanvas->Rectangle(AX + At(5), AY + At(7), AX + At(7), AY + At(10));
}
