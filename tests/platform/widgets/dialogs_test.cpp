// The colour dialog (modal, driven here as a user would) and the non-blocking message box.
#include <functional>

#include <gtest/gtest.h>
#include <QApplication>
#include <QColorDialog>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QPushButton>
#include <QMessageBox>
#include <QTimer>

#include "vcl/Dialogs.h"

namespace {

// Runs AAnswer on the modal dialog once it is up.
void WhenModalShows(std::function<void(QColorDialog*)> AAnswer) {
    // The zero timer fires in the next event loop, which is the one the modal call starts, so the
    // answer must be queued before that call. AAnswer is copied because this function has returned
    // by then.
    QTimer::singleShot(0, [AAnswer] {
        auto* Dialog = qobject_cast<QColorDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(Dialog, nullptr);
        AAnswer(Dialog);
    });
}

}  // namespace

TEST(ColorDialogTest, OkTakesTheChosenColourAndCancelKeepsTheOld) {
    vcl::TColorDialog Dialog(nullptr);
    Dialog.SetColor(vcl::RGB(10, 20, 30));
    QColor Initial;
    WhenModalShows([&Initial](QColorDialog* D) {
        Initial = D->currentColor();
        D->setCurrentColor(QColor(200, 100, 50));
        D->accept();
    });
    EXPECT_TRUE(Dialog.Execute());
    EXPECT_EQ(Initial, QColor(10, 20, 30));
    EXPECT_EQ(Dialog.Color(), vcl::RGB(200, 100, 50));

    // The same dialog object runs again, so cancelling must leave the 200, 100, 50 accepted above,
    // not the first 10, 20, 30 and not the 1, 2, 3 picked here.
    WhenModalShows([](QColorDialog* D) {
        D->setCurrentColor(QColor(1, 2, 3));
        D->reject();
    });
    EXPECT_FALSE(Dialog.Execute());
    EXPECT_EQ(Dialog.Color(), vcl::RGB(200, 100, 50));
}

TEST(ShowMessageTest, ShowsTheTextWithoutBlocking) {
    vcl::ShowMessage("Cannot load \xE8\x83\x8C\xE6\x99\xAF.bmp");
    QMessageBox* Box = nullptr;
    // ShowMessage hands back no box, so it is sought among the top-level widgets; the visibility
    // test passes over boxes that are closed but not yet destroyed.
    for (QWidget* W : QApplication::topLevelWidgets())
        if (auto* M = qobject_cast<QMessageBox*>(W); M && M->isVisible()) Box = M;
    ASSERT_NE(Box, nullptr);
    EXPECT_EQ(Box->text(), QString::fromUtf8("Cannot load \xE8\x83\x8C\xE6\x99\xAF.bmp"));
    Box->close();
}

namespace {

// Callers must name TDialog themselves, as it cannot be deduced from a lambda.
template <class TDialog>
void WhenShows(std::function<void(TDialog*)> AAnswer) {
    QTimer::singleShot(0, [AAnswer] {
        auto* Dialog = qobject_cast<TDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(Dialog, nullptr);
        AAnswer(Dialog);
    });
}

}  // namespace

TEST(FileDialogTest, SaveTakesTheChosenFilterExtensionAndCancelKeepsTheName) {
    const QString Dir = QDir::tempPath();
    vcl::TSaveDialog Dialog(nullptr);
    Dialog.SetFilter("PNG image|*.png|Bitmap|*.bmp");
    // Filter indexes count from 1, so this is PNG; the combo box below counts from 0, so its entry
    // 1 is the bitmap type, reported as index 2.
    Dialog.SetFilterIndex(1);
    Dialog.SetInitialDir(Dir.toStdString());
    WhenShows<QFileDialog>([](QFileDialog* D) {
        // As the user picks the second type in the dialog's list.
        auto* Types = D->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
        ASSERT_NE(Types, nullptr);
        Types->setCurrentIndex(1);
        // setCurrentIndex alone does not emit activated, which Qt keeps for a user's choice;
        // without it the dialog would not switch its filter.
        emit Types->activated(1);
        D->selectFile(QStringLiteral("picture"));
        // QFileDialog's accept is protected; through QDialog it is public, and being virtual it
        // still runs the file dialog's version.
        static_cast<QDialog*>(D)->accept();
    });
    ASSERT_TRUE(Dialog.Execute());
    EXPECT_EQ(Dialog.FileName(), QDir(Dir).absoluteFilePath(QStringLiteral("picture.bmp")).toStdString());
    EXPECT_EQ(Dialog.FilterIndex(), 2);

    WhenShows<QFileDialog>([](QFileDialog* D) { D->reject(); });
    EXPECT_FALSE(Dialog.Execute());
    EXPECT_EQ(Dialog.FilterIndex(), 2);
    EXPECT_EQ(Dialog.FileName(), QDir(Dir).absoluteFilePath(QStringLiteral("picture.bmp")).toStdString());
}

TEST(MessageDlgTest, ReturnsTheButtonPressedAndEscapeTakesTheCautiousAnswer) {
    const vcl::TMsgDlgButtons YesNoCancel = vcl::TMsgDlgButtons() << vcl::mbYes << vcl::mbNo << vcl::mbCancel;
    struct TCase { QMessageBox::StandardButton Press; int Expected; };
    for (const TCase& C : {TCase{QMessageBox::Yes, vcl::mrYes}, TCase{QMessageBox::No, vcl::mrNo},
                           TCase{QMessageBox::Cancel, vcl::mrCancel}}) {
        QString Text;
        WhenShows<QMessageBox>([&Text, C](QMessageBox* B) {
            Text = B->text();
            B->button(C.Press)->click();
        });
        EXPECT_EQ(vcl::MessageDlg("Save the changes?", vcl::mtConfirmation, YesNoCancel), C.Expected);
        EXPECT_EQ(Text, QStringLiteral("Save the changes?"));
    }
    // With a Cancel button in the set a rejection gives mrCancel; the empty button set below gives
    // mrOk instead.
    WhenShows<QMessageBox>([](QMessageBox* B) { B->reject(); });
    EXPECT_EQ(vcl::MessageDlg("?", vcl::mtConfirmation, YesNoCancel), vcl::mrCancel);
    WhenShows<QMessageBox>([](QMessageBox* B) { B->reject(); });
    EXPECT_EQ(vcl::MessageDlg("Broken", vcl::mtError, vcl::TMsgDlgButtons()), vcl::mrOk);
}
