// Cut, copy, paste and duplicate of the selected objects, through the system clipboard
// and the design stream. The panel's clipboard operations are built on the stream, which
// itself stands on the panel: they live here, in a unit above both.
#include <algorithm>
#include <climits>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "components/dzContainerPanel.h"
#include "components/dzContainerPanelHelpers.h"
#include "components/dzDesignGroup.h"
#include "components/dzDesignStream.h"
#include "gdiplus/GdiPlus.h"
#include "vcl/Clipbrd.h"


namespace {

// How far each paste of the same content lies from the one before, at 100 %.
constexpr int PasteStep = 10;
// A selection whose picture would be larger than this many pixels is copied without
// one: the design is what matters, and a picture that size costs more than the copy.
constexpr std::int64_t MaxPicturePixels = std::int64_t(4096) * 4096;

std::string CountCaption(const char* AVerb, std::size_t ACount) {
    return std::string(AVerb) + " " + std::to_string(ACount) + (ACount == 1 ? " object" : " objects");
}

// A client coordinate at the zoom AZoom as a coordinate at 100 %, rounded to nearest.
std::int64_t ToBase(std::int64_t AValue, int AZoom) {
    const std::int64_t Scaled = AValue * 100;
    return Scaled >= 0 ? (Scaled + AZoom / 2) / AZoom : -((-Scaled + AZoom / 2) / AZoom);
}

struct TBox {
    std::int64_t Left = INT64_MAX, Top = INT64_MAX, Right = INT64_MIN, Bottom = INT64_MIN;
};

TBox BaseBox(const std::vector<TdzBaseDragResize*>& ACtrls) {
    TBox B;
    for (const TdzBaseDragResize* Ctrl : ACtrls) {
        const vcl::TRect R = Ctrl->BaseBoundsRect();
        B.Left = std::min<std::int64_t>(B.Left, R.Left);
        B.Top = std::min<std::int64_t>(B.Top, R.Top);
        B.Right = std::max<std::int64_t>(B.Right, R.Right);
        B.Bottom = std::max<std::int64_t>(B.Bottom, R.Bottom);
    }
    return B;
}

// A move by ADelta that keeps [ALow, AHigh] within 32 bits.
std::int64_t Clamp32Shift(std::int64_t ADelta, std::int64_t ALow, std::int64_t AHigh) {
    return std::clamp<std::int64_t>(ADelta, std::int64_t(INT32_MIN) - ALow, std::int64_t(INT32_MAX) - AHigh);
}

}  // namespace

bool TdzContainerPanel::CanPaste() const { return vcl::Clipboard()->HasFormat(DesignClipboardFormat); }

void TdzContainerPanel::CopySelectedCtrls() {
    if (FCtrlList->SelCount() == 0) return;
    // Written before the clipboard is touched: an object that cannot be written leaves
    // the clipboard as it was.
    std::string Text = DesignToText(this, true);
    std::unique_ptr<gdiplus::TGPBitmap> Picture;
    const vcl::TRect S = SelectedCtrlsRect();
    const std::int64_t Width = std::int64_t(S.Right) - S.Left, Height = std::int64_t(S.Bottom) - S.Top;
    if (Width > 0 && Height > 0 && Width * Height <= MaxPicturePixels) {
        Picture.reset(GPBitmapFromSelectedCtrls());
        if (Picture && Picture->GetLastStatus() != gdiplus::Ok) Picture.reset();
    }
    vcl::TClipboard* Clip = vcl::Clipboard();
    Clip->Open();
    try {
        Clip->SetAsFormat(DesignClipboardFormat, Text);
        if (Picture) Clip->SetAsPicture(*Picture);
    } catch (...) {
        Clip->Close();
        throw;
    }
    Clip->Close();
    FPasteText = std::move(Text);
    FPasteFromHere = true;
    FPasteCount = 0;
}

void TdzContainerPanel::CutSelectedCtrls() {
    const int Count = FCtrlList->SelCount();
    if (Count == 0) return;
    CopySelectedCtrls();
    // A group goes as one: the locked members the copy took along go with it. They are
    // few; deleting them first leaves the selection to the usual deletion.
    std::vector<vcl::TWeakRef<TdzBaseDragResize>> Along;
    for (TdzBaseDragResize* Ctrl : *FCtrlList)
        if (GoesWithSelectedGroup(Ctrl)) Along.emplace_back(Ctrl);
    const TdzRecordStep Step(FRecorder, CountCaption("Cut", std::size_t(Count) + Along.size()).c_str());
    const dzpanel::TPanelOperation Operation(this, FRecorder, FCtrlList, nullptr);
    for (const vcl::TWeakRef<TdzBaseDragResize>& Ctrl : Along)
        if (const int At = Ctrl.Get() ? FCtrlList->IndexOf(Ctrl.Get()) : -1; At >= 0) RemoveCtrl(At);
    DeleteCtrl(-1);
}

bool TdzContainerPanel::PasteCtrls() {
    if (!CanPaste()) return false;
    const std::string Text = vcl::Clipboard()->AsFormat(DesignClipboardFormat);
    if (Text != FPasteText) {  // content from elsewhere: at its own coordinates first
        FPasteText = Text;
        FPasteFromHere = false;
        FPasteCount = 0;
    }
    const std::int64_t Steps = std::int64_t(FPasteCount) + (FPasteFromHere ? 1 : 0);
    const int Offset = int(std::min<std::int64_t>(Steps * PasteStep, INT32_MAX));
    const vcl::TWeakRef<TdzContainerPanel> Self(this);
    const bool Made = !PasteDesign(Text, "Paste", Offset, nullptr).empty();
    if (Made && Self.Get() && FPasteCount < INT32_MAX) ++FPasteCount;
    return Made;
}

bool TdzContainerPanel::PasteCtrlsAt(const vcl::TPoint& AClientPoint) {
    if (!CanPaste()) return false;
    return !PasteDesign(vcl::Clipboard()->AsFormat(DesignClipboardFormat), "Paste", 0, &AClientPoint).empty();
}

bool TdzContainerPanel::DuplicateSelectedCtrls() {
    if (FCtrlList->SelCount() == 0) return false;
    return !PasteDesign(DesignToText(this, true), "Duplicate", PasteStep, nullptr).empty();
}

std::vector<TdzBaseDragResize*> TdzContainerPanel::PasteDesign(const std::string& AText, const char* AVerb,
                                                               int AOffset, const vcl::TPoint* AAt) {
    const vcl::TWeakRef<TdzContainerPanel> Self(this);
    // Named once the count is known; inside a host's group the group's name stays.
    const TdzRecordStep Step(FRecorder, AVerb);
    // Reading is all-or-nothing: a design that cannot be read raises before anything
    // is made. The objects are enrolled (messages run) before it returns.
    std::vector<TdzBaseDragResize*> Made;
    {
        // One batch for making, enrolling, selecting and placing them: each object's
        // frame and handles are placed once at its end, not at every step.
        const vcl::TUpdateGuard Batch(this);
        Made = DesignFromText(this, AText, true);
        if (!Self.Get()) return {};  // a handler freed the panel meanwhile
        if (!Made.empty()) PlacePasted(Made, AOffset, AAt);
    }
    if (!Self.Get() || Made.empty()) return {};
    if (FRecorder) FRecorder->CtrlsAdded(Made, CountCaption(AVerb, Made.size()).c_str());
    return Made;
}

void TdzContainerPanel::PlacePasted(const std::vector<TdzBaseDragResize*>& ACtrls, int AOffset,
                                    const vcl::TPoint* AAt) {
    const TBox B = BaseBox(ACtrls);
    const int Zoom = std::max(FZoomValue, 1);
    std::int64_t DX = AOffset, DY = AOffset;
    if (AAt) {
        // With the view zoom the design point is the one drawn on the pixel, as the
        // mouse reads it; the objects' bounds and extents are design units already.
        const vcl::TPoint At = FViewZoom ? ChildScale().PointToDesign(*AAt) : vcl::TPoint();
        DX = (FViewZoom ? At.X : ToBase(AAt->X, Zoom)) - B.Left;
        DY = (FViewZoom ? At.Y : ToBase(AAt->Y, Zoom)) - B.Top;
        // Objects count by their extent (a line by its measured one), as the selection
        // rectangle does: the rectangle's corner lands at the point.
        std::int64_t BoundsLeft = INT64_MAX, BoundsTop = INT64_MAX;
        for (const TdzBaseDragResize* Ctrl : ACtrls) {
            BoundsLeft = std::min<std::int64_t>(BoundsLeft, Ctrl->Left());
            BoundsTop = std::min<std::int64_t>(BoundsTop, Ctrl->Top());
        }
        const vcl::TRect S = SelectedCtrlsRect();  // exactly the pasted objects
        DX -= FViewZoom ? S.Left - BoundsLeft : ToBase(S.Left - BoundsLeft, Zoom);
        DY -= FViewZoom ? S.Top - BoundsTop : ToBase(S.Top - BoundsTop, Zoom);
    }
    // The visible part of the panel, at 100 %: its client area within its parent's.
    std::int64_t VL = 0, VT = 0, VR = ClientWidth(), VB = ClientHeight();
    if (const vcl::TWinControl* Host = Parent()) {
        VL = std::max<std::int64_t>(VL, -std::int64_t(Left()));
        VT = std::max<std::int64_t>(VT, -std::int64_t(Top()));
        VR = std::min<std::int64_t>(VR, std::int64_t(Host->ClientWidth()) - Left());
        VB = std::min<std::int64_t>(VB, std::int64_t(Host->ClientHeight()) - Top());
        if (VR <= VL || VB <= VT) VL = 0, VT = 0, VR = ClientWidth(), VB = ClientHeight();
    }
    VL = ToBase(VL, Zoom), VT = ToBase(VT, Zoom), VR = ToBase(VR, Zoom), VB = ToBase(VB, Zoom);
    const bool Outside = B.Left + DX >= VR || B.Right + DX <= VL || B.Top + DY >= VB || B.Bottom + DY <= VT;
    if (Outside && VR > VL && VB > VT) {
        // As near as it was, wholly inside where it fits.
        DX = std::clamp(B.Left + DX, VL, std::max(VL, VR - (B.Right - B.Left))) - B.Left;
        DY = std::clamp(B.Top + DY, VT, std::max(VT, VB - (B.Bottom - B.Top))) - B.Top;
    }
    DX = Clamp32Shift(DX, B.Left, B.Right);
    DY = Clamp32Shift(DY, B.Top, B.Bottom);
    if (DX == 0 && DY == 0) return;
    const vcl::TUpdateGuard Batch(this);
    for (TdzBaseDragResize* Ctrl : ACtrls) {
        const vcl::TRect R = Ctrl->BaseBoundsRect();
        Ctrl->SetBaseBoundsRect(vcl::TRect(int(R.Left + DX), int(R.Top + DY), int(R.Right + DX), int(R.Bottom + DY)));
    }
}
