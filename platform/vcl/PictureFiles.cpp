/*
 * Lets a caller draw a picture on a canvas and writes it as PNG, BMP, SVG or PDF. The constructor
 * checks the size, opens the paint device for the kind and starts a painter on it; drawing then
 * goes through Canvas or CanvasAt. Bitmaps are drawn into an image and encoded only on saving,
 * while the SVG and PDF devices write into a byte buffer. SaveToFile ends the painter, which is
 * not started again, so it has to come after the last drawing call.
 */
#include "vcl/PictureFiles.h"

#include <cmath>
#include <cstring>
#include <vector>

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageWriter>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSvgGenerator>
#include <QTransform>

#include "qt/BmpCodec.h"
#include "qt/PagePainter.h"
#include "vcl/SysUtils.h"

namespace vcl {

namespace {

const char* KindName(TPictureKind AKind) {
    switch (AKind) {
    case pkPng: return "PNG";
    case pkBmp: return "BMP";
    case pkSvg: return "SVG";
    case pkPdf: return "PDF";
    }
    return "picture";
}

bool IsBitmap(TPictureKind AKind) { return AKind == pkPng || AKind == pkBmp; }

}  // namespace

// The paint device of the picture, the painter on it and the canvas bound to the painter.
struct TPictureWriter::TData {
    // The size in the caller's coordinates; OutWidth and OutHeight are the size of the device
    // after scaling.
    int Width = 0, Height = 0;
    int OutWidth = 0, OutHeight = 0;
    QImage Image;
    QByteArray Bytes;
    QBuffer Buffer{&Bytes};
    std::unique_ptr<QSvgGenerator> Svg;
    std::unique_ptr<QPdfWriter> Pdf;
    // Declared after the devices and therefore destroyed before them, as a painter must not
    // outlive the device it draws on.
    QPainter Painter;
    // The painter's transform for the picture's origin: its scale.
    QTransform Base;
    TCanvas Canvas;
};

TPictureWriter::TPictureWriter(TPictureKind AKind, int AWidth, int AHeight, double AScale)
    : FKind(AKind), FData(std::make_unique<TData>()) {
    // Written as a negated range so that a NaN, which fails every comparison, is refused as well.
    if (!(AScale >= MinPictureScale && AScale <= MaxPictureScale))
        throw EArgumentOutOfRangeException("The scale of a picture must lie between 0.1 and 8, not " +
                                           std::to_string(AScale));
    if (AWidth <= 0 || AHeight <= 0)
        throw EArgumentOutOfRangeException("A picture of " + std::to_string(AWidth) + " x " + std::to_string(AHeight) +
                                           " pixels is empty");
    TData& D = *FData;
    D.Width = AWidth;
    D.Height = AHeight;
    // Whole pixels, and at least one: a width of 3 at scale 0.1 is 0.3, rounds to 0 and becomes 1.
    // Doubles keep the product in the next test from overflowing an int.
    const double W = std::max(1.0, std::round(AWidth * AScale)), H = std::max(1.0, std::round(AHeight * AScale));
    if (IsBitmap(AKind) && W * H > double(MaxBitmapPixels))
        throw EOutOfResources("A bitmap of " + std::to_string(std::int64_t(W)) + " x " + std::to_string(std::int64_t(H)) +
                              " pixels is larger than a bitmap can hold (" + std::to_string(MaxBitmapPixels) +
                              " pixels)");
    // Also keeps the conversions to int below within range, for the drawings that have no pixel
    // limit.
    if (W > 1e8 || H > 1e8)
        throw EOutOfResources("A drawing of " + std::to_string(W) + " x " + std::to_string(H) + " is too large");
    D.OutWidth = int(W);
    D.OutHeight = int(H);

    switch (AKind) {
    case pkPng:
    case pkBmp:
        D.Image = QImage(D.OutWidth, D.OutHeight, QImage::Format_ARGB32_Premultiplied);
        // QImage reports a failed allocation as a null image and does not throw.
        if (D.Image.isNull())
            throw EOutOfResources("No memory for a bitmap of " + std::to_string(D.OutWidth) + " x " +
                                  std::to_string(D.OutHeight) + " pixels");
        // A new QImage holds undefined pixels; what is not drawn on must come out transparent.
        D.Image.fill(Qt::transparent);
        D.Painter.begin(&D.Image);
        break;
    case pkSvg:
        D.Svg = std::make_unique<QSvgGenerator>();
        D.Svg->setOutputDevice(&D.Buffer);
        D.Svg->setSize(QSize(D.OutWidth, D.OutHeight));
        // The same numbers as the size, so one unit of the drawing is one output pixel.
        D.Svg->setViewBox(QRect(0, 0, D.OutWidth, D.OutHeight));
        D.Svg->setResolution(96);
        D.Painter.begin(D.Svg.get());
        break;
    case pkPdf:
        D.Buffer.open(QIODevice::WriteOnly);
        D.Pdf = std::make_unique<QPdfWriter>(&D.Buffer);
        // A pixel is a point: pages come in whole points, and so the page is exactly as
        // large as the picture.
        D.Pdf->setResolution(72);
        D.Pdf->setPageMargins(QMarginsF(0, 0, 0, 0));
        D.Pdf->setPageSize(QPageSize(QSizeF(W, H), QPageSize::Point, QString(), QPageSize::ExactMatch));
        D.Pdf->setCreator("dzdesign");
        D.Painter.begin(D.Pdf.get());
        // Pictures stay as they are (Qt's PDF writer would store them as JPEG).
        D.Painter.setRenderHint(QPainter::LosslessImageRendering);
        break;
    }
    // One test for all kinds: a painter whose begin failed is not active.
    if (!D.Painter.isActive()) throw EOutOfResources(std::string("Cannot draw the ") + KindName(AKind) + " picture");
    // The device's size over the logical one, exactly, so that the picture fills it.
    D.Base = QTransform::fromScale(W / AWidth, H / AHeight);
    // Sets the canvas up for the whole picture, so that Canvas can be used without a call of
    // CanvasAt.
    CanvasAt(0, 0, TRect(0, 0, AWidth, AHeight));
}

TPictureWriter::~TPictureWriter() {
    // The canvas lets go of the painter before the painter ends; SaveToFile keeps the same order.
    FData->Canvas.UnbindPainter();
    if (FData->Painter.isActive()) FData->Painter.end();
}

TCanvas* TPictureWriter::Canvas() const { return &FData->Canvas; }

TCanvas* TPictureWriter::CanvasAt(int AX, int AY, const TRect& AClip) {
    return dzqt::CanvasForPart(FData->Canvas, FData->Painter, FData->Base, AX, AY, AClip);
}

int TPictureWriter::OutputWidth() const { return FData->OutWidth; }

int TPictureWriter::OutputHeight() const { return FData->OutHeight; }

void TPictureWriter::SaveToFile(const std::string& AFileName) {
    TData& D = *FData;
    D.Canvas.UnbindPainter();
    // The SVG and PDF devices complete their output when the painter ends, so the bytes are looked
    // at only after this.
    if (D.Painter.isActive()) D.Painter.end();
    const std::string What = std::string("Cannot write the ") + KindName(FKind) + " picture \"" + AFileName + "\": ";

    std::vector<std::uint8_t> Encoded;
    const void* Data = D.Bytes.constData();
    std::size_t Size = std::size_t(D.Bytes.size());
    if (FKind == pkPng) {
        // Starts from empty bytes, also when an earlier save has filled them.
        D.Bytes.clear();
        QBuffer Out(&D.Bytes);
        Out.open(QIODevice::WriteOnly);
        QImageWriter Writer(&Out, "png");
        if (!Writer.write(D.Image)) throw EWriteError(What + Writer.errorString().toStdString());
        // Taken again, since encoding has given the array a new size and perhaps a new place in
        // memory.
        Data = D.Bytes.constData();
        Size = std::size_t(D.Bytes.size());
    } else if (FKind == pkBmp) {
        std::string Reason;
        if (!dzqt::EncodeBmp(D.Image, true, Encoded, Reason)) throw EWriteError(What + Reason);
        Data = Encoded.data();
        Size = Encoded.size();
    }
    if (Size == 0) throw EWriteError(What + "nothing was drawn");
    // The result is an errno value, 0 for success, and supplies the reason in the message.
    if (const int Err = winapi::WriteFileReplacing(AFileName, Data, Size); Err != 0)
        throw EWriteError(What + std::strerror(Err));
}

}  // namespace vcl
