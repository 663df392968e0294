// A form with a container panel and three outlined boxes at positions that every tested
// scale factor turns into whole device pixels (the last one registered is selected),
// for the window test of high-density screens.
#include "components/dzContainerPanel.h"
#include "vcl/Forms.h"

namespace {

class TOutlinedBox : public TdzBaseDragResize {
public:
    TOutlinedBox(vcl::TComponent* AOwner, vcl::TColor AFill) : TdzBaseDragResize(AOwner), FFill(AFill) {}
    void DrawRoutine(vcl::TCanvas* ACanvas, gdiplus::TGPBitmap* AGPBitmap, int AOffsetX, int AOffsetY) override {
        TdzBaseDragResize::DrawRoutine(ACanvas, AGPBitmap, AOffsetX, AOffsetY);
        if (!ACanvas) return;
        ACanvas->Brush()->SetStyle(vcl::bsSolid);
        ACanvas->Brush()->SetColor(FFill);
        ACanvas->Pen()->SetColor(vcl::clBlack);
        ACanvas->Pen()->SetWidth(1);
        ACanvas->Rectangle(0, 0, Width(), Height());
    }

private:
    vcl::TColor FFill;
};

class TScaleForm : public vcl::TForm {
public:
    explicit TScaleForm(vcl::TComponent* AOwner) : vcl::TForm(AOwner) {
        SetCaption("dzScaleHost");
        SetBounds(0, 0, 480, 320);
        auto* Panel = new TdzContainerPanel(this);
        Panel->SetParent(this);
        Panel->SetAlign(vcl::alClient);
        Panel->SetColor(vcl::clWhite);
        const vcl::TColor Fills[3] = {vcl::TColor(0xCCCCFF), vcl::TColor(0xCCFFCC), vcl::TColor(0xFFCCCC)};
        const int Lefts[3] = {40, 200, 40};
        const int Tops[3] = {40, 40, 160};
        for (int I = 0; I < 3; ++I) {
            auto* O = new TOutlinedBox(this, Fills[I]);
            O->SetBounds(Lefts[I], Tops[I], 120, 80);
            O->SetParent(Panel);
        }
    }
};

}  // namespace

int main() {
    vcl::Application->Initialize();
    TScaleForm* Form = nullptr;
    vcl::Application->CreateForm(Form);
    Form->Show();
    vcl::Application->Run();
    return 0;
}
