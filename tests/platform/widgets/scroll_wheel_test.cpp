// The wheel over a scrolling control and its children, and the scrolling of a drag
// held near an edge, driven by real Qt events.
#include <chrono>
#include <thread>

#include <gtest/gtest.h>

#include "common/QtInput.h"
#include "vcl/ExtCtrls.h"
#include "vcl/Forms.h"

using namespace vcl;

namespace {

// Puts a panel of 1000 by 1000 in a scroll box of 200 by 200, so there is room to scroll both
// ways. Wheel and mouse events are sent to the panel, and the tests read the outcome from the
// box's scroll bar positions. Scrolling during a drag runs on timers, so those tests must keep
// messages going through Run.
class ScrollWheelTest : public ::testing::Test {
protected:
    void SetUp() override {
        Form = new TForm(nullptr);
        Form->SetBounds(0, 0, 400, 300);
        Box = new TScrollBox(Form);
        Box->SetParent(Form);
        Box->SetBounds(0, 0, 200, 200);
        Content = new TPanel(Form);
        Content->SetParent(Box);
        Content->SetBounds(0, 0, 1000, 1000);
        Form->Show();
        dztest::ProcessMessages();
    }
    void TearDown() override {
        Free(Form);
        dztest::ResetInput();
    }
    // Lets timers run for about AMs milliseconds.
    static void Run(int AMs) {
        const auto End = std::chrono::steady_clock::now() + std::chrono::milliseconds(AMs);
        // Messages are handled in short turns, since sleeping the whole time would keep the timers
        // from firing.
        while (std::chrono::steady_clock::now() < End) {
            dztest::ProcessMessages();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    int H() const { return Box->HorzScrollBar()->Position(); }
    int V() const { return Box->VertScrollBar()->Position(); }

    TForm* Form = nullptr;
    TScrollBox* Box = nullptr;
    TPanel* Content = nullptr;
};

TEST_F(ScrollWheelTest, TheWheelScrollsTheScrollingParentUnlessAHandlerTakesIt) {
    // One notch is a delta of 120 and scrolls three increments. The sideways checks use the same
    // step.
    const int Step = 3 * Box->VertScrollBar()->Increment();
    dztest::MouseWheel(Content, 50, 50, -120);
    EXPECT_EQ(V(), Step) << "a notch towards the user scrolls down";
    EXPECT_EQ(Content->Top(), -Step);
    dztest::MouseWheel(Content, 50, 50, 120);
    EXPECT_EQ(V(), 0);
    dztest::MouseWheel(Content, 50, 50, -240, {ssShift});
    EXPECT_EQ(H(), 2 * Step) << "Shift+wheel scrolls sideways";
    // The last argument makes the wheel a sideways one. One notch back takes the position from 2 *
    // Step to Step.
    dztest::MouseWheel(Content, 50, 50, 120, {}, true);
    EXPECT_EQ(H(), Step) << "so does a sideways wheel";
    dztest::MouseWheel(Content, 50, 50, -120, {ssCtrl});
    EXPECT_EQ(V(), 0) << "Ctrl+wheel is left to others";
    // A fine wheel adds up to a notch.
    for (int I = 0; I < 4; ++I) dztest::MouseWheel(Content, 50, 50, -30);
    EXPECT_EQ(V(), Step);
    // Scrolling stops at either end.
    for (int I = 0; I < 100; ++I) dztest::MouseWheel(Content, 50, 50, -120);
    // The end is where the content's last row meets the bottom of the client area, which may be
    // less than the box's 200 pixels.
    EXPECT_EQ(V(), 1000 - Box->ClientHeight());

    int Seen = 0;
    Content->OnMouseWheel = [&](TObject* Sender, TShiftState, int ADelta, TPoint AMousePos, bool& AHandled) {
        EXPECT_EQ(Sender, Content);
        EXPECT_EQ(ADelta, 120);
        // The handler gets screen coordinates. Converting them gives back (60, 70) even though the
        // panel has been scrolled.
        EXPECT_EQ(Content->ScreenToClient(AMousePos), TPoint(60, 70));
        ++Seen;
        AHandled = true;
    };
    // The box is at its lower end and the wheel turns upwards, so there is room to move: an
    // unchanged position can only come from the handler.
    const int Before = V();
    dztest::MouseWheel(Content, 60, 70, 120);
    EXPECT_EQ(Seen, 1);
    EXPECT_EQ(V(), Before) << "the handler took the turn";
}

TEST_F(ScrollWheelTest, ADragHeldNearAnEdgeScrollsWhenAskedAndTheDragFollows) {
    std::vector<TPoint> Moves;
    Content->OnMouseMove = [&](TObject*, TShiftState, int X, int Y) { Moves.push_back({X, Y}); };
    // Off (the default): nothing scrolls.
    dztest::MousePress(Content, 100, 100);
    // X = 196 is 4 pixels from the box's right edge, close enough to scroll if that were switched
    // on.
    dztest::MouseMove(Content, 196, 100);
    Run(100);
    dztest::MouseRelease(Content, 196, 100);
    EXPECT_EQ(H(), 0);

    Box->SetScrollWhileDragging(true);
    Moves.clear();
    dztest::MousePress(Content, 100, 100);
    dztest::MouseMove(Content, 150, 100);
    Run(60);
    EXPECT_EQ(H(), 0) << "clear of the margin";
    // Near the right and bottom edges at once, so both directions must scroll.
    dztest::MouseMove(Content, 196, 197);
    Run(150);
    const int Scrolled = H();
    EXPECT_GT(Scrolled, 0);
    EXPECT_GT(V(), 0);
    ASSERT_FALSE(Moves.empty());
    // The pointer stayed put on the screen: the content under it moved on.
    EXPECT_EQ(Moves.back(), TPoint(196 + H(), 197 + V()));
    // The panel has moved under the pointer, so the release uses the last reported point to stay
    // at the same place on the screen.
    dztest::MouseRelease(Content, Moves.back().X, Moves.back().Y);
    Run(100);
    EXPECT_EQ(H(), Scrolled) << "the release ends the scrolling";
}

}  // namespace
