// The picture of the selection: as an ARGB bitmap, through a bitmap file, and as a
// file of its own (a bitmap at a scale, or a vector drawing).
#include <algorithm>
#include <cstdint>
#include <memory>

#include "components/dzContainerPanel.h"
#include "components/dzContainerPanelHelpers.h"
#include "gdiplus/GdiPlusUtil.h"
#include "vcl/PictureFiles.h"
#include "vcl/Printers.h"
#include "vcl/SysUtils.h"
#include "winapi/WinApi.h"

using dzint32::Wrap32;
using dzpanel::Bottom;
using dzpanel::LockScrollRanges;
using dzpanel::Right;


// Export of the selection

namespace {

// The temporary file of one export: created exclusively with a unique name in the
// temporary directory, written and read back through the descriptor that created it
// (never through its name, which someone could swap for a link meanwhile), and removed
// when the export ends, whichever way it ends.
class TExportTempFile {
public:
    TExportTempFile() : FFile(winapi::GetTempPath(), "TdzResizeContainer_TempGPBitmap", ".bmp") {
        if (!FFile.Created())
            throw vcl::EWriteError("Cannot export the selection: no temporary file can be created in \"" +
                                   winapi::GetTempPath() + "\"");
    }
    const std::string& Path() const { return FFile.Path(); }
    int Descriptor() const { return FFile.Descriptor(); }

private:
    winapi::TUniqueFile FFile;
};

// A 64-bit extent as a bitmap side: one too large for 32 bits stays too large.
int BitmapSide(std::int64_t AExtent) { return int(std::clamp<std::int64_t>(AExtent, INT32_MIN, INT32_MAX)); }

// The picture of the list's selected and display-only visible objects within S, the
// selection rectangle.
gdiplus::TGPBitmap* DrawSelection(TdzCtrlList& AList, const vcl::TRect& S) {
    // Without a selection the extents are negative: the bitmap then holds no image and
    // its status says so.
    auto Working = std::make_unique<gdiplus::TGPBitmap>(BitmapSide(std::int64_t(S.Right) - S.Left),
                                                              BitmapSide(std::int64_t(S.Bottom) - S.Top),
                                                              gdiplus::PixelFormat32bppARGB);
    // Drawn in list order, so that the stacking carries over into the picture.
    const int Count = AList.Count();
    for (int I = 0; I < Count && I < AList.Count(); ++I) {
        TdzBaseDragResize* Ctrl = AList.Items(I);
        if (!Ctrl->Visible() || !(Ctrl->Selected() || Ctrl->DispOnly())) continue;
        const vcl::TRect E = Ctrl->Extent();
        const int X = E.Left, Y = E.Top;
        Ctrl->DrawRoutine(nullptr, Working.get(), Wrap32(std::int64_t(X) - S.Left), Wrap32(std::int64_t(Y) - S.Top));
    }
    // The working bitmap is the picture; without an image it answers as its copy would.
    if (Working->NativeImage() == nullptr) return Working->Clone();
    (void)Working->GetLastStatus();  // handed over fresh, as a copy would be
    return Working.release();
}

}  // namespace

gdiplus::TGPBitmap* TdzContainerPanel::GPBitmapFromSelectedCtrls() { return DrawSelection(*FCtrlList, SelectedCtrlsRect()); }

void TdzContainerPanel::BitmapFromSelectedCtrls(vcl::TBitmap* ABitmap) {
    if (ABitmap == nullptr) return;
    // A picture the bitmap could not hold is refused before it is drawn or written.
    const vcl::TRect S = SelectedCtrlsRect();
    const std::int64_t Width = std::int64_t(S.Right) - S.Left, Height = std::int64_t(S.Bottom) - S.Top;
    if (Width > 0 && Height > 0 && Width > vcl::MaxBitmapPixels / Height)
        throw vcl::EOutOfResources("Cannot export the selection: its picture of " + std::to_string(Width) + " x " +
                                   std::to_string(Height) + " pixels is larger than a bitmap can hold (" +
                                   std::to_string(vcl::MaxBitmapPixels) + " pixels)");
    const std::unique_ptr<gdiplus::TGPBitmap> Picture(DrawSelection(*FCtrlList, S));
    const gdiplus::Status Created = Picture->GetLastStatus();
    if (Created != gdiplus::Ok || Picture->GetWidth() == 0) {
        if (FCtrlList->SelCount() == 0)
            throw vcl::EInvalidOperation("Cannot export the selection: no object is selected");
        throw vcl::EOutOfResources("Cannot export the selection: its picture cannot be created (status " +
                                   std::to_string(int(Created)) + ")");
    }
    gdiplus::TGUID BmpEncoder;
    if (gdiplus::GetEncoderClsid("image/bmp", BmpEncoder) < 0)
        throw vcl::EInvalidOperation("Cannot export the selection: no BMP encoder is installed");

    const TExportTempFile File;
    const gdiplus::Status Saved = Picture->Save(File.Descriptor(), BmpEncoder);
    if (Saved != gdiplus::Ok)
        throw vcl::EWriteError("Cannot export the selection: saving \"" + File.Path() + "\" failed (status " +
                               std::to_string(int(Saved)) + ")");
    // Loaded aside first, so that a failed load leaves the caller's bitmap as it was.
    vcl::TBitmap Loaded;
    Loaded.LoadFromDescriptor(File.Descriptor(), File.Path());
    ABitmap->Assign(Loaded);
}


// Export to a file

namespace {

vcl::TPictureKind PictureKindOf(TdzExportFormat AFormat) {
    switch (AFormat) {
    case efPng: return vcl::pkPng;
    case efBmp: return vcl::pkBmp;
    case efSvg: return vcl::pkSvg;
    case efPdf: return vcl::pkPdf;
    }
    throw vcl::EArgumentOutOfRangeException("Cannot export: unknown file format " + std::to_string(int(AFormat)));
}

// An object that draws on bitmaps only (nothing on its canvas) comes into the picture
// as the picture it draws on a bitmap of its own size.
void DrawAsBitmap(TdzBaseDragResize* ACtrl, vcl::TCanvas* ACanvas) {
    const int W = ACtrl->Width(), H = ACtrl->Height();
    if (W <= 0 || H <= 0 || std::int64_t(W) * H > vcl::MaxBitmapPixels) return;
    gdiplus::TGPBitmap Piece(W, H, gdiplus::PixelFormat32bppARGB);
    if (Piece.GetLastStatus() != gdiplus::Ok) return;
    ACtrl->DrawRoutine(nullptr, &Piece, 0, 0);
    gdiplus::TGPGraphics Graphics(ACanvas->Handle());
    Graphics.DrawImage(&Piece, 0, 0);
}

}  // namespace

void TdzContainerPanel::ExportSelectedCtrls(const std::string& AFileName, TdzExportFormat AFormat, double AScale) {
    const vcl::TPictureKind Kind = PictureKindOf(AFormat);
    const vcl::TRect S = ExportRect(false);
    vcl::TPictureWriter Writer(Kind, S.Right - S.Left, S.Bottom - S.Top, AScale);
    DrawExport(Writer, S, false);
    Writer.SaveToFile(AFileName);
}

void TdzContainerPanel::ExportAllCtrls(const std::string& AFileName, TdzExportFormat AFormat, double AScale) {
    const vcl::TPictureKind Kind = PictureKindOf(AFormat);
    const vcl::TRect S = ExportRect(true);
    vcl::TPictureWriter Writer(Kind, S.Right - S.Left, S.Bottom - S.Top, AScale);
    DrawExport(Writer, S, true);
    Writer.SaveToFile(AFileName);
}

void TdzContainerPanel::PrintCtrls(vcl::TPrinter* APrinter, bool AAll) {
    if (APrinter == nullptr) return;
    const vcl::TRect S = ExportRect(AAll);
    APrinter->BeginDoc();
    try {
        APrinter->FitPicture(S.Right - S.Left, S.Bottom - S.Top);
        DrawExport(*APrinter, S, AAll);
    } catch (...) {
        APrinter->EndDoc();
        throw;
    }
    APrinter->EndDoc();
}

vcl::TRect TdzContainerPanel::ExportRect(bool AAll) {
    // The selection rectangle, or the one around every visible object.
    vcl::TRect S = SelectedCtrlsRect();
    if (AAll) {
        std::int64_t L = INT32_MAX, T = INT32_MAX, R = INT32_MIN, B = INT32_MIN;
        for (int I = 0; I < FCtrlList->Count(); ++I) {
            TdzBaseDragResize* Ctrl = FCtrlList->Items(I);
            if (!Ctrl->Visible()) continue;
            const vcl::TRect E = Ctrl->Extent();
            L = std::min<std::int64_t>(L, std::min(E.Left, E.Right));
            T = std::min<std::int64_t>(T, std::min(E.Top, E.Bottom));
            R = std::max<std::int64_t>(R, std::max(E.Left, E.Right));
            B = std::max<std::int64_t>(B, std::max(E.Top, E.Bottom));
        }
        if (R < L) throw vcl::EInvalidOperation("Cannot export: there is no visible object");
        S = vcl::TRect(int(L), int(T), int(R), int(B));
    } else if (FCtrlList->SelCount() == 0) {
        throw vcl::EInvalidOperation("Cannot export the selection: no object is selected");
    }
    const std::int64_t Width = std::int64_t(S.Right) - S.Left, Height = std::int64_t(S.Bottom) - S.Top;
    if (Width <= 0 || Height <= 0) throw vcl::EInvalidOperation("Cannot export: the objects cover no area");
    if (Width > INT32_MAX || Height > INT32_MAX)
        throw vcl::EOutOfResources("Cannot export: the objects span more than a picture can hold");
    return S;
}

void TdzContainerPanel::DrawExport(vcl::TPaintTarget& ATarget, const vcl::TRect& S, bool AAll) {
    const std::int64_t Width = std::int64_t(S.Right) - S.Left, Height = std::int64_t(S.Bottom) - S.Top;
    // Each object draws as it paints on the screen: its canvas's origin at its top-left
    // corner, clipped to its rectangle, in list order so that the stacking carries over.
    const int Count = FCtrlList->Count();
    for (int I = 0; I < Count && I < FCtrlList->Count(); ++I) {
        TdzBaseDragResize* Ctrl = FCtrlList->Items(I);
        if (!Ctrl->Visible() || !(AAll || Ctrl->Selected() || Ctrl->DispOnly())) continue;
        const std::int64_t X = std::int64_t(Ctrl->Left()) - S.Left, Y = std::int64_t(Ctrl->Top()) - S.Top;
        if (X >= Width || Y >= Height || X + Ctrl->Width() <= 0 || Y + Ctrl->Height() <= 0) continue;
        vcl::TCanvas* Canvas = ATarget.CanvasAt(int(X), int(Y), vcl::TRect(0, 0, Ctrl->Width(), Ctrl->Height()));
        Ctrl->DrawRoutine(Canvas, nullptr, 0, 0);
        if (!Canvas->PainterUsed()) DrawAsBitmap(Ctrl, Canvas);
    }
}
