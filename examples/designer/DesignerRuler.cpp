#include "DesignerRuler.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "vcl/Graphics.h"

int RulerStep(int AZoom, int AMinPixels) {
    const double Scale = std::max(1, AZoom) / 100.0;
    long long Step = 1;
    for (int K = 0; Step * Scale < AMinPixels && Step < 1'000'000'000; ++K) Step = K % 3 == 1 ? Step / 2 * 5 : Step * 2;
    return int(Step);
}

TDesignerRuler::TDesignerRuler(vcl::TComponent* AOwner, TSide ASide) : vcl::TCustomControl(AOwner), FSide(ASide) {
    SetColor(vcl::clBtnFace);
    if (ASide == rsTop) SetHeight(Thickness);
    else SetWidth(Thickness);
}

void TDesignerRuler::SetView(int AOrigin, int AZoom) {
    if (AOrigin == FOrigin && AZoom == FZoom) return;
    FOrigin = AOrigin;
    FZoom = AZoom;
    Invalidate();
}

void TDesignerRuler::Paint() {
    vcl::TCanvas* C = Canvas();
    const vcl::TRect R = ClientRect();
    C->Brush()->SetStyle(vcl::bsSolid);
    C->Brush()->SetColor(vcl::clBtnFace);
    C->FillRect(R);
    C->Pen()->SetStyle(vcl::psSolid);
    C->Pen()->SetWidth(1);
    C->Pen()->SetColor(vcl::clGray);
    // The edge toward the view.
    if (FSide == rsTop) {
        C->MoveTo(R.Left, R.Bottom - 1);
        C->LineTo(R.Right, R.Bottom - 1);
    } else {
        C->MoveTo(R.Right - 1, R.Top);
        C->LineTo(R.Right - 1, R.Bottom);
    }

    const double Scale = std::max(1, FZoom) / 100.0;
    const int Major = RulerStep(FZoom, 50);
    // Ten small marks between labels where they stand 4 pixels apart, else two.
    const int Minor = Major / 10 * Scale >= 4 && Major >= 10 ? Major / 10 : std::max(1, Major / 2);
    const int Length = FSide == rsTop ? R.Width() : R.Height();
    // The design coordinates in view, one step beyond at each end; none before 0, where
    // the surface begins (the top ruler also spans the corner above the left one).
    const long long First = std::max(0LL, (long long)std::floor((0 - FOrigin) / Scale / Minor) * Minor);
    const long long Last = (long long)std::ceil((Length - FOrigin) / Scale / Minor) * Minor;
    C->Pen()->SetColor(vcl::clBlack);
    C->Font()->SetHeight(-10);
    C->Brush()->SetStyle(vcl::bsClear);
    for (long long D = First; D <= Last; D += Minor) {
        const int At = FOrigin + int(std::floor(D * Scale));
        const bool Labelled = D % Major == 0;
        const int Mark = Labelled ? Thickness : (D % (Minor * 5) == 0 ? Thickness / 2 : Thickness / 4);
        if (FSide == rsTop) {
            C->MoveTo(At, Thickness - Mark);
            C->LineTo(At, Thickness);
            if (Labelled) C->TextOut(At + 3, 1, std::to_string(D));
        } else {
            C->MoveTo(Thickness - Mark, At);
            C->LineTo(Thickness, At);
            // Read from the top down, digit under digit, as narrow as the ruler.
            if (Labelled) {
                const std::string Text = std::to_string(D);
                for (std::size_t I = 0; I < Text.size(); ++I) C->TextOut(2, At + 2 + int(I) * 9, Text.substr(I, 1));
            }
        }
    }
}
