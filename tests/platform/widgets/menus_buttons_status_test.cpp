// The form's main menu, speed buttons and the status bar.
#include <gtest/gtest.h>
#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>

#include "common/QtInput.h"
#include "vcl/Buttons.h"
#include "vcl/ComCtrls.h"
#include "vcl/ExtCtrls.h"
#include "vcl/Forms.h"
#include "vcl/Menus.h"
#include "vcl/StdCtrls.h"

using namespace vcl;

namespace {

// Tests create their controls and menu items with Form as owner, so freeing Form in TearDown ends
// them too; a test frees one itself just to watch the effect.
class WidgetsTest : public ::testing::Test {
protected:
    void SetUp() override {
        Form = new TForm(nullptr);
        Form->SetBounds(0, 0, 400, 300);
    }
    void TearDown() override {
        // gtest calls TearDown even after a failed ASSERT, so no form or input state is carried
        // into the next test.
        Free(Form);
        dztest::ResetInput();
    }
    // The form owns the item, while AParent decides where it appears; a menu's Items() serves as
    // the parent of a top-level entry.
    TMenuItem* AddItem(TMenuItem* AParent, const std::string& ACaption) {
        auto* Item = new TMenuItem(Form);
        Item->SetCaption(ACaption);
        AParent->Add(Item);
        return Item;
    }
    // The bar's entry for a top menu and one of its items, by text.
    QAction* Entry(TMainMenu* AMenu, const QString& ATop, const QString& AItem) {
        // Texts are compared with their ampersands, so "&File" matches and "File" does not. Null
        // means no bar, no such top menu or no such item.
        QMenuBar* Bar = AMenu->NativeMenuBar();
        if (!Bar) return nullptr;
        for (QAction* Top : Bar->actions()) {
            if (Top->text() != ATop || !Top->menu()) continue;
            for (QAction* A : Top->menu()->actions())
                if (A->text() == AItem) return A;
        }
        return nullptr;
    }
    TForm* Form = nullptr;
};

}  // namespace

TEST_F(WidgetsTest, MainMenuTakesTheTopOfTheFormAndItsEntriesFollowTheItems) {
    auto* Menu = new TMainMenu(Form);
    TMenuItem* File = AddItem(Menu->Items(), "&File");
    TMenuItem* Save = AddItem(File, "&Save");
    Save->SetShortCut(ShortCut('S', {ssCtrl}));
    TMenuItem* Zoom = AddItem(File, "Zoom &in");
    Zoom->SetShortCut(ShortCut(VK_OEM_PLUS, {ssCtrl}));
    Zoom->AddSecondaryShortCut(ShortCut(VK_ADD, {ssCtrl}));
    int Saves = 0;
    Save->OnClick = [&](TObject*) { ++Saves; };
    // The strip is aligned before the menu is set, so it must be pushed down from 0 when the bar
    // appears.
    auto* Strip = new TPanel(Form);
    Strip->SetParent(Form);
    Strip->SetHeight(30);
    Strip->SetAlign(alTop);
    Form->SetMenu(Menu);
    Form->Show();
    dztest::ProcessMessages();

    ASSERT_NE(Menu->NativeMenuBar(), nullptr);
    EXPECT_GT(Menu->Height(), 0);
    EXPECT_EQ(Strip->Top(), Menu->Height()) << "an aligned control starts below the bar";
    EXPECT_EQ(Menu->NativeMenuBar()->width(), Form->Width());

    // This QAction is kept through the enabling and caption changes below, which therefore must
    // update the entry in place.
    QAction* SaveEntry = Entry(Menu, "&File", "&Save");
    ASSERT_NE(SaveEntry, nullptr);
    EXPECT_EQ(SaveEntry->shortcut(), QKeySequence(QStringLiteral("Ctrl+S")));
    QAction* ZoomEntry = Entry(Menu, "&File", "Zoom &in");
    ASSERT_NE(ZoomEntry, nullptr);
    // The =+ key answers with and without Shift; the keypad's + is the same key for Qt
    // and is listed once, or Qt would take it for an ambiguous shortcut.
    EXPECT_EQ(ZoomEntry->shortcuts(),
              (QList<QKeySequence>{QKeySequence(QStringLiteral("Ctrl++")), QKeySequence(QStringLiteral("Ctrl+="))}));
    EXPECT_EQ(ShortCutToText(Save->ShortCut()), "Ctrl+S");

    SaveEntry->trigger();
    EXPECT_EQ(Saves, 1);
    // A disabled item shows disabled and does not run, by its entry or by Click.
    Save->SetEnabled(false);
    EXPECT_FALSE(SaveEntry->isEnabled());
    SaveEntry->trigger();
    Save->Click();
    EXPECT_EQ(Saves, 1);
    Save->SetEnabled(true);
    Save->SetCaption("&Save now");
    EXPECT_EQ(SaveEntry->text(), QStringLiteral("&Save now"));

    // An item added later appears after the rebuild; a freed item's entry does nothing.
    TMenuItem* Late = AddItem(File, "&Late");
    int Lates = 0;
    Late->OnClick = [&](TObject*) { ++Lates; };
    // The item was added after the form was shown, so its entry is looked up once the messages
    // have run.
    dztest::ProcessMessages();
    QAction* LateEntry = Entry(Menu, "&File", "&Late");
    ASSERT_NE(LateEntry, nullptr);
    LateEntry->trigger();
    EXPECT_EQ(Lates, 1);
    Free(Late);
    // LateEntry is used for the last time here, before messages run: the rebuild that follows
    // drops the entry, as the lookup after it shows.
    LateEntry->trigger();
    EXPECT_EQ(Lates, 1);
    dztest::ProcessMessages();
    EXPECT_EQ(Entry(Menu, "&File", "&Late"), nullptr);

    // Without its menu the form gives the whole client area back.
    Free(Menu);
    // No messages run between the free and these checks, so the form must forget the menu and
    // realign the strip at once.
    EXPECT_EQ(Form->Menu(), nullptr);
    EXPECT_EQ(Strip->Top(), 0);
}

TEST_F(WidgetsTest, AutoCheckItemTogglesAndTheEntryShowsTheItemsState) {
    auto* Menu = new TMainMenu(Form);
    TMenuItem* View = AddItem(Menu->Items(), "&View");
    TMenuItem* Guides = AddItem(View, "&Guides");
    Guides->SetAutoCheck(true);
    TMenuItem* Fixed = AddItem(View, "&Fixed");
    Fixed->SetChecked(true);
    Form->SetMenu(Menu);
    Form->Show();
    dztest::ProcessMessages();
    Entry(Menu, "&View", "&Guides")->trigger();
    EXPECT_TRUE(Guides->Checked());
    EXPECT_TRUE(Entry(Menu, "&View", "&Guides")->isChecked());
    // A checked item without AutoCheck stays as the program sets it.
    Entry(Menu, "&View", "&Fixed")->trigger();
    // Qt toggles a checkable action when it is triggered, so the entry has to be set back to the
    // item's state or it would show unchecked.
    EXPECT_TRUE(Fixed->Checked());
    EXPECT_TRUE(Entry(Menu, "&View", "&Fixed")->isChecked());
}

TEST_F(WidgetsTest, SpeedButtonClicksWithoutTakingTheFocus) {
    auto* Strip = new TPanel(Form);
    Strip->SetParent(Form);
    Strip->SetBounds(0, 0, 400, 40);
    auto* Other = new TButton(Form);
    Other->SetParent(Form);
    Other->SetBounds(10, 100, 80, 25);
    auto* Button = new TSpeedButton(Form);
    Button->SetParent(Strip);
    Button->SetBounds(10, 5, 60, 26);
    Button->SetCaption("Go");
    int Clicks = 0;
    Button->OnClick = [&](TObject*) { ++Clicks; };
    Form->Show();
    Other->SetFocus();
    dztest::ProcessMessages();
    ASSERT_TRUE(Other->Focused());

    // Points are relative to the strip: the button spans x 10 to 69 and y 5 to 30, so (20, 15)
    // hits it and x 200 below is outside.
    dztest::MouseClick(Strip, 20, 15);
    EXPECT_EQ(Clicks, 1);
    EXPECT_TRUE(Other->Focused()) << "the focus stays where it was";
    // A press that leaves the button before the release is no click.
    dztest::MousePress(Strip, 20, 15);
    dztest::MouseMove(Strip, 200, 15);
    dztest::MouseRelease(Strip, 200, 15);
    EXPECT_EQ(Clicks, 1);
    // Disabled, it lets the click through to the strip.
    Button->SetEnabled(false);
    dztest::MouseClick(Strip, 20, 15);
    EXPECT_EQ(Clicks, 1);
}

TEST_F(WidgetsTest, GroupedSpeedButtonsStayDownAndReleaseEachOther) {
    auto* A = new TSpeedButton(Form);
    A->SetParent(Form);
    A->SetGroupIndex(1);
    A->SetAllowAllUp(true);
    auto* B = new TSpeedButton(Form);
    B->SetParent(Form);
    B->SetGroupIndex(1);
    A->Click();
    EXPECT_TRUE(A->Down());
    B->SetDown(true);
    EXPECT_FALSE(A->Down());
    // Putting B down has released A, so the first click puts A down and the second lets it up.
    A->Click();
    A->Click();
    EXPECT_FALSE(A->Down()) << "AllowAllUp: a click on the down button releases it";
    B->Click();
    B->Click();
    EXPECT_TRUE(B->Down()) << "without AllowAllUp the last one stays down";
}

TEST_F(WidgetsTest, StatusBarSitsAtTheBottomWithItsFieldsSideBySide) {
    auto* Bar = new TStatusBar(Form);
    Bar->SetParent(Form);
    auto* Zoom = Bar->Panels()->Add();
    Zoom->SetWidth(80);
    auto* Rest = Bar->Panels()->Add();
    Zoom->SetText("100 %");
    Rest->SetText("x");
    EXPECT_EQ(Bar->Align(), alBottom);
    // The bar aligns itself to the bottom without a SetAlign call, so its place follows from the
    // parent alone.
    EXPECT_EQ(Bar->Top() + Bar->Height(), Form->ClientHeight());
    EXPECT_EQ(Bar->Width(), Form->ClientWidth());
    EXPECT_EQ(Bar->PanelRect(0), TRect(0, 0, 80, Bar->Height()));
    // Rest was given no width, yet as the last panel it runs from 80 to the bar's right edge.
    EXPECT_EQ(Bar->PanelRect(1), TRect(80, 0, Bar->Width(), Bar->Height()));
    EXPECT_EQ(Bar->Panels()->Items(0)->Text(), "100 %");
    // Two panels take the indexes 0 and 1; 2 must raise rather than return null.
    EXPECT_THROW(Bar->Panels()->Items(2), EListError);
    // In simple mode the bar is one single field, so even panel 1 starts at 0.
    Bar->SetSimplePanel(true);
    EXPECT_EQ(Bar->PanelRect(1), TRect(0, 0, Bar->Width(), Bar->Height()));
}
