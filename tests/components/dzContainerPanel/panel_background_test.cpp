// The background picture read at construction, its tiled painting, and the rules
// that switch it on and off.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include <QImage>
#include <QPixmap>
#include <QWidget>

#include "PanelFixture.h"
#include "vcl/Graphics.h"
#include "vcl/SysUtils.h"

using namespace paneltest;
namespace fs = std::filesystem;

namespace {

// Lets the last test tell whether a property write led to a repaint. NewPanel creates this type
// but returns it as a TTestPanel, so only a test that needs the counter casts back.
class TPaintCountingPanel : public TTestPanel {
public:
    using TTestPanel::TTestPanel;
    int Paints = 0;
protected:
    void Paint() override {
        ++Paints;
        TTestPanel::Paint();
    }
};

// Runs each test in a fresh current directory, where the picture may or may not be.
class BackgroundTest : public ::testing::Test {
protected:
    // The panel looks for its picture in the current directory while it is constructed, so the
    // directory has to change before a test creates a panel.
    void SetUp() override {
        OldDir = fs::current_path();
        // mkdtemp overwrites the X's in place with the name it made, which is why this is a
        // writable array and not a pointer to a literal.
        char Template[] = "/tmp/dzpanel_bgXXXXXX";
        ASSERT_NE(mkdtemp(Template), nullptr);
        Dir = Template;
        fs::current_path(Dir);
        Form = new vcl::TForm(nullptr);
        Form->SetBounds(0, 0, 400, 300);
    }
    // The form goes first and takes the panels it owns with it. The old directory is restored
    // before the temporary one is deleted, so the process is never left in a removed directory.
    void TearDown() override {
        vcl::Free(Form);
        fs::current_path(OldDir);
        fs::remove_all(Dir);
    }
    // A 4 x 4 picture whose every pixel has its own colour.
    static vcl::TColor TileColor(int X, int Y) { return vcl::RGB(40 * X + 20, 40 * Y + 20, 200); }
    // Saves under the name the constructor looks for, so it affects only panels created
    // afterwards; 24-bit pixels keep each colour exact for the comparisons.
    void WriteTile() {
        vcl::TBitmap Tile(4, 4);
        Tile.SetPixelFormat(vcl::pf24bit);
        for (int Y = 0; Y < 4; ++Y)
            for (int X = 0; X < 4; ++X) Tile.Canvas()->SetPixels(X, Y, TileColor(X, Y));
        Tile.SaveToFile((Dir / "backTexture_01.bmp").string());
    }
    TTestPanel* NewPanel() {
        auto* P = new TPaintCountingPanel(Form);
        P->SetParent(Form);
        P->SetBounds(0, 0, 100, 80);
        return P;
    }
    // Reads what the widget really paints: grab() renders it into a pixmap even when the form was
    // never shown.
    static vcl::TColor PixelAt(TTestPanel* P, int X, int Y) {
        const QImage Image = P->NativeWidget()->grab().toImage();
        const QRgb C = Image.pixel(X, Y);
        return vcl::RGB(qRed(C), qGreen(C), qBlue(C));
    }

    fs::path OldDir;
    fs::path Dir;
    vcl::TForm* Form = nullptr;
};

TEST_F(BackgroundTest, MissingPictureIsToleratedAndShowsThePlainColour) {
    TTestPanel* P = NewPanel();
    // The path is filled in even though no file was found there.
    EXPECT_EQ(P->BackImagePath(), (Dir / "backTexture_01.bmp").string());
    EXPECT_TRUE(P->BackBitmap()->Empty());
    EXPECT_FALSE(P->BackImage());
    EXPECT_EQ(P->Color(), vcl::clWhite);
    P->SetBackImage(true);
    EXPECT_EQ(PixelAt(P, 50, 40), vcl::clWhite);
}

TEST_F(BackgroundTest, PictureTilesFromTheTopLeftCornerOverTheBevel) {
    WriteTile();
    TTestPanel* P = NewPanel();
    ASSERT_EQ(P->BackBitmap()->Width(), 4);
    EXPECT_EQ(PixelAt(P, 5, 6), vcl::clWhite) << "the picture is off after construction";
    P->SetBackImage(true);
    // The first and third points are opposite corners of the 100 x 80 panel, where a bevel would
    // show. For 42,13 the tile pixel is 42 % 4 = 2, 13 % 4 = 1, so the colour is RGB(100, 60,
    // 200).
    for (auto [X, Y] : {std::pair{0, 0}, {5, 6}, {99, 79}, {42, 13}}) {
        SCOPED_TRACE(std::to_string(X) + "," + std::to_string(Y));
        EXPECT_EQ(PixelAt(P, X, Y), TileColor(X % 4, Y % 4));
    }
}

TEST_F(BackgroundTest, AHostNamesThePictureFileAndABadOneChangesNothing) {
    TTestPanel* P = NewPanel();
    ASSERT_TRUE(P->BackBitmap()->Empty());
    WriteTile();
    fs::create_directory(Dir / "pictures");
    // Moved away from the default name, so only the explicit load below can find it; the relative
    // name is resolved against the current directory.
    fs::rename(Dir / "backTexture_01.bmp", Dir / "pictures" / "tile.bmp");
    P->LoadBackImageFile("pictures/tile.bmp");
    EXPECT_EQ(P->BackImagePath(), (Dir / "pictures" / "tile.bmp").string());
    P->SetBackImage(true);
    EXPECT_EQ(PixelAt(P, 5, 6), TileColor(1, 2));
    {
        // The inner scope closes the stream, so the text is on disk before the load reads it.
        std::ofstream Bad(Dir / "bad.bmp");
        Bad << "this is not a bitmap";
    }
    EXPECT_THROW(P->LoadBackImageFile("bad.bmp"), vcl::Exception);
    EXPECT_EQ(P->BackImagePath(), (Dir / "pictures" / "tile.bmp").string());
    EXPECT_EQ(PixelAt(P, 5, 6), TileColor(1, 2));
    P->LoadBackImageFile("");
    EXPECT_TRUE(P->BackBitmap()->Empty());
    EXPECT_EQ(PixelAt(P, 5, 6), vcl::clWhite);
}

TEST_F(BackgroundTest, UnreadablePictureFailsTheConstructionCleanly) {
    // A failed construction must not leave the current-panel reference pointing at
    // the half-built panel: the panel constructed before stays the current one, so
    // its list's Clear still returns it to zoom 100 first.
    TTestPanel* Earlier = NewPanel();
    {
        std::ofstream Bad(Dir / "backTexture_01.bmp");
        Bad << "this is not a bitmap";
    }
    auto* A = new TTestObject(nullptr);
    A->SetName("A");
    A->SetBounds(10, 10, 50, 30);
    A->SetParent(Earlier);
    vcl::Application->ProcessMessages();
    Earlier->SetZoomValue(200);
    FreedLog().clear();
    // The form's component count shows whether the failed panel stayed registered with its owner.
    const int Components = Form->ComponentCount();
    EXPECT_THROW(new TdzContainerPanel(Form), vcl::Exception);
    EXPECT_EQ(Form->ComponentCount(), Components);
    Earlier->DeleteAllCtrls();
    EXPECT_EQ(Earlier->CtrlList()->Count(), 0);
    EXPECT_EQ(Earlier->ZoomValue(), 100);
    // The log holds the bounds at 100 %, not the doubled ones of zoom 200, so the zoom was reset
    // before the object was freed.
    EXPECT_EQ(FreedLog(), std::vector<std::string>{"A 10,10,50,30"});
}

TEST_F(BackgroundTest, ColourChangeSwitchesThePictureOffOnlyWithAParent) {
    WriteTile();
    // Owned by the form but never given a parent, which is the case where a colour change leaves
    // the picture on.
    auto* Orphan = new TTestPanel(Form);
    Orphan->SetBackImage(true);
    Orphan->SetColor(vcl::clRed);
    EXPECT_TRUE(Orphan->BackImage()) << "no parent yet";

    TTestPanel* P = NewPanel();
    P->SetBackImage(true);
    P->SetColor(vcl::clWhite);  // the same colour: no change notification
    EXPECT_TRUE(P->BackImage());
    P->SetColor(vcl::clRed);
    EXPECT_FALSE(P->BackImage());
    EXPECT_EQ(PixelAt(P, 50, 40), vcl::clRed);
}

TEST_F(BackgroundTest, WritingTheSameBackImageDoesNotRepaint) {
    auto* P = static_cast<TPaintCountingPanel*>(NewPanel());
    Form->Show();
    // Lets the paints caused by showing the form happen before the counter is reset, so they are
    // not counted below.
    vcl::Application->ProcessMessages();
    P->Paints = 0;
    P->SetBackImage(false);
    vcl::Application->ProcessMessages();
    EXPECT_EQ(P->Paints, 0);
    // The counterpart that gives the zero above its meaning: a real change does reach the counter.
    P->SetBackImage(true);
    vcl::Application->ProcessMessages();
    EXPECT_GT(P->Paints, 0);
}

}  // namespace
