// The progress bar: its range and position, and the part of it that is filled.
#include <gtest/gtest.h>
#include <QImage>
#include <QWidget>

#include "common/QtInput.h"
#include "vcl/ComCtrls.h"
#include "vcl/Forms.h"

using namespace vcl;

namespace {

TEST(ProgressBarTest, ThePositionStaysWithinTheRange) {
    TProgressBar Bar(nullptr);
    EXPECT_EQ(Bar.Min(), 0);
    EXPECT_EQ(Bar.Max(), 100);
    struct Step {
        const char* What;
        int Min, Max, Set;  // Set: the position asked for after the range
        int WantMin, WantMax, WantPosition;
    };
    for (const Step& S : {Step{"inside", 0, 100, 40, 0, 100, 40}, Step{"above", 0, 100, 140, 0, 100, 100},
                          Step{"below", 10, 20, 3, 10, 20, 10}, Step{"reversed range", 50, 5, 7, 5, 50, 7},
                          Step{"a range of one value", 8, 8, 9, 8, 8, 8}}) {
        SCOPED_TRACE(S.What);
        Bar.SetRange(S.Min, S.Max);
        Bar.SetPosition(S.Set);
        EXPECT_EQ(Bar.Min(), S.WantMin);
        EXPECT_EQ(Bar.Max(), S.WantMax);
        EXPECT_EQ(Bar.Position(), S.WantPosition);
    }
    // A narrower range takes the position with it.
    Bar.SetRange(0, 1000);
    Bar.SetPosition(900);
    Bar.SetMax(500);
    EXPECT_EQ(Bar.Position(), 500);
    EXPECT_EQ(Bar.FilledWidth(200), 200);
    EXPECT_EQ(Bar.FilledWidth(0), 0);
}

TEST(ProgressBarTest, ThePositionFillsItsShareOfTheBarFromTheLeft) {
    TForm Form(nullptr);
    Form.SetBounds(0, 0, 300, 100);
    auto* Bar = new TProgressBar(&Form);
    Bar->SetParent(&Form);
    Bar->SetBounds(10, 10, 202, 20);  // 200 pixels inside the frame
    Bar->SetRange(0, 4);
    Form.Show();
    const QRgb Fill = ColorToRGB(clHighlight), Empty = ColorToRGB(clWindow);
    auto Pixel = [&](int X) {
        const QRgb P = Bar->NativeWidget()->grab().toImage().pixel(X, 10);
        return qRgb(qBlue(P), qGreen(P), qRed(P));  // as a colour value: red in the low byte
    };
    for (int Position = 0; Position <= 4; ++Position) {
        SCOPED_TRACE(Position);
        Bar->SetPosition(Position);
        dztest::ProcessMessages();
        const int Edge = 1 + 50 * Position;  // the first pixel not filled
        if (Position > 0) {
            EXPECT_EQ(Pixel(Edge - 1) & 0xFFFFFF, Fill & 0xFFFFFF);
        }
        if (Position < 4) {
            EXPECT_EQ(Pixel(Edge) & 0xFFFFFF, Empty & 0xFFFFFF);
        }
    }
}

}  // namespace
