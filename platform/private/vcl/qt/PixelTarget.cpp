/*
 * Writes opaque pixels straight into the picture a painter draws on. PixelsUnder tests the
 * painter, its engine, device and transform in turn and returns an empty target at the first that
 * does not fit; ADX and ADY are set only once all have passed, so callers must check Ready()
 * before using them. Fill then cuts its rectangle against the clip list gathered there and stores
 * the pixel row by row.
 */
#include "qt/PixelTarget.h"

#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace dzqt {

namespace {

// Translations beyond this are left to the painter (they could overflow a sum).
constexpr double kPlainOffset = 1 << 24;

bool Writable(QImage::Format AFormat) {
    return AFormat == QImage::Format_RGB32 || AFormat == QImage::Format_ARGB32 ||
           AFormat == QImage::Format_ARGB32_Premultiplied;
}

}  // namespace

PixelTarget PixelsUnder(QPainter& APainter, int& ADX, int& ADY) {
    PixelTarget Target;
    if (!APainter.isActive() || APainter.opacity() != 1.0) return Target;
    QPaintEngine* Engine = APainter.paintEngine();
    if (Engine == nullptr || Engine->type() != QPaintEngine::Raster) return Target;
    QPaintDevice* Device = Engine->paintDevice();
    if (Device == nullptr || Device->devType() != QInternal::Image) return Target;
    auto* Image = static_cast<QImage*>(Device);
    if (!Writable(Image->format()) || Image->devicePixelRatio() != 1.0) return Target;
    const QTransform T = APainter.deviceTransform();
    if (T.type() > QTransform::TxTranslate || std::floor(T.dx()) != T.dx() || std::floor(T.dy()) != T.dy() ||
        std::abs(T.dx()) > kPlainOffset || std::abs(T.dy()) > kPlainOffset)
        return Target;
    ADX = int(T.dx());
    ADY = int(T.dy());
    // Starting from the picture's bounds keeps all of Clip inside the buffer; Fill checks no other
    // limit.
    QRegion Clip(0, 0, Image->width(), Image->height());
    // An empty system clip means none is set, so it must not cut everything away.
    if (!Engine->systemClip().isEmpty()) Clip &= Engine->systemClip();
    Target.Clip.assign(Clip.begin(), Clip.end());
    // The painter writes into these very pixels (it detached them when it began).
    Target.Bits = reinterpret_cast<std::uint32_t*>(const_cast<uchar*>(Image->constBits()));
    // In pixels, not bytes: 400 bytes per line give a stride of 100.
    Target.Stride = Image->bytesPerLine() / 4;
    return Target;
}

void PixelTarget::Fill(const QRect& ARect, std::uint32_t APixel) const {
    for (const QRect& C : Clip) {
        const QRect R = ARect & C;
        if (R.isEmpty()) continue;
        for (int Y = R.top(), B = R.top() + R.height(); Y < B; ++Y) {
            std::uint32_t* Row = Bits + std::intptr_t(Y) * Stride + R.left();
            for (int X = 0, N = R.width(); X < N; ++X) Row[X] = APixel;
        }
    }
}

}  // namespace dzqt
