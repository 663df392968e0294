// Host program of the objects window test: a form with a plain panel holding three
// drag-resize objects that draw filled rectangles. It reports on standard error, one
// line per event, so that the test can follow what the objects do:
//   READY
//   STATE <name> <left> <top> <width> <height> <selected> <grab index> <holz> <vert> <operating>
//   HOVER <name>.h<index> <cursor>   (the pointer moves over a handle, no button held)
//   HOVER <name> <cursor>            (over an object's body, no button held)
#include <cstdio>
#include <string>

#include "components/dzBaseDragResize.h"
#include "vcl/ExtCtrls.h"
#include "vcl/Forms.h"

namespace {

class TBox : public TdzBaseDragResize {
public:
    TBox(vcl::TComponent* AOwner, std::string AName, vcl::TColor AColor)
        : TdzBaseDragResize(AOwner), FName(std::move(AName)), FColor(AColor) {}

    void DrawRoutine(vcl::TCanvas* ACanvas, gdiplus::TGPBitmap* AGPBitmap, int AOffsetX, int AOffsetY) override {
        TdzBaseDragResize::DrawRoutine(ACanvas, AGPBitmap, AOffsetX, AOffsetY);
        if (!ACanvas) return;
        ACanvas->Brush()->SetStyle(vcl::bsSolid);
        ACanvas->Brush()->SetColor(FColor);
        ACanvas->FillRect(DrawRect());
    }

    void Report() const {
        std::fprintf(stderr, "STATE %s %d %d %d %d %d %d %d %d %d\n", FName.c_str(), Left(), Top(), Width(), Height(),
                     int(Selected()), GrabIndex(), int(InverseHolz()), int(InverseVert()), int(OperateMouse()));
    }

    // Hover reports for the handles, which the object creates at its first parent.
    void WatchHandles() {
        for (int I = 0; I < 8; ++I) {
            TdzBaseGrabHandle* H = GrabHandle(I);
            H->OnMouseMove = [this, H, I](vcl::TObject*, vcl::TShiftState Shift, int, int) {
                if (!Shift.Contains(vcl::ssLeft))
                    std::fprintf(stderr, "HOVER %s.h%d %d\n", FName.c_str(), I, int(H->Cursor()));
            };
        }
    }

protected:
    void MouseDown(vcl::TMouseButton Button, vcl::TShiftState Shift, int X, int Y) override {
        TdzBaseDragResize::MouseDown(Button, Shift, X, Y);
        Report();
    }
    void MouseMove(vcl::TShiftState Shift, int X, int Y) override {
        TdzBaseDragResize::MouseMove(Shift, X, Y);
        if (!OperateMouse()) std::fprintf(stderr, "HOVER %s %d\n", FName.c_str(), int(Cursor()));
        Report();
    }
    void MouseUp(vcl::TMouseButton Button, vcl::TShiftState Shift, int X, int Y) override {
        TdzBaseDragResize::MouseUp(Button, Shift, X, Y);
        Report();
    }

private:
    std::string FName;
    vcl::TColor FColor;
};

}  // namespace

int main() {
    vcl::Application->Initialize();
    vcl::TForm* Form = nullptr;
    vcl::Application->CreateForm(Form);
    Form->SetCaption("dz objects host");
    Form->SetBounds(0, 0, 640, 480);

    auto* Panel = new vcl::TPanel(Form);
    Panel->SetBevelOuter(vcl::bvNone);
    Panel->SetParent(Form);
    Panel->SetBounds(20, 20, 560, 420);
    Panel->SetColor(vcl::clWhite);

    struct BoxSetup {
        const char* Name;
        int L, T, W, H;
        vcl::TColor Color;
    };
    const BoxSetup Boxes[] = {
        {"A", 60, 60, 120, 80, vcl::clRed},
        {"B", 300, 60, 100, 100, vcl::clLime},
        {"C", 100, 260, 80, 60, vcl::clBlue},
    };
    for (const BoxSetup& S : Boxes) {
        auto* Box = new TBox(Form, S.Name, S.Color);
        Box->SetParent(Panel);
        Box->SetBounds(S.L, S.T, S.W, S.H);
        Box->WatchHandles();
        Box->Report();
    }
    std::fprintf(stderr, "READY\n");
    vcl::Application->Run();
    return 0;
}
