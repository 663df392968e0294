// A host of the design surface: two boxes on a panel, the first one selected and
// exported. Prints the picture's size; exit status 0 when it is the box, filled.
#include <cstdio>
#include <memory>

#include "components/dzContainerPanel.h"
#include "vcl/Forms.h"

// A drag-resize object draws itself through DrawRoutine; this one fills its rectangle.
class TBox : public TdzBaseDragResize {
public:
    using TdzBaseDragResize::TdzBaseDragResize;
    void DrawRoutine(vcl::TCanvas* ACanvas, gdiplus::TGPBitmap* AGPBitmap, int AOffsetX, int AOffsetY) override {
        TdzBaseDragResize::DrawRoutine(ACanvas, AGPBitmap, AOffsetX, AOffsetY);
        gdiplus::TGPSolidBrush Fill(gdiplus::TGPColor(200, 40, 40));
        if (AGPBitmap) gdiplus::TGPGraphics(AGPBitmap).FillRectangle(&Fill, DrawLeft(), DrawTop(), DrawWidth(), DrawHeight());
    }
};

int main() {
    vcl::Application->Initialize();
    auto* Form = new vcl::TForm(nullptr);
    auto* Panel = new TdzContainerPanel(Form);  // the form owns the panel
    Panel->SetParent(Form);
    Panel->SetAlign(vcl::alClient);
    for (int I = 0; I < 2; ++I) {
        auto* Box = new TBox(nullptr);           // no owner: the panel's list will own it
        Box->SetBounds(20 + 100 * I, 20, 60, 40);
        Box->SetParent(Panel);                   // registers with the panel ...
    }
    vcl::Application->ProcessMessages();         // ... when the message loop runs
    Panel->CtrlList()->SetItemIndex(0);          // selects the first box only
    std::unique_ptr<gdiplus::TGPBitmap> Picture(Panel->GPBitmapFromSelectedCtrls());
    gdiplus::TGPColor Centre;
    Picture->GetPixel(30, 20, &Centre);
    std::printf("exported %ux%u\n", Picture->GetWidth(), Picture->GetHeight());
    const bool Ok = Picture->GetWidth() == 60 && Picture->GetHeight() == 40 && Centre == gdiplus::TGPColor(200, 40, 40);
    vcl::Free(Form);                             // frees the panel, which frees the boxes
    return Ok ? 0 : 1;
}
