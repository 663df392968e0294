// A form with a container panel and five coloured objects on it, for the panel's
// window test. After every mouse release and key press on the panel or an object it
// writes the selection state to standard error:
//   STATE origin=X,Y frame=0|1 objects=L,T,W,H,selected,mousethrough;...
#include <cstdio>
#include <string>

#include "components/dzContainerPanel.h"
#include "vcl/Forms.h"
#include "winapi/WinApi.h"

namespace {

// Lies in the range from WM_APP up that is left to applications, so it does not collide with
// system messages.
constexpr vcl::UINT WM_REPORT_STATE = vcl::WM_APP + 77;

class THostObject : public TdzBaseDragResize {
public:
    THostObject(vcl::TComponent* AOwner, vcl::TColor AColor) : TdzBaseDragResize(AOwner), FFill(AColor) {}
    // The inherited routine runs even without a canvas; only the fill needs one. The fill covers
    // the object's whole area in its own coordinates.
    void DrawRoutine(vcl::TCanvas* ACanvas, gdiplus::TGPBitmap* AGPBitmap, int AOffsetX, int AOffsetY) override {
        TdzBaseDragResize::DrawRoutine(ACanvas, AGPBitmap, AOffsetX, AOffsetY);
        if (!ACanvas) return;
        ACanvas->Brush()->SetStyle(vcl::bsSolid);
        ACanvas->Brush()->SetColor(FFill);
        ACanvas->FillRect(vcl::TRect(0, 0, Width(), Height()));
    }
private:
    vcl::TColor FFill;
};

// Lets the form ask whether the selection frame exists; it does as long as RubberShape() returns
// an object.
class THostPanel : public TdzContainerPanel {
public:
    using TdzContainerPanel::TdzContainerPanel;
    bool FrameShown() const { return RubberShape() != nullptr; }
};

class THostForm : public vcl::TForm {
public:
    explicit THostForm(vcl::TComponent* AOwner) : vcl::TForm(AOwner) {
        SetCaption("dzPanelHost");
        SetBounds(0, 0, 640, 400);
        FPanel = new THostPanel(this);
        FPanel->SetParent(this);
        FPanel->SetAlign(vcl::alClient);
        const vcl::TColor Colors[5] = {vcl::clRed, vcl::clGreen, vcl::clBlue, vcl::clOlive, vcl::clPurple};
        const int Lefts[5] = {40, 160, 280, 40, 160};
        const int Tops[5] = {40, 40, 40, 200, 200};
        // Three objects stand in a row at top 40 and two at top 200, with 40 free pixels between
        // neighbours. The window test has these places and the creation order built in: its
        // rectangles, drag points and object indexes depend on them.
        for (int I = 0; I < 5; ++I) {
            auto* O = new THostObject(this, Colors[I]);
            O->SetBounds(Lefts[I], Tops[I], 80, 60);
            O->SetParent(FPanel);
            // Objects and panel each need the handler, since a release is reported by the control
            // that receives it.
            O->OnMouseUp = [this](vcl::TObject*, vcl::TMouseButton, vcl::TShiftState, int, int) { PostReport(); };
        }
        FPanel->OnMouseUp = [this](vcl::TObject*, vcl::TMouseButton, vcl::TShiftState, int, int) { PostReport(); };
        FPanel->OnKeyDown = [this](vcl::TObject*, vcl::WORD&, vcl::TShiftState) { PostReport(); };
        // Reports once more when the form is shown, in addition to the report posted at the end of
        // construction. The test takes the newest line, so the extra one does no harm.
        OnShow = [this](vcl::TObject*) { PostReport(); };
        PostReport();
    }

    // The report message ends here; everything else goes on to the form's own handling.
    void WndProc(vcl::TMessage& AMessage) override {
        if (AMessage.Msg == WM_REPORT_STATE) {
            Report();
            return;
        }
        vcl::TForm::WndProc(AMessage);
    }

private:
    // Posted, so that the report is written after the panel has handled the event.
    void PostReport() { winapi::PostMessage(Handle(), WM_REPORT_STATE, 0, 0); }
    // Writes the whole state as one line, so that a reader can take the newest line alone. An
    // unselected first object without mousethrough appears as "40,40,80,60,0,0;".
    void Report() {
        const vcl::TPoint Origin = FPanel->ClientToScreen(vcl::TPoint(0, 0));
        std::string Line = "STATE origin=" + std::to_string(Origin.X) + "," + std::to_string(Origin.Y) +
                           " frame=" + (FPanel->FrameShown() ? "1" : "0") + " objects=";
        // The order of CtrlList() becomes the object index in the test. Each entry ends with a
        // semicolon, the last one too.
        for (TdzBaseDragResize* O : *FPanel->CtrlList()) {
            Line += std::to_string(O->Left()) + "," + std::to_string(O->Top()) + "," + std::to_string(O->Width()) +
                    "," + std::to_string(O->Height()) + "," + (O->Selected() ? "1" : "0") + "," +
                    (O->Mousethrough() ? "1" : "0") + ";";
        }
        std::fprintf(stderr, "%s\n", Line.c_str());
        std::fflush(stderr);
    }

    THostPanel* FPanel = nullptr;
};

}  // namespace

int main() {
    vcl::Application->Initialize();
    THostForm* Form = nullptr;
    vcl::Application->CreateForm(Form);
    vcl::Application->Run();
    return 0;
}
