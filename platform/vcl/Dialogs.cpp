/*
 * Shows the colour, file and message dialogs as Qt widgets over the active window. Each Execute
 * seeds a local Qt dialog from the component's fields, blocks in exec and writes the answer back
 * only once it is accepted, so a cancelled dialog leaves the fields as they were. The file dialog
 * first turns its filter string into a list, which later also maps the user's choice back to an
 * index and an extension, and it calls MessageDlg for an overwrite question of its own.
 * ShowMessage alone returns before the user has answered.
 */
#include "vcl/Dialogs.h"

#include <QApplication>
#include <QColorDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <vector>

#include "qt/GraphicsGlue.h"
#include "vcl/Forms.h"

#include <algorithm>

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
    // The alpha channel is dropped here: only red, green and blue go into the stored colour.
    FColor = RGB(Chosen.red(), Chosen.green(), Chosen.blue());
    return true;
}

// ---------------------------------------------------------------- file dialogs

namespace {

struct TFilterEntry {
    QString Name;      // as Qt shows it: "PNG image (*.png)"
    QString Extension; // of the first pattern, "" for "*" or "*.*"
};

// Splits at "|" and takes the parts two by two: "Images|*.png; *.jpg" gives the name "Images
// (*.png *.jpg)" and the extension "png". A last part without a partner is ignored, and an empty
// filter gives no entries.
std::vector<TFilterEntry> ParseFilter(const std::string& AFilter) {
    std::vector<TFilterEntry> Entries;
    const QStringList Parts = QString::fromStdString(AFilter).split(QLatin1Char('|'));
    for (int I = 0; I + 1 < Parts.size(); I += 2) {
        QString Description = Parts[I].trimmed();
        QStringList Patterns = Parts[I + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts);
        for (QString& P : Patterns) P = P.trimmed();
        const QString Joined = Patterns.join(QLatin1Char(' '));
        // Qt reads the patterns from the parentheses at the end of the name.
        TFilterEntry Entry;
        // A description that already ends in parentheses is kept whole, so "Designs (*.json)" does
        // not get its patterns twice. Qt then filters by those parentheses, while the extension
        // below still comes from the pattern part.
        Entry.Name = Description.endsWith(QLatin1Char(')')) && Description.contains(QLatin1Char('('))
                         ? Description
                         : Description + QStringLiteral(" (") + Joined + QLatin1Char(')');
        if (!Patterns.isEmpty() && Patterns.front().startsWith(QStringLiteral("*.")) && Patterns.front() != QStringLiteral("*.*"))
            Entry.Extension = Patterns.front().mid(2);
        Entries.push_back(Entry);
    }
    return Entries;
}

}  // namespace

TOpenDialog::TOpenDialog(TComponent* AOwner) : TCommonDialog(AOwner) {}

TOpenDialog::~TOpenDialog() = default;

bool TOpenDialog::Execute() {
    QFileDialog Dialog(QApplication::activeWindow());
    Dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    Dialog.setAcceptMode(ForSaving() ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // A file to save need not exist yet, so ofFileMustExist counts only when opening.
    Dialog.setFileMode(ForSaving() || !FOptions.Contains(ofFileMustExist) ? QFileDialog::AnyFile
                                                                          : QFileDialog::ExistingFile);
    if (ForSaving()) Dialog.setOption(QFileDialog::DontConfirmOverwrite, !FOptions.Contains(ofOverwritePrompt));
    Dialog.setWindowTitle(QString::fromStdString(FTitle.empty() ? (ForSaving() ? "Save As" : "Open") : FTitle));

    const std::vector<TFilterEntry> Filters = ParseFilter(FFilter);
    QStringList Names;
    for (const TFilterEntry& F : Filters) Names << F.Name;
    if (!Names.isEmpty()) Dialog.setNameFilters(Names);
    // FilterIndex counts from 1 and may hold any number: with three filters 0 becomes 1 and 9
    // becomes 3. The inner max keeps the upper bound at 1 when there are no filters, as clamp
    // needs ordered bounds.
    const int Index = std::clamp(FFilterIndex, 1, std::max<int>(1, int(Filters.size())));
    // Takes an index from 1. Index 0 (no known filter) and filters without an extension, such as
    // "*", fall back to FDefaultExt.
    auto SuffixFor = [&](int AIndex) {
        if (AIndex >= 1 && AIndex <= int(Filters.size()) && !Filters[std::size_t(AIndex - 1)].Extension.isEmpty())
            return Filters[std::size_t(AIndex - 1)].Extension;
        return QString::fromStdString(FDefaultExt);
    };
    if (!Names.isEmpty()) Dialog.selectNameFilter(Names[Index - 1]);

    const QFileInfo Proposed(QString::fromStdString(FFileName));
    // InitialDir wins over the folder of FileName; only the bare file name is then proposed inside
    // it.
    if (!FInitialDir.empty()) Dialog.setDirectory(QString::fromStdString(FInitialDir));
    else if (!FFileName.empty() && Proposed.dir().exists()) Dialog.setDirectory(Proposed.absolutePath());
    if (!FFileName.empty()) Dialog.selectFile(Proposed.fileName());

    if (Dialog.exec() != QDialog::Accepted) return false;
    const QStringList Chosen = Dialog.selectedFiles();
    if (Chosen.isEmpty()) return false;
    QFileInfo File(Chosen.front());
    // indexOf gives -1 for a name not in the list, so Picked is 0 then and FilterIndex keeps its
    // value below.
    const int Picked = int(Names.indexOf(Dialog.selectedNameFilter())) + 1;
    // A name typed without an extension gets the one of the file type in use.
    if (File.suffix().isEmpty() && !SuffixFor(Picked).isEmpty()) {
        File = QFileInfo(File.absoluteFilePath() + QLatin1Char('.') + SuffixFor(Picked));
        // Qt asked about the name as typed. With "plan" completed to "plan.json" the target is
        // another file, so its overwrite question has to be asked here.
        if (ForSaving() && FOptions.Contains(ofOverwritePrompt) && File.exists() &&
            MessageDlg(File.fileName().toStdString() + " already exists.\nDo you want to replace it?", mtConfirmation,
                       TMsgDlgButtons() << mbYes << mbNo) != mrYes)
            return false;
    }
    if (FOptions.Contains(ofPathMustExist) && !File.dir().exists()) return false;
    FFileName = File.absoluteFilePath().toStdString();
    if (Picked >= 1) FFilterIndex = Picked;
    return true;
}

// ---------------------------------------------------------------- message boxes

int MessageDlg(const std::string& AMessage, TMsgDlgType ADlgType, TMsgDlgButtons AButtons, int) {
    QMessageBox::Icon Icon = QMessageBox::NoIcon;
    switch (ADlgType) {
        case mtWarning: Icon = QMessageBox::Warning; break;
        case mtError: Icon = QMessageBox::Critical; break;
        case mtInformation: Icon = QMessageBox::Information; break;
        case mtConfirmation: Icon = QMessageBox::Question; break;
        case mtCustom: break;
    }
    const std::string Title = Application && !Application->Title().empty() ? Application->Title()
                                                                           : QApplication::applicationName().toStdString();
    QMessageBox Box(Icon, QString::fromStdString(Title), QString::fromStdString(AMessage), QMessageBox::NoButton,
                    QApplication::activeWindow());
    // The set was passed by value, so the caller's own is not changed.
    if (AButtons.Empty()) AButtons << mbOK;
    struct TChoice { TMsgDlgBtn Btn; QMessageBox::StandardButton Native; int Result; };
    // The order of this table, not the order in which the caller added the buttons, decides which
    // one comes first and becomes the default: mbNo and then mbYes still makes Yes the default.
    const TChoice Choices[] = {
        {mbYes, QMessageBox::Yes, mrYes},       {mbNo, QMessageBox::No, mrNo},
        {mbOK, QMessageBox::Ok, mrOk},          {mbCancel, QMessageBox::Cancel, mrCancel},
        {mbAbort, QMessageBox::Abort, mrAbort}, {mbRetry, QMessageBox::Retry, mrRetry},
        {mbIgnore, QMessageBox::Ignore, mrIgnore},
    };
    QPushButton* First = nullptr;
    for (const TChoice& C : Choices) {
        if (!AButtons.Contains(C.Btn)) continue;
        QPushButton* Button = Box.addButton(C.Native);
        if (!First) First = Button;
    }
    if (First) Box.setDefaultButton(First);
    // Escape (and closing the box) takes the most cautious answer there is.
    for (TMsgDlgBtn Escape : {mbCancel, mbNo, mbOK}) {
        if (!AButtons.Contains(Escape)) continue;
        for (const TChoice& C : Choices)
            if (C.Btn == Escape) Box.setEscapeButton(Box.button(C.Native));
        // Stops at the first candidate present, so that No or OK cannot replace Cancel as the
        // escape button.
        break;
    }
    Box.exec();
    const QMessageBox::StandardButton Pressed = Box.standardButton(Box.clickedButton());
    for (const TChoice& C : Choices)
        if (C.Native == Pressed) return C.Result;
    // Reached when no table row matches the clicked button, for instance when there was none; the
    // fallback follows the same order as the escape button.
    return AButtons.Contains(mbCancel) ? mrCancel : AButtons.Contains(mbNo) ? mrNo : mrOk;
}

void ShowMessage(const std::string& AMessage) {
    // On the heap because the box outlives this call; WA_DeleteOnClose frees it when the user
    // closes it.
    auto* Box = new QMessageBox(QMessageBox::NoIcon, QApplication::applicationName(),
                                QString::fromStdString(AMessage), QMessageBox::Ok, QApplication::activeWindow());
    Box->setAttribute(Qt::WA_DeleteOnClose);
    Box->setModal(false);
    Box->show();
}

}  // namespace vcl
