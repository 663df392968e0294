// Even distribution, vertical centring and same size of the selected visible objects,
// as tables of cases; line objects count by what they draw.
#include <gtest/gtest.h>

#include "PanelFixture.h"
#include "components/dzGPResizeLine.h"

using namespace paneltest;

namespace {

// A line object that draws only a band 10 pixels inside its left and right edges and 5
// inside its top and bottom, so that its measured extent differs from its bounds.
class TInsetLine : public TdzGPResizeLine {
public:
    using TdzGPResizeLine::TdzGPResizeLine;
    void DrawRoutine(vcl::TCanvas* ACanvas, gdiplus::TGPBitmap* AGPBitmap, int AOffsetX, int AOffsetY) override {
        TdzBaseDragResize::DrawRoutine(ACanvas, AGPBitmap, AOffsetX, AOffsetY);
        if (!AGPBitmap) return;
        for (int Y = 5; Y < Height() - 5; ++Y)
            for (int X = 10; X < Width() - 10; ++X) AGPBitmap->SetPixel(X + AOffsetX, Y + AOffsetY, 0xFF000000);
    }
};

struct Placed {
    int L, T, W, H;
    bool Selected = true;
    bool Visible = true;
    bool Line = false;
};

struct ArrangeCase {
    const char* Name;
    std::vector<Placed> Objects;
    std::function<void(TdzContainerPanel*)> Operation;
    std::vector<Geometry> Expected;
    friend void PrintTo(const ArrangeCase& C, std::ostream* AOut) { *AOut << C.Name; }
};

class ArrangeTest : public PanelTest, public ::testing::WithParamInterface<ArrangeCase> {};

TEST_P(ArrangeTest, MovesTheSelectedVisibleObjects) {
    const ArrangeCase& C = GetParam();
    std::vector<TdzBaseDragResize*> Objects;
    for (const Placed& P : C.Objects) {
        TdzBaseDragResize* O = P.Line ? static_cast<TdzBaseDragResize*>(new TInsetLine(nullptr))
                                      : static_cast<TdzBaseDragResize*>(new TTestObject(nullptr));
        O->SetBounds(P.L, P.T, P.W, P.H);
        O->SetParent(Panel);
        vcl::Application->ProcessMessages();
        Objects.push_back(O);
    }
    for (std::size_t I = 0; I < Objects.size(); ++I) {
        Objects[I]->SetSelected(C.Objects[I].Selected);
        Objects[I]->SetVisible(C.Objects[I].Visible);
    }
    C.Operation(Panel);
    std::vector<Geometry> Got;
    for (TdzBaseDragResize* O : Objects) Got.push_back(GeometryOf(O));
    EXPECT_EQ(Got, C.Expected);
}

auto Distribute(TdzDistributeKind K) {
    return [K](TdzContainerPanel* P) { P->DistributeSelectedCtrls(K); };
}
auto SameSize(bool W, bool H) {
    return [W, H](TdzContainerPanel* P) { P->MakeSelectedCtrlsSameSize(W, H); };
}
auto CentreVertically() {
    return [](TdzContainerPanel* P) { P->CentreSelectedCtrlsVertically(); };
}

INSTANTIATE_TEST_SUITE_P(
    Distribution, ArrangeTest,
    ::testing::Values(
        // In the order of their left edges; 200 - 30 - 20 = 150 of gaps, 75 each.
        ArrangeCase{"HorzSpacing", {{0, 0, 30, 10}, {200, 50, 20, 10}, {100, 20, 20, 10}},
                    Distribute(dkHorzSpacing), {{0, 0, 30, 10}, {200, 50, 20, 10}, {105, 20, 20, 10}}},
        // 130 - 30 - 10 - 10 = 80 over three gaps: 27, 27, 26 (the leftover to the first).
        ArrangeCase{"UnevenSpacingGivesTheFirstGapsMore",
                    {{0, 0, 30, 10}, {5, 0, 10, 10}, {6, 0, 10, 10}, {130, 0, 20, 10}},
                    Distribute(dkHorzSpacing), {{0, 0, 30, 10}, {57, 0, 10, 10}, {94, 0, 10, 10}, {130, 0, 20, 10}}},
        ArrangeCase{"VertSpacing", {{0, 0, 10, 30}, {50, 100, 10, 20}, {9, 200, 10, 20}},
                    Distribute(dkVertSpacing), {{0, 0, 10, 30}, {50, 105, 10, 20}, {9, 200, 10, 20}}},
        // Centres 10 and 110: the middle centre goes to 60.
        ArrangeCase{"HorzCentres", {{0, 0, 20, 10}, {20, 0, 40, 10}, {100, 0, 20, 10}},
                    Distribute(dkHorzCentres), {{0, 0, 20, 10}, {40, 0, 40, 10}, {100, 0, 20, 10}}},
        // Centres 0 and 101 over three steps: 34, 34, 33.
        ArrangeCase{"UnevenCentresGiveTheFirstStepsMore",
                    {{-5, 0, 10, 10}, {1, 0, 10, 10}, {2, 0, 10, 10}, {96, 0, 10, 10}},
                    Distribute(dkHorzCentres), {{-5, 0, 10, 10}, {29, 0, 10, 10}, {63, 0, 10, 10}, {96, 0, 10, 10}}},
        ArrangeCase{"VertCentres", {{0, 0, 10, 20}, {0, 30, 10, 40}, {0, 100, 10, 20}},
                    Distribute(dkVertCentres), {{0, 0, 10, 20}, {0, 40, 10, 40}, {0, 100, 10, 20}}},
        ArrangeCase{"FewerThanThreeChangeNothing", {{0, 0, 10, 10}, {50, 0, 10, 10}, {7, 0, 10, 10, false}},
                    Distribute(dkHorzSpacing), {{0, 0, 10, 10}, {50, 0, 10, 10}, {7, 0, 10, 10}}},
        ArrangeCase{"HiddenObjectsTakeNoPart",
                    {{0, 0, 10, 10}, {3, 0, 10, 10, true, false}, {50, 0, 10, 10}, {90, 0, 10, 10}},
                    Distribute(dkHorzSpacing), {{0, 0, 10, 10}, {3, 0, 10, 10}, {45, 0, 10, 10}, {90, 0, 10, 10}}},
        // The line draws from 10 inside its left edge: its drawn pixels, 40 wide, go
        // where a 40-wide box would (60 of gaps, 30 each: drawn from 60, bounds at 50).
        ArrangeCase{"ALineCountsByItsDrawnPixels", {{0, 0, 30, 10}, {0, 0, 60, 20, true, true, true}, {130, 0, 30, 10}},
                    Distribute(dkHorzSpacing), {{0, 0, 30, 10}, {50, 0, 60, 20}, {130, 0, 30, 10}}}),
    [](const auto& Info) { return std::string(Info.param.Name); });

INSTANTIATE_TEST_SUITE_P(
    SizeAndCentring, ArrangeTest,
    ::testing::Values(
        ArrangeCase{"SameWidthAndHeight", {{0, 0, 30, 10}, {50, 5, 20, 40}, {90, 9, 5, 5, false}},
                    SameSize(true, true), {{0, 0, 30, 40}, {50, 5, 30, 40}, {90, 9, 5, 5}}},
        ArrangeCase{"SameWidthOnly", {{0, 0, 30, 10}, {50, 5, 20, 40}}, SameSize(true, false),
                    {{0, 0, 30, 10}, {50, 5, 30, 40}}},
        ArrangeCase{"SameHeightOnly", {{0, 0, 30, 10}, {50, 5, 20, 40}}, SameSize(false, true),
                    {{0, 0, 30, 40}, {50, 5, 20, 40}}},
        // The line's drawn band is 20 narrower and 10 lower than its bounds: it grows
        // until the band is as large as the box.
        ArrangeCase{"ALineReachesTheSizeWithItsDrawnPixels", {{0, 0, 50, 30}, {100, 0, 40, 20, true, true, true}},
                    SameSize(true, true), {{0, 0, 50, 30}, {100, 0, 70, 40}}},
        // Selection 10..110 high: each object centred in it.
        ArrangeCase{"CentredVertically", {{0, 10, 10, 20}, {20, 50, 10, 60}, {40, 0, 10, 30, false}},
                    CentreVertically(), {{0, 50, 10, 20}, {20, 30, 10, 60}, {40, 0, 10, 30}}}),
    [](const auto& Info) { return std::string(Info.param.Name); });

}  // namespace
