// The single-line text field over a native line edit, driven by real key events.
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <QLineEdit>

#include "common/QtInput.h"
#include "vcl/Forms.h"
#include "vcl/StdCtrls.h"

using namespace vcl;

namespace {

// Shows a form with two text fields, one above the other, and puts the focus in the first, so each
// test can send keys at once. The tests act through the field's own interface or through simulated
// keys, then compare its state with the native line edit beneath it. Freeing the form takes the
// fields with it, and the simulated input is reset afterwards so that nothing carries over to the
// next test.
class EditTest : public ::testing::Test {
protected:
    void SetUp() override {
        Form = new TForm(nullptr);
        Form->SetBounds(0, 0, 300, 200);
        First = MakeEdit(10);
        Second = MakeEdit(40);
        Form->Show();
        First->SetFocus();
    }
    void TearDown() override {
        Free(Form);
        dztest::ResetInput();
    }
    TEdit* MakeEdit(int ATop) {
        auto* Edit = new TEdit(Form);
        Edit->SetParent(Form);
        Edit->SetBounds(10, ATop, 120, 22);
        return Edit;
    }
    // Gives null when the field has no native widget yet or it is not a line edit.
    QLineEdit* Native(TEdit* AEdit) { return qobject_cast<QLineEdit*>(AEdit->NativeWidget()); }

    TForm* Form = nullptr;
    TEdit* First = nullptr;
    TEdit* Second = nullptr;
};

}  // namespace

TEST_F(EditTest, TypingAndSetTextBothChangeTheTextButOnlyTypingMarksItModified) {
    std::vector<std::string> Seen;
    First->OnChange = [&](TObject* Sender) {
        EXPECT_EQ(Sender, First);
        // Reads the text inside the handler, so each entry shows that the field already holds the
        // new text when OnChange runs.
        Seen.push_back(First->Text());
    };
    dztest::TypeText(First, "ab 1");
    EXPECT_EQ(First->Text(), "ab 1");
    EXPECT_EQ(Seen, (std::vector<std::string>{"a", "ab", "ab ", "ab 1"}));
    EXPECT_TRUE(First->Modified());

    First->SetText("\xC3\xA9t\xC3\xA9");  // UTF-8 both ways
    EXPECT_EQ(Native(First)->text(), QString::fromUtf8("\xC3\xA9t\xC3\xA9"));
    EXPECT_EQ(Seen.back(), "\xC3\xA9t\xC3\xA9");
    // Setting the text calls OnChange as typing does, but clears the modified mark that typing had
    // set.
    EXPECT_FALSE(First->Modified());
    const std::size_t Changes = Seen.size();
    First->SetText("\xC3\xA9t\xC3\xA9");
    EXPECT_EQ(Seen.size(), Changes) << "the same text is no change";

    // Select all, then typing replaces the text; Backspace is the field's own.
    First->SelectAll();
    dztest::TypeText(First, "xy");
    // "xy" has replaced the selected text, and Backspace takes off the "y", leaving "x".
    dztest::KeyPress(First, VK_BACK);
    EXPECT_EQ(First->Text(), "x");
}

TEST_F(EditTest, KeysReachOnKeyDownFirstAndAKeySetToZeroStaysOutOfTheField) {
    std::vector<WORD> Keys;
    First->OnKeyDown = [&](TObject*, WORD& Key, TShiftState) {
        Keys.push_back(Key);
        // Key is passed by reference: zeroing it here keeps the key from the native field, so the
        // "q" never becomes text.
        if (Key == 'Q' || Key == VK_RETURN) Key = 0;
    };
    dztest::TypeText(First, "pq");
    dztest::KeyPress(First, VK_RETURN);
    dztest::KeyPress(First, VK_ESCAPE);
    // The handler gets virtual key codes, so typing lower-case "pq" is seen as 'P' and 'Q'.
    // Swallowed keys are recorded too, since they are logged before being zeroed.
    EXPECT_EQ(Keys, (std::vector<WORD>{'P', 'Q', VK_RETURN, VK_ESCAPE}));
    EXPECT_EQ(First->Text(), "p");

    // Arrows move the caret in the field; the focus stays.
    dztest::KeyPress(First, VK_LEFT);
    // The caret now stands before the "p", so the "o" goes in front of it.
    dztest::TypeText(First, "o");
    EXPECT_EQ(First->Text(), "op");
    EXPECT_TRUE(First->Focused());
}

TEST_F(EditTest, AReadOnlyFieldRefusesTyping) {
    First->SetText("fixed");
    First->SetReadOnly(true);
    EXPECT_TRUE(Native(First)->isReadOnly());
    dztest::TypeText(First, "zz");
    dztest::KeyPress(First, VK_BACK);
    EXPECT_EQ(First->Text(), "fixed");
    // Refused keys must not mark the field as modified either.
    EXPECT_FALSE(First->Modified());
    First->SetReadOnly(false);
    dztest::TypeText(First, "!");
    EXPECT_EQ(First->Text(), "fixed!");
}

TEST_F(EditTest, TabAndSetFocusMoveTheFocusWithOnExitThenOnEnter) {
    std::vector<std::string> Log;
    First->OnExit = [&](TObject*) { Log.push_back("exit first"); };
    Second->OnEnter = [&](TObject*) { Log.push_back("enter second"); };
    Second->OnExit = [&](TObject*) { Log.push_back("exit second"); };
    First->OnEnter = [&](TObject*) { Log.push_back("enter first"); };
    dztest::KeyPress(First, VK_TAB);
    EXPECT_TRUE(Second->Focused());
    // Moving the focus from code must run the handlers in the same order as Tab does.
    First->SetFocus();
    EXPECT_EQ(Log, (std::vector<std::string>{"exit first", "enter second", "exit second", "enter first"}));
}

TEST_F(EditTest, AHandlerThatFreesTheFieldOnEnterEndsTheKeyThere) {
    First->OnKeyDown = [&](TObject*, WORD& Key, TShiftState) {
        // The field is freed while its own key event is still being handled, so nothing may touch
        // it once the handler returns.
        if (Key == VK_RETURN) Free(First);
    };
    dztest::TypeText(First, "gone");
    // Only the press is sent: the field is gone before a release could reach it.
    dztest::KeyDown(First, VK_RETURN);
    dztest::ProcessMessages();
    // Second is the one control left on the form.
    EXPECT_EQ(Form->ControlCount(), 1);
}

// The field's alignment reaches its native field whether it is set before the field is
// made or while it shows.
TEST_F(EditTest, TheAlignmentReachesTheNativeFieldBeforeAndAfterItIsMade) {
    auto* Early = new TEdit(Form);
    // Set before the field has a parent, so the value has to be kept and applied once the native
    // field is made.
    Early->SetAlignment(taCenter);
    Early->SetParent(Form);
    Early->SetBounds(10, 70, 120, 22);
    dztest::ProcessMessages();
    ASSERT_NE(Native(Early), nullptr);
    // The native alignment holds vertical bits as well; the mask leaves only the horizontal part
    // to compare.
    EXPECT_EQ(Native(Early)->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);

    EXPECT_EQ(First->Alignment(), taLeftJustify);
    // The default comes last, so it is tested as a change back from centred and not merely found
    // in place.
    for (const auto& [Value, Expected] : {std::pair{taRightJustify, Qt::AlignRight}, std::pair{taCenter, Qt::AlignHCenter},
                                          std::pair{taLeftJustify, Qt::AlignLeft}}) {
        First->SetAlignment(Value);
        EXPECT_EQ(Native(First)->alignment() & Qt::AlignHorizontal_Mask, Expected) << int(Value);
    }
}
