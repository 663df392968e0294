// The designer's commands are greyed while the selection gives them nothing to do: a
// group selected as a whole is one thing (an alignment needs two), Ungroup needs a
// group, and Export All an object. The designer's own window, offscreen, clicked with
// real mouse events.
#include <cstdlib>
#include <cctype>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include <QImage>
#include <QWidget>

#include "BoxObject.h"
#include "DesignerForm.h"
#include "DesignerSurface.h"
#include "PropertyPanel.h"
#include "common/QtInput.h"
#include "vcl/Forms.h"
#include "vcl/Clipbrd.h"
#include "vcl/ComCtrls.h"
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
    // The menu item at "Menu/Item" (captions without their "&"), of AForm (else the test's).
    vcl::TMenuItem* Item(const std::string& AMenu, const std::string& AItem, TDesignerForm* AForm = nullptr) const {
        auto Plain = [](std::string A) {
            std::erase(A, '&');
            return A;
        };
        const vcl::TMenuItem* Root = (AForm ? AForm : Form)->Menu()->Items();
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
    // The status bar's selection part, and the property panel's summary.
    std::string SelectionStatus() const {
        for (int I = 0; I < Form->ComponentCount(); ++I)
            if (auto* Bar = dynamic_cast<vcl::TStatusBar*>(Form->Components(I))) return Bar->Panels()->Items(1)->Text();
        return "no status bar";
    }
    std::string PanelSummary() const {
        for (int I = 0; I < Form->ComponentCount(); ++I)
            if (auto* Panel = dynamic_cast<TPropertyPanel*>(Form->Components(I))) return Panel->Summary();
        return "no property panel";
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

// The status bar and the property panel count a group selected as a whole as one thing,
// as the commands do (they counted its members: "2 objects" for one group).
TEST_F(DesignerCommandsTest, TheStatusAndThePanelCountAGroupAsOneThing) {
    Click(100, 95);
    Click(250, 185, {vcl::ssCtrl});
    EXPECT_EQ(SelectionStatus(), "2 objects:  x 40  y 60  w 270  h 160");
    EXPECT_EQ(PanelSummary(), "2 boxes");
    Run(Item("Arrange", "Group"));
    EXPECT_EQ(SelectionStatus(), "1 group:  x 40  y 60  w 270  h 160");
    EXPECT_EQ(PanelSummary(), "Group");
    Click(400, 95, {vcl::ssCtrl});
    EXPECT_EQ(SelectionStatus(), "1 group and 1 object:  x 40  y 60  w 420  h 160");
    EXPECT_EQ(PanelSummary(), "Group and 1 box");
    Click(100, 95);
    dztest::MouseDoubleClick(Surface, 100, 95);  // opens the group: its member alone
    dztest::ProcessMessages();
    ASSERT_EQ(Surface->CtrlList()->SelCount(), 1);
    EXPECT_EQ(SelectionStatus(), "1 object:  x 40  y 60  w 120  h 70");
    EXPECT_EQ(PanelSummary(), "Box");
}

// Paste is greyed while the clipboard holds no design, and follows each change of it,
// made in this designer, in another one or by any program (it was always enabled).
TEST_F(DesignerCommandsTest, PasteFollowsWhetherTheClipboardHoldsADesign) {
    auto* Second = new TDesignerForm(nullptr);
    Second->Show();
    dztest::ProcessMessages();
    vcl::TMenuItem* Paste = Item("Edit", "Paste");
    vcl::TMenuItem* SecondPaste = Item("Edit", "Paste", Second);

    vcl::Clipboard()->SetAsText("{\"objects\": []}");
    dztest::ProcessMessages();
    EXPECT_FALSE(Paste->Enabled()) << "text is no design";
    EXPECT_FALSE(SecondPaste->Enabled());

    Click(100, 95);
    Run(Item("Edit", "Copy"));
    EXPECT_TRUE(Paste->Enabled());
    EXPECT_TRUE(SecondPaste->Enabled()) << "the copy made in the other window";
    const int Before = Surface->CtrlList()->Count();
    Run(Paste);
    EXPECT_EQ(Surface->CtrlList()->Count(), Before + 1);

    vcl::Clipboard()->Clear();
    dztest::ProcessMessages();
    EXPECT_FALSE(Paste->Enabled()) << "emptied";
    EXPECT_FALSE(SecondPaste->Enabled());
    vcl::Free(Second);
    // A window that went is no longer told.
    vcl::Clipboard()->SetAsText("again");
    dztest::ProcessMessages();
    EXPECT_FALSE(Paste->Enabled());
}

// A locked object shows a small padlock on the screen, at its screen size whatever the
// zoom, and gone once unlocked; an export shows the design without it.
TEST_F(DesignerCommandsTest, ALockedObjectShowsAPadlockOnTheScreenOnly) {
    const QRgb Mark = qRgb(70, 70, 70);
    // The mark's pixels in the corner of the first box (40, 60, 120 x 70) at the zoom,
    // and how wide they spread.
    auto MarkIn = [&](const QImage& AImage, int AZoom, int AOriginX = 40, int AOriginY = 60, int AArea = 24) {
        const int Right = (AOriginX + 120) * AZoom / 100, Top = AOriginY * AZoom / 100;
        int Count = 0, MinX = INT32_MAX, MaxX = -1;
        for (int Y = Top; Y < Top + AArea; ++Y)
            for (int X = Right - AArea; X < Right; ++X)
                if (X >= 0 && Y >= 0 && X < AImage.width() && Y < AImage.height() && (AImage.pixel(X, Y) | 0xFF000000) == Mark) {
                    ++Count;
                    MinX = std::min(MinX, X);
                    MaxX = std::max(MaxX, X);
                }
        return std::pair{Count, MaxX - MinX + 1};
    };
    auto Screen = [&] {
        dztest::ProcessMessages();
        return Surface->NativeWidget()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    };
    EXPECT_EQ(MarkIn(Screen(), 100).first, 0) << "nothing locked";

    Click(100, 95);
    Run(Item("Arrange", "Lock"));
    const auto [Count, Width] = MarkIn(Screen(), 100);
    EXPECT_GT(Count, 20) << "the padlock shows";
    EXPECT_LE(Width, 12);

    Run(Item("View", "Zoom In"));
    Run(Item("View", "Zoom In"));
    const int Zoom = Surface->ZoomValue();
    ASSERT_GE(Zoom, 150);
    const auto [ZoomedCount, ZoomedWidth] = MarkIn(Screen(), Zoom);
    EXPECT_GT(ZoomedCount, 20) << "zoomed in";
    EXPECT_LE(ZoomedWidth, 13) << "the screen size kept";
    // Far in, the mark grows with the box, its shape whole (it had shrunk to nothing).
    while (Surface->ZoomValue() < 800) Run(Item("View", "Zoom In"));
    const auto [FarCount, FarWidth] = MarkIn(Screen(), Surface->ZoomValue(), 40, 60, 80);
    EXPECT_GT(FarCount, 600) << "at " << Surface->ZoomValue() << " %";
    EXPECT_LE(FarWidth, 48);
    Run(Item("View", "Actual Size (100 %)"));

    const fs::path Png = Home / "all.png";
    Surface->ExportAllCtrls(Png.string(), efPng, 1.0);
    const QImage Exported(QString::fromStdString(Png.string()));
    ASSERT_FALSE(Exported.isNull());
    // The export starts at the design's top-left corner, the first box.
    EXPECT_EQ(MarkIn(Exported.convertToFormat(QImage::Format_RGB32), 100, 0, 0).first, 0) << "no padlock in an export";

    Run(Item("Arrange", "Unlock All"));
    EXPECT_EQ(MarkIn(Screen(), 100).first, 0) << "unlocked";
    Run(Item("Edit", "Undo Unlock"));
    EXPECT_GT(MarkIn(Screen(), 100).first, 20) << "locked again by the undo";
}

// No two entries of one menu share an access key: with two, the key only moves the
// highlight between them and runs neither (Alt+A, H did not distribute).
TEST_F(DesignerCommandsTest, EachMenuGivesEveryAccessKeyToOneEntry) {
    std::vector<const vcl::TMenuItem*> Roots = {Form->Menu()->Items()};
    for (int I = 0; I < Form->ComponentCount(); ++I)
        if (auto* Popup = dynamic_cast<vcl::TPopupMenu*>(Form->Components(I))) Roots.push_back(Popup->Items());
    std::function<void(const vcl::TMenuItem*, const std::string&)> Check = [&](const vcl::TMenuItem* AMenu,
                                                                                const std::string& APath) {
        std::map<char, std::string> Taken;
        for (int I = 0; I < AMenu->Count(); ++I) {
            const vcl::TMenuItem* Entry = AMenu->Items(I);
            const std::string& Caption = Entry->Caption();
            const std::size_t Amp = Caption.find('&');
            if (Amp != std::string::npos && Amp + 1 < Caption.size()) {
                const char Key = char(std::tolower((unsigned char)Caption[Amp + 1]));
                const auto [At, Fresh] = Taken.emplace(Key, Caption);
                EXPECT_TRUE(Fresh) << APath << ": \"" << Caption << "\" and \"" << At->second << "\" share " << Key;
            }
            if (Entry->Count() > 0) Check(Entry, APath + " > " + Caption);
        }
    };
    for (const vcl::TMenuItem* Root : Roots) Check(Root, Root == Form->Menu()->Items() ? "menu bar" : "context menu");
}

// A box added is numbered one above the highest "Box N" (the sample's five boxes and
// two lines made the next one "Box 8").
TEST_F(DesignerCommandsTest, AnAddedBoxTakesTheNextNumber) {
    auto LastLabel = [&] { return dynamic_cast<TBoxObject*>(Surface->CtrlList()->Last())->Label(); };
    Run(Item("Edit", "Add Box"));
    EXPECT_EQ(LastLabel(), "Box 6");
    Run(Item("Edit", "Add Line"));
    Run(Item("Edit", "Add Box"));
    EXPECT_EQ(LastLabel(), "Box 7");
}

// A right-click on a locked object offers Unlock, which unlocks and selects that one
// object as a step to undo; elsewhere the entry is not shown.
TEST_F(DesignerCommandsTest, TheContextMenuUnlocksTheLockedObjectUnderThePointer) {
    vcl::TMenuItem* Unlock = nullptr;
    for (int I = 0; I < Form->ComponentCount() && !Unlock; ++I)
        if (auto* Popup = dynamic_cast<vcl::TPopupMenu*>(Form->Components(I)))
            for (int J = 0; J < Popup->Items()->Count(); ++J)
                if (Popup->Items()->Items(J)->Caption() == "Un&lock") Unlock = Popup->Items()->Items(J);
    ASSERT_NE(Unlock, nullptr);
    Click(100, 95);
    Run(Item("Arrange", "Lock"));
    TdzBaseDragResize* Box1 = Surface->CtrlList()->Items(0);
    ASSERT_TRUE(Box1->Locked());

    dztest::MouseClick(Surface, 250, 185, vcl::mbRight);  // the second box
    dztest::ProcessMessages();
    EXPECT_FALSE(Unlock->Visible());
    dztest::MouseClick(Surface, 100, 95, vcl::mbRight);
    dztest::ProcessMessages();
    ASSERT_TRUE(Unlock->Visible());
    Run(Unlock);
    EXPECT_FALSE(Box1->Locked());
    EXPECT_TRUE(Box1->Selected());
    EXPECT_EQ(Surface->CtrlList()->SelCount(), 1);
    Run(Item("Edit", "Undo Unlock"));
    EXPECT_TRUE(Box1->Locked());
}

// The shortcut list gives one key a line, short enough for the dialog's tab column,
// and Undo and Redo by their names (it listed "Ctrl+Shift+Z, Ctrl+Y" on one line,
// pushing its command out of the column, and "Undo Add Box" after a step).
TEST_F(DesignerCommandsTest, TheShortcutListGivesOneKeyALineAndTheCommandsByName) {
    Run(Item("Edit", "Add Box"));
    std::istringstream Lines(Form->ShortcutsText());
    std::set<std::string> Seen;
    for (std::string Line; std::getline(Lines, Line);) {
        const std::size_t Tab = Line.find('\t');
        if (Tab == std::string::npos) continue;  // headings and gaps
        EXPECT_EQ(Line.find('\t', Tab + 1), std::string::npos) << Line;
        EXPECT_LE(Tab, 14u) << "a key too long for the column: " << Line;
        Seen.insert(Line);
    }
    for (const char* Expected : {"Ctrl+Z\tEdit > Undo", "Ctrl+Shift+Z\tEdit > Redo", "Ctrl+Y\tEdit > Redo",
                                 "Ctrl++\tView > Zoom In", "Del\tEdit > Delete"})
        EXPECT_TRUE(Seen.contains(Expected)) << Expected;
}

// With the keyboard alone, Select Next and Select Previous go from one thing to the
// next in stacking order, a group as one and locked objects passed by, round at the
// ends; the view scrolls to show what they select.
TEST_F(DesignerCommandsTest, SelectNextAndPreviousStepThroughTheThingsAndBringThemIntoView) {
    // The sample, back to front: Box 1 to Box 5, then the two lines.
    const TdzCtrlList* List = Surface->CtrlList();
    auto Selected = [&] {
        std::string Names;
        for (int I = 0; I < List->Count(); ++I)
            if (List->Items(I)->Selected()) Names += std::to_string(I);
        return Names;
    };
    vcl::TMenuItem* Next = Item("Edit", "Select Next");
    vcl::TMenuItem* Previous = Item("Edit", "Select Previous");
    Click(100, 95);
    Click(250, 185, {vcl::ssCtrl});
    Run(Item("Arrange", "Group"));
    Click(400, 95);
    Run(Item("Arrange", "Lock"));  // Box 3
    Surface->DeSelectAllCtrls();

    Run(Next);
    EXPECT_EQ(Selected(), "01") << "the group first";
    Run(Next);
    EXPECT_EQ(Selected(), "3") << "Box 3 passed by";
    Run(Previous);
    EXPECT_EQ(Selected(), "01");
    Run(Previous);
    EXPECT_EQ(Selected(), "6") << "round to the front line";
    Run(Next);
    EXPECT_EQ(Selected(), "01");

    // Zoomed in far, the next thing lies beyond the view: it scrolls to it.
    for (int I = 0; I < 5; ++I) Run(Item("View", "Zoom In"));
    vcl::TScrollBox* Scroller = nullptr;
    for (int I = 0; I < Form->ComponentCount() && !Scroller; ++I)
        Scroller = dynamic_cast<vcl::TScrollBox*>(Form->Components(I));
    ASSERT_NE(Scroller, nullptr);
    Run(Next);
    Run(Next);  // Box 5, at (640, 60)
    ASSERT_EQ(Selected(), "4");
    const vcl::TRect Shown =
        Surface->ChildScale().RectToScreen(vcl::Bounds(List->Items(4)->Left(), List->Items(4)->Top(), 120, 70));
    const int Left = Scroller->HorzScrollBar()->Position(), Top = Scroller->VertScrollBar()->Position();
    EXPECT_GE(Shown.Left, Left);
    EXPECT_LE(Shown.Right, Left + Scroller->ClientWidth()) << "Box 5 in view";
    EXPECT_GE(Shown.Top, Top);
    EXPECT_LE(Shown.Bottom, Top + Scroller->ClientHeight());
}

// View > Property Panel hides the panel, the view taking its width, and the choice is
// kept for the next start.
TEST_F(DesignerCommandsTest, ThePropertyPanelCanBeHiddenAndStaysSo) {
    auto Parts = [](TDesignerForm* AForm) {
        std::pair<TPropertyPanel*, vcl::TScrollBox*> Found{};
        for (int I = 0; I < AForm->ComponentCount(); ++I) {
            if (auto* Panel = dynamic_cast<TPropertyPanel*>(AForm->Components(I))) Found.first = Panel;
            if (auto* Box = dynamic_cast<vcl::TScrollBox*>(AForm->Components(I))) Found.second = Box;
        }
        return Found;
    };
    auto [Panel, Scroller] = Parts(Form);
    ASSERT_TRUE(Panel && Scroller);
    ASSERT_TRUE(Panel->Visible());
    const int Width = Scroller->Width();
    vcl::TMenuItem* Toggle = Item("View", "Property Panel");
    EXPECT_TRUE(Toggle->Checked());
    Run(Toggle);
    EXPECT_FALSE(Panel->Visible());
    EXPECT_EQ(Scroller->Width(), Width + Panel->Width());

    vcl::Free(Form);
    Form = new TDesignerForm(nullptr);
    Form->Show();
    dztest::ProcessMessages();
    EXPECT_FALSE(Parts(Form).first->Visible()) << "kept in the settings";
    Run(Item("View", "Property Panel"));
    EXPECT_TRUE(Parts(Form).first->Visible());
}
