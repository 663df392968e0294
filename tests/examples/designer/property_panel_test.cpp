// The designer's property panel and in-place label editor on a surface with a history,
// typed into with real key events.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "BoxObject.h"
#include "DesignDocument.h"
#include "DesignLine.h"
#include "LabelEditor.h"
#include "PropertyPanel.h"
#include "common/QtInput.h"
#include "components/dzContainerPanel.h"
#include "components/dzDesignHistory.h"
#include "components/dzDesignStream.h"
#include "vcl/Forms.h"

namespace {

class PropertyPanelTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterDesignerClasses();
        Form = new vcl::TForm(nullptr);
        Form->SetBounds(0, 0, 900, 500);
        Surface = new TdzContainerPanel(Form);
        Surface->SetParent(Form);
        Surface->SetBounds(0, 0, 600, 500);
        History = new TdzDesignHistory(Form);
        Panel = new TPropertyPanel(Form, Surface, History);
        Panel->SetParent(Form);
        Panel->SetBounds(660, 0, 196, 500);
        Panel->OnMessage = [this](const std::string& AText) { Messages.push_back(AText); };
        A = MakeBox(20, 30, 120, 70, "A", vcl::RGB(255, 0, 0));
        B = MakeBox(200, 30, 120, 60, "B", vcl::RGB(255, 0, 0));
        Line = new TDesignLine(Surface);
        Line->SetBounds(40, 200, 160, 90);
        Line->SetPenColor(vcl::clNavy);
        Line->SetPenWidth(3);
        Line->SetParent(Surface);
        dztest::ProcessMessages();
        History->SetPanel(Surface);
        Form->Show();
    }
    void TearDown() override {
        History->SetPanel(nullptr);
        vcl::Free(Form);
        dztest::ResetInput();
    }
    TBoxObject* MakeBox(int L, int T, int W, int H, const std::string& ALabel, vcl::TColor AFill) {
        auto* Box = new TBoxObject(Surface, AFill, ALabel);
        Box->SetBounds(L, T, W, H);
        Box->SetParent(Surface);
        return Box;
    }
    void Select(const std::vector<TdzBaseDragResize*>& ACtrls) {
        Surface->DeSelectAllCtrls();
        for (TdzBaseDragResize* Ctrl : ACtrls) Ctrl->SetSelected(true);
        Panel->Refresh();
    }
    std::string Shown(TPropertyField AField) const { return Panel->Field(AField)->Text(); }
    // Types AText over the field's text and presses Enter.
    void Enter(TPropertyField AField, const std::string& AText) {
        vcl::TEdit* Edit = Panel->Field(AField);
        Edit->SetFocus();
        Edit->SelectAll();
        dztest::KeyPress(Edit, vcl::VK_BACK);
        dztest::TypeText(Edit, AText);
        dztest::KeyPress(Edit, vcl::VK_RETURN);
    }

    vcl::TForm* Form = nullptr;
    TdzContainerPanel* Surface = nullptr;
    TdzDesignHistory* History = nullptr;
    TPropertyPanel* Panel = nullptr;
    TBoxObject* A = nullptr;
    TBoxObject* B = nullptr;
    TDesignLine* Line = nullptr;
    std::vector<std::string> Messages;
};

}  // namespace

TEST_F(PropertyPanelTest, ShowsTheSelectionAt100PercentAndBlanksWhatDiffers) {
    Surface->SetZoomValue(200);
    Select({A});
    EXPECT_EQ(Panel->Summary(), "Box");
    EXPECT_EQ(Shown(pfLeft), "20");
    EXPECT_EQ(Shown(pfWidth), "120") << "the size at 100 %, at any zoom";
    EXPECT_EQ(Shown(pfLabel), "A");
    EXPECT_EQ(Shown(pfFill), "#ff0000");
    EXPECT_FALSE(Panel->Field(pfPenWidth)->Enabled()) << "no line selected";

    Select({A, B});
    EXPECT_EQ(Panel->Summary(), "2 boxes");
    EXPECT_EQ(Shown(pfLeft), "") << "the boxes differ";
    EXPECT_EQ(Shown(pfTop), "30");
    EXPECT_EQ(Shown(pfWidth), "120");
    EXPECT_EQ(Shown(pfHeight), "");
    EXPECT_EQ(Shown(pfLabel), "");
    EXPECT_EQ(Shown(pfFill), "#ff0000");

    // A box and a line: each shows what it has; the geometry is both's.
    Select({A, Line});
    EXPECT_EQ(Panel->Summary(), "2 objects");
    EXPECT_EQ(Shown(pfLabel), "A");
    EXPECT_EQ(Shown(pfPenColor), "#000080");
    EXPECT_EQ(Shown(pfPenWidth), "3");
    EXPECT_EQ(Shown(pfLeft), "");

    Select({});
    EXPECT_EQ(Panel->Summary(), "Nothing selected");
    for (int I = 0; I < PropertyFieldCount; ++I) {
        EXPECT_EQ(Shown(TPropertyField(I)), "");
        EXPECT_FALSE(Panel->Field(TPropertyField(I))->Enabled());
    }
}

TEST_F(PropertyPanelTest, EnterAppliesToEverySelectedObjectAsOneStepThatUndoTakesBack) {
    Surface->SetZoomValue(200);
    Select({A, B});
    Enter(pfWidth, "150");
    for (TBoxObject* Box : {A, B}) {
        EXPECT_EQ(Box->BaseBoundsRect().Width(), 150);
        EXPECT_EQ(Box->Width(), 300) << "shown at the zoom";
    }
    EXPECT_EQ(History->UndoCaption(), "Set Width");
    Enter(pfLabel, "Both");
    Enter(pfFill, "#00ff80");
    EXPECT_EQ(A->Label(), "Both");
    EXPECT_EQ(B->Fill(), vcl::RGB(0, 255, 128));

    ASSERT_TRUE(History->Undo());  // the fill
    ASSERT_TRUE(History->Undo());  // the label
    EXPECT_EQ(A->Label(), "A");
    EXPECT_EQ(B->Label(), "B");
    Panel->Refresh();
    EXPECT_EQ(Shown(pfLabel), "") << "the panel follows the undo";
    ASSERT_TRUE(History->Undo());  // the width, of both at once
    EXPECT_EQ(A->BaseBoundsRect().Width(), 120);
    EXPECT_EQ(B->Width(), 240);
    EXPECT_FALSE(History->CanUndo());

    // A line's pen; Enter on a field nobody typed in changes nothing.
    Select({Line});
    Enter(pfPenWidth, "7");
    EXPECT_EQ(Line->PenWidth(), 7);
    dztest::KeyPress(Panel->Field(pfLeft), vcl::VK_RETURN);
    EXPECT_EQ(History->UndoCaption(), "Set Pen Width");
}

// A group selected as a whole is one object to the geometry fields: they show its
// bounds, and a value moves or scales the whole group (its members keep their places
// within it) as one step, at 100 %, zoomed and with the view zoom.
TEST_F(PropertyPanelTest, AGroupShowsAndTakesTheGeometryOfTheWholeGroup) {
    for (const auto& [ViewZoom, Zoom] : {std::pair{false, 100}, std::pair{false, 200}, std::pair{true, 150}}) {
        SCOPED_TRACE(std::string(ViewZoom ? "view zoom " : "object zoom ") + std::to_string(Zoom));
        Surface->SetViewZoom(ViewZoom);
        Surface->SetZoomValue(Zoom);
        Select({A, B});
        ASSERT_TRUE(Surface->GroupSelectedCtrls());
        Panel->Refresh();
        // A at (20, 30) 120 x 70, B at (200, 30) 120 x 60: the group is (20, 30) 300 x 70.
        EXPECT_EQ(Shown(pfLeft), "20");
        EXPECT_EQ(Shown(pfTop), "30");
        EXPECT_EQ(Shown(pfWidth), "300");
        EXPECT_EQ(Shown(pfHeight), "70");

        Enter(pfLeft, "100");
        EXPECT_EQ(A->BaseBoundsRect(), vcl::Bounds(100, 30, 120, 70));
        EXPECT_EQ(B->BaseBoundsRect(), vcl::Bounds(280, 30, 120, 60)) << "moved with the group, not onto A";
        Enter(pfWidth, "600");
        EXPECT_EQ(A->BaseBoundsRect(), vcl::Bounds(100, 30, 240, 70));
        EXPECT_EQ(B->BaseBoundsRect(), vcl::Bounds(460, 30, 240, 60)) << "scaled with the group";
        EXPECT_EQ(Shown(pfWidth), "600");
        EXPECT_EQ(History->UndoCaption(), "Set Width");

        ASSERT_TRUE(History->Undo());
        ASSERT_TRUE(History->Undo());
        EXPECT_EQ(A->BaseBoundsRect(), vcl::Bounds(20, 30, 120, 70));
        EXPECT_EQ(B->BaseBoundsRect(), vcl::Bounds(200, 30, 120, 60));
        ASSERT_TRUE(History->Undo());  // the grouping
        EXPECT_EQ(A->Group(), nullptr);
        EXPECT_FALSE(History->CanUndo());
    }
}

TEST_F(PropertyPanelTest, BadInputIsRefusedWithAMessageAndChangesNothing) {
    struct Case {
        TPropertyField Field;
        const char* Text;
        const char* Message;
    };
    const std::vector<Case> Cases = {
        {pfLeft, "12abc", "X must be a whole number"},
        {pfTop, " ", "Y must be a whole number"},
        {pfWidth, "-5", "Width must be at least 1"},
        {pfHeight, "0", "Height must be at least 1"},
        {pfWidth, "1.5", "Width must be a whole number"},
        {pfLeft, "99999999999", "X must lie between -1000000000 and 1000000000"},
        {pfFill, "#12345", "Fill must be a colour"},
        {pfFill, "red", "Fill must be a colour"},
        {pfPenWidth, "101", "Pen Width must lie between 1 and 100"},
    };
    Select({A, Line});
    const std::string Before = DesignToText(Surface);
    for (const Case& C : Cases) {
        Messages.clear();
        const std::string Was = Shown(C.Field);
        Enter(C.Field, C.Text);
        ASSERT_EQ(Messages.size(), 1u) << C.Text;
        EXPECT_EQ(Messages[0].rfind(C.Message, 0), 0u) << Messages[0];
        EXPECT_NE(Messages[0].find("nothing was changed"), std::string::npos);
        EXPECT_EQ(DesignToText(Surface), Before) << C.Text;
        EXPECT_FALSE(History->CanUndo()) << C.Text;
        // The refused text stays to be mended; Escape puts the value back.
        EXPECT_EQ(Shown(C.Field), C.Text);
        dztest::KeyPress(Panel->Field(C.Field), vcl::VK_ESCAPE);
        EXPECT_EQ(Shown(C.Field), Was);
    }
}

TEST_F(PropertyPanelTest, LeavingAFieldAppliesItAndARefreshKeepsWhatIsBeingTyped) {
    Select({A});
    vcl::TEdit* X = Panel->Field(pfLeft);
    X->SetFocus();
    X->SelectAll();
    dztest::TypeText(X, "77");
    A->SetBounds(21, 30, 120, 70);  // a change elsewhere refreshes the panel meanwhile
    Panel->Refresh();
    EXPECT_EQ(Shown(pfLeft), "77");
    EXPECT_EQ(Shown(pfTop), "30");
    Panel->Field(pfTop)->SetFocus();
    EXPECT_EQ(A->BaseBoundsRect().Left, 77);
    EXPECT_EQ(History->UndoCaption(), "Set X");

    // Left with text that is no number: the value comes back, nothing changes.
    vcl::TEdit* Y = Panel->Field(pfTop);
    Y->SelectAll();
    dztest::TypeText(Y, "up");
    X->SetFocus();
    EXPECT_EQ(Shown(pfTop), "30");
    EXPECT_EQ(A->BaseBoundsRect().Top, 30);
    ASSERT_EQ(Messages.size(), 1u);
}

// Tab from one field to the next applies the first and leaves the next one's text
// selected, as Tab does everywhere: typing replaces it (it was appended to, so that
// Y 180 and "250" typed made 180250).
TEST_F(PropertyPanelTest, TabAppliesTheFieldAndTheNextOnesTextIsTypedOver) {
    Select({A});
    vcl::TEdit* X = Panel->Field(pfLeft);
    X->SetFocus();
    X->SelectAll();
    dztest::TypeText(X, "300");
    dztest::KeyPress(X, vcl::VK_TAB);
    vcl::TEdit* Y = Panel->Field(pfTop);
    ASSERT_TRUE(Y->Focused());
    EXPECT_EQ(A->BaseBoundsRect().Left, 300);
    dztest::TypeText(Y, "250");
    dztest::KeyPress(Y, vcl::VK_RETURN);
    EXPECT_EQ(A->BaseBoundsRect().Top, 250);
}

TEST_F(PropertyPanelTest, TheLabelEditorSitsOverTheBoxAndEnterSetsTheLabelAsOneStep) {
    auto* Editor = new TLabelEditor(Form, Form, History);
    int Done = 0;
    Editor->OnEditDone = [&] { ++Done; };
    Surface->SetZoomValue(200);
    Editor->Start(A);
    vcl::TEdit* Field = Editor->Field();
    ASSERT_TRUE(Field->Visible());
    EXPECT_TRUE(Field->Focused());
    EXPECT_EQ(Field->Text(), "A");
    // Inside the box as shown at 200 %: (40, 60) to (280, 200).
    const vcl::TRect R = Field->BoundsRect();
    EXPECT_GE(R.Left, 40);
    EXPECT_LE(R.Right, 280);
    EXPECT_GE(R.Top, 60);
    EXPECT_LE(R.Bottom, 200);
    dztest::TypeText(Field, "Start");  // replaces the selected label
    dztest::KeyPress(Field, vcl::VK_RETURN);
    EXPECT_FALSE(Editor->Editing());
    EXPECT_FALSE(Field->Visible());
    EXPECT_EQ(A->Label(), "Start");
    EXPECT_EQ(Done, 1);
    EXPECT_EQ(History->UndoCaption(), "Set Label");
    ASSERT_TRUE(History->Undo());
    EXPECT_EQ(A->Label(), "A");
    EXPECT_FALSE(History->CanUndo());

    // Escape leaves the label; the keyboard leaving the field keeps what was typed.
    Editor->Start(B);
    dztest::TypeText(Editor->Field(), "Never");
    dztest::KeyPress(Editor->Field(), vcl::VK_ESCAPE);
    EXPECT_EQ(B->Label(), "B");
    EXPECT_EQ(Done, 2);
    Editor->Start(B);
    dztest::TypeText(Editor->Field(), "Kept");
    Surface->SetFocus();  // as a click on the surface does
    EXPECT_EQ(B->Label(), "Kept");
    EXPECT_FALSE(Editor->Editing());

    // A box freed while its label is edited ends the edit.
    Editor->Start(A);
    vcl::Free(A);
    EXPECT_FALSE(Editor->Editing());
    EXPECT_FALSE(Editor->Field()->Visible());
}
