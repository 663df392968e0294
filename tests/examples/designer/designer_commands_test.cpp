// The designer's commands are greyed while the selection gives them nothing to do: a
// group selected as a whole is one thing (an alignment needs two), Ungroup needs a
// group, and Export All an object. The designer's own window, offscreen, clicked with
// real mouse events.
#include <cstdlib>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "DesignerForm.h"
#include "DesignerSurface.h"
#include "common/QtInput.h"
#include "vcl/Forms.h"
#include "vcl/Menus.h"

namespace {

namespace fs = std::filesystem;

class DesignerCommandsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Settings, recent files and autosave of the test's own.
        Home = fs::temp_directory_path() / ("dz-designer-commands-" + std::to_string(::getpid()));
        fs::create_directories(Home);
        setenv("XDG_CONFIG_HOME", (Home / "config").c_str(), 1);
        setenv("XDG_STATE_HOME", (Home / "state").c_str(), 1);
        Form = new TDesignerForm(nullptr);
        Form->Show();
        dztest::ProcessMessages();
        for (int I = 0; I < Form->ComponentCount() && !Surface; ++I)
            Surface = dynamic_cast<TDesignerSurface*>(Form->Components(I));
        ASSERT_NE(Surface, nullptr);
    }
    void TearDown() override {
        vcl::Free(Form);
        dztest::ResetInput();
        std::error_code Ignored;
        fs::remove_all(Home, Ignored);
    }
    // The menu item at "Menu/Item" (captions without their "&").
    vcl::TMenuItem* Item(const std::string& AMenu, const std::string& AItem) const {
        auto Plain = [](std::string A) {
            std::erase(A, '&');
            return A;
        };
        const vcl::TMenuItem* Root = Form->Menu()->Items();
        for (int I = 0; I < Root->Count(); ++I) {
            if (Plain(Root->Items(I)->Caption()) != AMenu) continue;
            for (int J = 0; J < Root->Items(I)->Count(); ++J)
                if (Plain(Root->Items(I)->Items(J)->Caption()) == AItem) return Root->Items(I)->Items(J);
        }
        ADD_FAILURE() << "no item " << AMenu << " > " << AItem;
        static vcl::TMenuItem None(nullptr);
        return &None;
    }
    // Clicks the point (design units at 100 %) with the modifiers given.
    void Click(int AX, int AY, vcl::TShiftState AShift = {}) {
        dztest::MouseClick(Surface, AX, AY, vcl::mbLeft, AShift);
        dztest::ProcessMessages();
    }
    void Run(vcl::TMenuItem* AItem) {
        AItem->Click();
        dztest::ProcessMessages();
    }

    fs::path Home;
    TDesignerForm* Form = nullptr;
    TDesignerSurface* Surface = nullptr;
};

}  // namespace

TEST_F(DesignerCommandsTest, CommandsAreGreyedWhileTheSelectionGivesThemNothing) {
    // The sample design: Box 1 at (40, 60), Box 2 at (190, 150), Box 3 at (340, 60),
    // each 120 x 70.
    vcl::TMenuItem* AlignLeft = Item("Arrange", "Align Left Edges");
    vcl::TMenuItem* Distribute = Item("Arrange", "Distribute Horizontally");
    vcl::TMenuItem* Group = Item("Arrange", "Group");
    vcl::TMenuItem* Ungroup = Item("Arrange", "Ungroup");
    vcl::TMenuItem* ExportAll = Item("File", "Export All...");
    vcl::TMenuItem* UnlockAll = Item("Arrange", "Unlock All");
    EXPECT_FALSE(UnlockAll->Enabled()) << "nothing locked";

    Click(100, 95);
    Run(Item("Arrange", "Lock"));
    EXPECT_TRUE(UnlockAll->Enabled());
    Run(UnlockAll);
    EXPECT_FALSE(UnlockAll->Enabled());

    Click(100, 95);
    EXPECT_FALSE(AlignLeft->Enabled()) << "one object";
    EXPECT_FALSE(Ungroup->Enabled()) << "no group selected";
    EXPECT_TRUE(ExportAll->Enabled());

    Click(250, 185, {vcl::ssCtrl});
    ASSERT_EQ(Surface->CtrlList()->SelCount(), 2);
    EXPECT_TRUE(AlignLeft->Enabled());
    EXPECT_TRUE(Group->Enabled());
    EXPECT_FALSE(Ungroup->Enabled());

    Run(Group);
    ASSERT_EQ(Surface->CtrlList()->SelCount(), 2) << "the group's two boxes";
    EXPECT_FALSE(AlignLeft->Enabled()) << "a group alone is one thing to line up";
    EXPECT_FALSE(Group->Enabled()) << "a group alone is grouped already";
    EXPECT_TRUE(Ungroup->Enabled());

    Click(400, 95, {vcl::ssCtrl});
    ASSERT_EQ(Surface->CtrlList()->SelCount(), 3);
    EXPECT_TRUE(AlignLeft->Enabled()) << "the group and a box";
    EXPECT_FALSE(Distribute->Enabled()) << "two things, not three";
    EXPECT_TRUE(Ungroup->Enabled());

    Run(Item("Edit", "Select All"));
    Run(Item("Edit", "Delete"));
    EXPECT_FALSE(ExportAll->Enabled()) << "nothing left to export";
}

// Actual Size after a Ctrl+wheel zoom in at the far corner of the view: the design fits
// the window at 100 %, so the view goes back to its origin with no scroll left over
// (it stayed scrolled, the design cut off at the left and top beside empty space).
TEST_F(DesignerCommandsTest, ActualSizeAfterAWheelZoomInShowsTheDesignFromItsOrigin) {
    Form->SetBounds(0, 0, 1400, 900);
    dztest::ProcessMessages();
    vcl::TScrollBox* Scroller = nullptr;
    for (int I = 0; I < Form->ComponentCount() && !Scroller; ++I)
        Scroller = dynamic_cast<vcl::TScrollBox*>(Form->Components(I));
    ASSERT_NE(Scroller, nullptr);
    ASSERT_GT(Scroller->ClientWidth(), 760 + 80) << "the sample design fits at 100 %";
    const vcl::TPoint Corner(Scroller->ClientWidth() - 20, Scroller->ClientHeight() - 20);
    for (int Step = 0; Step < 3; ++Step) {
        // The surface takes design units with the view zoom: the corner of the view in them.
        const vcl::TPoint At = Surface->ScreenToClient(Scroller->ClientToScreen(Corner));
        dztest::MouseWheel(Surface, At.X, At.Y, 120, {vcl::ssCtrl});
        dztest::ProcessMessages();
    }
    ASSERT_GT(Surface->ZoomValue(), 100);
    ASSERT_GT(Scroller->HorzScrollBar()->Position(), 0) << "zoomed about the pointer, the view scrolled";
    ASSERT_GT(Scroller->VertScrollBar()->Position(), 0);

    Run(Item("View", "Actual Size (100 %)"));
    EXPECT_EQ(Surface->ZoomValue(), 100);
    EXPECT_EQ(Scroller->HorzScrollBar()->Position(), 0);
    EXPECT_EQ(Scroller->VertScrollBar()->Position(), 0);
    EXPECT_EQ(Surface->Width(), Scroller->ClientWidth()) << "nothing left to scroll";
}

// A right-click on an object of an unselected group selects the group, as a click does,
// so that the menu's Ungroup (and the rest) take it: it selected the one member alone.
TEST_F(DesignerCommandsTest, ARightClickOnAGroupedObjectSelectsTheGroup) {
    Click(100, 95);
    Click(250, 185, {vcl::ssCtrl});
    Run(Item("Arrange", "Group"));
    Surface->DeSelectAllCtrls();

    dztest::MouseClick(Surface, 100, 95, vcl::mbRight);
    dztest::ProcessMessages();
    EXPECT_EQ(Surface->CtrlList()->SelCount(), 2) << "both boxes of the group";
    EXPECT_TRUE(Item("Arrange", "Ungroup")->Enabled());
}
