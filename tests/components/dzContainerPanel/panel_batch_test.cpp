// The whole-selection operations place each object's frame and handles once, around
// the object's final bounds, and leave the companions of unselected objects alone.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "PanelFixture.h"

using namespace paneltest;

namespace {

// Counts the bounds and visibility changes of each child.
class TCountingPanel : public TdzContainerPanel {
public:
    using TdzContainerPanel::TdzContainerPanel;
    std::map<const vcl::TControl*, int> Changes;

protected:
    void ChildBoundsChanged(vcl::TControl* AControl) override {
        ++Changes[AControl];
        TdzContainerPanel::ChildBoundsChanged(AControl);
    }
};

class PanelBatchTest : public PanelTest {
protected:
    void SetUp() override {
        PanelTest::SetUp();
        Counting = new TCountingPanel(Form);
        Counting->SetParent(Form);
        Counting->SetBounds(0, 0, 640, 480);
        for (int I = 0; I < 4; ++I) {
            auto* O = new TTestObject(nullptr);
            O->SetBounds(20 + 90 * I, 30 + 40 * I, 50 + 10 * I, 30);
            O->SetParent(Counting);
        }
        vcl::Application->ProcessMessages();
    }
    TdzBaseDragResize* At(int I) const { return Counting->CtrlList()->Items(I); }
    std::vector<const vcl::TControl*> Companions(int I) const {
        std::vector<const vcl::TControl*> C{At(I)->RubberBand()};
        for (int H = 0; H < 8; ++H) C.push_back(At(I)->GrabHandle(H));
        return C;
    }
    // The frame on the object's bounds, every handle centred on its grab point, all shown.
    void ExpectPlacedAround(int I) const {
        TdzBaseDragResize* O = At(I);
        SCOPED_TRACE("object " + std::to_string(I));
        EXPECT_EQ(GeometryOf(O->RubberBand()), GeometryOf(O));
        EXPECT_TRUE(O->RubberBand()->Visible());
        const int L = O->Left(), T = O->Top(), R = L + O->Width(), B = T + O->Height();
        const int CX = L + (R - L) / 2, CY = T + (B - T) / 2;
        const vcl::TPoint Centres[8] = {{L, T}, {CX, T}, {R, T}, {R, CY}, {R, B}, {CX, B}, {L, B}, {L, CY}};
        for (int H = 0; H < 8; ++H) {
            EXPECT_EQ(GeometryOf(O->GrabHandle(H)), (Geometry{Centres[H].X - 4, Centres[H].Y - 4, 8, 8})) << H;
            EXPECT_TRUE(O->GrabHandle(H)->Visible()) << H;
        }
    }
    TCountingPanel* Counting = nullptr;
};

}  // namespace

TEST_F(PanelBatchTest, EachOperationPlacesASelectedObjectsCompanionsOnceAndLeavesTheOthersAlone) {
    struct Case {
        const char* Name;
        std::function<void(TCountingPanel*)> Run;
    };
    const std::vector<Case> Cases = {
        {"zoom 150", [](TCountingPanel* P) { P->SetZoomValue(150); }},
        {"zoom 100", [](TCountingPanel* P) { P->SetZoomValue(100); }},
        {"align left", [](TCountingPanel* P) { P->AlignSelectedCtrls(vcl::alLeft); }},
        {"align custom", [](TCountingPanel* P) { P->AlignSelectedCtrls(vcl::alCustom); }},
        {"cascade", [](TCountingPanel* P) { P->CascadeSelectedCtrls(25); }},
        {"same size", [](TCountingPanel* P) { P->MakeSelectedCtrlsSameSize(true, true); }},
        {"nudge", [](TCountingPanel* P) { dztest::KeyPress(P, vcl::VK_DOWN); }},
    };
    // Objects 0, 1 and 3 selected; 2 not.
    Counting->SelectAllCtrls();
    At(2)->SetSelected(false);
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Name);
        Counting->Changes.clear();
        C.Run(Counting);
        for (int I : {0, 1, 3}) {
            ExpectPlacedAround(I);
            // One bounds change each, and no hiding and showing again.
            for (const vcl::TControl* Companion : Companions(I)) EXPECT_LE(Counting->Changes[Companion], 1) << I;
        }
        for (const vcl::TControl* Companion : Companions(2)) {
            EXPECT_EQ(Counting->Changes[Companion], 0);
            EXPECT_FALSE(Companion->Visible());
        }
    }
}

TEST_F(PanelBatchTest, SelectAllShowsEveryFrameOnceAndDeselectAllHidesItOnce) {
    Counting->Changes.clear();
    Counting->SelectAllCtrls();
    for (int I = 0; I < 4; ++I) {
        ExpectPlacedAround(I);
        // Placed while hidden (not painted, so not counted as a repaint), then shown.
        for (const vcl::TControl* Companion : Companions(I)) EXPECT_LE(Counting->Changes[Companion], 2) << I;
    }
    Counting->Changes.clear();
    Counting->DeSelectAllCtrls();
    for (int I = 0; I < 4; ++I)
        for (const vcl::TControl* Companion : Companions(I)) {
            EXPECT_EQ(Counting->Changes[Companion], 1) << I;
            EXPECT_FALSE(Companion->Visible());
        }
}

TEST_F(PanelBatchTest, ANudgeThatScrollsThePanelLeavesEveryFrameAroundItsObject) {
    // Near the right edge the arrow key scrolls every child once per selected object;
    // the frames and handles of the objects moved before a scroll used to be shifted
    // past their objects by it.
    for (int I = 0; I < 4; ++I) At(I)->SetBounds(615 + 5 * I, 40 + 60 * I, 20, 20);
    Counting->SelectAllCtrls();
    dztest::KeyPress(Counting, vcl::VK_RIGHT);
    EXPECT_NE(At(0)->Left(), 616);  // it did scroll
    for (int I = 0; I < 4; ++I) ExpectPlacedAround(I);
}
