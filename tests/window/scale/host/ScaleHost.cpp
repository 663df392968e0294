// A form with a container panel and outlined boxes for the window test of high-density
// screens: three at positions that every tested scale factor turns into whole device
// pixels, and one at odd positions whose edges fall inside device pixels at the
// fractional scales. The last one registered, (40, 160), is selected.
// Whenever the selection or a box's bounds change, the host writes a line to standard
// error: "state" and, for each box, "<selected 0|1>:<left>,<top>,<width>,<height>".
// Each turn of the wheel over the panel writes "wheel <x>,<y>": the panel's client pixel
// the wheel event came with.
#include <cstdio>
#include <string>

#include "components/dzContainerPanel.h"
#include "vcl/ExtCtrls.h"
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

struct TBoxPlace { int Left, Top, Width, Height; vcl::TColor Fill; };

// In the order of the test's box numbers; box 3 is made before box 2, which is last.
constexpr TBoxPlace Places[4] = {{40, 40, 120, 80, vcl::TColor(0xCCCCFF)},
                                 {200, 40, 120, 80, vcl::TColor(0xCCFFCC)},
                                 {40, 160, 120, 80, vcl::TColor(0xFFCCCC)},
                                 {201, 163, 117, 77, vcl::TColor(0xCCFFFF)}};
constexpr int MakeOrder[4] = {0, 1, 3, 2};

class TScaleForm : public vcl::TForm {
public:
    explicit TScaleForm(vcl::TComponent* AOwner) : vcl::TForm(AOwner) {
        SetCaption("dzScaleHost");
        SetBounds(0, 0, 480, 320);
        auto* Panel = new TdzContainerPanel(this);
        Panel->SetParent(this);
        Panel->SetAlign(vcl::alClient);
        Panel->SetColor(vcl::clWhite);
        for (int I : MakeOrder) {
            auto* O = new TOutlinedBox(this, Places[I].Fill);
            O->SetBounds(Places[I].Left, Places[I].Top, Places[I].Width, Places[I].Height);
            O->SetParent(Panel);
            FBoxes[I] = O;
        }
        Panel->OnMouseWheel = [Panel](vcl::TObject*, vcl::TShiftState, int, vcl::TPoint AMousePos, bool& AHandled) {
            const vcl::TPoint P = Panel->ScreenToClient(AMousePos);
            std::fprintf(stderr, "wheel %d,%d\n", P.X, P.Y);
            std::fflush(stderr);
            AHandled = true;
        };
        auto* Watch = new vcl::TTimer(this);
        Watch->SetInterval(20);
        Watch->OnTimer = [this](vcl::TObject*) { ReportState(); };
    }

private:
    void ReportState() {
        std::string State = "state";
        for (TOutlinedBox* B : FBoxes)
            State += " " + std::to_string(int(B->Selected())) + ":" + std::to_string(B->Left()) + "," +
                     std::to_string(B->Top()) + "," + std::to_string(B->Width()) + "," + std::to_string(B->Height());
        if (State == FLast) return;
        FLast = State;
        std::fprintf(stderr, "%s\n", State.c_str());
        std::fflush(stderr);
    }

    TOutlinedBox* FBoxes[4] = {};
    std::string FLast;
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
