// Zooming the panel's objects: geometry, the published zoom, objects registered
// while zoomed, and the requests that are ignored.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <random>

#include "PanelFixture.h"
#include "winapi/WinApi.h"

using namespace paneltest;

namespace {

struct ZoomCase {
    const char* Name;
    Geometry Start;
    std::vector<int> Requests;
    Geometry Expected;
    int ZoomValue;
};

class PanelZoomTest : public PanelTest, public ::testing::WithParamInterface<ZoomCase> {};

TEST_P(PanelZoomTest, Geometry) {
    const ZoomCase& C = GetParam();
    TTestObject* A = AddObject("A", C.Start.L, C.Start.T, C.Start.W, C.Start.H);
    for (int Z : C.Requests) Panel->SetZoomValue(Z);
    EXPECT_EQ(GeometryOf(A), C.Expected);
    EXPECT_EQ(Panel->ZoomValue(), C.ZoomValue);
    EXPECT_EQ(A->Zoom(), C.ZoomValue) << "the object is told the published zoom";
    EXPECT_EQ(A->AntiAliasing(), C.ZoomValue == 100);
}

// The same requests with the view zoom: the same published zoom, and every object
// keeps its geometry at 100 % (the start), told nothing.
TEST_P(PanelZoomTest, GeometryWithTheViewZoomStaysAtTheStart) {
    const ZoomCase& C = GetParam();
    Panel->SetViewZoom(true);
    TTestObject* A = AddObject("A", C.Start.L, C.Start.T, C.Start.W, C.Start.H);
    for (int Z : C.Requests) Panel->SetZoomValue(Z);
    EXPECT_EQ(GeometryOf(A), C.Start);
    EXPECT_EQ(Panel->ZoomValue(), C.ZoomValue);
    EXPECT_EQ(A->Zoom(), 100);
    EXPECT_TRUE(A->AntiAliasing());
    EXPECT_EQ(Panel->ChildScale(), vcl::TViewScale(C.ZoomValue, 100));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PanelZoomTest,
    ::testing::Values(
        ZoomCase{"To150", {10, 10, 50, 30}, {150}, {15, 15, 75, 45}, 150},
        ZoomCase{"To150Twice", {10, 10, 50, 30}, {150, 150}, {15, 15, 75, 45}, 150},
        ZoomCase{"To150Then200", {10, 10, 50, 30}, {150, 200}, {20, 20, 100, 60}, 200},
        ZoomCase{"To150AndBack", {10, 10, 50, 30}, {150, 100}, {10, 10, 50, 30}, 100},
        // The published zoom is the exact one (53, not 52).
        ZoomCase{"To53", {10, 10, 50, 30}, {53}, {5, 5, 27, 16}, 53},
        // Every step starts from the geometry at 100 %, so a round trip returns exactly.
        ZoomCase{"To53AndBack", {10, 10, 50, 30}, {53, 100}, {10, 10, 50, 30}, 100},
        ZoomCase{"To37AndBack", {27, 81, 13, 7}, {37, 100}, {27, 81, 13, 7}, 100},
        ZoomCase{"TinyThroughBothEndsAndBack", {1, 1, 1, 1}, {1500, 20, 100}, {1, 1, 1, 1}, 100},
        ZoomCase{"To20Then1500IsOneStepFrom100", {10, 10, 50, 30}, {20, 1500}, {150, 150, 750, 450}, 1500},
        // 64-bit arithmetic: far positions neither wrap nor come back elsewhere.
        ZoomCase{"FarTo1500", {2000000, 0, 10, 10}, {1500}, {30000000, 0, 150, 150}, 1500},
        ZoomCase{"FarTo1500AndBack", {2000000, -2000000, 10, 10}, {1500, 100}, {2000000, -2000000, 10, 10}, 100},
        ZoomCase{"BeyondThe32BitRangeClamps", {1000000000, -1000000000, 10, 10}, {1500},
                 {2147483647, -2147483647 - 1, 150, 150}, 1500},
        ZoomCase{"ClampedAndBack", {1000000000, -1000000000, 10, 10}, {1500, 100}, {1000000000, -1000000000, 10, 10},
                 100},
        ZoomCase{"NegativeLeftTo150", {-7, 3, 10, 10}, {150}, {-10, 4, 16, 15}, 150},
        ZoomCase{"TinyTo20KeepsMinimumSize", {1, 1, 1, 1}, {20}, {0, 0, 1, 1}, 20},
        ZoomCase{"Lowest", {10, 10, 50, 30}, {20}, {2, 2, 10, 6}, 20},
        ZoomCase{"Highest", {10, 10, 50, 30}, {1500}, {150, 150, 750, 450}, 1500},
        ZoomCase{"OutOfRangeIgnored", {10, 10, 50, 30}, {19, 0, -2, 1501}, {10, 10, 50, 30}, 100},
        ZoomCase{"OutOfRangeWhileZoomed", {10, 10, 50, 30}, {200, 19, 1501, -2}, {20, 20, 100, 60}, 200},
        ZoomCase{"BaseAtBaseDoesNothing", {10, 10, 50, 30}, {100}, {10, 10, 50, 30}, 100}),
    [](const auto& Info) { return std::string(Info.param.Name); });

TEST_F(PanelTest, ObjectRegisteredWhileZoomedJoinsTheCurrentZoom) {
    TTestObject* A = AddObject("A", 10, 10, 50, 30);
    Panel->SetZoomValue(150);
    TTestObject* B = AddObject("B", 20, 20, 40, 40);
    EXPECT_EQ(GeometryOf(B), (Geometry{30, 30, 60, 60}));
    EXPECT_EQ(B->BaseBoundsRect(), vcl::TRect(20, 20, 60, 60)) << "its geometry at registration is its base";
    EXPECT_EQ(B->Zoom(), 150);
    EXPECT_EQ(GeometryOf(A), (Geometry{15, 15, 75, 45})) << "earlier objects do not move";
    Panel->SetZoomValue(100);
    EXPECT_EQ(GeometryOf(B), (Geometry{20, 20, 40, 40}));
    TTestObject* C = AddObject("C", 20, 20, 40, 40);
    EXPECT_EQ(GeometryOf(C), (Geometry{20, 20, 40, 40})) << "at the base scale nothing moves";
}

TEST_F(PanelTest, MinusOneWithEmptyListChangesNothing) {
    Panel->SetZoomValue(200);
    Panel->SetZoomValue(-1);
    EXPECT_EQ(Panel->ZoomValue(), 200);
    EXPECT_EQ(Panel->ZoomCurrensValue(), 200);
    TTestObject* A = AddObject("A", 10, 10, 10, 10);
    EXPECT_EQ(GeometryOf(A), (Geometry{20, 20, 20, 20}));
}

TEST_F(PanelTest, SelectedObjectsStaySelectedAndTheirFrameFollows) {
    TTestObject* A = AddObject("A", 10, 10, 50, 30);
    TTestObject* B = AddObject("B", 100, 10, 50, 30);
    A->SetSelected(true);
    for (int Z : {150, 53, 100}) {
        SCOPED_TRACE(Z);
        Panel->SetZoomValue(Z);
        EXPECT_TRUE(A->Selected());
        EXPECT_TRUE(B->Selected());
        EXPECT_EQ(A->GrabIdx(), -1);
        EXPECT_EQ(GeometryOf(A->RubberBand()), GeometryOf(A));
        EXPECT_EQ(GeometryOf(B->RubberBand()), GeometryOf(B));
    }
}

// With the view zoom the objects keep their bounds and nobody is deselected; the frame
// controls follow the objects' places on the screen.
TEST_F(PanelTest, WithTheViewZoomSelectedObjectsStaySelectedAndTheirFrameFollowsOnTheScreen) {
    Panel->SetViewZoom(true);
    TTestObject* A = AddObject("A", 10, 10, 50, 30);
    TTestObject* B = AddObject("B", 100, 10, 50, 30);
    A->SetSelected(true);
    struct Step { int Zoom; Geometry FrameA, FrameB; };
    const Step Steps[] = {
        {150, {15, 15, 75, 45}, {150, 15, 75, 45}},
        {53, {5, 5, 27, 17}, {53, 5, 27, 17}},  // every screen pixel the object touches
        {100, {10, 10, 50, 30}, {100, 10, 50, 30}},
    };
    for (const Step& S : Steps) {
        SCOPED_TRACE(S.Zoom);
        Panel->SetZoomValue(S.Zoom);
        EXPECT_TRUE(A->Selected());
        EXPECT_TRUE(B->Selected());
        EXPECT_EQ(GeometryOf(A), (Geometry{10, 10, 50, 30}));
        EXPECT_EQ(GeometryOf(A->RubberBand()), S.FrameA);
        EXPECT_EQ(GeometryOf(B->RubberBand()), S.FrameB);
    }
}

}  // namespace

namespace {

// The geometry at Z percent of a base geometry, by the formulas of one zoom step from
// 100 %: the size follows the edges rounded to nearest (halves away from zero), the
// position is truncated, and the size is at least 1 x 1. Written out independently of
// the component.
std::int64_t RoundedPercent(std::int64_t V, int Z) {
    const std::int64_t P = V * Z;
    return P >= 0 ? (P + 50) / 100 : -((-P + 50) / 100);
}
Geometry OneStepFrom100(const Geometry& B, int Z) {
    const std::int64_t L = RoundedPercent(B.L, Z), T = RoundedPercent(B.T, Z);
    const std::int64_t W = RoundedPercent(std::int64_t(B.L) + B.W, Z) - L;
    const std::int64_t H = RoundedPercent(std::int64_t(B.T) + B.H, Z) - T;
    auto Clamped = [](std::int64_t V) { return int(std::clamp<std::int64_t>(V, INT32_MIN, INT32_MAX)); };
    return {Clamped(std::int64_t(B.L) * Z / 100), Clamped(std::int64_t(B.T) * Z / 100),
            std::max(Clamped(W), 1), std::max(Clamped(H), 1)};
}

}  // namespace

// A thousand random round trips through the whole zoom range, with one to three steps
// each: every step places each object exactly as one step from 100 % would, and every
// return to 100 % finds every object exactly where it started.
TEST_F(PanelTest, ThousandRandomRoundTripsLeaveEveryObjectWhereItStarted) {
    std::mt19937 Random(20261222);
    auto Between = [&Random](int Lo, int Hi) { return std::uniform_int_distribution<int>(Lo, Hi)(Random); };
    std::vector<TTestObject*> Objects;
    std::vector<Geometry> Start;
    for (int I = 0; I < 60; ++I) {
        // Mostly on-screen objects, some tiny, some far away (negative too).
        const int Far = I % 10 == 0 ? 1000000 : 1;
        const Geometry G{Between(-50, 700) * Far, Between(-50, 500) * Far, Between(1, I % 3 == 0 ? 3 : 300),
                         Between(1, I % 4 == 0 ? 2 : 200)};
        Objects.push_back(NewObject("O" + std::to_string(I), G.L, G.T, G.W, G.H));
        Start.push_back(G);
    }
    vcl::Application->ProcessMessages();
    ASSERT_EQ(Panel->CtrlList()->Count(), 60);

    int Steps = 0;
    for (int Trip = 0; Trip < 1000; ++Trip) {
        for (int N = Between(1, 3); N > 0; --N) {
            const int Z = Between(20, 1500);
            Panel->SetZoomValue(Z);
            ++Steps;
            for (std::size_t I = 0; I < Objects.size(); ++I)
                ASSERT_EQ(GeometryOf(Objects[I]), OneStepFrom100(Start[I], Z))
                    << "trip " << Trip << ", zoom " << Z << ", object " << I;
        }
        Panel->SetZoomValue(100);
        for (std::size_t I = 0; I < Objects.size(); ++I)
            ASSERT_EQ(GeometryOf(Objects[I]), Start[I]) << "after trip " << Trip << ", object " << I;
    }
    EXPECT_GE(Steps, 1000);
}

// Edits made while zoomed reach the base geometry by the inverse scale, rounded to the
// nearest pixel; what was not edited keeps its base value.
TEST_F(PanelTest, EditsWhileZoomedLandWhereTheUserPutThem) {
    struct EditCase {
        const char* Name;
        int Zoom;
        std::function<void(TTestObject*)> Edit;
        Geometry Expected;  // back at 100 %
    };
    const EditCase Cases[] = {
        // At 150 % the object stands at 15, 15, 75 x 45.
        {"HostMoves", 150, [](TTestObject* A) { A->SetBounds(30, 16, 75, 45); }, {20, 11, 50, 30}},
        {"HostSetsLeft", 150, [](TTestObject* A) { A->SetLeft(31); }, {21, 10, 50, 30}},
        {"HostWidens", 150, [](TTestObject* A) { A->SetWidth(78); }, {10, 10, 52, 30}},
        // At 53 % the object stands at 5, 5, 27 x 16: a move keeps the base size.
        {"HostMovesAt53", 53, [](TTestObject* A) { A->SetBounds(6, 5, 27, 16); }, {11, 10, 50, 30}},
        {"HostSetsTheSameBounds", 53, [](TTestObject* A) { A->SetBounds(5, 5, 27, 16); }, {10, 10, 50, 30}},
    };
    for (const EditCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        TTestObject* A = AddObject(C.Name, 10, 10, 50, 30);
        Panel->SetZoomValue(C.Zoom);
        C.Edit(A);
        Panel->SetZoomValue(100);
        EXPECT_EQ(GeometryOf(A), C.Expected);
        EXPECT_EQ(A->BaseBoundsRect(),
                  vcl::TRect(C.Expected.L, C.Expected.T, C.Expected.L + C.Expected.W, C.Expected.T + C.Expected.H));
        Panel->DeleteAllCtrls();
    }
}

TEST_F(PanelTest, MouseDragWhileZoomedLandsWhereTheUserPutIt) {
    TTestObject* A = AddObject("A", 10, 10, 50, 30);
    Panel->SetZoomValue(150);  // 15, 15, 75 x 45
    // A press on the body, clear of every handle's hit square.
    dztest::MouseDrag(Panel, 60, 45, 90, 60);
    ASSERT_EQ(GeometryOf(A), (Geometry{45, 30, 75, 45}));
    Panel->SetZoomValue(100);
    EXPECT_EQ(GeometryOf(A), (Geometry{30, 20, 50, 30}));
}

TEST_F(PanelTest, ArrowKeysWhileZoomedMoveTheBaseByTheInverseStep) {
    TTestObject* A = AddObject("A", 10, 10, 50, 30);
    Panel->SetZoomValue(200);  // 20, 20, 100 x 60; the arrow step is 2
    dztest::MouseClick(Panel, 400, 400);
    A->SetSelected(true);
    dztest::KeyPress(Panel, vcl::VK_RIGHT);
    dztest::KeyPress(Panel, vcl::VK_DOWN, vcl::TShiftState{vcl::ssShift});
    ASSERT_EQ(GeometryOf(A), (Geometry{22, 20, 100, 62}));
    Panel->SetZoomValue(100);
    EXPECT_EQ(GeometryOf(A), (Geometry{11, 10, 50, 31}));
}

// A cascade made while zoomed keeps its even steps at every zoom after it.
TEST_F(PanelTest, CascadeWhileZoomedStaysEvenAfterZooming) {
    for (int I = 0; I < 4; ++I) AddObject("C" + std::to_string(I), 100 + 37 * I, 50 + 11 * I, 40, 20);
    Panel->SetZoomValue(150);
    Panel->SelectAllCtrls();
    Panel->CascadeSelectedCtrls(30);  // zoomed steps of 30 are base steps of 20
    for (int Z : {37, 1500, 20, 100}) {
        SCOPED_TRACE(Z);
        Panel->SetZoomValue(Z);
        for (int I = 0; I < 4; ++I) EXPECT_EQ(Obj(I)->BaseBoundsRect().Left, 20 * I);
    }
    for (int I = 0; I < 4; ++I) EXPECT_EQ(GeometryOf(Obj(I)), (Geometry{20 * I, 20 * I, 40, 20}));
}

TEST_F(PanelTest, BaseBoundsRectIsTheGeometryAt100AndSettingItPlacesAtTheCurrentZoom) {
    TTestObject* A = AddObject("A", 10, 10, 50, 30);
    EXPECT_EQ(A->BaseBoundsRect(), vcl::TRect(10, 10, 60, 40));
    A->SetBaseBoundsRect(vcl::TRect(20, 30, 60, 50));
    EXPECT_EQ(GeometryOf(A), (Geometry{20, 30, 40, 20}));

    Panel->SetZoomValue(150);
    EXPECT_EQ(A->BaseBoundsRect(), vcl::TRect(20, 30, 60, 50)) << "zooming leaves the base alone";
    A->SetBaseBoundsRect(vcl::TRect(10, 10, 60, 40));
    EXPECT_EQ(GeometryOf(A), (Geometry{15, 15, 75, 45}));
    EXPECT_EQ(A->BaseBoundsRect(), vcl::TRect(10, 10, 60, 40));
    Panel->SetZoomValue(53);
    EXPECT_EQ(GeometryOf(A), (Geometry{5, 5, 27, 16}));
    Panel->SetZoomValue(100);
    EXPECT_EQ(GeometryOf(A), (Geometry{10, 10, 50, 30}));
}

// A font of the object's own follows the zoom from its size at 100 %, so round trips
// keep it too; a font change made while zoomed reaches that size by the inverse scale.
TEST_F(PanelTest, OwnFontFollowsTheZoomFromItsBaseSize) {
    TTestObject* A = AddObject("A", 10, 10, 50, 30);
    TTestObject* B = AddObject("B", 10, 50, 50, 30);  // takes the panel's font
    A->Font()->SetSize(10);
    ASSERT_FALSE(A->ParentFont());
    const int ParentSize = B->Font()->Size();
    Panel->SetZoomValue(53);
    EXPECT_EQ(A->Font()->Size(), 5);
    EXPECT_EQ(B->Font()->Size(), ParentSize);
    Panel->SetZoomValue(150);
    EXPECT_EQ(A->Font()->Size(), 15);
    Panel->SetZoomValue(100);
    EXPECT_EQ(A->Font()->Size(), 10);

    Panel->SetZoomValue(150);
    A->Font()->SetSize(18);
    Panel->SetZoomValue(100);
    EXPECT_EQ(A->Font()->Size(), 12);
    EXPECT_FALSE(A->ParentFont());
}

// A font made the object's own without a change of it keeps the size it had.
TEST_F(PanelTest, FontMadeOwnWithoutAChangeKeepsItsSizeThroughZoom) {
    TTestObject* A = AddObject("A", 10, 10, 50, 30);
    A->SetParentFont(false);
    const int Size = A->Font()->Size();
    Panel->SetZoomValue(200);
    EXPECT_EQ(A->Font()->Size(), winapi::MulDiv(Size, 200, 100));
    Panel->SetZoomValue(100);
    EXPECT_EQ(A->Font()->Size(), Size);
}
