// The colour dialog (modal, driven here as a user would) and the non-blocking message box.
#include <functional>

#include <gtest/gtest.h>
#include <QApplication>
#include <QColorDialog>
#include <QMessageBox>
#include <QTimer>

#include "vcl/Dialogs.h"

namespace {

// Runs AAnswer on the modal dialog once it is up.
void WhenModalShows(std::function<void(QColorDialog*)> AAnswer) {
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
    for (QWidget* W : QApplication::topLevelWidgets())
        if (auto* M = qobject_cast<QMessageBox*>(W); M && M->isVisible()) Box = M;
    ASSERT_NE(Box, nullptr);
    EXPECT_EQ(Box->text(), QString::fromUtf8("Cannot load \xE8\x83\x8C\xE6\x99\xAF.bmp"));
    Box->close();
}
