/*
 * Paints a filled, framed rectangle with a centred label and carries its fill and label through
 * the design stream. Both kinds of output end in DrawBox: a canvas is drawn on directly, while an
 * imaging bitmap receives pixels copied from a temporary 32-bit picture. A double click reaches
 * its handler first and is then posted to the form.
 */
#include "BoxObject.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "LockMark.h"
#include "components/dzDesignStream.h"
#include "gdiplus/GdiPlus.h"
#include "vcl/Forms.h"
#include "winapi/WinApi.h"

TBoxObject::TBoxObject(vcl::TComponent* AOwner, vcl::TColor AFill, const std::string& ALabel)
    : TdzBaseDragResize(AOwner), FFill(AFill) {
    // The label is kept as the control's caption, which DrawBox and Label() read back; it has no
    // field of its own.
    SetCaption(ALabel);
}

void TBoxObject::DefineProperties(TdzPropertyFiler& AFiler) {
    TdzBaseDragResize::DefineProperties(AFiler);
    // The locals carry the current values into the filer. When it reads, the results go through
    // the setters, so a changed fill also repaints.
    vcl::TColor Fill = FFill;
    std::string Label = Caption();
    AFiler.ColorProperty("Fill", Fill);
    AFiler.Property("Label", Label);
    if (AFiler.Reading()) {
        SetFill(Fill);
        SetCaption(Label);
    }
}

void TBoxObject::DblClick() {
    // A handler of the double click may free this box; the weak reference tells so before a member
    // is touched again.
    const vcl::TWeakRef<TBoxObject> Alive(this);
    TdzBaseDragResize::DblClick();
    if (!Alive) return;
    // Posted: the double click's press is still to come, and it takes the keyboard.
    if (vcl::TCustomForm* Form = vcl::GetParentForm(this))
        winapi::PostMessage(Form->Handle(), WM_BOX_DBLCLICKED, reinterpret_cast<vcl::WPARAM>(this), 0);
}

void TBoxObject::Paint() {
    TdzBaseDragResize::Paint();
    if (!Locked() || !Parent()) return;
    const vcl::TViewScale& Scale = Parent()->ChildScale();
    const int Inset = LockMarkInset(Scale);
    DrawLockMark(Canvas(), std::abs(Width()) - Inset - LockMarkExtent(Scale), Inset, Scale);
}

void TBoxObject::SetFill(vcl::TColor Value) {
    if (Value == FFill) return;
    FFill = Value;
    Invalidate();
}

void TBoxObject::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
    TdzBaseDragResize::SetBounds(ALeft, ATop, AWidth, AHeight);
    if (OnBoundsChanged) OnBoundsChanged();
}

void TBoxObject::DrawBox(vcl::TCanvas* ACanvas, int L, int T, int W, int H) const {
    ACanvas->Font()->Assign(*Font());
    ACanvas->Brush()->SetStyle(vcl::bsSolid);
    ACanvas->Brush()->SetColor(FFill);
    ACanvas->Pen()->SetColor(vcl::clBlack);
    ACanvas->Pen()->SetWidth(1);
    ACanvas->Pen()->SetStyle(vcl::psSolid);
    ACanvas->Rectangle(L, T, L + W, T + H);
    ACanvas->Brush()->SetStyle(vcl::bsClear);
    // A label 40 wide in a box 120 wide at L = 10 starts at 10 + (120 - 40) / 2 = 50. A label
    // wider than the box starts left of it and is clipped inside the frame by TextRect.
    const int TX = L + (W - ACanvas->TextWidth(Caption())) / 2;
    const int TY = T + (H - ACanvas->TextHeight(Caption())) / 2;
    ACanvas->TextRect(vcl::TRect(L + 1, T + 1, L + W - 1, T + H - 1), TX, TY, Caption());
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
        DrawBox(ACanvas, L, T, W, H);
        return;
    }
    if (AGPBitmap == nullptr || W <= 0 || H <= 0) return;
    // The part of the box that lies on the bitmap.
    const int Width = int(AGPBitmap->GetWidth()), Height = int(AGPBitmap->GetHeight());
    const int X0 = std::max(L, 0), Y0 = std::max(T, 0);
    // On a bitmap 100 wide, L = -20 and W = 60 give X0 = 0 and X1 = 40. The sums are made in 64
    // bits because L + W could overflow an int.
    const int X1 = std::min<long long>(Width, (long long)L + W), Y1 = std::min<long long>(Height, (long long)T + H);
    if (X0 >= X1 || Y0 >= Y1) return;
    vcl::TBitmap Picture;
    Picture.SetPixelFormat(vcl::pf32bit);
    Picture.SetSize(W, H);
    DrawBox(Picture.Canvas(), 0, 0, W, H);
    gdiplus::TBitmapData Data;
    const gdiplus::TGPRect Area(X0, Y0, X1 - X0, Y1 - Y0);
    if (AGPBitmap->LockBits(Area, gdiplus::ImageLockModeWrite, gdiplus::PixelFormat32bppARGB, Data) != gdiplus::Ok)
        return;
    // Both hold blue, green, red, alpha per pixel; the box covers its pixels opaquely.
    for (int Y = 0; Y < Area.Height; ++Y) {
        // Rows and columns cut off at the top and left are skipped in the source: with L = -20 the
        // copy starts 20 pixels in.
        const auto* From = static_cast<const unsigned char*>(Picture.ScanLine(Y0 - T + Y)) + std::size_t(X0 - L) * 4;
        auto* To = static_cast<unsigned char*>(Data.Scan0) + std::ptrdiff_t(Y) * Data.Stride;
        std::memcpy(To, From, std::size_t(Area.Width) * 4);
    }
    AGPBitmap->UnlockBits(Data);
}
