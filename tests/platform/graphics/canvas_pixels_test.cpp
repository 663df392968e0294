// Writing a canvas's pixels straight: the same pixels as the canvas's own fills and
// dotted outlines, or nothing where they could differ.
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <QImage>
#include <QPainter>
#include <QRegion>

#include "vcl/CanvasPixels.h"
#include "vcl/Graphics.h"

using namespace vcl;

namespace {

// A canvas bound as a control's is, to a painter of APicture moved to (3, 5) and
// clipped to two rectangles that leave a gap between them.
void WithCanvas(QImage& APicture, const std::function<void(QPainter&)>& ASetup,
                const std::function<void(TCanvas&)>& ADraw) {
    QPainter Painter(&APicture);
    Painter.translate(3, 5);
    Painter.setClipRegion(QRegion(0, 0, 40, 70) + QRegion(43, 10, 60, 50));
    ASetup(Painter);
    TCanvas Canvas;
    Canvas.BindPainter(&Painter, TRect(0, 0, 120, 80));
    ADraw(Canvas);
    Canvas.UnbindPainter();
}

struct TMark {
    TRect R;
    bool Dotted;
    TColor Color;
};

// Overlapping marks of odd and even sizes and places, corners in either order, some
// reaching past the clip and the picture.
const std::vector<TMark> kMarks = {
    {{2, 1, 5, 4}, true, clBlack},        {{2, 1, 6, 4}, true, clBlack},      {{7, 3, 10, 7}, true, clRed},
    {{10, 10, 41, 30}, true, clBlack},    {{11, 12, 41, 33}, true, clBlue},   {{30, 40, 80, 62}, true, clBlack},
    {{60, 20, 20, 5}, true, clBlack},     {{-7, -9, 20, 16}, true, clBlack},  {{90, 50, 140, 99}, true, clBlack},
    {{14, 14, 22, 22}, false, clWhite},   {{16, 18, 24, 26}, false, clRed},   {{38, 8, 46, 16}, false, clLime},
    {{100, 60, 90, 70}, false, clBlack},  {{-4, 60, 3, 90}, false, clBlue},   {{20, 24, 21, 25}, false, clBlack},
    {{35, 38, 47, 45}, true, clWindowText},
};

TEST(CanvasPixelsTest, WritesThePixelsOfTheCanvasFillsAndDottedOutlines) {
    for (const QImage::Format Format :
         {QImage::Format_ARGB32_Premultiplied, QImage::Format_RGB32, QImage::Format_ARGB32}) {
        SCOPED_TRACE(int(Format));
        QImage Expected(130, 90, Format), Written(130, 90, Format);
        Expected.fill(Qt::white);
        Written.fill(Qt::white);
        WithCanvas(Expected, [](QPainter&) {}, [](TCanvas& C) {
            for (const TMark& M : kMarks) {
                if (M.Dotted) {
                    C.Brush()->SetStyle(bsClear);
                    C.Pen()->SetColor(M.Color);
                    C.Pen()->SetStyle(psDot);
                    C.Rectangle(M.R);
                } else {
                    C.Brush()->SetColor(M.Color);
                    C.FillRect(M.R);
                }
            }
        });
        WithCanvas(Written, [](QPainter&) {}, [](TCanvas& C) {
            TCanvasPixels Pixels(&C);
            ASSERT_TRUE(Pixels.Ready());
            for (const TMark& M : kMarks)
                EXPECT_TRUE(M.Dotted ? Pixels.DottedFrame(M.R, M.Color) : Pixels.FillRect(M.R, M.Color));
        });
        int Differ = 0;
        for (int Y = 0; Y < Expected.height(); ++Y)
            for (int X = 0; X < Expected.width(); ++X)
                if (Written.pixel(X, Y) != Expected.pixel(X, Y) && ++Differ <= 5) ADD_FAILURE() << X << "," << Y;
        EXPECT_EQ(Differ, 0);
        EXPECT_NE(Written, QImage(130, 90, Format)) << "something was drawn";
    }
}

// Where the canvas would blend, scale or convert, or an outline is too small for the
// stepping rule, nothing is written and the caller is told to use the canvas.
TEST(CanvasPixelsTest, DrawsNothingWhereTheCanvasCouldGiveOtherPixels) {
    struct TCase {
        const char* Name;
        QImage::Format Format;
        double Ratio;
        std::function<void(QPainter&)> Setup;
        std::function<void(TCanvas&)> Canvas;
    };
    const TCase Cases[] = {
        {"a scaled painter", QImage::Format_ARGB32_Premultiplied, 1, [](QPainter& P) { P.scale(2, 2); }, {}},
        {"half a pixel off", QImage::Format_ARGB32_Premultiplied, 1, [](QPainter& P) { P.translate(0.5, 0); }, {}},
        {"a picture of two device pixels a pixel", QImage::Format_ARGB32_Premultiplied, 2, {}, {}},
        {"24-bit pixels", QImage::Format_RGB888, 1, {}, {}},
        {"half opacity", QImage::Format_RGB32, 1, [](QPainter& P) { P.setOpacity(0.5); }, {}},
        {"an exclusive-or pen", QImage::Format_RGB32, 1, {}, [](TCanvas& C) { C.Pen()->SetMode(pmXor); }},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        QImage Picture(130, 90, Case.Format);
        Picture.setDevicePixelRatio(Case.Ratio);
        Picture.fill(Qt::white);
        const QImage Before = Picture;
        WithCanvas(Picture, [&](QPainter& P) { if (Case.Setup) Case.Setup(P); }, [&](TCanvas& C) {
            if (Case.Canvas) Case.Canvas(C);
            TCanvasPixels Pixels(&C);
            EXPECT_FALSE(Pixels.Ready());
            EXPECT_FALSE(Pixels.FillRect(TRect(5, 5, 20, 20), clBlack));
            EXPECT_FALSE(Pixels.DottedFrame(TRect(5, 5, 20, 20), clBlack));
        });
        EXPECT_EQ(Picture, Before);
    }
    QImage Picture(20, 20, QImage::Format_RGB32);
    Picture.fill(Qt::white);
    const QImage Before = Picture;
    WithCanvas(Picture, [](QPainter&) {}, [](TCanvas& C) {
        TCanvasPixels Pixels(&C);
        for (const TRect& R : {TRect(2, 2, 4, 9), TRect(2, 2, 9, 4), TRect(2, 2, 3, 3)})
            EXPECT_FALSE(Pixels.DottedFrame(R, clBlack)) << R.Right << "," << R.Bottom;
    });
    EXPECT_EQ(Picture, Before);
}

}  // namespace
