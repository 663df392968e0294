// What shapes and panels paint: each control's Paint runs on its canvas bound to a
// painter on a picture, as the layer binds it while painting a window.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <QImage>
#include <QPainter>
#include <QWidget>

#include "vcl/ExtCtrls.h"
#include "vcl/Forms.h"

using namespace vcl;

namespace {

// The using declarations make the inherited constructors and Paint callable from the tests, so a
// control can be painted directly without a window.
struct TTestShape : TShape {
    using TShape::TShape;
    using TShape::Paint;
};

struct TTestPanel : TPanel {
    using TPanel::TPanel;
    using TPanel::Paint;
};

// Paints with ACanvas bound to a picture of AWidth x AHeight that starts filled with ABackground.
QImage PaintOn(TCanvas* ACanvas, int AWidth, int AHeight, QColor ABackground, const std::function<void()>& APaint) {
    QImage Surface(AWidth, AHeight, QImage::Format_RGB32);
    Surface.fill(ABackground);
    QPainter Painter(&Surface);
    ACanvas->BindPainter(&Painter, TRect(0, 0, AWidth, AHeight));
    APaint();
    // The order matters: the canvas lets go of the painter before it ends, and the painter ends
    // before its image leaves the function.
    ACanvas->UnbindPainter();
    Painter.end();
    return Surface;
}

// '#' black, '.' white, 'g' the green background, '?' anything else.
std::vector<std::string> Picture(const QImage& AImage) {
    std::vector<std::string> Rows;
    for (int Y = 0; Y < AImage.height(); ++Y) {
        std::string Row;
        for (int X = 0; X < AImage.width(); ++X) {
            // The mask drops the top byte, which holds the alpha and would otherwise make every
            // comparison fail.
            const QRgb C = AImage.pixel(X, Y) & 0xFFFFFF;
            Row += C == 0 ? '#' : C == 0xFFFFFF ? '.' : C == 0x00FF00 ? 'g' : '?';
        }
        Rows.push_back(Row);
    }
    return Rows;
}

}  // namespace

TEST(ShapePaintTest, OutlineLiesInsideTheBoundsWithThePenWidth) {
    struct TCase {
        const char* Name;
        int W, H, PenWidth;
        TPenStyle PenStyle;
        TBrushStyle BrushStyle;
        std::vector<std::string> Expected;
    };
    // The pen's whole width has to fit inside the bounds. For the 8 x 8 handle a two-pixel pen
    // takes columns 0, 1, 6 and 7, leaving four white ones between. In the 4 x 3 shape the
    // three-pixel sides overlap, so no inside remains for the brush.
    const std::vector<TCase> Cases = {
        {"grab handle: two-pixel black frame, white inside", 8, 8, 2, psSolid, bsSolid,
         {"########", "########", "##....##", "##....##", "##....##", "##....##", "########", "########"}},
        {"one-pixel frame", 5, 4, 1, psSolid, bsSolid, {"#####", "#...#", "#...#", "#####"}},
        {"rubber band: dotted frame on the outermost pixels, inside untouched", 8, 6, 1, psDot, bsClear,
         {"#g#g#g#g", "ggggggg#", "#ggggggg", "ggggggg#", "#ggggggg", "g#g#g#g#"}},
        {"a pen wider than half the shape fills it", 4, 3, 3, psSolid, bsSolid, {"####", "####", "####"}},
        {"no pen: the brush fills everything", 3, 2, 1, psClear, bsSolid, {"...", "..."}},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        TTestShape Shape(nullptr);
        Shape.SetBounds(0, 0, Case.W, Case.H);
        Shape.Pen()->SetWidth(Case.PenWidth);
        Shape.Pen()->SetStyle(Case.PenStyle);
        Shape.Pen()->SetColor(clBlack);
        Shape.Brush()->SetColor(clWhite);
        Shape.Brush()->SetStyle(Case.BrushStyle);
        // Green is neither the pen's nor the brush's colour, so 'g' marks pixels the shape never
        // touched. That tells a clear brush apart from a white one.
        const QImage Result = PaintOn(Shape.Canvas(), Case.W, Case.H, Qt::green, [&] { Shape.Paint(); });
        EXPECT_EQ(Picture(Result), Case.Expected);
    }
}

TEST(PanelPaintTest, PaintsColourRaisedBevelAndCentredCaption) {
    TTestPanel Panel(nullptr);
    // The defaults are checked before any property is set, as the painting below relies on the
    // raised one-pixel bevel.
    EXPECT_EQ(Panel.Color(), clBtnFace);
    EXPECT_EQ(Panel.BevelOuter(), bvRaised);
    EXPECT_EQ(Panel.BevelWidth(), 1);
    EXPECT_TRUE(Panel.ControlStyle() & csAcceptsControls);
    EXPECT_TRUE(Panel.ControlStyle() & csCaptureMouse);
    EXPECT_TRUE(Panel.ControlStyle() & csOpaque);
    Panel.SetBounds(0, 0, 60, 30);
    Panel.SetColor(clRed);
    // Painted without a caption first, so that everything inside the bevel is known to be plain
    // red. In the second picture any other colour there must then belong to a glyph.
    const QImage Plain = PaintOn(Panel.Canvas(), 60, 30, Qt::green, [&] { Panel.Paint(); });
    const QRgb White = qRgb(255, 255, 255), Shadow = qRgb(160, 160, 160), Red = qRgb(255, 0, 0);
    // The light edges stop one pixel early because the corners (59, 0) and (0, 29) belong to the
    // shadow, which is checked over its full length.
    for (int X = 0; X < 59; ++X) EXPECT_EQ(Plain.pixel(X, 0), White) << X;
    for (int Y = 0; Y < 29; ++Y) EXPECT_EQ(Plain.pixel(0, Y), White) << Y;
    for (int Y = 0; Y < 30; ++Y) EXPECT_EQ(Plain.pixel(59, Y), Shadow) << Y;
    for (int X = 0; X < 60; ++X) EXPECT_EQ(Plain.pixel(X, 29), Shadow) << X;
    for (int Y = 1; Y < 29; ++Y)
        for (int X = 1; X < 59; ++X) ASSERT_EQ(Plain.pixel(X, Y), Red) << X << "," << Y;

    // The caption's glyphs lie about the centre, in the font colour's direction.
    Panel.SetCaption("Mm");
    Panel.Font()->SetColor(clBlack);
    const QImage Captioned = PaintOn(Panel.Canvas(), 60, 30, Qt::green, [&] { Panel.Paint(); });
    // Both start outside the scanned range, so if no glyph is found Left stays greater than Right
    // and the assertion after the loop stops the test.
    int Left = 60, Right = -1;
    for (int Y = 1; Y < 29; ++Y)
        for (int X = 1; X < 59; ++X)
            if (Captioned.pixel(X, Y) != Red) {
                Left = std::min(Left, X);
                Right = std::max(Right, X);
            }
    ASSERT_LE(Left, Right);
    // Glyphs from column 20 to 39, for instance, have their middle at 59 / 2 = 29, one off the
    // centre of 30. Two pixels of slack allow for the uneven space around letters.
    EXPECT_LE(std::abs((Left + Right) / 2 - 30), 2) << Left << ".." << Right;
}

TEST(ShapePaintTest, ParentPaintsTheShapeAtItsPlace) {
    // Through the layer's own painting of a window: a panel with a grab-handle shape on it.
    std::unique_ptr<TPanel> Panel(new TPanel(nullptr));
    Panel->SetBounds(0, 0, 30, 20);
    Panel->SetColor(clRed);
    // The constructor argument makes the panel the owner, which frees the shape, so the raw
    // pointer needs no delete. Being owned doesn't place it on the panel; SetParent does that.
    auto* Handle = new TShape(Panel.get());
    Handle->SetParent(Panel.get());
    Handle->SetBounds(10, 6, 8, 8);
    Handle->Pen()->SetWidth(2);
    Handle->Brush()->SetColor(clWhite);
    QWidget* Widget = Panel->NativeWidget();
    QImage Surface(30, 20, QImage::Format_RGB32);
    Surface.fill(Qt::green);
    // Rendering the native widget paints into the image without showing a window, and takes the
    // shape along with its parent.
    Widget->render(&Surface);
    const QRgb Black = qRgb(0, 0, 0), White = qRgb(255, 255, 255), Red = qRgb(255, 0, 0);
    for (int Y = 0; Y < 8; ++Y)
        for (int X = 0; X < 8; ++X) {
            // Coordinates are relative to the shape's corner at (10, 6). The pen colour was never
            // set, so the black frame is the default pen's at width 2.
            const bool Inside = X >= 2 && X < 6 && Y >= 2 && Y < 6;
            EXPECT_EQ(Surface.pixel(10 + X, 6 + Y), Inside ? White : Black) << X << "," << Y;
        }
    // These three pixels lie just left of, right of and below the shape, which ends at column 17
    // and row 13. They must keep the panel's red.
    EXPECT_EQ(Surface.pixel(9, 6), Red);
    EXPECT_EQ(Surface.pixel(18, 13), Red);
    EXPECT_EQ(Surface.pixel(10, 14), Red);
}

TEST(ShapePaintTest, PenAndBrushChangesRepaintTheShape) {
    struct TCountingShape : TShape {
        using TShape::TShape;
        // The override counts and then calls the inherited method, so the shape still behaves as
        // usual.
        int Invalidations = 0;
        void Invalidate() override {
            ++Invalidations;
            TShape::Invalidate();
        }
    };
    TCountingShape Shape(nullptr);
    Shape.Invalidations = 0;
    Shape.Pen()->SetColor(clRed);
    Shape.Brush()->SetStyle(bsClear);
    Shape.Pen()->SetWidth(Shape.Pen()->Width());  // no change, no repaint
    Shape.SetShape(stEllipse);
    // The pen colour, the brush style and the shape kind count once each. The exact number also
    // catches a change that repaints twice.
    EXPECT_EQ(Shape.Invalidations, 3);
}

TEST(PanelPaintTest, ThePanelsColourCoversWhatWasDrawnBeforeIt) {
    // Painted as a window: the window's background fill and then the panel's own.
    struct TMarkingPanel : TPanel {
        using TPanel::TPanel;
        // When set, a blue square is drawn on columns and rows 5 to 14 before the inherited paint,
        // which has to cover it.
        bool MarkFirst = false;
        void Paint() override {
            if (MarkFirst) {
                Canvas()->Brush()->SetColor(clBlue);
                Canvas()->FillRect(TRect(5, 5, 15, 15));
            }
            TPanel::Paint();
        }
    };
    struct TCase {
        const char* Name;
        bool MarkFirst;
        TPenMode Mode;
        bool OnAParent;
        QRgb Inside;
    };
    const QRgb Red = qRgb(255, 0, 0);
    // In the xor case the window's fill has already made the pixels red, and red combined with
    // itself gives 0 in each channel. Black therefore proves that both fills took place, which a
    // plain copy would hide.
    const std::vector<TCase> Cases = {
        {"plain", false, pmCopy, false, Red},
        {"a mark drawn before the panel's paint is covered", true, pmCopy, false, Red},
        {"a panel filled with xor over the window's fill of the same colour is black", false, pmXor, false,
         qRgb(0, 0, 0)},
        {"on a parent, showing its background: the panel's fill alone", false, pmCopy, true, Red},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        std::unique_ptr<TPanel> Parent(new TPanel(nullptr));
        Parent->SetBounds(0, 0, 60, 40);
        // Lime differs from the panel's red, so the parent's background would be noticed if it
        // were still visible after the panel's fill.
        Parent->SetColor(clLime);
        auto* Panel = new TMarkingPanel(Parent.get());
        // The parent object owns the panel in every case, but only here does it contain it.
        // Otherwise the panel is painted as a window of its own.
        if (Case.OnAParent) Panel->SetParent(Parent.get());
        Panel->SetBounds(0, 0, 30, 20);
        Panel->SetParentBackground(Case.OnAParent);
        Panel->SetColor(clRed);
        Panel->MarkFirst = Case.MarkFirst;
        // The mode belongs to the canvas's pen, yet it also decides how the panel's fill combines
        // with what is already there.
        Panel->Canvas()->Pen()->SetMode(Case.Mode);
        QImage Surface(30, 20, QImage::Format_RGB32);
        Surface.fill(Qt::green);
        Panel->NativeWidget()->render(&Surface);
        // This point lies within the blue mark and the next one outside it. Both are clear of the
        // bevel, so they show the fill alone.
        EXPECT_EQ(Surface.pixel(10, 10), Case.Inside);
        EXPECT_EQ(Surface.pixel(3, 15), Case.Inside);
    }
}
