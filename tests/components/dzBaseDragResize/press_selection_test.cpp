// A press that the capture brings from outside the object (after a lost release) ends
// its drag and its selection at once; ending display-only shows a selected object's frame.
#include <gtest/gtest.h>

#include "Surface.h"

using namespace dzdrtest;

namespace {

class PressSelectionTest : public Surface {
protected:
    void SetUp() override {
        Surface::SetUp();
        winapi::GetClipCursor(&FreeCursor);
    }
    bool PointerFree() const {
        vcl::TRect Clip;
        winapi::GetClipCursor(&Clip);
        return Clip == FreeCursor;
    }
    vcl::TRect FreeCursor;
};

TEST_F(PressSelectionTest, APressFromOutsideThroughTheCaptureEndsTheDragAndTheSelection) {
    for (bool OnHandle : {false, true}) {
        SCOPED_TRACE(OnHandle ? "resize by a handle" : "move");
        TTestObject* A = Add(100, 80, 60, 40);
        A->SetSelected(true);
        dztest::ProcessMessages();
        const vcl::TPoint P = OnHandle ? HandleCentre(A, 4) : vcl::TPoint{120, 100};
        Press(P.X, P.Y);
        Move(P.X + 5, P.Y + 5);
        ASSERT_TRUE(A->OperateMouse());
        ASSERT_FALSE(PointerFree());
        // The release is lost; the next press goes to the capture, far from the object.
        Press(350, 250);
        EXPECT_FALSE(A->Selected());
        EXPECT_FALSE(A->OperateMouse());
        EXPECT_TRUE(PointerFree()) << "its confinement ends with it";
        EXPECT_FALSE(A->RubberBand()->Visible());
        EXPECT_EQ(HandlesShown(A), "00000000");
        Release(350, 250);
        EXPECT_TRUE(PointerFree());
        delete A;
        dztest::ResetInput();
    }
}

TEST_F(PressSelectionTest, EndingDisplayOnlyShowsTheFrameOfASelectedObject) {
    TTestObject* A = Add(20, 20, 60, 40);
    A->SetDispOnly(true);
    A->SetSelected(true);
    ASSERT_FALSE(A->RubberBand()->Visible());
    A->SetDispOnly(false);
    EXPECT_TRUE(A->RubberBand()->Visible());
    EXPECT_EQ(HandlesShown(A), "11111111");
}

}  // namespace
