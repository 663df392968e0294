// The selection's look in pixels: a design painted with frame and handle controls, with
// the panel's selection layer, and by plain shape controls standing where the frame and
// handles stand give the same picture; so do the selection rectangle of a rubber-band
// drag and the selection painter's rectangle of its bounds.
#include <QImage>
#include <QWidget>
#include <functional>
#include <vector>

#include <gtest/gtest.h>

#include "PanelFixture.h"
#include "components/dzSelectionPaint.h"
#include "vcl/ExtCtrls.h"

using namespace paneltest;

namespace {

// A control that paints the painter's selection rectangle over its bounds.
class TPaintedSelectionRect : public vcl::TGraphicControl {
public:
    using vcl::TGraphicControl::TGraphicControl;

protected:
    void Paint() override { PaintSelectionFrame(Canvas(), ClientRect(), kSelectionRectPenWidth); }
};

class SelectionPaintTest : public PanelTest {
protected:
    void SetUp() override {
        PanelTest::SetUp();
        Form->SetBounds(0, 0, 700, 800);
        Panel->SetBounds(0, 0, 320, 240);
        Layered = NewPanel(0, 250, true);
        Reference = NewPanel(340, 0, false);
        Panel->SetColor(vcl::clWhite);
        Form->Show();
    }
    TTestPanel* NewPanel(int L, int T, bool ALayer) {
        auto* P = new TTestPanel(Form);
        P->SetParent(Form);
        P->SetBounds(L, T, 320, 240);
        P->SetColor(vcl::clWhite);
        P->SetSelectionLayer(ALayer);
        return P;
    }
    static TTestObject* Put(TdzContainerPanel* APanel, int L, int T, int W, int H) {
        auto* O = new TTestObject(nullptr);
        O->SetBounds(L, T, W, H);
        O->SetFillColor(vcl::clBlue);
        O->SetParent(APanel);
        return O;
    }
    static QImage Picture(TdzContainerPanel* APanel) {
        dztest::ProcessMessages();
        dztest::ProcessMessages();
        return APanel->NativeWidget()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    }
    // A plain shape on the reference panel, styled as the given pen and brush.
    vcl::TShape* Shape(const vcl::TControl* AWhere, int APenWidth, vcl::TPenStyle APenStyle, vcl::TBrushStyle ABrush,
                       vcl::TColor AFill) {
        auto* S = new vcl::TShape(Reference);
        S->SetParent(Reference);
        S->SetBounds(AWhere->Left(), AWhere->Top(), AWhere->Width(), AWhere->Height());
        S->Pen()->SetColor(vcl::clBlack);
        S->Pen()->SetWidth(APenWidth);
        S->Pen()->SetStyle(APenStyle);
        S->Brush()->SetColor(AFill);  // before the style: a colour makes a clear brush solid
        S->Brush()->SetStyle(ABrush);
        return S;
    }

    TTestPanel* Layered = nullptr;
    TTestPanel* Reference = nullptr;
};

TEST_F(SelectionPaintTest, ControlsLayerAndPlainShapesPaintTheSameSelection) {
    // Objects apart from one another, so that stacking frames above every object (the
    // layer) or above their own (the controls) makes no difference.
    struct Case {
        int L, T, W, H;
        bool Selected;
        std::function<void(TTestObject*)> Setup;
    };
    const std::vector<Case> Cases = {
        {20, 20, 60, 40, true, [](TTestObject*) {}},
        {120, 20, 50, 50, true, [](TTestObject* O) { O->SetGrabCornerOnly(true); }},
        {220, 20, 70, 30, true, [](TTestObject* O) { O->SetGrabHorzOnly(true); }},
        {20, 100, 40, 60, true, [](TTestObject* O) { O->SetGrabVertOnly(true); }},
        {110, 100, 60, 40, true, [](TTestObject* O) { O->SetMoveOnly(true); }},
        {220, 100, 60, 50, true,
         [](TTestObject* O) {
             O->SetGrabHandleSize(11);
             O->SetGrabBrushColor(vcl::clRed);
         }},
        // Handles piled on one another, and a handle too small for a fill inside.
        {30, 190, 6, 5, true, [](TTestObject*) {}},
        {110, 190, 30, 20, true, [](TTestObject* O) { O->SetGrabHandleSize(3); }},
        {220, 190, 40, 30, false, [](TTestObject*) {}},
    };
    for (TdzContainerPanel* P : {static_cast<TdzContainerPanel*>(Panel), static_cast<TdzContainerPanel*>(Layered),
                                 static_cast<TdzContainerPanel*>(Reference)})
        for (const Case& C : Cases) Put(P, C.L, C.T, C.W, C.H);
    vcl::Application->ProcessMessages();
    for (TdzContainerPanel* P : {static_cast<TdzContainerPanel*>(Panel), static_cast<TdzContainerPanel*>(Layered)}) {
        for (std::size_t I = 0; I < Cases.size(); ++I) {
            auto* O = static_cast<TTestObject*>(P->CtrlList()->Items(int(I)));
            Cases[I].Setup(O);
            O->SetSelected(Cases[I].Selected);
        }
    }
    vcl::Application->ProcessMessages();
    // The reference shows the objects unselected and shapes where the controls stand.
    Reference->DeSelectAllCtrls();
    for (std::size_t I = 0; I < Cases.size(); ++I) {
        const TdzBaseDragResize* O = Panel->CtrlList()->Items(int(I));
        if (O->RubberBand()->Visible()) Shape(O->RubberBand(), 1, vcl::psDot, vcl::bsClear, vcl::clWhite);
        for (int H = 0; H < kGrabHandleCount; ++H)
            if (O->GrabHandle(H)->Visible()) Shape(O->GrabHandle(H), 2, vcl::psSolid, vcl::bsSolid, O->GrabBrushColor());
    }

    const QImage Controls = Picture(Panel);
    EXPECT_EQ(Picture(Layered), Controls);
    EXPECT_EQ(Picture(Reference), Controls);
    // The pictures show something beyond the objects: frames and handles are there.
    const QImage Plain = [&] {
        for (int I = 0; I < Panel->CtrlList()->Count(); ++I) Panel->CtrlList()->Items(I)->SetSelected(false);
        return Picture(Panel);
    }();
    EXPECT_NE(Plain, Controls);
}

TEST_F(SelectionPaintTest, TheSelectionRectangleIsThePaintersRectangle) {
    Put(Panel, 200, 150, 40, 30);
    vcl::Application->ProcessMessages();
    Panel->DeSelectAllCtrls();
    Panel->SetSelectMode(true);
    dztest::MousePress(Panel, 30, 20);
    dztest::MouseMove(Panel, 90, 60);
    dztest::MouseMove(Panel, 151, 117);
    ASSERT_NE(Panel->RubberShape(), nullptr);
    const QImage Band = Picture(Panel);

    Put(Reference, 200, 150, 40, 30);
    vcl::Application->ProcessMessages();
    Reference->DeSelectAllCtrls();
    auto* Painted = new TPaintedSelectionRect(Reference);
    Painted->SetParent(Reference);
    const vcl::TShape* Shape = Panel->RubberShape();
    Painted->SetBounds(Shape->Left(), Shape->Top(), Shape->Width(), Shape->Height());
    EXPECT_EQ(Picture(Reference), Band);
    dztest::MouseRelease(Panel, 151, 117);
}

}  // namespace
