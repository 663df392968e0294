#include "components/dzGuideOverlay.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "components/dzInt32.h"
#include "vcl/Messages.h"

using namespace vcl;

namespace {

// How far the end marks of a gap reach on either side of it.
constexpr int TickSize = 3;

using dzint32::Clamp32;

}  // namespace

TdzGuideOverlay::TdzGuideOverlay(TComponent* AOwner) : TGraphicControl(AOwner) {
    // Guides are given in the parent's screen pixels, also when it shows its children scaled.
    SetControlStyle(ControlStyle() | csScreenSpace);
    SetVisible(false);
}

void TdzGuideOverlay::SetGuides(const std::vector<TdzGuide>& AGuides) {
    // An equal list is skipped only if visibility matches too, so guides hidden from outside get
    // shown again.
    if (AGuides == FGuides && Visible() == !AGuides.empty()) return;
    FGuides = AGuides;
    if (FGuides.empty()) {
        SetVisible(false);
        return;
    }
    // 64 bits keep the margins and the width from overflowing for coordinates near the int limits.
    std::int64_t L = std::numeric_limits<std::int64_t>::max(), T = L;
    std::int64_t R = std::numeric_limits<std::int64_t>::min(), B = R;
    for (const TdzGuide& G : FGuides) {
        L = std::min<std::int64_t>({L, G.From.X, G.To.X});
        T = std::min<std::int64_t>({T, G.From.Y, G.To.Y});
        R = std::max<std::int64_t>({R, G.From.X, G.To.X});
        B = std::max<std::int64_t>({B, G.From.Y, G.To.Y});
    }
    // Room for the last pixel of each line and for the gap marks.
    L -= TickSize;
    T -= TickSize;
    R += TickSize + 1;
    B += TickSize + 1;
    // A gap from (10, 20) to (50, 20) gives left 7, top 17, width 47, height 7.
    SetBounds(Clamp32(L), Clamp32(T), Clamp32(R - L), Clamp32(B - T));
    if (!Visible()) SetVisible(true);
    BringToFront();
    Invalidate();
}

void TdzGuideOverlay::Paint() {
    TCanvas* C = Canvas();
    C->Pen()->SetColor(GuideColor);
    C->Pen()->SetWidth(1);
    C->Pen()->SetStyle(psSolid);
    const int OX = Left(), OY = Top();
    auto Line = [&](int X1, int Y1, int X2, int Y2) {
        C->MoveTo(X1 - OX, Y1 - OY);
        C->LineTo(X2 - OX, Y2 - OY);
        C->SetPixels(X2 - OX, Y2 - OY, GuideColor);  // LineTo leaves out the last pixel
    };
    for (const TdzGuide& G : FGuides) {
        Line(G.From.X, G.From.Y, G.To.X, G.To.Y);
        if (G.Kind != TdzGuide::gkGap) continue;
        // Marks across both ends of the gap.
        const bool Horizontal = G.From.Y == G.To.Y;
        // A gap end at (50, 20) gets a mark from Y 17 through 23, just inside those bounds.
        for (const TPoint& P : {G.From, G.To}) {
            if (Horizontal)
                Line(P.X, P.Y - TickSize, P.X, P.Y + TickSize);
            else
                Line(P.X - TickSize, P.Y, P.X + TickSize, P.Y);
        }
    }
}

void TdzGuideOverlay::WndProc(TMessage& Message) {
    if (Message.Msg == CM_HITTEST) {
        Message.Result = HTNOWHERE;
        return;
    }
    TGraphicControl::WndProc(Message);
}
