// Objects whose bounds change does something else than asked (clamps, refuses, snaps,
// moves elsewhere, resizes, moves twice, moves or (de)selects another object) during a
// group drag, a nudge and zoom steps with the selection layer: after each, every
// frame, its handles, the area the layer keeps, the hit test on a handle and the
// pixels are those of the same objects placed afresh where they really are.
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QWidget>
#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "PanelFixture.h"
#include "components/dzSelectionLayer.h"

using namespace paneltest;

namespace {

class TOverridingObject : public TTestObject {
public:
    using TTestObject::TTestObject;
    // Given the asked bounds, does what it likes with them (Place sets bounds as asked).
    std::function<void(TOverridingObject*, int, int, int, int)> Rule;
    bool Active = false;
    void Place(int L, int T, int W, int H) { TTestObject::SetBounds(L, T, W, H); }
    void SetBounds(int L, int T, int W, int H) override {
        if (Active && Rule) Rule(this, L, T, W, H);
        else Place(L, T, W, H);
    }
};

class MoveOverrideLookTest : public PanelTest, public ::testing::WithParamInterface<bool> {};

TEST_P(MoveOverrideLookTest, FramesHandlesAndHitTestsFollowWhereTheObjectReallyIs) {
    const bool ViewZoom = GetParam();
    Panel->SetColor(vcl::clWhite);
    Panel->SetSelectionLayer(true);
    Panel->SetViewZoom(ViewZoom);
    Form->SetBounds(0, 0, 700, 1000);
    Form->Show();
    dztest::ProcessMessages();

    std::vector<TOverridingObject*> Objects;
    auto Add = [&](int L, int T) {
        auto* O = new TOverridingObject(nullptr);
        O->SetName("O" + std::to_string(Objects.size()));
        O->SetBounds(L, T, 30, 20);
        O->SetFillColor(vcl::clBlue);
        O->SetParent(Panel);
        Objects.push_back(O);
        return O;
    };
    using TRule = std::function<void(TOverridingObject*, int, int, int, int)>;
    TOverridingObject* Pushed = nullptr;      // moved by another's bounds change
    TOverridingObject* Deselected = nullptr;  // deselected by another's, once
    TOverridingObject* Selected = nullptr;    // not selected, selected by another's, once
    const std::pair<const char*, TRule> Rules[] = {
        {"clamps its left edge", [](TOverridingObject* O, int L, int T, int W, int H) { O->Place(std::min(L, 300), T, W, H); }},
        {"refuses", [](TOverridingObject*, int, int, int, int) {}},
        {"snaps to 10", [](TOverridingObject* O, int L, int T, int W, int H) { O->Place(L / 10 * 10, T / 10 * 10, W, H); }},
        {"goes elsewhere", [](TOverridingObject* O, int L, int T, int W, int H) { O->Place(500 + L % 50, 200 + T % 50, W, H); }},
        {"grows", [](TOverridingObject* O, int L, int T, int W, int H) { O->Place(L, T, W + 5, H + 3); }},
        {"moves twice", [](TOverridingObject* O, int L, int T, int W, int H) {
             O->Place(L, T, W, H);
             O->Place(L - 3, T + 2, W, H);
         }},
        {"moves another", [&](TOverridingObject* O, int L, int T, int W, int H) {
             O->Place(L, T, W, H);
             Pushed->SetBounds(Pushed->Left() + 25, Pushed->Top() + 1, Pushed->Width(), Pushed->Height());
         }},
        {"changes the selection", [&](TOverridingObject* O, int L, int T, int W, int H) {
             O->Place(L, T, W, H);
             if (Deselected) std::exchange(Deselected, nullptr)->SetSelected(false);
             if (Selected) std::exchange(Selected, nullptr)->SetSelected(true);
         }},
        {"at negative coordinates", {}},
        {"partly off the panel", {}},
    };
    for (std::size_t I = 0; I < std::size(Rules); ++I) Add(290 - 70 * int(I % 4), 40 + 60 * int(I / 4))->Rule = Rules[I].second;
    Objects[8]->Place(-12, -7, 30, 20);
    Objects[9]->Place(625, 470, 30, 20);
    Pushed = Add(60, 400);
    TOverridingObject* Later = Add(160, 300);
    TOverridingObject* Unselected = Add(260, 300);
    vcl::Application->ProcessMessages();
    Panel->SelectAllCtrls();
    Unselected->SetSelected(false);
    dztest::ProcessMessages();
    for (TOverridingObject* O : Objects) O->Active = true;

    auto LayerOf = [](TdzContainerPanel* APanel) {
        return dynamic_cast<TdzSelectionLayer*>(APanel->Controls(APanel->ControlCount() - 1));
    };
    // What the panel shows on the screen, as its repaints left it (no paint of its own).
    auto Shown = [&] {
        dztest::ProcessMessages();
        QWidget* W = Panel->NativeWidget();
        const QPoint At = W->mapTo(W->window(), QPoint(0, 0));
        return W->screen()
            ->grabWindow(W->window()->winId(), At.x(), At.y(), W->width(), W->height())
            .toImage()
            .convertToFormat(QImage::Format_RGB32);
    };
    auto Painted = [](TdzContainerPanel* APanel) {
        dztest::ProcessMessages();
        return APanel->NativeWidget()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    };
    // The objects as they stand, placed afresh on a panel of their own.
    auto CheckAgainstFresh = [&](const char* AStep) {
        SCOPED_TRACE(AStep);
        dztest::ProcessMessages();
        auto* Other = new TTestPanel(Form);
        Other->SetParent(Form);
        Other->SetBounds(0, 490, 640, 480);
        Other->SetColor(vcl::clWhite);
        Other->SetSelectionLayer(true);
        Other->SetViewZoom(ViewZoom);
        if (ViewZoom) Other->SetZoomValue(Panel->ZoomValue());
        std::vector<TTestObject*> Fresh;
        for (TOverridingObject* O : Objects) {
            auto* F = new TTestObject(nullptr);
            F->SetBounds(O->Left(), O->Top(), O->Width(), O->Height());
            F->SetFillColor(vcl::clBlue);
            F->SetParent(Other);
            Fresh.push_back(F);
        }
        vcl::Application->ProcessMessages();
        for (std::size_t I = 0; I < Fresh.size(); ++I) {
            Fresh[I]->SetSelected(Objects[I]->Selected());
            Fresh[I]->SetMousethrough(Objects[I]->Mousethrough());
        }
        const QImage OnScreen = Shown();
        const QImage Want = Painted(Other);
        ASSERT_EQ(OnScreen.size(), Want.size());
        TdzSelectionLayer* Layer = LayerOf(Panel);
        ASSERT_NE(Layer, nullptr);
        for (std::size_t I = 0; I < Objects.size(); ++I) {
            SCOPED_TRACE(Objects[I]->Name() + (I < std::size(Rules) ? std::string(" ") + Rules[I].first : ""));
            const TdzSelectionLook &Look = Objects[I]->SelectionLook(), &Wanted = Fresh[I]->SelectionLook();
            EXPECT_EQ(Objects[I]->Selected(), Fresh[I]->Selected());
            EXPECT_EQ(Look.FrameShown, Wanted.FrameShown);
            if (Wanted.FrameShown) {
                EXPECT_EQ(Look.Frame, Wanted.Frame);
            }
            EXPECT_EQ(Look.Handles, Wanted.Handles);
            for (int H = 0; H < kGrabHandleCount; ++H)
                if (Wanted.Handles.Contains(H)) {
                    EXPECT_EQ(Look.HandlePoints[H], Wanted.HandlePoints[H]) << "handle " << H;
                }
            EXPECT_EQ(Layer->ShownArea(Objects[I]), LayerOf(Other)->ShownArea(Fresh[I]));
            // The bottom right handle, where it lies on the screen.
            const vcl::TPoint P = Objects[I]->GrabPointAt(4);
            const vcl::TPoint C(P.X + Objects[I]->GrabHandleSize() / 2, P.Y + Objects[I]->GrabHandleSize() / 2);
            if (!ViewZoom && Wanted.Handles.Contains(4) && C.X > 0 && C.Y > 0 && C.X < 640 && C.Y < 480) {
                EXPECT_EQ(Panel->ControlAtPos(C), Layer) << C.X << "," << C.Y;
            }
        }
        EXPECT_EQ(Panel->LocatedCtrlsRange(), Other->LocatedCtrlsRange());
        // What a press finds, everywhere: the layer, an object (by its place in the list) or nothing.
        auto Found = [&](TdzContainerPanel* APanel, const std::vector<TTestObject*>& AList, vcl::TPoint P) {
            const vcl::TControl* C = APanel->ControlAtPos(P);
            if (C == LayerOf(APanel)) return -2;
            const auto At = std::find(AList.begin(), AList.end(), C);
            return At == AList.end() ? -1 : int(At - AList.begin());
        };
        const std::vector<TTestObject*> Listed(Objects.begin(), Objects.end());
        int Misses = 0;
        for (int Y = 0; Y < 480; Y += 3)
            for (int X = 0; X < 640; X += 3)
                if (Found(Panel, Listed, {X, Y}) != Found(Other, Fresh, {X, Y}) && ++Misses <= 3)
                    ADD_FAILURE() << "hit test at " << X << "," << Y << ": " << Found(Panel, Listed, {X, Y}) << " against "
                                  << Found(Other, Fresh, {X, Y});
        int Differ = 0;
        for (int Y = 0; Y < Want.height(); ++Y)
            for (int X = 0; X < Want.width(); ++X)
                if (OnScreen.pixel(X, Y) != Want.pixel(X, Y) && ++Differ <= 3) ADD_FAILURE() << "pixel " << X << "," << Y;
        EXPECT_EQ(Differ, 0);
        vcl::Free(Other);
    };

    // The press on the later plain object, whose place no rule changes.
    auto Drag = [&](int DX, int DY) {
        const vcl::TRect R = Later->BoundsRect();
        const double S = ViewZoom ? Panel->ZoomValue() / 100.0 : 1.0;
        const int X = int((R.Left + 15) * S), Y = int((R.Top + 10) * S);
        dztest::MousePress(Panel, X, Y);
        for (int Step = 1; Step <= 3; ++Step) dztest::MouseMove(Panel, X + DX * Step, Y + DY * Step);
        dztest::MouseRelease(Panel, X + 3 * DX, Y + 3 * DY);
    };
    Deselected = Objects[2];
    Selected = Unselected;
    Drag(7, 3);
    EXPECT_EQ(Objects[0]->Left(), 300) << "clamped";
    EXPECT_EQ(Objects[1]->Left(), 220) << "refused";
    EXPECT_FALSE(Objects[2]->Selected());
    EXPECT_TRUE(Unselected->Selected());
    CheckAgainstFresh("a group drag");
    dztest::KeyPress(Panel, vcl::VK_RIGHT);
    CheckAgainstFresh("a nudge");
    // The selection changes again in the middle of the zoom step (the view zoom places
    // no object: then in the drag after it).
    Deselected = Objects[9];
    Selected = Objects[2];
    Panel->SetZoomValue(150);
    EXPECT_EQ(Objects[9]->Selected(), ViewZoom);
    EXPECT_EQ(Objects[2]->Selected(), !ViewZoom);
    CheckAgainstFresh("zoomed to 150 %");
    Drag(-5, 4);
    CheckAgainstFresh("a group drag at 150 %");
    Panel->SetZoomValue(100);
    CheckAgainstFresh("zoomed back");
}

INSTANTIATE_TEST_SUITE_P(Modes, MoveOverrideLookTest, ::testing::Values(false, true), ZoomModeName);

}  // namespace
