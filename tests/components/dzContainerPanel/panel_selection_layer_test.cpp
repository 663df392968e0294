// The selection layer: objects of a panel with SelectionLayer on have no frame and
// handle controls; one control above them draws frames and handles by the same rules,
// and presses on a drawn handle resize its object as a handle control would.
#include <QCursor>
#include <QImage>
#include <QWidget>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "PanelFixture.h"
#include "winapi/WinApi.h"

using namespace paneltest;
using dztest::MouseMove;
using dztest::MousePress;
using dztest::MouseRelease;

namespace {

class SelectionLayerTest : public PanelTest {
protected:
    void SetUp() override {
        PanelTest::SetUp();
        Panel->SetColor(vcl::clWhite);
        Panel->SetSelectionLayer(true);
    }
    vcl::TControl* Layer() const { return Panel->Controls(Panel->ControlCount() - 1); }
    void Show() {
        Form->Show();
        dztest::ProcessMessages();
        dztest::ProcessMessages();
    }
    // An empty panel, shown at 150 % by view transform or at 100 %.
    void StartAgain(bool AViewZoom) {
        for (TdzBaseDragResize* O : std::vector<TdzBaseDragResize*>(Panel->CtrlList()->begin(), Panel->CtrlList()->end()))
            vcl::Free(O);
        Panel->SetViewZoom(AViewZoom);
        Panel->SetZoomValue(AViewZoom ? 150 : 100);
        Show();
    }
    QColor PixelAt(int X, int Y) const { return Panel->NativeWidget()->grab().toImage().pixelColor(X, Y); }
    // How many pixels of a repaint of APart alone differ from AWhole there.
    int PixelsThatDifferInPart(const QImage& AWhole, const QRect& APart) const {
        QImage Image(640, 480, QImage::Format_ARGB32);
        Image.fill(Qt::magenta);
        Panel->NativeWidget()->render(&Image, APart.topLeft(), QRegion(APart));
        int Differ = 0;
        for (int Y = APart.top(); Y <= APart.bottom(); ++Y)
            for (int X = APart.left(); X <= APart.right(); ++X) Differ += Image.pixel(X, Y) != AWhole.pixel(X, Y);
        return Differ;
    }
    // The centre of handle AIndex of ACtrl, in the panel's client coordinates.
    static vcl::TPoint HandleCentre(const TdzBaseDragResize* ACtrl, int AIndex) {
        const vcl::TPoint P = static_cast<const TTestObject*>(ACtrl)->GrabPointAt(AIndex);
        return {P.X + ACtrl->GrabHandleSize() / 2, P.Y + ACtrl->GrabHandleSize() / 2};
    }
};

TEST_F(SelectionLayerTest, ObjectsHaveNoCompanionControlsAndTheLayerStaysOnTop) {
    TTestObject* A = AddObject("A", 20, 20, 60, 40);
    TTestObject* B = AddObject("B", 50, 30, 60, 40);
    EXPECT_EQ(Panel->ControlCount(), 3);
    EXPECT_EQ(A->RubberBand(), nullptr);
    for (int I = 0; I < 8; ++I) EXPECT_EQ(A->GrabHandle(I), nullptr);
    vcl::TControl* L = Layer();
    EXPECT_EQ(dynamic_cast<TdzBaseDragResize*>(L), nullptr);
    Panel->BringToFrontCtrl(0);
    Panel->SendToBackCtrl(1);
    A->BringToFront();
    EXPECT_EQ(Layer(), L);
    EXPECT_EQ(Panel->Controls(1), A);
    EXPECT_EQ(Panel->Controls(0), B);
    // The layer never takes the mouse away from an object's body.
    EXPECT_EQ(Panel->ControlAtPos({60, 40}), A);

    // Objects that came before the layer keep their controls; switching it off makes
    // new objects get theirs again.
    Panel->SetSelectionLayer(false);
    TTestObject* C = AddObject("C", 200, 20, 60, 40);
    EXPECT_NE(C->RubberBand(), nullptr);
    EXPECT_EQ(Layer(), L);
    EXPECT_EQ(Panel->ControlCount(), 3 + 10);
}

// One object on the layer and its twin with controls on a plain panel go through the
// same steps: frame and handles show, hide and move alike.
TEST_F(SelectionLayerTest, FrameAndHandlesFollowTheSameRulesAsTheControls) {
    auto* Plain = new TdzContainerPanel(Form);
    Plain->SetParent(Form);
    Plain->SetBounds(0, 0, 640, 480);
    TTestObject* Drawn = AddObject("Drawn", 100, 50, 40, 20);
    auto* Twin = new TTestObject(nullptr);
    Twin->SetBounds(100, 50, 40, 20);
    Twin->SetParent(Plain);
    vcl::Application->ProcessMessages();

    struct Step {
        const char* Name;
        std::function<void(TTestObject*)> Apply;
    };
    const Step Steps[] = {
        {"registered", [](TTestObject*) {}},
        {"deselected", [](TTestObject* O) { O->SetSelected(false); }},
        {"move-only while unselected", [](TTestObject* O) { O->SetMoveOnly(true); }},
        {"not move-only while unselected", [](TTestObject* O) { O->SetMoveOnly(false); }},
        {"painted", [](TTestObject* O) { O->CallPaint(); }},
        {"selected", [](TTestObject* O) { O->SetSelected(true); }},
        {"moved", [](TTestObject* O) { O->SetBounds(130, 70, 50, 30); }},
        {"corner only", [](TTestObject* O) { O->SetGrabCornerOnly(true); }},
        {"horizontal only", [](TTestObject* O) { O->SetGrabHorzOnly(true); }},
        {"vertical only", [](TTestObject* O) { O->SetGrabVertOnly(true); }},
        {"all again", [](TTestObject* O) { O->SetGrabVertOnly(false); }},
        {"bigger handles", [](TTestObject* O) { O->SetGrabHandleSize(12); }},
        {"resized", [](TTestObject* O) { O->SetBounds(130, 70, 70, 40); }},
        {"hidden", [](TTestObject* O) { O->SetVisible(false); }},
        {"shown", [](TTestObject* O) { O->SetVisible(true); }},
        {"move-only", [](TTestObject* O) { O->SetMoveOnly(true); }},
        {"moved move-only", [](TTestObject* O) { O->SetBounds(10, 10, 70, 40); }},
        {"resizable", [](TTestObject* O) { O->SetMoveOnly(false); }},
        {"display only", [](TTestObject* O) { O->SetDispOnly(true); }},
        {"selected display only", [](TTestObject* O) { O->SetSelected(true); }},
        {"interactive", [](TTestObject* O) { O->SetDispOnly(false); }},
    };
    for (const Step& S : Steps) {
        SCOPED_TRACE(S.Name);
        S.Apply(Drawn);
        S.Apply(Twin);
        EXPECT_EQ(Drawn->Selected(), Twin->Selected());
        EXPECT_EQ(Drawn->RubberBandShown(), Twin->RubberBand()->Visible());
        for (int I = 0; I < 8; ++I) {
            SCOPED_TRACE(I);
            EXPECT_EQ(Drawn->GrabHandleShown(I), Twin->GrabHandle(I)->Visible());
            EXPECT_EQ(Drawn->GrabPointAt(I), Twin->GrabPointAt(I));
            if (Twin->GrabHandle(I)->Visible()) {
                EXPECT_EQ(Drawn->GrabHandleSize(), Twin->GrabHandle(I)->Width());
            }
        }
    }
}

TEST_F(SelectionLayerTest, PaintShowsFrameAndHandlesAboveEveryObject) {
    TTestObject* A = AddObject("A", 100, 100, 60, 40);
    // B lies over A's bottom-right handle, and comes later: the handle still shows.
    TTestObject* B = AddObject("B", 158, 138, 40, 40);
    B->SetSelected(false);
    A->SetSelected(true);
    B->SetFillColor(vcl::clBlue);
    Show();
    const vcl::TPoint H4 = A->GrabPointAt(4);  // (156, 136), 8 x 8
    EXPECT_EQ(PixelAt(H4.X, H4.Y), QColor(Qt::black)) << "the handle's outline";
    EXPECT_EQ(PixelAt(H4.X + 4, H4.Y + 4), QColor(Qt::white)) << "the handle's fill, over B";
    const vcl::TPoint H1 = A->GrabPointAt(1);
    EXPECT_EQ(PixelAt(H1.X + 4, H1.Y + 4), QColor(Qt::white));
    EXPECT_EQ(PixelAt(H1.X + 4, H1.Y - 2), QColor(Qt::white)) << "the panel beside it";
    // The dotted frame lies on the object's edge.
    int Dark = 0;
    for (int X = 110; X < 140; ++X) Dark += PixelAt(X, 100) == QColor(Qt::black);
    EXPECT_GT(Dark, 5);
    EXPECT_LT(Dark, 30);

    A->SetSelected(false);
    dztest::ProcessMessages();
    EXPECT_EQ(PixelAt(H1.X + 4, H1.Y + 4), QColor(Qt::white));
    EXPECT_EQ(PixelAt(H4.X + 4, H4.Y + 4), QColor(Qt::blue)) << "B again where the handle was";
    EXPECT_NE(PixelAt(H1.X + 1, H1.Y + 4), QColor(Qt::black)) << "no outline left";
}

// After each change, a repaint of just one handle's square and the hit test there find
// that handle where the object now has it (or nothing, where it went), whatever its
// size and fill; the objects around it keep theirs.
TEST_F(SelectionLayerTest, RepaintsOfPartsAndHitTestsFollowEveryChangeOfFrameAndHandles) {
    Show();
    TTestObject* Near = AddObject("Near", 60, 60, 30, 30);
    TTestObject* Obj = AddObject("O", 200, 150, 160, 140);
    Near->SetSelected(true);
    Obj->SetSelected(true);
    dztest::ProcessMessages();
    // What a repaint of handle AIndex's square alone shows at its outline and centre.
    auto Painted = [&](const TTestObject* O, int AIndex) {
        const vcl::TPoint P = O->GrabPointAt(AIndex);
        const int S = O->GrabHandleSize();
        QImage Image(640, 480, QImage::Format_ARGB32_Premultiplied);
        Image.fill(Qt::magenta);
        Panel->NativeWidget()->render(&Image, QPoint(P.X, P.Y), QRegion(P.X, P.Y, S, S));
        return std::make_pair(Image.pixelColor(P.X, P.Y), Image.pixelColor(P.X + S / 2, P.Y + S / 2));
    };
    struct Step {
        const char* Name;
        std::function<void(TTestObject*)> Apply;
    };
    const Step Steps[] = {
        {"selected", [](TTestObject*) {}},
        {"moved", [](TTestObject* O) { O->SetBounds(230, 170, 160, 140); }},
        {"red fill", [](TTestObject* O) { O->SetGrabBrushColor(vcl::clRed); }},
        {"bigger handles", [](TTestObject* O) { O->SetGrabHandleSize(14); }},
        {"handles larger than the pictures", [](TTestObject* O) { O->SetGrabHandleSize(70); }},
        {"small again", [](TTestObject* O) { O->SetGrabHandleSize(6); }},
        {"corner only", [](TTestObject* O) { O->SetGrabCornerOnly(true); }},
        {"all again", [](TTestObject* O) { O->SetGrabCornerOnly(false); }},
        {"move-only", [](TTestObject* O) { O->SetMoveOnly(true); }},
        {"resizable", [](TTestObject* O) { O->SetMoveOnly(false); }},
        {"zoomed", [this](TTestObject*) { Panel->SetZoomValue(150); }},
        {"zoomed back", [this](TTestObject*) { Panel->SetZoomValue(100); }},
        {"aligned", [this](TTestObject*) { Panel->AlignSelectedCtrls(vcl::alTop); }},
        {"deselected", [](TTestObject* O) { O->SetSelected(false); }},
    };
    for (const Step& S : Steps) {
        SCOPED_TRACE(S.Name);
        S.Apply(Obj);
        dztest::ProcessMessages();
        for (TTestObject* O : {Obj, Near}) {
            for (int I = 0; I < 8; ++I) {
                SCOPED_TRACE(I);
                const auto [Edge, Centre] = Painted(O, I);
                const vcl::TPoint C = HandleCentre(O, I);
                if (O->GrabHandleShown(I)) {
                    EXPECT_EQ(Edge, QColor(Qt::black));
                    const vcl::TColor F = O->GrabBrushColor();
                    EXPECT_EQ(Centre, QColor(F & 0xFF, (F >> 8) & 0xFF, (F >> 16) & 0xFF));
                    EXPECT_EQ(Panel->ControlAtPos(C), Layer());
                } else {
                    EXPECT_NE(Edge, QColor(Qt::black));
                    EXPECT_NE(Panel->ControlAtPos(C), Layer());
                }
            }
        }
    }
}

// Where handles pile up, a repaint of a small area leaves out the handles that later ones
// hide: what it shows is, pixel for pixel, what a repaint of the whole panel shows there.
TEST_F(SelectionLayerTest, APileOfHandlesRepaintedInPartLooksAsRepaintedWhole) {
    Show();
    const vcl::TColor Fills[] = {vcl::clWhite, vcl::clRed, vcl::clLime, vcl::clBlue};
    for (int I = 0; I < 12; ++I) {
        TTestObject* O = AddObject("O", 100 + 3 * I, 100 + 2 * I, 30 + I, 20);
        O->SetGrabBrushColor(Fills[I % 4]);
        if (I % 3 == 1) O->SetGrabHandleSize(6 + I);
    }
    // Each registration selects only the new object.
    for (TdzBaseDragResize* O : *Panel->CtrlList()) O->SetSelected(true);
    dztest::ProcessMessages();
    const QImage Whole = Panel->NativeWidget()->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    const QRect Parts[] = {{94, 94, 16, 16}, {120, 96, 20, 12}, {96, 118, 40, 30}, {140, 120, 24, 24}};
    for (const QRect& Part : Parts) {
        SCOPED_TRACE(Part.x());
        const int Differ = PixelsThatDifferInPart(Whole, Part);
        EXPECT_EQ(Differ, 0);
    }
}

// With hundreds of objects shown, a layer that has been painted and hit-tested for a
// while finds what to draw in a part by where the frames and handles lie instead of
// walking them all: a part looks as the whole (painted by the walk) does there, where
// frames and handles of many objects overlap, at 100 % and zoomed by view transform,
// and after a few of them moved or were deselected since.
TEST_F(SelectionLayerTest, PartsOfALargeOverlappingSelectionLookAsTheWhole) {
    for (const bool ViewZoom : {false, true}) {
        SCOPED_TRACE(ViewZoom);
        StartAgain(ViewZoom);
        const vcl::TColor Fills[] = {vcl::clWhite, vcl::clRed, vcl::clLime, vcl::clBlue};
        for (int I = 0; I < 320; ++I) {
            TTestObject* O = NewObject("O" + std::to_string(I), 10 + (I * 37) % 250, 10 + (I * 53) % 180, 24 + I % 9, 16 + I % 7);
            O->SetGrabBrushColor(Fills[I % 4]);
            if (I % 5 == 1) O->SetGrabHandleSize(5 + I % 7);
        }
        vcl::Application->ProcessMessages();
        Panel->SelectAllCtrls();
        dztest::ProcessMessages();
        const QRect Parts[] = {{20, 20, 9, 9}, {60, 40, 30, 20}, {100, 90, 14, 40}, {150, 120, 60, 50}, {5, 5, 300, 8}};
        auto PartsLookAsTheWhole = [&](int ARounds) {
            const QImage Whole = Panel->NativeWidget()->grab().toImage().convertToFormat(QImage::Format_ARGB32);
            for (int Round = 0; Round < ARounds; ++Round)
                for (const QRect& Part : Parts) {
                    SCOPED_TRACE(Part.x());
                    ASSERT_EQ(PixelsThatDifferInPart(Whole, Part), 0);
                }
        };
        PartsLookAsTheWhole(4);
        // A few changes since: moved, deselected, and a hit test over the pile.
        for (int I : {3, 77, 150}) Obj(I)->SetBounds(Obj(I)->Left() + 9, Obj(I)->Top() + 5, Obj(I)->Width(), Obj(I)->Height());
        Obj(200)->SetSelected(false);
        dztest::ProcessMessages();
        // The bottom right handle of the frontmost frame lies around its corner.
        const TTestObject* Front = Obj(319);
        EXPECT_EQ(Panel->ControlAtPos({Front->Left() + Front->Width(), Front->Top() + Front->Height()}), Layer());
        PartsLookAsTheWhole(2);
    }
}

// Frames and handles are written straight into a picture of 32-bit pixels, and drawn
// by the canvas on any other: the two give the same pixels where frames, handles and
// objects overlap, the dotted frames at either phase, at 100 % and zoomed by view
// transform, in a repaint of the whole panel and of parts of it at an offset.
TEST_F(SelectionLayerTest, FramesAndHandlesWrittenStraightLookAsTheCanvasDrawsThem) {
    for (const bool ViewZoom : {false, true}) {
        SCOPED_TRACE(ViewZoom);
        StartAgain(ViewZoom);
        const vcl::TColor Fills[] = {vcl::clWhite, vcl::clRed, vcl::clLime, vcl::clBlue};
        for (int I = 0; I < 40; ++I) {
            TTestObject* O = NewObject("O" + std::to_string(I), 10 + (I * 37) % 200, 10 + (I * 23) % 150, 5 + I % 30,
                                       4 + (I * 7) % 25);
            O->SetGrabBrushColor(Fills[I % 4]);
            if (I % 5 == 1) O->SetGrabHandleSize(3 + I % 9);
            if (I % 7 == 3) O->SetGrabCornerOnly(true);
        }
        vcl::Application->ProcessMessages();
        Panel->SelectAllCtrls();
        dztest::ProcessMessages();
        const QRegion Parts[] = {QRegion(0, 0, 640, 480), QRegion(15, 12, 90, 70) + QRegion(120, 40, 61, 97),
                                 QRegion(33, 47, 7, 130)};
        // Also partly outside a picture at a negative origin, and on pictures of more
        // device pixels than pixels.
        const struct {
            QPoint Origin;
            double Ratio;
        } Targets[] = {{{11, 7}, 1}, {{-37, -23}, 1}, {{5, -9}, 1.25}, {{-3, 4}, 2}};
        for (const QRegion& Part : Parts)
            for (const auto& Target : Targets) {
                SCOPED_TRACE(std::to_string(Part.boundingRect().x()) + " at " + std::to_string(Target.Origin.x()) +
                             ", ratio " + std::to_string(Target.Ratio));
                auto Render = [&](QImage::Format AFormat) {
                    QImage Image(int(700 * Target.Ratio), int(520 * Target.Ratio), AFormat);
                    Image.setDevicePixelRatio(Target.Ratio);
                    Image.fill(Qt::magenta);
                    Panel->NativeWidget()->render(&Image, Target.Origin, Part);
                    return Image.convertToFormat(QImage::Format_RGB32);
                };
                const QImage Written = Render(QImage::Format_ARGB32_Premultiplied);
                const QImage Drawn = Render(QImage::Format_RGB888);
                int Differ = 0;
                for (int Y = 0; Y < Written.height(); ++Y)
                    for (int X = 0; X < Written.width(); ++X)
                        if (Written.pixel(X, Y) != Drawn.pixel(X, Y) && ++Differ <= 5) ADD_FAILURE() << X << "," << Y;
                EXPECT_EQ(Differ, 0);
            }
    }
}

struct ResizeCase {
    int Handle;
    int DX, DY;
    Geometry Result;
};

TEST_F(SelectionLayerTest, DraggingADrawnHandleResizesItsObjectAndTheCursorShowsTheDirection) {
    const ResizeCase Cases[] = {
        {0, -10, -5, {90, 95, 70, 45}}, {1, -10, -5, {100, 95, 60, 45}}, {2, 10, -5, {100, 95, 70, 45}},
        {3, 10, -5, {100, 100, 70, 40}}, {4, 10, 5, {100, 100, 70, 45}}, {5, 10, 5, {100, 100, 60, 45}},
        {6, -10, 5, {90, 100, 70, 45}},  {7, -10, 5, {90, 100, 70, 40}},
    };
    const Qt::CursorShape Shapes[8] = {Qt::SizeFDiagCursor, Qt::SizeVerCursor, Qt::SizeBDiagCursor,
                                       Qt::SizeHorCursor,   Qt::SizeFDiagCursor, Qt::SizeVerCursor,
                                       Qt::SizeBDiagCursor, Qt::SizeHorCursor};
    Show();
    for (const ResizeCase& C : Cases) {
        SCOPED_TRACE(C.Handle);
        TTestObject* Obj = AddObject("O", 100, 100, 60, 40);
        Obj->SetSelected(true);
        // The outer corner of the handle, outside the object: only the layer is there.
        const vcl::TPoint P = Obj->GrabPointAt(C.Handle);
        MouseMove(Panel, P.X + 1, P.Y + 1);
        EXPECT_EQ(Panel->NativeWidget()->cursor().shape(), Shapes[C.Handle]);
        MousePress(Panel, P.X + 1, P.Y + 1);
        EXPECT_EQ(Obj->GrabIdx(), C.Handle);
        MouseMove(Panel, P.X + 1 + C.DX / 2, P.Y + 1 + C.DY / 2, {vcl::ssLeft});
        MouseMove(Panel, P.X + 1 + C.DX, P.Y + 1 + C.DY, {vcl::ssLeft});
        EXPECT_EQ(GeometryOf(Obj), C.Result);
        MouseRelease(Panel, P.X + 1 + C.DX, P.Y + 1 + C.DY);
        EXPECT_EQ(GeometryOf(Obj), C.Result);
        EXPECT_EQ(Obj->GrabIdx(), -1);
        vcl::Free(Obj);
    }
}

TEST_F(SelectionLayerTest, AHandleThatGoesAwayOrAnObjectFreedMidResizeEndsTheDrag) {
    Show();
    TTestObject* Obj = AddObject("O", 100, 100, 60, 40);
    const vcl::TPoint P = HandleCentre(Obj, 3);
    MousePress(Panel, P.X, P.Y);
    MouseMove(Panel, P.X + 10, P.Y, {vcl::ssLeft});
    ASSERT_EQ(Obj->Width(), 70);
    Obj->SetGrabCornerOnly(true);
    EXPECT_EQ(Obj->GrabIdx(), -1);
    vcl::TRect Clip, Free;
    winapi::GetClipCursor(&Clip);
    winapi::ClipCursor(nullptr);
    winapi::GetClipCursor(&Free);
    EXPECT_EQ(Clip, Free) << "the confinement went with the drag";
    MouseMove(Panel, P.X + 30, P.Y, {vcl::ssLeft});
    MouseRelease(Panel, P.X + 30, P.Y);
    EXPECT_EQ(Obj->Width(), 70);

    Obj->SetGrabCornerOnly(false);
    // The release of a handle drag is lost: the next press, wherever it lands, reaches
    // the object as it would reach the handle pressed, and ends the drag.
    const vcl::TPoint R = HandleCentre(Obj, 3);
    MousePress(Panel, R.X, R.Y);
    ASSERT_EQ(Obj->GrabIdx(), 3);
    MousePress(Panel, 400, 300);
    EXPECT_EQ(Obj->GrabIdx(), -1);
    EXPECT_FALSE(Obj->Selected());
    MouseRelease(Panel, 400, 300);
    Obj->SetSelected(true);

    // Freed by the host while its handle carries a drag: the rest of the drag is harmless.
    const vcl::TPoint Q = HandleCentre(Obj, 4);
    MousePress(Panel, Q.X, Q.Y);
    Panel->DeleteAllCtrls();
    MouseMove(Panel, Q.X + 10, Q.Y + 10, {vcl::ssLeft});
    MouseRelease(Panel, Q.X + 10, Q.Y + 10);
    EXPECT_EQ(Panel->CtrlList()->Count(), 0);
    EXPECT_EQ(Panel->ControlCount(), 1);
}

TEST_F(SelectionLayerTest, ObjectsThatOutliveThePanelLetItsLayerBe) {
    auto* Owner = new vcl::TComponent(nullptr);
    TTestObject* Kept = NewObject("Kept", 10, 10, 30, 30, Owner);
    Kept->SetSelected(true);
    // The object leaves for another parent before it is enrolled, and the panel goes.
    Kept->SetParent(Form);
    vcl::Free(Panel);
    Panel = nullptr;
    Kept->SetSelected(false);
    Kept->SetSelected(true);
    Kept->SetBounds(20, 20, 30, 30);
    vcl::Free(Owner);
}

}  // namespace

namespace {

// A plain child of the panel that counts its paints.
class TPaintProbe : public vcl::TGraphicControl {
public:
    using vcl::TGraphicControl::TGraphicControl;
    int Paints = 0;

protected:
    void Paint() override { ++Paints; }
};

}  // namespace

// A group move repaints where the frames and handles were and where they are now, also
// past the objects' own rectangles (the handles reach out), and leaves the rest alone.
TEST_F(SelectionLayerTest, AGroupMoveRepaintsTheOldAndNewPlacesOfFramesAndHandles) {
    Show();
    TTestObject* A = AddObject("A", 40, 40, 30, 20);
    TTestObject* B = AddObject("B", 100, 40, 30, 20);
    auto Probe = [this](int L, int T) {
        auto* P = new TPaintProbe(Panel);
        P->SetParent(Panel);
        P->SetBounds(L, T, 3, 3);
        return P;
    };
    TPaintProbe* OldCorner = Probe(36, 36);   // A's top-left handle before, outside A
    TPaintProbe* NewCorner = Probe(141, 71);  // B's bottom-right handle after, outside B
    TPaintProbe* Far = Probe(400, 300);
    Panel->SelectAllCtrls();
    MousePress(Panel, 55, 50);
    dztest::ProcessMessages();  // the press focuses the panel, which repaints it whole
    const int OldPaints = OldCorner->Paints, NewPaints = NewCorner->Paints, FarPaints = Far->Paints;
    MouseMove(Panel, 65, 60);
    MouseRelease(Panel, 65, 60);
    dztest::ProcessMessages();
    EXPECT_EQ(A->Left(), 50);
    EXPECT_EQ(B->Top(), 50);
    EXPECT_GT(OldCorner->Paints, OldPaints);
    EXPECT_GT(NewCorner->Paints, NewPaints);
    EXPECT_EQ(Far->Paints, FarPaints);
}

// A zoom step reselects every object in a move batch: where the handles of two objects
// overlap, the one drawn on top stays on top at the same zoom again.
TEST_F(SelectionLayerTest, AZoomStepAndBackLeavesOverlappingHandlesAsTheyWere) {
    Show();
    AddObject("A", 40, 40, 30, 20);
    AddObject("B", 66, 40, 30, 20);  // its left handles overlap A's right ones
    AddObject("C", 200, 200, 30, 20);
    Panel->SelectAllCtrls();
    dztest::ProcessMessages();
    const QImage Before = Panel->NativeWidget()->grab().toImage();
    Panel->SetZoomValue(150);
    dztest::ProcessMessages();
    Panel->SetZoomValue(100);
    dztest::ProcessMessages();
    const QImage After = Panel->NativeWidget()->grab().toImage();
    for (int Y = 30; Y < 70; ++Y)
        for (int X = 30; X < 110; ++X) ASSERT_EQ(After.pixelColor(X, Y), Before.pixelColor(X, Y)) << X << "," << Y;
}
