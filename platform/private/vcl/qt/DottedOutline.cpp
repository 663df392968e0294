#include "qt/DottedOutline.h"

#include <QImage>
#include <QPaintEngine>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <vector>

namespace dzqt {

namespace {

// A row and a column of dots, every even pixel drawn, in one colour.
struct TDotStrips {
    QRgb Color = 0;
    QImage Row, Column;
};

constexpr int kStripLength = 1024;  // even, so that a long edge goes on in step

const TDotStrips& StripsFor(QRgb AColor) {
    // A few colours at most are used for outlines; the oldest strips make room. Never
    // destroyed, so that outlines may be drawn while statics go.
    static auto& Cache = *new std::vector<TDotStrips>();
    for (const TDotStrips& S : Cache)
        if (S.Color == AColor) return S;
    if (Cache.size() >= 4) Cache.erase(Cache.begin());
    TDotStrips S;
    S.Color = AColor;
    S.Row = QImage(kStripLength, 1, QImage::Format_ARGB32_Premultiplied);
    S.Row.fill(Qt::transparent);
    S.Column = QImage(1, kStripLength, QImage::Format_ARGB32_Premultiplied);
    S.Column.fill(Qt::transparent);
    for (int I = 0; I < kStripLength; I += 2) {
        S.Row.setPixel(I, 0, AColor);
        S.Column.setPixel(0, I, AColor);
    }
    Cache.push_back(std::move(S));
    return Cache.back();
}

// ALength pixels from (AX, AY) to the right (or down); pixel J is drawn when J + APhase
// is even.
void DrawDots(QPainter& APainter, const TDotStrips& AStrips, bool ARow, int AX, int AY, int ALength, int APhase) {
    for (int Done = 0; Done < ALength;) {
        const int Start = (Done + APhase) % 2;
        const int Part = std::min(ALength - Done, kStripLength - Start);
        if (ARow)
            APainter.drawImage(QPoint(AX + Done, AY), AStrips.Row, QRect(Start, 0, Part, 1));
        else
            APainter.drawImage(QPoint(AX, AY + Done), AStrips.Column, QRect(0, Start, 1, Part));
        Done += Part;
    }
}

bool WholePixelCopy(const QPainter& APainter) {
    if (APainter.paintEngine() == nullptr || APainter.paintEngine()->type() != QPaintEngine::Raster) return false;
    if (APainter.testRenderHint(QPainter::Antialiasing)) return false;
    if (APainter.compositionMode() != QPainter::CompositionMode_SourceOver || APainter.opacity() != 1.0) return false;
    const QTransform T = APainter.deviceTransform();
    return T.type() <= QTransform::TxTranslate && T.dx() == std::floor(T.dx()) && T.dy() == std::floor(T.dy());
}

}  // namespace

bool DrawDottedOutline(QPainter& APainter, const QRect& ARect, const QColor& AColor) {
    const int W = ARect.width(), H = ARect.height();
    if (W < 3 || H < 3 || AColor.alpha() != 255 || !WholePixelCopy(APainter)) return false;
    const TDotStrips& Strips = StripsFor(AColor.rgba());
    const int L = ARect.left(), T = ARect.top(), R = ARect.right(), B = ARect.bottom();
    // Steps along the outline, clockwise from (L, T) at step 0: the top row, the right
    // column below it, the bottom row from right to left, the left column upwards.
    // Each part is drawn left to right or top down, its first pixel's step parity
    // giving its phase.
    DrawDots(APainter, Strips, true, L, T, W, 0);                 // steps 0 .. W-1
    DrawDots(APainter, Strips, false, R, T + 1, H - 1, W % 2);    // steps W .. W+H-2
    DrawDots(APainter, Strips, true, L, B, W - 1, (H + 1) % 2);   // (L, B) is step 2W+H-3
    DrawDots(APainter, Strips, false, L, T + 1, H - 2, 1);        // (L, T+1) is step 2W+2H-5
    return true;
}

}  // namespace dzqt
