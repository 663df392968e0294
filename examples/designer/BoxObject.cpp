#include "BoxObject.h"

#include <algorithm>
#include <cstdlib>

#include "gdiplus/GdiPlus.h"

TBoxObject::TBoxObject(vcl::TComponent* AOwner, vcl::TColor AFill, const std::string& ALabel)
    : TdzBaseDragResize(AOwner), FFill(AFill) {
    SetCaption(ALabel);
}

void TBoxObject::DrawRoutine(vcl::TCanvas* ACanvas, gdiplus::TGPBitmap* AGPBitmap, int AOffsetX, int AOffsetY) {
    TdzBaseDragResize::DrawRoutine(ACanvas, AGPBitmap, AOffsetX, AOffsetY);
    // The drawing rectangle is mirrored along a flipped axis; a box looks the same
    // either way, so draw it normalised.
    const int L = std::min(DrawLeft(), DrawRight());
    const int T = std::min(DrawTop(), DrawBottom());
    const int W = std::abs(DrawWidth());
    const int H = std::abs(DrawHeight());
    if (ACanvas != nullptr) {
        ACanvas->Brush()->SetStyle(vcl::bsSolid);
        ACanvas->Brush()->SetColor(FFill);
        ACanvas->Pen()->SetColor(vcl::clBlack);
        ACanvas->Pen()->SetWidth(1);
        ACanvas->Pen()->SetStyle(vcl::psSolid);
        ACanvas->Rectangle(L, T, L + W, T + H);
        ACanvas->Brush()->SetStyle(vcl::bsClear);
        const int TX = L + (W - ACanvas->TextWidth(Caption())) / 2;
        const int TY = T + (H - ACanvas->TextHeight(Caption())) / 2;
        ACanvas->TextOut(TX, TY, Caption());
        ACanvas->Brush()->SetStyle(vcl::bsClear);
    } else if (AGPBitmap != nullptr) {
        gdiplus::TGPGraphics Graphics(AGPBitmap);
        gdiplus::TGPSolidBrush Fill(gdiplus::TGPColor::FromTColor(FFill));
        gdiplus::TGPPen Frame(gdiplus::TGPColor(0, 0, 0), 1.0f);
        Graphics.FillRectangle(&Fill, L, T, W, H);
        Graphics.DrawRectangle(&Frame, L, T, W - 1, H - 1);
    }
}
