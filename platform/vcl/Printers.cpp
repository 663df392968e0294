/*
 * Runs print jobs on a QPrinter, with one QPainter and one canvas serving a whole document.
 * BeginDoc opens the painter and resets the base transform, so FitPicture has to follow it;
 * FitPicture only stores a new transform, which reaches the drawing at the next CanvasAt. EndDoc
 * closes the painter, whose active state is the sole record of a document in progress.
 */
#include "vcl/Printers.h"

#include <algorithm>

#include <QApplication>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QTransform>

#include "qt/PagePainter.h"

namespace vcl {

// Members are destroyed in reverse order, so the painter goes before the printer it paints on.
struct TPrinter::TData {
    QPrinter Printer{QPrinter::HighResolution};
    QPainter Painter;
    QTransform Base;
    TCanvas Canvas;
};

TPrinter::TPrinter() : FData(std::make_unique<TData>()) { FData->Printer.setFullPage(false); }

TPrinter::~TPrinter() {
    FData->Canvas.UnbindPainter();
    if (FData->Painter.isActive()) FData->Painter.end();
}

void TPrinter::BeginDoc() {
    TData& D = *FData;
    if (D.Painter.isActive()) throw EPrinter("Printing is in progress");
    D.Printer.setDocName(QString::fromStdString(FTitle));
    if (!D.Painter.begin(&D.Printer)) throw EPrinter("The printer cannot start printing");
    D.Base = QTransform();
    CanvasAt(0, 0, TRect(0, 0, PageWidth(), PageHeight()));
}

void TPrinter::EndDoc() {
    TData& D = *FData;
    D.Canvas.UnbindPainter();
    if (D.Painter.isActive() && !D.Painter.end()) throw EPrinter("The printer could not finish the document");
}

void TPrinter::NewPage() {
    // Outside a document this does nothing. The base transform is left alone, so a fitted picture
    // stays fitted on the new page.
    if (!Printing()) return;
    if (!FData->Printer.newPage()) throw EPrinter("The printer cannot start a new page");
}

bool TPrinter::Printing() const { return FData->Painter.isActive(); }

int TPrinter::PageWidth() const { return FData->Printer.width(); }

int TPrinter::PageHeight() const { return FData->Printer.height(); }

void TPrinter::SetOutputFileName(const std::string& AFileName) {
    FData->Printer.setOutputFileName(QString::fromStdString(AFileName));
    // Set after the name, because setOutputFileName may choose a format by the suffix: a name
    // without .pdf still gives a PDF.
    FData->Printer.setOutputFormat(AFileName.empty() ? QPrinter::NativeFormat : QPrinter::PdfFormat);
}

std::string TPrinter::OutputFileName() const { return FData->Printer.outputFileName().toStdString(); }

void TPrinter::FitPicture(int AWidth, int AHeight) {
    TData& D = *FData;
    const double W = std::max(1, AWidth), H = std::max(1, AHeight);
    // The tighter direction decides: a 300 x 200 picture on a 600 x 800 page gets min(2, 4) = 2,
    // becomes 600 x 400 and starts at (0, 200).
    const double Scale = std::min(PageWidth() / W, PageHeight() / H);
    D.Base = QTransform();
    D.Base.translate((PageWidth() - W * Scale) / 2, (PageHeight() - H * Scale) / 2);
    D.Base.scale(Scale, Scale);
}

TCanvas* TPrinter::CanvasAt(int AX, int AY, const TRect& AClip) {
    return dzqt::CanvasForPart(FData->Canvas, FData->Painter, FData->Base, AX, AY, AClip);
}

TCanvas* TPrinter::Canvas() { return &FData->Canvas; }

QPrinter* TPrinter::NativePrinter() const { return &FData->Printer; }

TPrinter* Printer() {
    // Never destroyed: the printer may be asked for by objects of static lifetime.
    static auto* Instance = new TPrinter();
    return Instance;
}

bool TPrintDialog::Execute() {
    // The dialog names the PDF file it offers after the document ("plan.json" gives
    // "plan.pdf"), in the current folder, or the home folder when that lies outside it.
    Printer()->NativePrinter()->setDocName(QString::fromStdString(Printer()->Title()));
    QPrintDialog Dialog(Printer()->NativePrinter(), QApplication::activeWindow());
    Dialog.setWindowTitle(QStringLiteral("Print"));
    return Dialog.exec() == QDialog::Accepted;
}

}  // namespace vcl
