// Key delivery and dialog navigation through real Qt key events.
#include <gtest/gtest.h>

#include "Fixtures.h"
#include "common/QtInput.h"

using namespace vcl;
using coretest::Host;

namespace {

TEST(Keyboard, ArrowsReachOnlyControlsThatClaimThem) {
    TForm Form(nullptr);
    auto* A = new Host(&Form);
    A->SetParent(&Form);
    auto* B = new Host(&Form);
    B->SetParent(&Form);
    Form.Show();
    Form.SetActiveControl(A);
    EXPECT_TRUE(A->Focused());

    // Without DLGC_WANTARROWS the arrows move the focus and the key is not delivered.
    dztest::KeyPress(A, VK_RIGHT);
    EXPECT_TRUE(A->Keys.empty());
    EXPECT_TRUE(B->Focused());
    EXPECT_EQ(Form.ActiveControl(), B);
    dztest::KeyPress(B, VK_UP);
    EXPECT_TRUE(A->Focused());

    A->DlgCode = DLGC_WANTARROWS;
    WORD Seen = 0;
    TShiftState SeenShift;
    A->OnKeyDown = [&](TObject*, WORD& Key, TShiftState Shift) { Seen = Key; SeenShift = Shift; };
    for (WORD K : {VK_LEFT, VK_UP, VK_RIGHT, VK_DOWN}) dztest::KeyPress(A, K, TShiftState{ssShift});
    dztest::KeyPress(A, VK_ESCAPE);
    dztest::KeyPress(A, 'Q');
    EXPECT_EQ(A->Keys, (std::vector<WORD>{37, 38, 39, 40, 27, 'Q'}));
    EXPECT_EQ(Seen, 'Q');
    EXPECT_TRUE(A->Focused());

    // Tab moves among tab stops only, unless the control asks for it.
    dztest::KeyPress(A, VK_TAB);
    EXPECT_TRUE(A->Focused());
    B->SetTabStop(true);
    dztest::KeyPress(A, VK_TAB);
    EXPECT_TRUE(B->Focused());
    B->DlgCode = DLGC_WANTTAB;
    dztest::KeyPress(B, VK_TAB);
    EXPECT_EQ(B->Keys, (std::vector<WORD>{VK_TAB}));
}

TEST(Keyboard, FreeingTheFocusedControlLeavesNothingDangling) {
    TForm Form(nullptr);
    auto* A = new Host(&Form);
    A->SetParent(&Form);
    Form.Show();
    Form.SetActiveControl(A);
    Free(A);
    EXPECT_EQ(Form.ActiveControl(), nullptr);
}

}  // namespace
