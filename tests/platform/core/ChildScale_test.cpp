// A windowed control that shows its graphic children scaled: the children keep their
// bounds in design units, and the paint, the hit test, the damage and the mouse routing
// turn them into screen pixels and back; screen-space children keep their pixels.
#include <gtest/gtest.h>

#include <QWidget>
#include <string>

#include "Fixtures.h"
#include "common/QtInput.h"
#include "vcl/ViewScale.h"

using namespace vcl;
using coretest::Host;
using coretest::PixelAt;
using coretest::Qc;
using coretest::Swatch;

namespace {

TEST(ViewScale, ScreenAndDesignUnitsRoundTowardsWhatIsPainted) {
    struct Case {
        int N, D;
        TRect Design, Screen;  // RectToScreen(Design) == Screen
    };
    const Case Cases[] = {
        {1, 1, {3, 4, 5, 6}, {3, 4, 5, 6}},
        {3, 2, {10, 10, 30, 20}, {15, 15, 45, 30}},
        {3, 2, {1, 1, 2, 2}, {1, 1, 3, 3}},     // 1.5 .. 3: every pixel touched
        {3, 2, {-3, -1, 0, 0}, {-5, -2, 0, 0}}, // rounded away from the inside
        {52, 100, {10, 10, 60, 40}, {5, 5, 32, 21}},
        {1500, 100, {1, 2, 3, 4}, {15, 30, 45, 60}},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(std::to_string(C.N) + "/" + std::to_string(C.D));
        const TViewScale S(C.N, C.D);
        EXPECT_EQ(S.RectToScreen(C.Design), C.Screen);
        // The design rectangle covering the screen one holds the design one.
        const TRect Back = S.RectToDesign(C.Screen);
        EXPECT_LE(Back.Left, C.Design.Left);
        EXPECT_LE(Back.Top, C.Design.Top);
        EXPECT_GE(Back.Right, C.Design.Right);
        EXPECT_GE(Back.Bottom, C.Design.Bottom);
    }
    // A pixel belongs to the design point whose scaled area holds its centre.
    const TViewScale S(3, 2);
    EXPECT_EQ(S.PointToDesign({0, 1}), TPoint(0, 1));  // centres 0.33 and 1.0
    EXPECT_EQ(S.PointToDesign({2, -1}), TPoint(1, -1));
    EXPECT_EQ(S.PointToScreen({3, -3}), TPoint(4, -5));
    EXPECT_EQ(TViewScale(0, 5).IsIdentity(), true);
    EXPECT_TRUE(TViewScale(150, 100) == TViewScale(3, 2));
    EXPECT_EQ(TViewScale(52, 100).LengthToDesign(6), 11);
    EXPECT_EQ(TViewScale(1500, 100).LengthToDesign(6), 1);
    // Extreme coordinates clamp instead of overflowing.
    EXPECT_EQ(TViewScale(1500, 100).RectToScreen({0, 0, 2000000000, 1}).Right, 2147483647);
}

// A screen-space overlay: it answers hit tests like any control.
class Overlay : public Swatch {
public:
    explicit Overlay(TComponent* AOwner) : Swatch(AOwner, clBlue) { SetControlStyle(ControlStyle() | csScreenSpace); }
};

struct ScaledSurface {
    Host* Root = new Host(nullptr);
    Swatch* Child = nullptr;
    Overlay* Over = nullptr;
    ScaledSurface() {
        Root->SetBounds(0, 0, 200, 200);
        Child = new Swatch(Root, clRed);
        Child->SetParent(Root);
        Child->SetBounds(10, 10, 20, 10);
        Over = new Overlay(Root);
        Over->SetParent(Root);
        Over->SetBounds(150, 150, 10, 10);
        Root->Show();
        Root->NativeWidget()->show();
        dztest::ProcessMessages();
    }
    ~ScaledSurface() { Free(Root); }
};

TEST(ChildScale, ChildrenPaintScaledAndScreenSpaceChildrenKeepTheirPixels) {
    ScaledSurface S;
    S.Root->SetChildScale(TViewScale(3, 2));
    dztest::ProcessMessages();
    EXPECT_EQ(S.Child->BoundsRect(), TRect(10, 10, 30, 20));  // bounds stay in design units
    // Design (10, 10)-(30, 20) covers screen (15, 15)-(45, 30).
    EXPECT_EQ(PixelAt(S.Root, 15, 15), Qc(clRed));
    EXPECT_EQ(PixelAt(S.Root, 44, 29), Qc(clRed));
    EXPECT_EQ(PixelAt(S.Root, 45, 20), Qc(clWhite));
    EXPECT_EQ(PixelAt(S.Root, 20, 30), Qc(clWhite));
    EXPECT_EQ(PixelAt(S.Root, 12, 12), Qc(clWhite));  // the unscaled place is empty
    EXPECT_EQ(PixelAt(S.Root, 150, 150), Qc(clBlue));
    EXPECT_EQ(PixelAt(S.Root, 159, 159), Qc(clBlue));
    EXPECT_EQ(PixelAt(S.Root, 160, 155), Qc(clWhite));

    // A move repaints the old and the new screen areas.
    S.Child->SetBounds(60, 10, 20, 10);
    dztest::ProcessMessages();
    EXPECT_EQ(PixelAt(S.Root, 20, 20), Qc(clWhite));
    EXPECT_EQ(PixelAt(S.Root, 90, 15), Qc(clRed));
    EXPECT_EQ(PixelAt(S.Root, 119, 29), Qc(clRed));

    // Back to 1 / 1: as if there had never been a scale.
    S.Root->SetChildScale(TViewScale());
    dztest::ProcessMessages();
    EXPECT_EQ(PixelAt(S.Root, 60, 10), Qc(clRed));
    EXPECT_EQ(PixelAt(S.Root, 90, 15), Qc(clWhite));
}

TEST(ChildScale, HitTestsAndMouseCoordinatesAreInDesignUnitsForScaledChildren) {
    ScaledSurface S;
    struct Case {
        int N, D;
        TPoint Pixel;            // where the mouse is pressed, in the root's pixels
        std::string Receiver;    // "child", "overlay" or "root"
        std::string Down;        // the receiver's press
    };
    const Case Cases[] = {
        {1, 1, {10, 10}, "child", "down 0 0,0"},
        {3, 2, {15, 15}, "child", "down 0 0,0"},   // design 10.33
        {3, 2, {44, 29}, "child", "down 0 19,9"},
        {3, 2, {45, 20}, "root", "down 0 30,13"},  // the root gets design units too
        {3, 2, {12, 12}, "root", "down 0 8,8"},
        {3, 2, {155, 152}, "overlay", "down 0 5,2"},  // screen pixels of the overlay
        {1, 2, {5, 5}, "child", "down 0 1,1"},
        {1, 2, {155, 152}, "overlay", "down 0 5,2"},  // filed again for the new scale
        {1, 2, {30, 30}, "root", "down 0 61,61"},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(std::to_string(C.N) + "/" + std::to_string(C.D) + " at " + std::to_string(C.Pixel.X) + "," +
                     std::to_string(C.Pixel.Y));
        S.Root->SetChildScale(TViewScale(C.N, C.D));
        S.Child->Events.clear();
        S.Over->Events.clear();
        S.Root->Events.clear();
        dztest::MousePress(S.Root, C.Pixel.X, C.Pixel.Y);
        dztest::MouseRelease(S.Root, C.Pixel.X, C.Pixel.Y);
        const std::vector<std::string>& Seen =
            C.Receiver == "child" ? S.Child->Events : C.Receiver == "overlay" ? S.Over->Events : S.Root->Events;
        ASSERT_FALSE(Seen.empty());
        EXPECT_EQ(Seen.front(), C.Down);
        EXPECT_EQ(S.Child->Events.empty(), C.Receiver != "child");
        EXPECT_EQ(S.Over->Events.empty(), C.Receiver != "overlay");
    }
}

TEST(ChildScale, ControlAtPosAndClientToScreenUseTheChildrensUnits) {
    ScaledSurface S;
    S.Root->SetChildScale(TViewScale(3, 2));
    EXPECT_EQ(S.Root->ControlAtPos({29, 19}), S.Child);
    EXPECT_EQ(S.Root->ControlAtPos({30, 19}), nullptr);
    EXPECT_EQ(S.Root->ControlAtPos({102, 102}), S.Over);  // lies at pixel (153, 153)
    const TPoint Origin = S.Root->ClientToScreen({0, 0});
    EXPECT_EQ(S.Child->ClientToScreen({2, 0}), TPoint(Origin.X + 18, Origin.Y + 15));
    EXPECT_EQ(S.Child->ScreenToClient(TPoint(Origin.X + 18, Origin.Y + 15)), TPoint(2, 0));
    EXPECT_EQ(S.Over->ClientToScreen({1, 1}), TPoint(Origin.X + 151, Origin.Y + 151));
    // The parent's own coordinates stay its pixels.
    EXPECT_EQ(S.Root->ClientToScreen({40, 40}), TPoint(Origin.X + 40, Origin.Y + 40));
}

}  // namespace
