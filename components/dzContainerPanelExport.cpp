// The picture of the selection, as an ARGB bitmap and through a bitmap file.
#include <algorithm>
#include <cstdint>
#include <memory>

#include "components/dzContainerPanel.h"
#include "components/dzContainerPanelHelpers.h"
#include "gdiplus/GdiPlusUtil.h"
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
    // its status says so, and so does the clone returned.
    const auto Working = std::make_unique<gdiplus::TGPBitmap>(BitmapSide(std::int64_t(S.Right) - S.Left),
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
    return Working->Clone();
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

