// Painting of windowed controls and their graphic children, and repaint requests.
#include <gtest/gtest.h>

#include <QApplication>
#include <QWidget>

#include "Fixtures.h"
#include "common/QtInput.h"

using namespace vcl;
using coretest::Host;
using coretest::PixelAt;
using coretest::Qc;
using coretest::Swatch;

namespace {

struct Scene {
    Host* Surface = new Host(nullptr);
    Scene() { Surface->SetBounds(0, 0, 100, 80); }
    ~Scene() { Free(Surface); }
    Swatch* Add(int L, int T, int W, int H, TColor C) {
        auto* S = new Swatch(Surface, C);
        S->SetParent(Surface);
        S->SetBounds(L, T, W, H);
        return S;
    }
};

TEST(Painting, GraphicChildrenPaintBackToFrontClippedToTheirRectangles) {
    Scene S;
    Swatch* Back = S.Add(10, 10, 40, 40, clRed);
    Swatch* Front = S.Add(30, 30, 40, 40, clBlue);
    EXPECT_EQ(PixelAt(S.Surface, 5, 5), Qc(clWhite));
    EXPECT_EQ(PixelAt(S.Surface, 15, 15), Qc(clRed));
    EXPECT_EQ(PixelAt(S.Surface, 40, 40), Qc(clBlue));
    // The deliberate overdraw at (-50, -50) of each child stays clipped away.
    EXPECT_EQ(PixelAt(S.Surface, 0, 0), Qc(clWhite));
    EXPECT_EQ(Back->LastClip, TRect(0, 0, 40, 40));

    Back->BringToFront();
    EXPECT_EQ(PixelAt(S.Surface, 40, 40), Qc(clRed));
    Back->SendToBack();
    EXPECT_EQ(PixelAt(S.Surface, 40, 40), Qc(clBlue));

    Front->SetVisible(false);
    int Before = Front->Paints;
    EXPECT_EQ(PixelAt(S.Surface, 60, 60), Qc(clWhite));
    EXPECT_EQ(Front->Paints, Before);
}

TEST(Painting, ANegativeSizeIsPaintedAtTheNormalisedCornerAndMayRepairItself) {
    Scene S;
    Swatch* Flipped = S.Add(50, 40, -20, -10, clGreen);
    Flipped->OnPaintHook = [](Swatch* Self) {
        if (Self->Width() < 0) Self->SetBounds(Self->Left() + Self->Width(), Self->Top() + Self->Height(), -Self->Width(), -Self->Height());
    };
    EXPECT_EQ(PixelAt(S.Surface, 31, 31), Qc(clGreen));
    EXPECT_EQ(PixelAt(S.Surface, 49, 39), Qc(clGreen));
    EXPECT_EQ(PixelAt(S.Surface, 51, 41), Qc(clWhite));
    EXPECT_EQ(Flipped->BoundsRect(), TRect(30, 30, 50, 40));
}

TEST(Painting, InvalidatingLaterSiblingsFromPaintDoesNotRepaintForever) {
    Scene S;
    QWidget* W = S.Surface->NativeWidget();
    S.Surface->Show();
    W->show();
    Swatch* Base = S.Add(0, 0, 50, 50, clRed);
    Swatch* Above = S.Add(10, 10, 10, 10, clBlue);
    Base->OnPaintHook = [Above](Swatch*) { Above->Invalidate(); };
    dztest::ProcessMessages();
    const int BasePaints = Base->Paints, AbovePaints = Above->Paints;
    S.Surface->Invalidate();
    dztest::ProcessMessages();
    dztest::ProcessMessages();
    EXPECT_EQ(Base->Paints, BasePaints + 1);
    EXPECT_EQ(Above->Paints, AbovePaints + 1);

    // A moved graphic control gets its old and new places repainted, nothing else.
    Swatch* Far = S.Add(80, 60, 10, 10, clGreen);
    dztest::ProcessMessages();
    const int FarPaints = Far->Paints, BaseAfter = Base->Paints;
    Above->SetBounds(30, 30, 10, 10);
    dztest::ProcessMessages();
    EXPECT_EQ(Far->Paints, FarPaints);
    EXPECT_GT(Base->Paints, BaseAfter);
    // Setting the same bounds or visibility again asks for nothing.
    const int AboveNow = Above->Paints;
    Above->SetBounds(30, 30, 10, 10);
    Above->SetVisible(true);
    dztest::ProcessMessages();
    EXPECT_EQ(Above->Paints, AboveNow);
}

TEST(Painting, WindowedChildrenLieAboveGraphicOnes) {
    Scene S;
    auto* Child = new Host(S.Surface);
    Child->SetParent(S.Surface);
    Child->SetColor(clYellow);
    Child->SetBounds(20, 20, 20, 20);
    Swatch* G = S.Add(0, 0, 100, 80, clRed);
    G->BringToFront();
    EXPECT_EQ(PixelAt(S.Surface, 25, 25), Qc(clYellow));
    EXPECT_EQ(PixelAt(S.Surface, 5, 5), Qc(clRed));
    S.Surface->SetColor(clBlack);
    G->SetVisible(false);
    EXPECT_EQ(PixelAt(S.Surface, 5, 5), Qc(clBlack));
}

}  // namespace
