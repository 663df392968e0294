// Buttons, check boxes and popup menus as native Qt widgets, driven by real Qt events.
#include <memory>

#include <gtest/gtest.h>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QMenu>
#include <QPushButton>

#include "common/QtInput.h"
#include "vcl/Forms.h"
#include "vcl/Menus.h"
#include "vcl/StdCtrls.h"

using namespace vcl;

namespace {

class StdCtrlsTest : public ::testing::Test {
protected:
    void SetUp() override {
        Form = new TForm(nullptr);
        Form->SetBounds(0, 0, 300, 200);
    }
    void TearDown() override {
        Free(Form);
        dztest::ResetInput();
    }
    TForm* Form = nullptr;
};

}  // namespace

TEST_F(StdCtrlsTest, CheckBoxRaisesOneClickPerRealChange) {
    auto* Box = new TCheckBox(Form);
    Box->SetParent(Form);
    Box->SetBounds(10, 10, 97, 17);
    int Clicks = 0;
    Box->OnClick = [&](TObject* Sender) {
        EXPECT_EQ(Sender, Box);
        ++Clicks;
    };
    // Clicks follows the state changes: unchecked to checked gives 1, checked again still 1,
    // grayed 2, unchecked 3. Setting the state by code raises OnClick just as a user's click does.
    Box->SetChecked(true);
    EXPECT_EQ(Clicks, 1);
    Box->SetChecked(true);
    EXPECT_EQ(Clicks, 1);
    Box->SetState(cbGrayed);
    EXPECT_EQ(Clicks, 2);
    // Grayed is a third state, so going from it to unchecked counts as a change.
    Box->SetChecked(false);
    EXPECT_EQ(Clicks, 3);
    EXPECT_FALSE(Box->Checked());

    // The native box follows, and a user click toggles with exactly one OnClick.
    auto* Native = qobject_cast<QCheckBox*>(Box->NativeWidget());
    ASSERT_NE(Native, nullptr);
    Box->SetChecked(true);
    EXPECT_EQ(Clicks, 4);
    EXPECT_TRUE(Native->isChecked());
    // The point is relative to the box. The control and its native widget both change while
    // OnClick comes once, so neither side may echo the other's update.
    dztest::MouseClick(Box, 5, 8);
    EXPECT_EQ(Clicks, 5);
    EXPECT_FALSE(Box->Checked());
    EXPECT_FALSE(Native->isChecked());

    Box->SetCaption("\xE8\x83\x8C\xE6\x99\xAF\xE7\x94\xBB\xE5\x83\x8F");
    EXPECT_EQ(Native->text(), QString::fromUtf8("\xE8\x83\x8C\xE6\x99\xAF\xE7\x94\xBB\xE5\x83\x8F"));
}

TEST_F(StdCtrlsTest, ButtonClickRaisesOnClickOnce) {
    auto* Button = new TButton(Form);
    Button->SetParent(Form);
    Button->SetBounds(8, 5, 75, 25);
    Button->SetCaption("Go");
    int Clicks = 0;
    Button->OnClick = [&](TObject*) { ++Clicks; };
    auto* Native = qobject_cast<QPushButton*>(Button->NativeWidget());
    ASSERT_NE(Native, nullptr);
    EXPECT_EQ(Native->text(), QString("Go"));
    dztest::MouseClick(Button, 20, 10);
    EXPECT_EQ(Clicks, 1);
    Button->Click();
    EXPECT_EQ(Clicks, 2);
    // A negative font height gives the character height in pixels, so -15 must reach Qt as a pixel
    // size of 15.
    Button->Font()->SetHeight(-15);
    EXPECT_EQ(Native->font().pixelSize(), 15);
}

TEST_F(StdCtrlsTest, PopupShowsItemsWithoutBlockingAndForgetsFreedOnes) {
    auto* Menu = new TPopupMenu(Form);
    auto* First = new TMenuItem(Form);
    First->SetCaption("First");
    auto* Second = new TMenuItem(Form);
    Second->SetCaption("Second");
    auto* Line = new TMenuItem(Form);
    Line->SetCaption("-");
    // The order of adding, not of creation, sets the order of the entries: First at 0, the "-"
    // separator at 1, Second at 2.
    Menu->Items()->Add(First);
    Menu->Items()->Add(Line);
    Menu->Items()->Add(Second);
    int Popups = 0, FirstClicks = 0;
    Menu->OnPopup = [&](TObject*) { ++Popups; };
    First->OnClick = [&](TObject*) { ++FirstClicks; };

    Menu->Popup(40, 50);
    EXPECT_EQ(Popups, 1);
    EXPECT_EQ(Menu->PopupCount(), 1);
    EXPECT_EQ(Menu->LastPopupPoint(), TPoint(40, 50));
    QMenu* Native = Menu->NativeMenu();
    ASSERT_NE(Native, nullptr);
    EXPECT_TRUE(Native->isVisible());
    // Stops the test on a wrong count, as the lines below index the actions.
    ASSERT_EQ(Native->actions().size(), 3);
    EXPECT_EQ(Native->actions()[0]->text(), QString("First"));
    EXPECT_TRUE(Native->actions()[1]->isSeparator());
    Native->actions()[0]->trigger();
    EXPECT_EQ(FirstClicks, 1);

    // An item freed while its entry is shown: the entry does nothing.
    QAction* SecondEntry = Native->actions()[2];
    // The item leaves the menu at once, 3 down to 2, while the QAction already shown is still
    // there to be triggered.
    Free(Second);
    EXPECT_EQ(Menu->Items()->Count(), 2);
    SecondEntry->trigger();

    Menu->Popup(1, 2);
    EXPECT_EQ(Menu->PopupCount(), 2);
    // The native menu is asked for again, since the second Popup fills it from the two items left.
    EXPECT_EQ(Menu->NativeMenu()->actions().size(), 2);
    // Popup returned with the menu still open, so it is closed by hand before the form goes.
    Menu->NativeMenu()->hide();
}
