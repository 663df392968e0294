// Zooming the panel's objects: geometry, the published zoom, objects registered
// while zoomed, and the requests that are ignored.
#include <gtest/gtest.h>

#include "PanelFixture.h"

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

INSTANTIATE_TEST_SUITE_P(
    Cases, PanelZoomTest,
    ::testing::Values(
        ZoomCase{"To150", {10, 10, 50, 30}, {150}, {15, 15, 75, 45}, 150},
        ZoomCase{"To150Twice", {10, 10, 50, 30}, {150, 150}, {15, 15, 75, 45}, 150},
        ZoomCase{"To150Then200", {10, 10, 50, 30}, {150, 200}, {20, 20, 100, 60}, 200},
        ZoomCase{"To150AndBack", {10, 10, 50, 30}, {150, 100}, {10, 10, 50, 30}, 100},
        // The published zoom is the exact one (53, not 52).
        ZoomCase{"To53", {10, 10, 50, 30}, {53}, {5, 5, 27, 16}, 53},
        // Rounding accumulates: nothing keeps the unzoomed geometry.
        ZoomCase{"To53AndBack", {10, 10, 50, 30}, {53, 100}, {9, 9, 51, 31}, 100},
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

}  // namespace
