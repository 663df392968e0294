// The demo's main form, offscreen: its layout, the surface it creates, the tool
// strip's handlers with the real colour dialog, destruction, and an unreadable
// background picture.
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include <QApplication>
#include <QColorDialog>
#include <QTimer>

#include "common/QtInput.h"
#include "app/Unit1.h"

namespace {

namespace fs = std::filesystem;

// Runs each test in a fresh, empty working directory, where the form's surface
// looks for its background picture.
class Form1Test : public ::testing::Test {
protected:
    void SetUp() override {
        FOldDir = fs::current_path();
        FDir = fs::temp_directory_path() / ("dz-form1-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(FDir);
        fs::create_directories(FDir);
        fs::current_path(FDir);
        Form = new TForm1(nullptr);
    }
    void TearDown() override {
        vcl::Free(Form);
        dztest::ProcessMessages();
        dztest::ResetInput();
        fs::current_path(FOldDir);
        fs::remove_all(FDir);
    }
    void WriteFile(const std::string& AName, const std::string& AContent) {
        std::ofstream(FDir / AName, std::ios::binary) << AContent;
    }
    // The design surface the form made (it keeps its own pointer private).
    TdzContainerPanel* Surface() const {
        for (int I = 0; I < Form->ComponentCount(); ++I)
            if (auto* P = dynamic_cast<TdzContainerPanel*>(Form->Components(I))) return P;
        return nullptr;
    }

    TForm1* Form = nullptr;
    fs::path FOldDir, FDir;
};

// Answers the colour dialog that the next Execute opens: picks AColor and
// confirms, or cancels when AColor is empty.
class ColorDialogAnswer {
public:
    explicit ColorDialogAnswer(std::optional<QColor> AColor) {
        QObject::connect(&FTimer, &QTimer::timeout, [this, AColor] {
            for (QWidget* W : QApplication::topLevelWidgets()) {
                auto* Dialog = qobject_cast<QColorDialog*>(W);
                if (!Dialog || !Dialog->isVisible()) continue;
                FSeen = true;
                FTimer.stop();
                if (AColor) {
                    Dialog->setCurrentColor(*AColor);
                    Dialog->accept();
                } else {
                    Dialog->reject();
                }
                return;
            }
        });
        FTimer.start(10);
    }
    bool Seen() const { return FSeen; }

private:
    QTimer FTimer;
    bool FSeen = false;
};

// Counts how often a watched component is freed.
class FreeCounter : public vcl::TComponent {
public:
    explicit FreeCounter(vcl::TComponent* AWatched) : vcl::TComponent(nullptr), FWatched(AWatched) {
        FreeNotification(AWatched);
    }
    int Count = 0;

protected:
    void Notification(vcl::TComponent* AComponent, vcl::TOperation AOperation) override {
        vcl::TComponent::Notification(AComponent, AOperation);
        if (AComponent == FWatched && AOperation == vcl::opRemove) ++Count;
    }

private:
    vcl::TComponent* FWatched;
};

TEST_F(Form1Test, LayoutMatchesTheFormDescription) {
    EXPECT_EQ(Form->Left(), 530);
    EXPECT_EQ(Form->Top(), 203);
    EXPECT_EQ(Form->ClientWidth(), 589);
    EXPECT_EQ(Form->ClientHeight(), 422);
    EXPECT_EQ(Form->Caption(), "Form1");
    EXPECT_EQ(Form->Color(), vcl::clBtnFace);
    EXPECT_EQ(Form->Font()->Height(), -11);
    EXPECT_EQ(Form->Font()->Name(), "Tahoma");
    EXPECT_EQ(Form->Position(), vcl::poMainFormCenter);
    EXPECT_TRUE(Form->OnCreate);
    EXPECT_TRUE(Form->OnDestroy);

    struct Expected {
        vcl::TControl* Control;
        vcl::TWinControl* Parent;
        vcl::TRect Bounds;
        std::string Caption;
    };
    const Expected Table[] = {
        {Form->Panel1, Form, vcl::Bounds(0, 0, 589, 36), "Panel1"},
        {Form->Button1, Form->Panel1, vcl::Bounds(8, 5, 75, 25), "背景色"},
        {Form->CheckBox1, Form->Panel1, vcl::Bounds(96, 10, 97, 17), "背景画像"},
    };
    for (const Expected& E : Table) {
        SCOPED_TRACE(E.Caption);
        ASSERT_NE(E.Control, nullptr);
        EXPECT_EQ(E.Control->Owner(), Form);
        EXPECT_EQ(E.Control->Parent(), E.Parent);
        EXPECT_EQ(E.Control->BoundsRect(), E.Bounds);
        EXPECT_EQ(E.Control->Caption(), E.Caption);
        EXPECT_EQ(E.Control->Font()->Name(), "Tahoma");
    }
    EXPECT_EQ(Form->Panel1->Align(), vcl::alTop);
    EXPECT_TRUE(Form->CheckBox1->Checked());
    EXPECT_EQ(Form->CheckBox1->State(), vcl::cbChecked);
    ASSERT_NE(Form->ColorDialog1, nullptr);
    EXPECT_EQ(Form->ColorDialog1->Owner(), Form);
    // The surface is made by FormCreate, not by the layout.
    EXPECT_EQ(Surface(), nullptr);
}

TEST_F(Form1Test, FormCreateFillsTheClientAreaBelowTheToolStripWithTheSurface) {
    // The working directory holds no picture: the surface is made all the same.
    Form->DoCreate();
    TdzContainerPanel* P = Surface();
    ASSERT_NE(P, nullptr);
    EXPECT_EQ(Form->Panel1->Caption(), "");
    EXPECT_EQ(P->Parent(), Form);
    EXPECT_EQ(P->Align(), vcl::alClient);
    EXPECT_EQ(P->BoundsRect(), vcl::Bounds(0, 36, 589, 386));
    EXPECT_TRUE(P->BackImage());
    EXPECT_EQ(P->Color(), vcl::clWhite);
    // Switching the check box in the tool strip switches the picture.
    dztest::MouseClick(Form->CheckBox1, 6, 8);
    EXPECT_FALSE(Form->CheckBox1->Checked());
    EXPECT_FALSE(P->BackImage());
    dztest::MouseClick(Form->CheckBox1, 6, 8);
    EXPECT_TRUE(Form->CheckBox1->Checked());
    EXPECT_TRUE(P->BackImage());
}

TEST_F(Form1Test, ColourButtonFollowsTheDialog) {
    struct Case {
        const char* Name;
        std::optional<QColor> Answer;
        vcl::TColor Colour;
        bool Picture;
    };
    const Case Cases[] = {
        {"cancel", std::nullopt, vcl::clWhite, true},
        {"same colour", QColor(255, 255, 255), vcl::clWhite, true},
        {"new colour", QColor(255, 0, 0), vcl::clRed, false},
    };
    Form->DoCreate();
    TdzContainerPanel* P = Surface();
    ASSERT_NE(P, nullptr);
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Name);
        Form->CheckBox1->SetChecked(true);
        P->SetColor(vcl::clWhite);
        P->SetBackImage(true);
        ColorDialogAnswer Answer(C.Answer);
        dztest::MouseClick(Form->Button1, 30, 12);
        EXPECT_TRUE(Answer.Seen());
        EXPECT_EQ(P->Color(), C.Colour);
        EXPECT_EQ(P->BackImage(), C.Picture);
        EXPECT_EQ(Form->CheckBox1->Checked(), C.Picture);
    }
    // After a colour was chosen the box brings the picture back over that colour.
    Form->CheckBox1->SetChecked(true);
    EXPECT_TRUE(P->BackImage());
    EXPECT_EQ(P->Color(), vcl::clRed);
    Form->CheckBox1->SetChecked(false);
    EXPECT_FALSE(P->BackImage());
    EXPECT_EQ(P->Color(), vcl::clRed);
}

TEST_F(Form1Test, DestroyingTheFormFreesTheSurfaceOnce) {
    Form->DoCreate();
    TdzContainerPanel* P = Surface();
    ASSERT_NE(P, nullptr);
    FreeCounter Counter(P);
    Form->FormDestroy(nullptr);
    EXPECT_EQ(Counter.Count, 1);
    EXPECT_EQ(Surface(), nullptr);
    // The handlers see no surface any more (a dangling one would be touched here).
    Form->CheckBox1->SetChecked(false);
    ColorDialogAnswer Answer(QColor(0, 0, 255));
    Form->Button1Click(nullptr);
    EXPECT_FALSE(Answer.Seen());
    // The form's own destruction runs FormDestroy again, which frees nothing more.
    vcl::Free(Form);
    Form = nullptr;
    EXPECT_EQ(Counter.Count, 1);
}

TEST_F(Form1Test, UnreadablePictureLeavesAWorkingToolStripWithoutSurface) {
    WriteFile("backTexture_01.bmp", "this is not a bitmap");
    try {
        Form->FormCreate(nullptr);
        FAIL() << "an unreadable picture must raise";
    } catch (const vcl::Exception& E) {
        EXPECT_NE(E.Message().find("backTexture_01.bmp"), std::string::npos) << E.Message();
    }
    EXPECT_EQ(Surface(), nullptr);
    EXPECT_EQ(Form->Panel1->Caption(), "");
    // Neither tool opens anything or touches a missing surface.
    ColorDialogAnswer Answer(QColor(0, 0, 255));
    dztest::MouseClick(Form->Button1, 30, 12);
    dztest::ProcessMessages();
    EXPECT_FALSE(Answer.Seen());
    dztest::MouseClick(Form->CheckBox1, 6, 8);
    EXPECT_FALSE(Form->CheckBox1->Checked());
}

TEST(BackgroundTile, LoadsAsABitmapFile) {
    vcl::TBitmap Tile;
    Tile.LoadFromFile((fs::path(DZ_SOURCE_DIR) / "app/backTexture_01.bmp").string());
    EXPECT_EQ(Tile.Width(), 64);
    EXPECT_EQ(Tile.Height(), 64);
}

}  // namespace
