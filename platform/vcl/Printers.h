// The printer: documents of pages drawn through a canvas, and the dialog that picks
// the printer and its settings.
#pragma once

#include <memory>
#include <string>

#include "vcl/Dialogs.h"
#include "vcl/PictureFiles.h"
#include "vcl/SysUtils.h"

class QPrinter;

namespace vcl {

class EPrinter : public Exception { using Exception::Exception; };

// The application's printer (Printer()). A document runs from BeginDoc to EndDoc; a
// picture placed with FitPicture is then drawn through CanvasAt, in its own pixels,
// scaled to fill the page's printable area as far as its proportions allow, centred.
class TPrinter : public TPaintTarget {
public:
    TPrinter();
    ~TPrinter() override;
    TPrinter(const TPrinter&) = delete;
    TPrinter& operator=(const TPrinter&) = delete;

    // Raises EPrinter when the printer cannot start the document.
    void BeginDoc();
    void EndDoc();
    void NewPage();
    bool Printing() const;
    // The printable area of a page, in the printer's pixels.
    int PageWidth() const;
    int PageHeight() const;
    // Print into this PDF file instead of on a printer ("" prints on the printer again).
    void SetOutputFileName(const std::string& AFileName);
    std::string OutputFileName() const;
    const std::string& Title() const { return FTitle; }
    void SetTitle(const std::string& AValue) { FTitle = AValue; }

    // The page shows a picture of AWidth x AHeight pixels from now on.
    void FitPicture(int AWidth, int AHeight);
    // The canvas of the page in the picture's pixels.
    TCanvas* CanvasAt(int AX, int AY, const TRect& AClip) override;
    TCanvas* Canvas();

    // Layer internals.
    QPrinter* NativePrinter() const;

private:
    struct TData;
    std::unique_ptr<TData> FData;
    std::string FTitle;
};

// The application's printer, made when first asked for.
TPrinter* Printer();

// Qt's print dialog for Printer(): true when the user chose to print. Printing into a
// file, it offers one named after the printer's Title.
class TPrintDialog : public TCommonDialog {
public:
    explicit TPrintDialog(TComponent* AOwner) : TCommonDialog(AOwner) {}
    bool Execute() override;
};

}  // namespace vcl
