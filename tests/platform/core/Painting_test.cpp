// Painting of windowed controls and their graphic children, and repaint requests.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QWidget>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "Fixtures.h"
#include "common/QtInput.h"

using namespace vcl;
using coretest::Host;
using coretest::PixelAt;
using coretest::Qc;
using coretest::Swatch;

namespace {

// A white 100 by 80 surface without an owner. The swatches are handed the surface as constructor
// argument and as parent, and no test frees them itself; the destructor frees just the surface.
struct Scene {
    Host* Surface = new Host(nullptr);
    Scene() { Surface->SetBounds(0, 0, 100, 80); }
    ~Scene() { Free(Surface); }
    // Stacking follows the order of the calls: a swatch added later lies in front of the earlier
    // ones, which the tests below rely on.
    Swatch* Add(int L, int T, int W, int H, TColor C) {
        auto* S = new Swatch(Surface, C);
        S->SetParent(Surface);
        S->SetBounds(L, T, W, H);
        return S;
    }
};

TEST(Painting, GraphicChildrenPaintBackToFrontClippedToTheirRectangles) {
    Scene S;
    // Back covers x and y 10..49, Front 30..69. They overlap in 30..49, so the pixel at (40, 40)
    // tells which of the two was painted last.
    Swatch* Back = S.Add(10, 10, 40, 40, clRed);
    Swatch* Front = S.Add(30, 30, 40, 40, clBlue);
    EXPECT_EQ(PixelAt(S.Surface, 5, 5), Qc(clWhite));
    EXPECT_EQ(PixelAt(S.Surface, 15, 15), Qc(clRed));
    EXPECT_EQ(PixelAt(S.Surface, 40, 40), Qc(clBlue));
    // The deliberate overdraw at (-50, -50) of each child stays clipped away.
    EXPECT_EQ(PixelAt(S.Surface, 0, 0), Qc(clWhite));
    // The clip is in the child's own coordinates: the rectangle at (10, 10) on the surface reads
    // as (0, 0, 40, 40) here.
    EXPECT_EQ(Back->LastClip, TRect(0, 0, 40, 40));

    Back->BringToFront();
    EXPECT_EQ(PixelAt(S.Surface, 40, 40), Qc(clRed));
    Back->SendToBack();
    EXPECT_EQ(PixelAt(S.Surface, 40, 40), Qc(clBlue));

    Front->SetVisible(false);
    // The count is taken after hiding, so a paint of the hidden swatch during the next reading
    // would show up as a difference. (60, 60) lay in Front but outside Back, so the bare surface
    // must appear there.
    int Before = Front->Paints;
    EXPECT_EQ(PixelAt(S.Surface, 60, 60), Qc(clWhite));
    EXPECT_EQ(Front->Paints, Before);
}

TEST(Painting, ANegativeSizeIsPaintedAtTheNormalisedCornerAndMayRepairItself) {
    Scene S;
    // From the corner (50, 40) the size -20 by -10 reaches back to (30, 30), so the painted area
    // is x 30..49 and y 30..39.
    Swatch* Flipped = S.Add(50, 40, -20, -10, clGreen);
    Flipped->OnPaintHook = [](Swatch* Self) {
        // Changes the control's bounds in the middle of its own paint: (50 - 20, 40 - 10, 20, 10).
        // The arguments are all evaluated before SetBounds runs, so they come from the old bounds.
        // Once the width is positive the condition fails and later paints change nothing.
        if (Self->Width() < 0) Self->SetBounds(Self->Left() + Self->Width(), Self->Top() + Self->Height(), -Self->Width(), -Self->Height());
    };
    // The first two readings lie at opposite corners of the normalised area, the third just past
    // the corner (50, 40) that the bounds were given from.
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
    // Above lies over Base and is painted after it, so this request arrives while Above is still
    // due in the same pass. If it were queued as a new repaint, that repaint would run Base again
    // and queue the next one.
    Base->OnPaintHook = [Above](Swatch*) { Above->Invalidate(); };
    // Works off the paints caused by showing and adding, so that the counts below start from a
    // settled state.
    dztest::ProcessMessages();
    const int BasePaints = Base->Paints, AbovePaints = Above->Paints;
    S.Surface->Invalidate();
    dztest::ProcessMessages();
    // A repaint queued during the first round would be delivered in this second one. Exactly one
    // more paint of each swatch therefore proves that nothing was left over.
    dztest::ProcessMessages();
    EXPECT_EQ(Base->Paints, BasePaints + 1);
    EXPECT_EQ(Above->Paints, AbovePaints + 1);

    // A moved graphic control gets its old and new places repainted, nothing else.
    Swatch* Far = S.Add(80, 60, 10, 10, clGreen);
    // The new swatch asks for its own first paint; it has to be done before the counts are taken.
    dztest::ProcessMessages();
    const int FarPaints = Far->Paints, BaseAfter = Base->Paints;
    // The old place at (10, 10) and the new one at (30, 30) both lie on Base, so Base must
    // repaint, in one pass or in several. Far begins at (80, 60) and touches neither.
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
    // The windowed child is created first and the swatch is then brought to the front, so neither
    // creation order nor stacking among graphic children may lift the swatch over it.
    auto* Child = new Host(S.Surface);
    Child->SetParent(S.Surface);
    Child->SetColor(clYellow);
    Child->SetBounds(20, 20, 20, 20);
    Swatch* G = S.Add(0, 0, 100, 80, clRed);
    G->BringToFront();
    EXPECT_EQ(PixelAt(S.Surface, 25, 25), Qc(clYellow));
    EXPECT_EQ(PixelAt(S.Surface, 5, 5), Qc(clRed));
    // With the swatch hidden, (5, 5) shows the surface itself and so its new colour.
    S.Surface->SetColor(clBlack);
    G->SetVisible(false);
    EXPECT_EQ(PixelAt(S.Surface, 5, 5), Qc(clBlack));
}

// Draws with the painter as it finds it (pen, brush, font, mode, hints, brush origin,
// background and layout as left by whatever painted before), then with the canvas; partly
// beyond its bounds.
class StateReader : public TGraphicControl {
public:
    using TGraphicControl::TGraphicControl;

protected:
    void Paint() override {
        TCanvas* C = Canvas();
        if (QPainter* P = C->Painter()) {
            // These calls set no state, so whatever was left behind shows in the pixels: pen and
            // brush in the rectangle, font, background and layout direction in the text, the brush
            // origin in the pattern, antialiasing in the slanted line. This first fill reaches
            // past the left, top and right edges and so also tests the clip.
            P->fillRect(QRect(-30, -30, 200, 40), Qt::yellow);
            P->drawRect(QRect(31, 26, 20, 10));
            P->drawText(QRect(0, 38, 60, 14), Qt::AlignLeft, "Wi");
            P->fillRect(QRect(30, 38, 40, 12), QBrush(Qt::darkGreen, Qt::Dense5Pattern));
            P->drawLine(QPoint(-20, 50), QPoint(80, -10));
        }
        C->Brush()->SetStyle(bsDiagCross);
        C->Brush()->SetColor(clNavy);
        C->FillRect(TRect(0, 12, 30, 24));
        C->Pen()->SetColor(clMaroon);
        // A clear brush leaves the inside of the rectangle as it was, so just the outline is
        // drawn.
        C->Brush()->SetStyle(bsClear);
        C->Rectangle(2, 26, 28, 36);
        C->Font()->SetColor(clBlack);
        C->TextOut(32, 14, "Ag");
        C->Brush()->SetColor(clOlive);
        // Within the 70 pixel wide control this covers x 60..69. It lies over the right end of the
        // yellow band and would run far past the right edge without the clip.
        C->FillRect(TRect(60, -5, 200, 60));
    }
};

// Changes the shared painter through the raw painter and draws nothing.
class StateChanger : public TGraphicControl {
public:
    using TGraphicControl::TGraphicControl;
    std::function<void(QPainter&)> Change;

protected:
    void Paint() override {
        // Without a painter or without a Change the paint does nothing.
        if (QPainter* P = Canvas()->Painter(); P && Change) Change(*P);
    }
};

// The host painted whole into a picture: as on screen, and through a scaled painter, whose
// clips the layer cannot move by whole pixels.
QImage Render(TWinControl* AControl, bool AScaled) {
    QWidget* W = AControl->NativeWidget();
    const int F = AScaled ? 2 : 1;
    QImage Image(W->width() * F, W->height() * F, QImage::Format_RGB32);
    // Magenta is used by none of the controls, so a pixel the widget failed to paint cannot pass
    // for the white surface.
    Image.fill(Qt::magenta);
    QPainter P(&Image);
    P.scale(F, F);
    W->render(&P, QPoint(), QRegion(W->rect()));
    // The painter is still alive while the return value is made, so it is ended here to release
    // the image first.
    P.end();
    return Image;
}

TEST(Painting, WhatAChildChangesOnThePainterDoesNotReachTheSiblingsAfterIt) {
    // Each entry leaves its change in place and restores nothing; undoing it is up to the code
    // that paints the children.
    const std::vector<std::pair<const char*, std::function<void(QPainter&)>>> Changes = {
        {"pen", [](QPainter& P) { P.setPen(QPen(Qt::red, 5)); }},
        {"brush", [](QPainter& P) { P.setBrush(Qt::blue); }},
        {"font", [](QPainter& P) { P.setFont(QFont("Serif", 30, QFont::Bold)); }},
        {"composition", [](QPainter& P) { P.setCompositionMode(QPainter::RasterOp_SourceXorDestination); }},
        {"opacity", [](QPainter& P) { P.setOpacity(0.3); }},
        {"transform",
         [](QPainter& P) {
             // If this leaked, a sibling's point (10, 5) would land at (17 + 3 * 10, 9 + 2 * 5) =
             // (47, 19).
             P.translate(17, 9);
             P.scale(3, 2);
         }},
        {"world transform off", [](QPainter& P) { P.setWorldMatrixEnabled(false); }},
        {"clipping off", [](QPainter& P) { P.setClipping(false); }},
        {"clip", [](QPainter& P) { P.setClipRect(QRect(0, 0, 1, 1)); }},
        {"render hints",
         [](QPainter& P) { P.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform); }},
        {"background",
         [](QPainter& P) {
             // Opaque mode fills behind text and in the gaps of patterned brushes, so a leak would
             // turn those parts of the reader cyan.
             P.setBackgroundMode(Qt::OpaqueMode);
             P.setBackground(Qt::cyan);
         }},
        {"brush origin", [](QPainter& P) { P.setBrushOrigin(3, 1); }},
        {"window", [](QPainter& P) { P.setWindow(0, 0, 10, 10); }},
        {"layout direction", [](QPainter& P) { P.setLayoutDirection(Qt::RightToLeft); }},
    };
    for (bool Scaled : {false, true}) {
        for (const auto& [Name, Change] : Changes) {
            SCOPED_TRACE(std::string(Name) + (Scaled ? ", scaled" : ""));
            // A new scene for each case keeps one change from influencing the next.
            Scene S;
            // The changer is added before the reader and so painted before it. It draws nothing,
            // so hiding it later can alter the picture only through state that leaked.
            auto* Changer = new StateChanger(S.Surface);
            Changer->SetParent(S.Surface);
            Changer->SetBounds(0, 0, 8, 8);
            Changer->Change = Change;
            auto* Reader = new StateReader(S.Surface);
            Reader->SetParent(S.Surface);
            Reader->SetBounds(12, 10, 70, 56);
            const QImage Changed = Render(S.Surface, Scaled);
            Changer->SetVisible(false);
            const QImage Alone = Render(S.Surface, Scaled);
            EXPECT_TRUE(Changed == Alone);
            // The reader's drawing beyond its bounds stays clipped away.
            const int F = Scaled ? 2 : 1;
            // The reader covers x 12..81 and y 10..65 of the host. The points are its first and
            // last columns and the pixels just outside, multiplied by F for the scaled picture:
            // column 81 is read at 162, column 82 at 164.
            EXPECT_EQ(Alone.pixelColor(11 * F, 11 * F), Qc(clWhite));
            EXPECT_EQ(Alone.pixelColor(90 * F, 11 * F), Qc(clWhite));
            EXPECT_EQ(Alone.pixelColor(12 * F, 10 * F), Qc(clYellow));
            EXPECT_EQ(Alone.pixelColor(81 * F, 30 * F), Qc(clOlive));
            EXPECT_EQ(Alone.pixelColor(82 * F, 30 * F), Qc(clWhite));
            EXPECT_EQ(Alone.pixelColor(75 * F, 9 * F), Qc(clWhite));
        }
    }
}

TEST(Painting, TheClipBoxIsThePartOfTheControlThePaintRepaints) {
    // Read before the child draws anything and again after it takes the painter.
    struct ClipReader : TGraphicControl {
        using TGraphicControl::TGraphicControl;
        TRect Before, After;
        void Paint() override {
            Before = Canvas()->ClipBox();
            // Asking for the painter may set it up for this child; the clip box must read the same
            // afterwards.
            Canvas()->Painter();
            After = Canvas()->ClipBox();
        }
    };
    Scene S;
    auto* Reader = new ClipReader(S.Surface);
    Reader->SetParent(S.Surface);
    Reader->SetBounds(10, 10, 40, 40);
    QWidget* W = S.Surface->NativeWidget();
    // The second area spans x 20..29 and y 25..84 of the host. Relative to the child at (10, 10)
    // that is x 10 to 20 and y 15 to 75, and the child's height cuts the bottom to 40.
    for (const auto& [Area, Expected] : std::vector<std::pair<QRect, TRect>>{
             {QRect(0, 0, 100, 80), TRect(0, 0, 40, 40)},
             {QRect(20, 25, 10, 60), TRect(10, 15, 20, 40)},
         }) {
        QImage Image(100, 80, QImage::Format_RGB32);
        W->render(&Image, QPoint(), QRegion(Area));
        // The two expected boxes differ, so values left from the first render cannot satisfy the
        // second.
        EXPECT_EQ(Reader->Before, Expected);
        EXPECT_EQ(Reader->After, Expected);
    }
}

// Children that fill with a plain colour have their fills written straight into a picture
// of 32-bit pixels, and through the painter on any other: the pixels are the same for
// fills reaching past the child, in either corner order, with an exclusive-or pen, a
// patterned brush, after other drawing or the painter taken, and in parts at an offset.
TEST(Painting, SolidFillsOfChildrenWrittenStraightGiveThePaintersPixels) {
    struct Filler : TGraphicControl {
        using TGraphicControl::TGraphicControl;
        std::function<void(TCanvas*)> Draw;
        void Paint() override {
            // Every paint starts alike.
            Canvas()->Brush()->SetStyle(bsSolid);
            Canvas()->Pen()->SetMode(pmCopy);
            Draw(Canvas());
        }
    };
    const std::vector<std::pair<TRect, std::function<void(TCanvas*)>>> Children = {
        {TRect(5, 5, 45, 35),
         [](TCanvas* C) {
             C->Brush()->SetColor(clRed);
             C->FillRect(TRect(-10, -10, 200, 200));
             C->Brush()->SetColor(clBlue);
             C->FillRect(TRect(30, 20, 4, 3));
         }},
        {TRect(30, 20, 40, 30),
         [](TCanvas* C) {
             C->Brush()->SetColor(clLime);
             C->FillRect(TRect(2, 2, 38, 28));
             C->Pen()->SetMode(pmXor);
             C->Brush()->SetColor(clYellow);
             C->FillRect(TRect(0, 0, 20, 30));
             C->Pen()->SetMode(pmCopy);
             C->Brush()->SetStyle(bsDiagCross);
             C->FillRect(TRect(20, 0, 40, 30));
         }},
        {TRect(60, 10, 30, 60),
         [](TCanvas* C) {
             C->Brush()->SetColor(clNavy);
             C->FillRect(TRect(0, 0, 30, 20));
             C->Pen()->SetColor(clMaroon);
             C->Rectangle(3, 3, 20, 40);
             C->Brush()->SetColor(clTeal);
             C->FillRect(TRect(10, 30, 50, 90));
         }},
        {TRect(20, 50, 30, 25),
         [](TCanvas* C) {
             if (QPainter* P = C->Painter()) P->setOpacity(0.5);
             C->Brush()->SetColor(clPurple);
             C->FillRect(TRect(0, 0, 30, 25));
         }},
        {TRect(45, 45, 0, 10), [](TCanvas* C) { C->FillRect(TRect(-5, -5, 5, 5)); }},
        // One that moves the painter's origin itself, then one that only fills.
        {TRect(75, 60, 20, 15),
         [](TCanvas* C) {
             if (QPainter* P = C->Painter()) P->translate(5, 0);
             C->Brush()->SetColor(clRed);
             C->FillRect(TRect(0, 0, 10, 10));
         }},
        {TRect(5, 75, 10, 4),
         [](TCanvas* C) {
             C->Brush()->SetColor(clBlack);
             C->FillRect(TRect(0, 0, 10, 4));
         }},
    };
    Scene S;
    for (const auto& [Bounds, Draw] : Children) {
        auto* Child = new Filler(S.Surface);
        Child->Draw = Draw;
        Child->SetParent(S.Surface);
        Child->SetBounds(Bounds.Left, Bounds.Top, Bounds.Right, Bounds.Bottom);
    }
    QWidget* W = S.Surface->NativeWidget();
    for (const QRegion& Part : {QRegion(W->rect()), QRegion(8, 7, 30, 50) + QRegion(50, 15, 27, 40)}) {
        SCOPED_TRACE(Part.rectCount());
        auto Render = [&](QImage::Format AFormat) {
            QImage Image(110, 90, AFormat);
            Image.fill(Qt::magenta);
            W->render(&Image, QPoint(3, 5), Part);
            return Image.convertToFormat(QImage::Format_RGB32);
        };
        const QImage Written = Render(QImage::Format_RGB32), Painted = Render(QImage::Format_RGB888);
        EXPECT_TRUE(Written == Painted);
        EXPECT_EQ(Written.pixelColor(3 + 8, 5 + 30), Qc(clRed));
        if (Part.rectCount() > 1) continue;
        EXPECT_EQ(Written.pixelColor(3 + 63, 5 + 13), Qc(clMaroon)) << "the outline after a fill";
        EXPECT_EQ(Written.pixelColor(3 + 77, 5 + 62), Qc(clTeal)) << "the fill moved with the origin";
        EXPECT_EQ(Written.pixelColor(3 + 87, 5 + 62), Qc(clRed));
        EXPECT_EQ(Written.pixelColor(3 + 5, 5 + 75), Qc(clBlack)) << "the next child at its own place";
    }
    // Partly outside the picture at a negative origin, and on pictures of more device
    // pixels than pixels.
    const struct {
        QPoint Origin;
        double Ratio;
    } Targets[] = {{{-20, -13}, 1}, {{40, 30}, 1}, {{-6, 2}, 1.25}, {{1, -4}, 2}};
    for (const auto& Target : Targets) {
        SCOPED_TRACE(std::to_string(Target.Origin.x()) + ", ratio " + std::to_string(Target.Ratio));
        auto Render = [&](QImage::Format AFormat) {
            QImage Image(int(110 * Target.Ratio), int(90 * Target.Ratio), AFormat);
            Image.setDevicePixelRatio(Target.Ratio);
            Image.fill(Qt::magenta);
            W->render(&Image, Target.Origin, QRegion(8, 7, 30, 50) + QRegion(50, 15, 27, 40));
            return Image.convertToFormat(QImage::Format_RGB32);
        };
        EXPECT_TRUE(Render(QImage::Format_RGB32) == Render(QImage::Format_RGB888));
    }
}

}  // namespace

// A move batch holds its children's repaints back until the outermost batch ends, then
// repaints where they were and where they are: a few moved alone leave a child far
// away unpainted, many repaint the area bounding them.
TEST(Painting, AMoveBatchRepaintsWhatItsChildrenLeftAndReachedOnceItEnds) {
    for (const int Count : {3, 40}) {
        SCOPED_TRACE(Count);
        Scene S;
        S.Surface->SetBounds(0, 0, 200, 80);
        S.Surface->Show();
        S.Surface->NativeWidget()->show();
        std::vector<Swatch*> Moved;
        for (int I = 0; I < Count; ++I) Moved.push_back(S.Add(2 * I, 10, 2, 2, clBlue));
        Swatch* Far = S.Add(150, 60, 10, 10, clGreen);
        dztest::ProcessMessages();
        const int FarPaints = Far->Paints, FirstPaints = Moved[0]->Paints;
        {
            const TMoveBatch Outer(S.Surface);
            EXPECT_TRUE(S.Surface->MovingInBatch());
            {
                const TMoveBatch Inner(S.Surface);
                for (Swatch* M : Moved) M->SetBounds(M->Left(), M->Top() + 20, 2, 2);
            }
            dztest::ProcessMessages();
            EXPECT_EQ(Moved[0]->Paints, FirstPaints) << "nothing repainted before the outer batch ends";
        }
        EXPECT_FALSE(S.Surface->MovingInBatch());
        dztest::ProcessMessages();
        EXPECT_GT(Moved[0]->Paints, FirstPaints);
        if (Count < 16) {
            EXPECT_EQ(Far->Paints, FarPaints);
        }
        const QImage Shown = S.Surface->NativeWidget()->grab().toImage();
        EXPECT_EQ(Shown.pixelColor(0, 10), Qc(clWhite));
        EXPECT_EQ(Shown.pixelColor(0, 30), Qc(clBlue));
    }
}

// Past the rectangles it keeps, a move batch stops gathering only once their bounds
// hold all of the control that shows: a child that then moves outside the area
// gathered so far is still repainted where it arrives.
TEST(Painting, AMoveBatchRepaintsAChildThatMovesOutsideTheAreaOfManyMovedBefore) {
    Scene S;
    S.Surface->SetBounds(0, 0, 200, 80);
    S.Surface->Show();
    S.Surface->NativeWidget()->show();
    std::vector<Swatch*> Moved;
    for (int I = 0; I < 40; ++I) Moved.push_back(S.Add(2 * I, 10, 2, 2, clBlue));
    Swatch* Last = S.Add(150, 60, 10, 10, clGreen);
    dztest::ProcessMessages();
    const int LastPaints = Last->Paints;
    {
        const TMoveBatch Batch(S.Surface);
        for (Swatch* M : Moved) M->SetBounds(M->Left(), M->Top() + 20, 2, 2);
        Last->SetBounds(120, 60, 10, 10);
    }
    dztest::ProcessMessages();
    EXPECT_GT(Last->Paints, LastPaints);
}
