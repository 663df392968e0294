#include "vcl/Dialogs.h"

#include <QApplication>
#include <QColorDialog>
#include <QMessageBox>

#include "qt/GraphicsGlue.h"

namespace vcl {

TColorDialog::TColorDialog(TComponent* AOwner) : TCommonDialog(AOwner) {}

TColorDialog::~TColorDialog() = default;

bool TColorDialog::Execute() {
    // Qt's own dialog rather than the desktop's, so that it behaves alike everywhere
    // (and can be driven in a plain X server).
    QColorDialog Dialog(dzqt::ToQColor(FColor), QApplication::activeWindow());
    Dialog.setOption(QColorDialog::DontUseNativeDialog, true);
    Dialog.setWindowTitle(QStringLiteral("Color"));
    if (Dialog.exec() != QDialog::Accepted) return false;
    const QColor Chosen = Dialog.selectedColor();
    if (!Chosen.isValid()) return false;
    FColor = RGB(Chosen.red(), Chosen.green(), Chosen.blue());
    return true;
}

void ShowMessage(const std::string& AMessage) {
    auto* Box = new QMessageBox(QMessageBox::NoIcon, QApplication::applicationName(),
                                QString::fromStdString(AMessage), QMessageBox::Ok, QApplication::activeWindow());
    Box->setAttribute(Qt::WA_DeleteOnClose);
    Box->setModal(false);
    Box->show();
}

}  // namespace vcl
