// The designer's line: its direction is set in place and follows the flips of a resize.
#include <gtest/gtest.h>

#include "DesignLine.h"
#include "common/QtInput.h"
#include "components/dzContainerPanel.h"
#include "vcl/Forms.h"

TEST(DesignLineTest, SetRisingTurnsTheLineInPlace) {
    auto* Form = new vcl::TForm(nullptr);
    auto* Surface = new TdzContainerPanel(Form);
    Surface->SetParent(Form);
    Surface->SetBounds(0, 0, 400, 300);
    auto* Line = new TDesignLine(Surface);
    Line->SetBounds(20, 30, 200, 100);
    Line->SetParent(Surface);
    dztest::ProcessMessages();
    EXPECT_FALSE(Line->Rising());
    int Changes = 0;
    // Attached after the line is placed, so only notifications from the turns below are counted.
    Line->OnBoundsChanged = [&] { ++Changes; };
    // The repeated true shows that setting the same direction again changes nothing, and false
    // turns the line back.
    for (bool Rising : {true, true, false}) {
        Line->SetRising(Rising);
        EXPECT_EQ(Line->Rising(), Rising);
        // TRect holds corners: 20 + 200 = 220 and 30 + 100 = 130, the bounds set above.
        EXPECT_EQ(Line->BoundsRect(), vcl::TRect(20, 30, 220, 130));
        EXPECT_EQ(Line->BaseBoundsRect(), vcl::TRect(20, 30, 220, 130));
    }
    EXPECT_GT(Changes, 0);
    vcl::Free(Form);
}
