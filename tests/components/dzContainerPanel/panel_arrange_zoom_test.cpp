// Arrangements made while zoomed line the design up at 100 %: the edges, centres, gaps,
// sizes and cascade steps they make equal are equal in every object's BaseBoundsRect,
// and a group's members keep their offsets, with the objects zoomed or the view.
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "PanelFixture.h"

using namespace paneltest;

namespace {

using vcl::TRect;

TRect Union(const TRect& A, const TRect& B) {
    return TRect(std::min(A.Left, B.Left), std::min(A.Top, B.Top), std::max(A.Right, B.Right),
                 std::max(A.Bottom, B.Bottom));
}
int W(const TRect& R) { return R.Right - R.Left; }
int H(const TRect& R) { return R.Bottom - R.Top; }
// The largest difference between two of AValues.
int Spread(const std::vector<int>& AValues) {
    const auto [Lo, Hi] = std::minmax_element(AValues.begin(), AValues.end());
    return *Hi - *Lo;
}

class ArrangeZoomTest : public PanelTest {
public:
    // A and B grouped; C, D and E on their own, every size odd so that zooming rounds.
    void AddDesign() {
        AddObject("A", 10, 10, 41, 23);
        AddObject("B", 60, 40, 37, 29);
        AddObject("C", 163, 101, 33, 21);
        AddObject("D", 91, 147, 45, 31);
        AddObject("E", 250, 70, 29, 17);
        Panel->DeSelectAllCtrls();
        Obj(0)->SetSelected(true);
        Obj(1)->SetSelected(true);
        ASSERT_NE(Panel->GroupSelectedCtrls(), nullptr);
        Panel->SelectAllCtrls();
    }
    // The design of what the arrangement moves as one: the group (the union of A and B)
    // and C, D, E, at 100 %.
    std::vector<TRect> Items() const {
        return {Union(Obj(0)->BaseBoundsRect(), Obj(1)->BaseBoundsRect()), Obj(2)->BaseBoundsRect(),
                Obj(3)->BaseBoundsRect(), Obj(4)->BaseBoundsRect()};
    }
    TRect Offset() const {
        const TRect A = Obj(0)->BaseBoundsRect(), B = Obj(1)->BaseBoundsRect();
        return TRect(B.Left - A.Left, B.Top - A.Top, B.Right - A.Right, B.Bottom - A.Bottom);
    }
};

struct TOperation {
    const char* Name;
    std::function<void(TdzContainerPanel*)> Run;
    bool KeepsSizes;
    // Checks the items' design after the operation against the one before (S: the
    // bounding rectangle of all of them before).
    std::function<void(const std::vector<TRect>& ABefore, const std::vector<TRect>& AAfter, const TRect& S)> Check;
};

void SameEdges(const std::vector<TRect>& AAfter, int TRect::*AEdge, int AWhere) {
    for (const TRect& R : AAfter) EXPECT_EQ(R.*AEdge, AWhere);
}

// Centred in S: twice the low edge plus the size is twice S's plus S's size, up to
// the unit the halving truncates.
void Centred(const std::vector<TRect>& AAfter, const TRect& S, bool AVert) {
    for (const TRect& R : AAfter) {
        const int D = AVert ? (2 * R.Top + H(R)) - (2 * S.Top + H(S)) : (2 * R.Left + W(R)) - (2 * S.Left + W(S));
        EXPECT_TRUE(D == 0 || D == -1) << D;
    }
}

// Evenly distributed: the outermost stay, and the gaps (or the steps between centres)
// of neighbours differ by at most the one unit of an uneven division.
void Distributed(const std::vector<TRect>& ABefore, std::vector<TRect> AAfter, bool AVert, bool ACentres) {
    auto Lo = [AVert](const TRect& R) { return AVert ? R.Top : R.Left; };
    auto Hi = [AVert](const TRect& R) { return AVert ? R.Bottom : R.Right; };
    auto Size = [AVert](const TRect& R) { return AVert ? H(R) : W(R); };
    std::vector<TRect> Before = ABefore;
    auto ByLo = [&](const TRect& A, const TRect& B) { return Lo(A) < Lo(B); };
    std::stable_sort(Before.begin(), Before.end(), ByLo);
    std::stable_sort(AAfter.begin(), AAfter.end(), ByLo);
    EXPECT_EQ(AAfter.front(), Before.front());
    EXPECT_EQ(AAfter.back(), Before.back());
    std::vector<int> Steps;
    for (std::size_t I = 1; I < AAfter.size(); ++I)
        Steps.push_back(ACentres ? (Lo(AAfter[I]) + Size(AAfter[I]) / 2) - (Lo(AAfter[I - 1]) + Size(AAfter[I - 1]) / 2)
                                 : Lo(AAfter[I]) - Hi(AAfter[I - 1]));
    EXPECT_LE(Spread(Steps), 1) << "steps " << ::testing::PrintToString(Steps);
}

const TOperation Operations[] = {
    {"align right", [](TdzContainerPanel* P) { P->AlignSelectedCtrls(vcl::alRight); }, true,
     [](auto&, auto& After, const TRect& S) { SameEdges(After, &TRect::Right, S.Right); }},
    {"align bottom", [](TdzContainerPanel* P) { P->AlignSelectedCtrls(vcl::alBottom); }, true,
     [](auto&, auto& After, const TRect& S) { SameEdges(After, &TRect::Bottom, S.Bottom); }},
    {"align left", [](TdzContainerPanel* P) { P->AlignSelectedCtrls(vcl::alLeft); }, true,
     [](auto&, auto& After, const TRect& S) { SameEdges(After, &TRect::Left, S.Left); }},
    {"align top", [](TdzContainerPanel* P) { P->AlignSelectedCtrls(vcl::alTop); }, true,
     [](auto&, auto& After, const TRect& S) { SameEdges(After, &TRect::Top, S.Top); }},
    {"centre horizontally", [](TdzContainerPanel* P) { P->AlignSelectedCtrls(vcl::alCustom); }, true,
     [](auto&, auto& After, const TRect& S) { Centred(After, S, false); }},
    {"centre vertically", [](TdzContainerPanel* P) { P->CentreSelectedCtrlsVertically(); }, true,
     [](auto&, auto& After, const TRect& S) { Centred(After, S, true); }},
    {"distribute horizontal spacing", [](TdzContainerPanel* P) { P->DistributeSelectedCtrls(dkHorzSpacing); }, true,
     [](auto& Before, auto& After, const TRect&) { Distributed(Before, After, false, false); }},
    {"distribute vertical spacing", [](TdzContainerPanel* P) { P->DistributeSelectedCtrls(dkVertSpacing); }, true,
     [](auto& Before, auto& After, const TRect&) { Distributed(Before, After, true, false); }},
    {"distribute horizontal centres", [](TdzContainerPanel* P) { P->DistributeSelectedCtrls(dkHorzCentres); }, true,
     [](auto& Before, auto& After, const TRect&) { Distributed(Before, After, false, true); }},
    {"distribute vertical centres", [](TdzContainerPanel* P) { P->DistributeSelectedCtrls(dkVertCentres); }, true,
     [](auto& Before, auto& After, const TRect&) { Distributed(Before, After, true, true); }},
    {"same size", [](TdzContainerPanel* P) { P->MakeSelectedCtrlsSameSize(true, true); }, false,
     [](auto& Before, auto& After, const TRect&) {
         int MaxW = 0, MaxH = 0;
         for (const TRect& R : Before) MaxW = std::max(MaxW, W(R)), MaxH = std::max(MaxH, H(R));
         for (std::size_t I = 0; I < After.size(); ++I) {
             EXPECT_EQ(W(After[I]), MaxW) << I;
             EXPECT_EQ(H(After[I]), MaxH) << I;
             EXPECT_EQ(After[I].Left, Before[I].Left) << I;
             EXPECT_EQ(After[I].Top, Before[I].Top) << I;
         }
     }},
    {"cascade", [](TdzContainerPanel* P) { P->CascadeSelectedCtrls(23); }, true,
     [](auto&, auto& After, const TRect&) {
         const int Step = After[1].Left - After[0].Left;
         for (std::size_t I = 0; I < After.size(); ++I) {
             EXPECT_EQ(After[I].Left, int(I) * Step) << I;
             EXPECT_EQ(After[I].Top, int(I) * Step) << I;
         }
     }},
};

TEST_F(ArrangeZoomTest, ArrangementsWhileZoomedLineTheDesignUpAt100) {
    for (bool ViewZoom : {false, true})
        for (const TOperation& Op : Operations)
            for (int Zoom : {67, 150, 33, 175}) {
                SCOPED_TRACE(std::string(Op.Name) + " at " + std::to_string(Zoom) + " %" +
                             (ViewZoom ? ", view zoom" : ""));
                Panel->SetZoomValue(100);
                Panel->DeleteAllCtrls();
                Panel->SetViewZoom(ViewZoom);
                AddDesign();
                Panel->SetZoomValue(Zoom);
                const std::vector<TRect> Before = Items();
                const TRect Offset0 = Offset();
                Op.Run(Panel);
                const std::vector<TRect> After = Items();
                TRect Bounds = Before[0];
                for (const TRect& R : Before) Bounds = Union(Bounds, R);
                Op.Check(Before, After, Bounds);
                if (Op.KeepsSizes) {
                    EXPECT_EQ(Offset(), Offset0) << "the group's members move by one design amount";
                    for (std::size_t I = 0; I < After.size(); ++I) {
                        EXPECT_EQ(W(After[I]), W(Before[I])) << I;
                        EXPECT_EQ(H(After[I]), H(Before[I])) << I;
                    }
                }
                // What is shown at the zoom comes from the design: back at 100 % every
                // object stands at its design.
                Panel->SetZoomValue(100);
                for (int I = 0; I < 5; ++I) {
                    const TRect B = Obj(I)->BaseBoundsRect();
                    EXPECT_EQ(GeometryOf(Obj(I)), (Geometry{B.Left, B.Top, W(B), H(B)})) << Obj(I)->Name();
                }
            }
}

// An object that runs a handler from its bounds change.
class THandlerObject : public TTestObject {
public:
    using TTestObject::TTestObject;
    std::function<void()> OnSetBounds;
    void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override {
        TTestObject::SetBounds(ALeft, ATop, AWidth, AHeight);
        if (OnSetBounds) std::exchange(OnSetBounds, nullptr)();
    }
};

// A group moves member by member: a member's bounds handler that frees a later member
// leaves no freed object read, and the members left move by the group's amount.
TEST_F(ArrangeZoomTest, AGroupMoveSurvivesAHandlerThatFreesAMember) {
    for (int Zoom : {100, 67}) {
        SCOPED_TRACE(std::to_string(Zoom) + " %");
        Panel->SetZoomValue(100);
        Panel->DeleteAllCtrls();
        std::vector<THandlerObject*> Members;
        for (int I = 0; I < 3; ++I) {
            auto* O = new THandlerObject(nullptr);
            O->SetName(std::string(1, char('A' + I)));
            O->SetBounds(100 + 40 * I, 50 + 30 * I, 30, 20);
            O->SetParent(Panel);
            Members.push_back(O);
        }
        AddObject("D", 20, 300, 30, 20);
        Panel->DeSelectAllCtrls();
        for (THandlerObject* O : Members) O->SetSelected(true);
        ASSERT_NE(Panel->GroupSelectedCtrls(), nullptr);
        Panel->SelectAllCtrls();
        Panel->SetZoomValue(Zoom);
        THandlerObject* Victim = Members[2];
        Members[0]->OnSetBounds = [Victim] { vcl::Free(Victim); };
        Panel->AlignSelectedCtrls(vcl::alLeft);  // the group's left goes from 100 to 20
        ASSERT_EQ(Panel->CtrlList()->Count(), 3);
        EXPECT_EQ(Members[0]->BaseBoundsRect().Left, 20);
        EXPECT_EQ(Members[1]->BaseBoundsRect().Left, 60);
    }
}

}  // namespace
