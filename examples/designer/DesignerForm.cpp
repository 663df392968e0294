#include "DesignerForm.h"

#include <algorithm>
#include <array>

#include "BoxObject.h"
#include "components/dzGPResizeLine.h"
#include "vcl/Graphics.h"
#include "vcl/SysUtils.h"

namespace {

constexpr int ZoomSteps[] = {20, 25, 33, 50, 67, 75, 100, 150, 200, 300, 400, 600, 800, 1200, 1500};

int NextZoom(int ACurrent, bool AIn) {
    if (AIn) {
        for (int Z : ZoomSteps)
            if (Z > ACurrent) return Z;
        return ZoomSteps[std::size(ZoomSteps) - 1];
    }
    for (auto It = std::rbegin(ZoomSteps); It != std::rend(ZoomSteps); ++It)
        if (*It < ACurrent) return *It;
    return ZoomSteps[0];
}

}  // namespace

TDesignerForm::TDesignerForm(vcl::TComponent* AOwner) : vcl::TForm(AOwner) {
    SetCaption("Designer");
    SetClientWidth(1060);
    SetClientHeight(600);
    SetPosition(vcl::poScreenCenter);
    Font()->SetHeight(-12);

    FToolStrip = new vcl::TPanel(this);
    FToolStrip->SetParent(this);
    FToolStrip->SetHeight(36);
    FToolStrip->SetAlign(vcl::alTop);

    FStatusBar = new vcl::TPanel(this);
    FStatusBar->SetParent(this);
    FStatusBar->SetHeight(24);
    FStatusBar->SetAlign(vcl::alBottom);

    FSurface = new TdzContainerPanel(this);
    FSurface->SetParent(this);
    FSurface->SetAlign(vcl::alClient);

    AddButton("Box", 44, [this](vcl::TObject*) { AddBox(40 + 24 * (FObjectsMade % 8), 40 + 24 * (FObjectsMade % 8), vcl::RGB(255, 214, 153), "new"); });
    AddButton("Line", 44, [this](vcl::TObject*) { AddLine(60 + 24 * (FObjectsMade % 8), 60, 160, 90, vcl::clNavy); });
    AddButton("All", 40, [this](vcl::TObject*) { FSurface->SelectAllCtrls(); ShowStatus("Selected all"); });
    AddButton("Delete", 54, [this](vcl::TObject*) { FSurface->DeleteCtrl(-1); ShowStatus("Deleted the selection"); });
    AddButton("Left", 44, [this](vcl::TObject*) { FSurface->AlignSelectedCtrls(vcl::alLeft); });
    AddButton("Right", 48, [this](vcl::TObject*) { FSurface->AlignSelectedCtrls(vcl::alRight); });
    AddButton("Top", 40, [this](vcl::TObject*) { FSurface->AlignSelectedCtrls(vcl::alTop); });
    AddButton("Bottom", 56, [this](vcl::TObject*) { FSurface->AlignSelectedCtrls(vcl::alBottom); });
    AddButton("Centre", 56, [this](vcl::TObject*) { FSurface->AlignSelectedCtrls(vcl::alCustom); });
    AddButton("Cascade", 62, [this](vcl::TObject*) { FSurface->CascadeSelectedCtrls(24); });
    AddButton("Front", 48, [this](vcl::TObject*) { FSurface->BringToFrontCtrl(-1); });
    AddButton("Back", 44, [this](vcl::TObject*) { FSurface->SendToBackCtrl(-1); });
    AddButton("Zoom -", 56, [this](vcl::TObject*) {
        FSurface->SetZoomValue(NextZoom(FSurface->ZoomValue(), false));
        ShowStatus("Zoom " + std::to_string(FSurface->ZoomValue()) + " %");
    });
    AddButton("Zoom +", 56, [this](vcl::TObject*) {
        FSurface->SetZoomValue(NextZoom(FSurface->ZoomValue(), true));
        ShowStatus("Zoom " + std::to_string(FSurface->ZoomValue()) + " %");
    });
    AddButton("100 %", 50, [this](vcl::TObject*) { FSurface->SetZoomValue(100); ShowStatus("Zoom 100 %"); });
    AddButton("Export", 56, [this](vcl::TObject*) { ExportSelection(); });

    FSelectMode = new vcl::TCheckBox(this);
    FSelectMode->SetParent(FToolStrip);
    FSelectMode->SetBounds(FNextButtonLeft + 6, 9, 110, 18);
    FSelectMode->SetCaption("Select mode");
    FSelectMode->OnClick = [this](vcl::TObject*) { FSurface->SetSelectMode(FSelectMode->Checked()); };

    const std::array<vcl::TColor, 5> Fills = {vcl::RGB(255, 204, 204), vcl::RGB(204, 229, 255), vcl::RGB(204, 255, 204),
                                              vcl::RGB(255, 255, 204), vcl::RGB(229, 204, 255)};
    for (int I = 0; I < 5; ++I) AddBox(40 + I * 150, 60 + (I % 2) * 90, Fills[std::size_t(I)], "Box " + std::to_string(I + 1));
    AddLine(80, 320, 300, 120, vcl::clNavy);
    AddLine(480, 300, 220, 160, vcl::clMaroon);
    ShowStatus("Click to select, Ctrl+drag for a rectangle, drag to move, handles resize, arrows nudge (Shift: resize)");
}

vcl::TButton* TDesignerForm::AddButton(const std::string& ACaption, int AWidth, vcl::TNotifyEvent AOnClick) {
    auto* Button = new vcl::TButton(this);
    Button->SetParent(FToolStrip);
    Button->SetBounds(FNextButtonLeft, 5, AWidth, 26);
    Button->SetCaption(ACaption);
    Button->OnClick = std::move(AOnClick);
    FNextButtonLeft += AWidth + 4;
    return Button;
}

void TDesignerForm::AddBox(int ALeft, int ATop, vcl::TColor AFill, const std::string& ALabel) {
    auto* Box = new TBoxObject(FSurface, AFill, ALabel);
    Box->SetBounds(ALeft, ATop, 120, 70);
    Box->SetParent(FSurface);  // registers with the surface through a posted message
    ++FObjectsMade;
}

void TDesignerForm::AddLine(int ALeft, int ATop, int AWidth, int AHeight, vcl::TColor APen) {
    auto* Line = new TdzGPResizeLine(FSurface);
    Line->SetBounds(ALeft, ATop, AWidth, AHeight);
    Line->SetPenColor(APen);
    Line->SetPenWidth(3);
    Line->SetParent(FSurface);
    ++FObjectsMade;
}

void TDesignerForm::ExportSelection() {
    vcl::TBitmap Picture;
    try {
        FSurface->BitmapFromSelectedCtrls(&Picture);
        const std::string Path = vcl::ExpandFileName("selection.bmp");
        Picture.SaveToFile(Path);
        ShowStatus("Exported " + std::to_string(Picture.Width()) + " x " + std::to_string(Picture.Height()) +
                   " pixels to " + Path);
    } catch (const vcl::Exception& E) {
        ShowStatus("Export failed: " + E.Message());
    }
}

void TDesignerForm::ShowStatus(const std::string& AText) { FStatusBar->SetCaption(AText); }
