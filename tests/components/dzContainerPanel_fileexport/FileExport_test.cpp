// The selection and the whole design exported to files: bitmaps drawn at a scale, and
// SVG and PDF drawings that give the bitmap's picture when rendered; bad targets.
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <sys/resource.h>

#include <gtest/gtest.h>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include "components/dzContainerPanel.h"
#include "components/dzGPResizeLine.h"
#include "gdiplus/GdiPlus.h"
#include "vcl/Forms.h"
#include "vcl/Printers.h"
#include "vcl/SysUtils.h"

namespace {

namespace fs = std::filesystem;

// Picks what TCanvasObject paints. The vector test runs through all six kinds; the tests of size,
// edges and zoom use dwBox, whose opaque fill and black outline can be found pixel by pixel.
enum TDrawing { dwBox, dwFalling, dwRising, dwText, dwPicture, dwAlphaBoxes };

// Draws on its canvas the way a host's object paints: a box, a line corner to corner,
// a caption, a picture, or half-transparent boxes inside one another.
class TCanvasObject : public TdzBaseDragResize {
public:
    TCanvasObject(vcl::TComponent* AOwner, TDrawing AKind) : TdzBaseDragResize(AOwner), Kind(AKind) {}
    TDrawing Kind;
    // The shapes start at (0, 0) and the offsets go to the base class only, so the canvas must
    // arrive with its origin at the object's corner. With no canvas, nothing is painted here.
    void DrawRoutine(vcl::TCanvas* ACanvas, gdiplus::TGPBitmap* AGPBitmap, int AOffsetX, int AOffsetY) override {
        TdzBaseDragResize::DrawRoutine(ACanvas, AGPBitmap, AOffsetX, AOffsetY);
        if (ACanvas == nullptr) return;
        const int W = Width(), H = Height();
        vcl::TCanvas& C = *ACanvas;
        C.Pen()->SetColor(vcl::clBlack);
        // The box gets a pen of 3 so that the scaled export has an outline wide enough to measure.
        C.Pen()->SetWidth(Kind == dwBox ? 3 : 1);
        // A TColor holds red in its low byte: 0x3060D0 is red D0, green 60, blue 30, which the
        // tests look for as ARGB 0xFFD06030.
        C.Brush()->SetColor(vcl::TColor(0x3060D0));
        switch (Kind) {
        case dwBox: C.Rectangle(0, 0, W, H); break;
        case dwFalling: C.MoveTo(0, 0); C.LineTo(W - 1, H - 1); break;
        case dwRising: C.MoveTo(0, H - 1); C.LineTo(W - 1, 0); break;
        case dwText:
            // With a clear brush the caption is drawn without a filled background, so only the
            // letters mark the picture.
            C.Brush()->SetStyle(vcl::bsClear);
            C.Font()->SetHeight(-24);
            C.Font()->SetName("DejaVu Sans");
            C.TextOut(4, 4, "Box 1");
            break;
        case dwPicture: {
            vcl::TBitmap Picture(W, H);
            // Squares of 4 pixels in turn: (0, 0) gives 0 and is white, (4, 0) gives 1 and is red,
            // (4, 4) gives 2 and is white again.
            for (int Y = 0; Y < H; ++Y)
                for (int X = 0; X < W; ++X)
                    Picture.Canvas()->SetPixels(X, Y, ((X / 4 + Y / 4) % 2) ? vcl::clRed : vcl::clWhite);
            C.Draw(0, 0, &Picture);
            break;
        }
        case dwAlphaBoxes: {
            gdiplus::TGPGraphics G(C.Handle());
            const gdiplus::TGPSolidBrush Outer{gdiplus::TGPColor(0x8000A000u)};
            // The boxes overlap on purpose, so a file has to keep both the alpha and the order.
            // Alpha 0x80 under 0x60 adds up to about 69 % cover in the middle. For a 90 x 60
            // object the inner box is 45 x 30 at (22, 15).
            const gdiplus::TGPSolidBrush Inner{gdiplus::TGPColor(0x60FF0000u)};
            G.FillRectangle(&Outer, 0, 0, W, H);
            G.FillRectangle(&Inner, W / 4, H / 4, W / 2, H / 2);
            break;
        }
        }
    }
};

// Paints only on bitmaps: it comes into a file as the picture it draws there.
class TBitmapOnlyObject : public TdzBaseDragResize {
public:
    using TdzBaseDragResize::TdzBaseDragResize;
    // The opposite of TCanvasObject: a call with a canvas but no bitmap leaves no mark, so the
    // export has to offer a bitmap to get anything from this object.
    void DrawRoutine(vcl::TCanvas* ACanvas, gdiplus::TGPBitmap* AGPBitmap, int AOffsetX, int AOffsetY) override {
        TdzBaseDragResize::DrawRoutine(ACanvas, AGPBitmap, AOffsetX, AOffsetY);
        if (AGPBitmap == nullptr) return;
        gdiplus::TGPGraphics G(AGPBitmap);
        const gdiplus::TGPSolidBrush Brush{gdiplus::TGPColor(0xFF208040u)};
        // The rectangle comes from the Draw methods, not from the offsets or Width() and Height().
        // At scale 2 the test expects a 20 x 10 object to fill a 40 x 20 picture up to its last
        // pixel.
        G.FillRectangle(&Brush, DrawLeft(), DrawTop(), DrawWidth(), DrawHeight());
    }
};

// Gives each test its own form, panel and empty directory. Because the directory starts empty, a
// test can compare its whole listing and notice a piece of a file left behind.
class FileExport : public ::testing::Test {
protected:
    void SetUp() override {
        Form = new vcl::TForm(nullptr);
        Form->SetBounds(0, 0, 800, 600);
        // The form owns the panel, so freeing the form in TearDown frees the panel too; Panel must
        // not be deleted separately.
        Panel = new TdzContainerPanel(Form);
        Panel->SetParent(Form);
        Panel->SetBounds(0, 0, 640, 480);
        std::string Template = (fs::temp_directory_path() / "dzfileexport_XXXXXX").string();
        // mkdtemp writes the chosen name over the X's in place, which is why it gets the string's
        // own writable buffer and Dir is taken from it afterwards.
        ASSERT_NE(mkdtemp(Template.data()), nullptr);
        Dir = Template;
    }
    void TearDown() override {
        vcl::Free(Form);
        // The overload with an error code keeps a failed removal from throwing out of TearDown.
        std::error_code Ignored;
        fs::remove_all(Dir, Ignored);
    }
    // Creates an object without an owner, tied to the panel only as its parent, and returns it for
    // further settings. Extra arguments go to the constructor after the owner, such as the drawing
    // kind.
    template <class T, class... A>
    T* Add(int L, int T_, int W, int H, A... AArgs) {
        auto* O = new T(nullptr, AArgs...);
        O->SetBounds(L, T_, W, H);
        O->SetParent(Panel);
        // Messages still waiting are handled here, so that the test goes on with an object that
        // has settled.
        vcl::Application->ProcessMessages();
        return O;
    }
    std::string Path(const std::string& AName) const { return (Dir / AName).string(); }
    std::vector<std::string> Names() const {
        std::vector<std::string> Result;
        for (const auto& Entry : fs::directory_iterator(Dir)) Result.push_back(Entry.path().filename().string());
        // A directory is listed in no particular order; sorting lets tests compare with a fixed
        // list.
        std::sort(Result.begin(), Result.end());
        return Result;
    }
    vcl::TForm* Form = nullptr;
    TdzContainerPanel* Panel = nullptr;
    fs::path Dir;
};

// A file that can't be read gives a null image of size 0 x 0, which the size checks in the tests
// then report. The common format makes pixel values comparable, alpha included.
QImage Load(const std::string& AFile) { return QImage(QString::fromStdString(AFile)).convertToFormat(QImage::Format_ARGB32); }

QImage RenderSvg(const std::string& AFile, QSize ASize) {
    QSvgRenderer Renderer(QString::fromStdString(AFile));
    // EXPECT and not ASSERT, since a fatal assertion can only stand in a function that returns
    // void.
    EXPECT_TRUE(Renderer.isValid());
    QImage Image(ASize, QImage::Format_ARGB32);
    // A new QImage holds undefined pixels; without the fill, areas the drawing leaves empty would
    // compare at random.
    Image.fill(Qt::transparent);
    QPainter Painter(&Image);
    Renderer.render(&Painter);
    return Image;
}

// The page at a pixel to the point, by poppler's own renderer or through cairo.
QImage RenderPdf(const std::string& AFile, const fs::path& ADir, bool ACairo) {
    // The rendering lands in the test's own directory as rendered.png, so a test that lists the
    // directory after calling this would see it. With -singlefile the tool adds no page number to
    // the name.
    const std::string Out = (ADir / "rendered").string();
    const std::string Command = std::string(ACairo ? "pdftocairo" : "pdftoppm") + " -r 72 -png -singlefile '" + AFile +
                                "' '" + Out + "' 2>&1";
    EXPECT_EQ(std::system(Command.c_str()), 0) << Command;
    return Load(Out + ".png");
}

// A rendered PDF page is opaque white where nothing is drawn, while the exported bitmap is
// transparent there. Laying the bitmap over white makes the two comparable.
QImage OverWhite(const QImage& AImage) {
    QImage White(AImage.size(), QImage::Format_ARGB32);
    White.fill(Qt::white);
    QPainter Painter(&White);
    Painter.drawImage(0, 0, AImage);
    return White;
}

// The largest difference in one channel, not the sum. The box fill D0 60 30 against white gives
// 207, from blue: 255 - 48.
int Difference(QRgb A, QRgb B) {
    return std::max({std::abs(qRed(A) - qRed(B)), std::abs(qGreen(A) - qGreen(B)), std::abs(qBlue(A) - qBlue(B)),
                     std::abs(qAlpha(A) - qAlpha(B))});
}

// The picture seen a little out of focus (premultiplied colours averaged over 3 x 3):
// anti-aliased and aliased edges of the same shape look alike then.
QImage Blurred(const QImage& AImage) {
    // Averaging premultiplied colours weighs each pixel by its alpha, so the colour stored in a
    // fully transparent pixel can't tint its neighbours.
    const QImage P = AImage.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QImage Out(P.size(), QImage::Format_ARGB32_Premultiplied);
    for (int Y = 0; Y < P.height(); ++Y)
        for (int X = 0; X < P.width(); ++X) {
            int Sum[4] = {0, 0, 0, 0}, N = 0;
            for (int DY = -1; DY <= 1; ++DY)
                for (int DX = -1; DX <= 1; ++DX) {
                    // Neighbours outside the picture are left out and not counted in N: a corner
                    // averages 4 pixels, an edge 6, the inside 9. Borders are thus not darkened,
                    // and N is at least 1 for the pixel itself.
                    if (!P.valid(X + DX, Y + DY)) continue;
                    const QRgb C = P.pixel(X + DX, Y + DY);
                    Sum[0] += qRed(C), Sum[1] += qGreen(C), Sum[2] += qBlue(C), Sum[3] += qAlpha(C);
                    ++N;
                }
            Out.setPixel(X, Y, qRgba(Sum[0] / N, Sum[1] / N, Sum[2] / N, Sum[3] / N));
        }
    return Out;
}

// The pixels where A and B differ by more than anti-aliasing explains.
int Unmatched(const QImage& A, const QImage& B, int ATolerance) {
    // Both pictures must have the same size, as the loop runs over A's pixels and reads B at the
    // same places; callers see to that first.
    const QImage BA = Blurred(A), BB = Blurred(B);
    int Count = 0;
    // The tolerance applies after blurring. With 80, two black pixels on white in a 3 x 3 window
    // pass (255 - 198 = 57), but three count as a mismatch (255 - 170 = 85).
    for (int Y = 0; Y < A.height(); ++Y)
        for (int X = 0; X < A.width(); ++X) Count += Difference(BA.pixel(X, Y), BB.pixel(X, Y)) > ATolerance;
    return Count;
}

struct TDrawingCase {
    const char* Name;
    TDrawing Kind;
    // Poppler's own renderer resamples pictures even at one pixel to the point (shifting
    // them by up to half a pixel across); cairo draws them pixel for pixel.
    bool CairoForPdf = false;
};

class VectorExport : public FileExport, public ::testing::WithParamInterface<TDrawingCase> {};

TEST_P(VectorExport, SvgAndPdfRenderAsTheBitmapExport) {
    Add<TCanvasObject>(30, 20, 90, 60, GetParam().Kind)->SetSelected(true);
    Panel->ExportSelectedCtrls(Path("a.png"), efPng);
    Panel->ExportSelectedCtrls(Path("a.svg"), efSvg);
    Panel->ExportSelectedCtrls(Path("a.pdf"), efPdf);
    const QImage Bitmap = Load(Path("a.png"));
    // Checked before the drawings are rendered, because the SVG is rendered at this size. The
    // object's place at (30, 20) doesn't enter: the picture begins at the selection's corner.
    ASSERT_EQ(Bitmap.size(), QSize(90, 60));

    const QImage Svg = RenderSvg(Path("a.svg"), Bitmap.size());
    EXPECT_EQ(Unmatched(Bitmap, Svg, 80), 0) << GetParam().Name;

    const QImage Pdf = RenderPdf(Path("a.pdf"), Dir, GetParam().CairoForPdf);
    // Holds only if the page measures one point for each pixel, since it is rendered at 72 dots
    // per inch: 90 x 60 points give 90 x 60 pixels.
    ASSERT_EQ(Pdf.size(), Bitmap.size());
    const QImage Expected = OverWhite(Bitmap);
    EXPECT_EQ(Unmatched(Expected, Pdf, 80), 0) << GetParam().Name;
}

INSTANTIATE_TEST_SUITE_P(Drawings, VectorExport,
                         ::testing::Values(TDrawingCase{"box", dwBox}, TDrawingCase{"falling line", dwFalling},
                                           TDrawingCase{"rising line", dwRising}, TDrawingCase{"text", dwText},
                                           TDrawingCase{"picture", dwPicture, true},
                                           TDrawingCase{"alpha boxes", dwAlphaBoxes}),
                         [](const auto& AInfo) {
                             // Test names may not contain spaces, so "falling line" becomes
                             // "falling_line".
                             std::string Name = AInfo.param.Name;
                             std::replace(Name.begin(), Name.end(), ' ', '_');
                             return Name;
                         });

TEST_F(FileExport, SvgAndPdfKeepShapesAndTextAsShapesAndText) {
    Add<TCanvasObject>(0, 0, 90, 60, dwBox)->SetSelected(true);
    Add<TCanvasObject>(100, 0, 90, 60, dwText)->SetSelected(true);
    Add<TCanvasObject>(200, 0, 90, 60, dwPicture)->SetSelected(true);
    Panel->SelectAllCtrls();
    Panel->ExportSelectedCtrls(Path("a.svg"), efSvg);
    std::ifstream In(Path("a.svg"));
    const std::string Svg((std::istreambuf_iterator<char>(In)), std::istreambuf_iterator<char>());
    EXPECT_NE(Svg.find("<rect"), std::string::npos);
    EXPECT_NE(Svg.find(">Box 1</text>"), std::string::npos);
    EXPECT_NE(Svg.find("<image"), std::string::npos);
    // The second search starts one past the first match, so finding nothing means there is exactly
    // one image: the box and the caption were not turned into pictures.
    EXPECT_EQ(Svg.find("<image", Svg.find("<image") + 1), std::string::npos) << "only the picture is a picture";
}

// Edges of boxes lie at the scaled positions; the objects are drawn at the scale
// (the outline of a 3-pixel pen is scale times as wide as at 1), not a scaled bitmap.
TEST_F(FileExport, AScaledPngHasTheEdgesAtTheScaledPositions) {
    // The boxes span (40, 30) to (110, 70), a picture of 70 x 40. In it the first box covers (0,
    // 0) to (40, 20) and the second (50, 10) to (70, 40).
    Add<TCanvasObject>(40, 30, 40, 20, dwBox);
    Add<TCanvasObject>(90, 40, 20, 30, dwBox);
    Panel->SelectAllCtrls();
    int OutlineAtOne = 0;
    // Scale 1 must come first: it measures the outline that the later scales are compared with.
    for (double Scale : {1.0, 0.5, 1.5, 2.0, 4.0}) {
        Panel->ExportSelectedCtrls(Path("a.png"), efPng, Scale);
        const QImage I = Load(Path("a.png"));
        ASSERT_EQ(I.size(), QSize(int(std::lround(70 * Scale)), int(std::lround(40 * Scale)))) << Scale;
        // Walk along a row through the first box and along a column through the second.
        auto Opaque = [&](int X, int Y) { return qAlpha(I.pixel(X, Y)) == 255; };
        // The row lies in the first box and above the second, the column in the second only. Each
        // line therefore crosses a single edge: at scale 1.5 the row changes at 60 and the column
        // at 15.
        const int Row = int(5 * Scale), Col = int(60 * Scale);
        std::vector<int> Edges;
        for (int X = 1; X < I.width(); ++X)
            if (Opaque(X, Row) != Opaque(X - 1, Row)) Edges.push_back(X);
        EXPECT_EQ(Edges, (std::vector<int>{int(std::lround(40 * Scale))})) << Scale;
        std::vector<int> Rows;
        for (int Y = 1; Y < I.height(); ++Y)
            if (Opaque(Col, Y) != Opaque(Col, Y - 1)) Rows.push_back(Y);
        EXPECT_EQ(Rows, (std::vector<int>{int(std::lround(10 * Scale))})) << Scale;
        int Outline = 0;
        while (Outline < I.width() && I.pixel(Outline, Row) == 0xFF000000u) ++Outline;
        if (Scale == 1.0) OutlineAtOne = Outline;
        // The outline is compared with the one measured at scale 1, not with the pen's 3, as part
        // of the pen may fall outside the picture. Scale 0.5 is left out.
        if (Scale >= 1) {
            EXPECT_EQ(Outline, int(std::lround(OutlineAtOne * Scale))) << Scale;
        }
        // A quarter of the width is inside the first box's fill at each scale: at 1 it is pixel 17
        // of the box's 40.
        EXPECT_EQ(I.pixel(I.width() / 4, Row), 0xFFD06030u) << Scale;
    }
}

// At a zoom, the view zoom exports the design at 100 % times the scale asked for; the
// zoom that places objects exports them where they stand, at the zoom.
TEST_F(FileExport, AnExportAtAScaleWhileZoomedDrawsAtTheModesSize) {
    struct Case {
        bool ViewZoom;
        double Scale;
        QSize Size;     // of the selection's picture
        int FirstEdge;  // where the first box ends along a row through it
    };
    // The design is 70 x 40 at 100 %. At a zoom of 150 the view zoom still gives 70 x 40 at scale
    // 1, while placed objects give 105 x 60, with the first edge at 40 x 1.5 = 60.
    const Case Cases[] = {
        {true, 1.0, {70, 40}, 40},  {true, 2.0, {140, 80}, 80},  {true, 0.5, {35, 20}, 20},
        {false, 1.0, {105, 60}, 60}, {false, 2.0, {210, 120}, 120},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(std::string(C.ViewZoom ? "view zoom" : "objects placed") + " at scale " + std::to_string(C.Scale));
        // The panel is used again for each case, so the zoom goes back to 100 before the mode
        // changes and objects are added. Their bounds are then in design units, and only the later
        // step to 150 zooms them.
        Panel->SetZoomValue(100);
        Panel->DeleteAllCtrls();
        Panel->SetViewZoom(C.ViewZoom);
        Add<TCanvasObject>(40, 30, 40, 20, dwBox);
        Add<TCanvasObject>(90, 40, 20, 30, dwBox);
        Panel->SetZoomValue(150);
        Panel->SelectAllCtrls();
        // All objects are visible and selected, so both exports must give the same picture.
        for (bool All : {false, true}) {
            if (All)
                Panel->ExportAllCtrls(Path("a.png"), efPng, C.Scale);
            else
                Panel->ExportSelectedCtrls(Path("a.png"), efPng, C.Scale);
            const QImage I = Load(Path("a.png"));
            ASSERT_EQ(I.size(), C.Size) << "all " << All;
            // An eighth of the height meets the first box only: in a picture 40 high it is row 5,
            // and the second box begins at row 10.
            const int Row = I.height() / 8;
            // If alpha doesn't change along the row, Edge stops at the picture's width and the
            // comparison fails.
            int Edge = 1;
            while (Edge < I.width() && qAlpha(I.pixel(Edge, Row)) == qAlpha(I.pixel(Edge - 1, Row))) ++Edge;
            EXPECT_EQ(Edge, C.FirstEdge) << "all " << All;
        }
    }
}

TEST_F(FileExport, ExportAllTakesEveryVisibleObjectAndExportSelectedOnlyTheSelection) {
    Add<TCanvasObject>(10, 10, 20, 20, dwBox);
    Add<TCanvasObject>(100, 50, 20, 20, dwBox);
    TCanvasObject* Hidden = Add<TCanvasObject>(300, 300, 20, 20, dwBox);
    // Were the hidden object counted, the picture would reach to (320, 320) and measure 310 x 310
    // instead of 110 x 60.
    Hidden->SetVisible(false);
    Add<TCanvasObject>(100, 50, 20, 20, dwBox)->SetSelected(true);
    Panel->ExportAllCtrls(Path("all.png"), efPng);
    EXPECT_EQ(Load(Path("all.png")).size(), QSize(110, 60));
    Panel->ExportSelectedCtrls(Path("sel.bmp"), efBmp, 2);
    vcl::TBitmap Sel;
    Sel.LoadFromFile(Path("sel.bmp"));
    EXPECT_EQ(Sel.Width(), 40);
    EXPECT_EQ(Sel.Height(), 40);
}

TEST_F(FileExport, AnObjectThatPaintsOnlyOnBitmapsComesInAsItsPicture) {
    Add<TBitmapOnlyObject>(10, 10, 20, 10)->SetSelected(true);
    Panel->ExportSelectedCtrls(Path("a.png"), efPng, 2);
    const QImage I = Load(Path("a.png"));
    ASSERT_EQ(I.size(), QSize(40, 20));
    // The first and last pixels together show that the picture starts at the corner and is scaled
    // to the full 40 x 20.
    EXPECT_EQ(I.pixel(0, 0), 0xFF208040u);
    EXPECT_EQ(I.pixel(39, 19), 0xFF208040u);
}

// Bad requests raise and leave the target as it was, and no piece of a file behind.
TEST_F(FileExport, BadRequestsRaiseAndLeaveTheTargetAlone) {
    // The panel is still empty here, so there is neither a selection nor a design to export. These
    // calls must come before the first Add.
    EXPECT_THROW(Panel->ExportSelectedCtrls(Path("a.png"), efPng), vcl::EInvalidOperation);
    EXPECT_THROW(Panel->ExportAllCtrls(Path("a.png"), efPng), vcl::EInvalidOperation);
    Add<TCanvasObject>(10, 10, 20, 20, dwBox)->SetSelected(true);
    // Values beyond both ends of the range, and NaN, which compares false with everything and
    // would slip through a plain "too small or too large" test.
    for (double Scale : {0.05, 8.5, -1.0, 0.0, std::nan("")})
        EXPECT_THROW(Panel->ExportSelectedCtrls(Path("a.png"), efPng, Scale), vcl::EArgumentOutOfRangeException)
            << Scale;
    EXPECT_THROW(Panel->ExportSelectedCtrls(Path("a.png"), TdzExportFormat(17)), vcl::EArgumentOutOfRangeException);

    fs::create_directory(Dir / "folder");
    { std::ofstream(Dir / "kept.png") << "kept"; }
    fs::create_symlink(Dir / "kept.png", Dir / "link.png");
    // Four kinds of bad target for each format: a directory, a link to an existing file, a name in
    // a directory that doesn't exist, and a name below a regular file.
    for (TdzExportFormat Format : {efPng, efBmp, efSvg, efPdf}) {
        EXPECT_THROW(Panel->ExportSelectedCtrls(Path("folder"), Format), vcl::EWriteError);
        EXPECT_THROW(Panel->ExportSelectedCtrls(Path("link.png"), Format), vcl::EWriteError);
        EXPECT_THROW(Panel->ExportSelectedCtrls(Path("missing/a.png"), Format), vcl::EWriteError);
        EXPECT_THROW(Panel->ExportSelectedCtrls(Path("kept.png/a.png"), Format), vcl::EWriteError);
    }
    std::ifstream In(Dir / "kept.png");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>()), "kept");
    EXPECT_TRUE(fs::is_symlink(Dir / "link.png"));
    // The exact list also proves that the refused calls at the top made no a.png.
    EXPECT_EQ(Names(), (std::vector<std::string>{"folder", "kept.png", "link.png"}));
}

// A file size limit makes the write fail part-way, as a full disk does.
TEST_F(FileExport, AWriteThatFailsPartWayRaisesAndLeavesTheOldFile) {
    Add<TCanvasObject>(0, 0, 400, 300, dwPicture)->SetSelected(true);
    { std::ofstream(Dir / "a.bmp") << "old"; }
    struct rlimit Old {};
    getrlimit(RLIMIT_FSIZE, &Old);
    // By default SIGXFSZ ends the process. Ignored, it lets the write past the limit return an
    // error that the export can turn into an exception.
    const auto OldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit Small = Old;
    // Only the soft limit is lowered; the hard one stays, so the old value can be set again
    // without privileges. The bitmap's 120000 pixels need far more than 4096 bytes.
    Small.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &Small), 0);
    bool Raised = false;
    try {
        Panel->ExportSelectedCtrls(Path("a.bmp"), efBmp);
    } catch (const vcl::EWriteError& E) {
        // The message has to name the target the caller asked for, not some other file used on the
        // way.
        Raised = std::string(E.what()).find(Path("a.bmp")) != std::string::npos;
    }
    // Limit and signal handler are put back before any result is checked, so that the test
    // program's own output isn't cut off by them.
    setrlimit(RLIMIT_FSIZE, &Old);
    std::signal(SIGXFSZ, OldHandler);
    EXPECT_TRUE(Raised);
    std::ifstream In(Dir / "a.bmp");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>()), "old");
    EXPECT_EQ(Names(), std::vector<std::string>{"a.bmp"});
}

}  // namespace

namespace {

// Printed into a PDF file: one page, the design fitted to it and centred.
TEST_F(FileExport, PrintingPutsTheDesignFittedOnOnePage) {
    Add<TCanvasObject>(0, 0, 100, 50, dwBox);
    Add<TCanvasObject>(300, 100, 100, 50, dwBox);
    vcl::TPrinter Printer;
    Printer.SetOutputFileName(Path("printed.pdf"));
    Panel->PrintCtrls(&Printer);
    EXPECT_FALSE(Printer.Printing());
    const QImage Page = RenderPdf(Path("printed.pdf"), Dir, false);
    ASSERT_FALSE(Page.isNull());
    // On a portrait page a design wider than it is high is limited by the width, which the checks
    // of width and vertical centring below rely on.
    ASSERT_LT(Page.width(), Page.height()) << "portrait";
    // The design is 400 x 150: it spans the printable width, centred vertically, with
    // the first box top-left and the second bottom-right.
    auto IsFill = [&](int X, int Y) { return Difference(Page.pixel(X, Y), qRgb(0xD0, 0x60, 0x30)) < 40; };
    // The rows that contain fill, each once and in rising order because Y is the outer loop.
    // front() and back() are therefore the top and bottom of the printed boxes.
    std::vector<int> FillRows;
    int Left = Page.width(), Right = -1;
    for (int Y = 0; Y < Page.height(); ++Y)
        for (int X = 0; X < Page.width(); ++X)
            if (IsFill(X, Y)) {
                Left = std::min(Left, X);
                Right = std::max(Right, X);
                if (FillRows.empty() || FillRows.back() != Y) FillRows.push_back(Y);
            }
    ASSERT_FALSE(FillRows.empty());
    // Only fill is measured, without the black outlines, so the ratio is compared with 400 / 150 =
    // 2.67 within a margin.
    const double Width = Right - Left + 1, Height = FillRows.back() - FillRows.front() + 1;
    EXPECT_NEAR(Width / Height, 400.0 / 150.0, 0.1);
    EXPECT_GT(Width, Page.width() * 0.8);
    EXPECT_NEAR((FillRows.front() + FillRows.back()) / 2.0, Page.height() / 2.0, Page.height() * 0.05);
    // Points a tenth in from the corners, in design units: (40, 15) is in the first box, (360, 15)
    // is empty paper above the second, and (360, 135) is in the second.
    EXPECT_TRUE(IsFill(Left + int(Width * 0.1), FillRows.front() + int(Height * 0.1)));
    EXPECT_FALSE(IsFill(Right - int(Width * 0.1), FillRows.front() + int(Height * 0.1)));
    EXPECT_TRUE(IsFill(Right - int(Width * 0.1), FillRows.back() - int(Height * 0.1)));

    // With nothing to print the call must raise, and the same printer must not be left in the
    // middle of a job.
    Panel->DeleteAllCtrls();
    EXPECT_THROW(Panel->PrintCtrls(&Printer), vcl::EInvalidOperation);
    EXPECT_FALSE(Printer.Printing());
}

}  // namespace
