// Designs written as text and read back: what is filed, stacking, zoom, selection,
// appending, one object's properties, the version 1 files, and refused texts.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "StreamFixture.h"

using namespace streamtest;

namespace {

// Turns panels of objects into text with DesignToText and back with DesignFromText, then compares
// the objects, their order, the selection and the text. A read without the append flag replaces
// the panel's objects, so pointers taken before it are dead and the tests go on with the returned
// list or with Obj(). ObjectPropertiesToText and ObjectPropertiesFromText do the same for a single
// object, and both kinds of reading are held to one rule: a text is applied whole or not at all.
// The class registry and the design limits belong to the process, not to a panel, so a test that
// changes them puts them back.
TEST_F(StreamTest, ADesignReadBackGivesTheSameObjectsInTheSameOrderAndTheSameText) {
    AddBox("A", 10, 20, 100, 50, vcl::RGB(255, 0, 128), "Hello \"quoted\" \xC3\xA9\n");
    TdzGPResizeLine* Line = AddLine("L", 30, 40, 200, 80);
    Line->SetPenColor(vcl::clNavy);
    Line->SetPenWidth(5);
    TTestBox* C = AddBox("C", -5, 7, 2, 3, vcl::clBtnFace, "");
    C->SetMoveOnly(true);
    C->SetGrabHandleSize(12);
    C->SetGrabBrushColor(vcl::clRed);
    C->SetGrabCornerOnly(true);
    C->Weight = -0.125;
    C->SetVisible(false);
    // Moves the line from second place to the front, so the order in the list differs from the
    // order of creation and a reader that sorted or regrouped the objects would be noticed.
    Panel->SetZOrderCtrl(Line, 0);  // L A C

    const std::string Text = DesignToText(Panel);
    const std::vector<TdzBaseDragResize*> Made = DesignFromText(Panel, Text);
    ASSERT_EQ(Made.size(), 3u);
    EXPECT_EQ(Made[0], Panel->CtrlList()->Items(0));
    EXPECT_EQ(ListNames(), (std::vector<std::string>{"L", "A", "C"}));
    // Writing the new objects must give the same text byte for byte, which also covers properties
    // that are not compared one by one below.
    EXPECT_EQ(DesignToText(Panel), Text);

    auto* L = dynamic_cast<TdzGPResizeLine*>(Made[0]);
    ASSERT_NE(L, nullptr);
    EXPECT_EQ(L->PenColor(), vcl::clNavy);
    EXPECT_EQ(L->PenWidth(), 5);
    auto* A = dynamic_cast<TTestBox*>(Made[1]);
    ASSERT_NE(A, nullptr);
    EXPECT_EQ(A->Fill, vcl::RGB(255, 0, 128));
    EXPECT_EQ(A->Label, "Hello \"quoted\" \xC3\xA9\n");
    EXPECT_EQ(GeometryOf(A), (paneltest::Geometry{10, 20, 100, 50}));
    auto* C2 = dynamic_cast<TTestBox*>(Made[2]);
    ASSERT_NE(C2, nullptr);
    EXPECT_EQ(C2->Fill, vcl::clBtnFace);
    EXPECT_TRUE(C2->MoveOnly());
    EXPECT_FALSE(C2->Visible());
    EXPECT_EQ(C2->GrabHandleSize(), 12);
    EXPECT_EQ(C2->GrabBrushColor(), vcl::clRed);
    EXPECT_TRUE(C2->GrabCornerOnly());
    // -0.125 is a power of two and exact in binary, so comparing without a tolerance is right.
    EXPECT_EQ(C2->Weight, -0.125);
    // An opened design starts with nothing selected.
    EXPECT_EQ(SelectedFlags(), (std::vector<bool>{false, false, false}));
    // The text says what it is and files colours readably.
    EXPECT_NE(Text.find("\"format\": \"dz-designer\""), std::string::npos);
    // RGB(255, 0, 128) in hexadecimal is ff, 00, 80. A system colour such as clBtnFace is filed by
    // name instead, as the next line expects.
    EXPECT_NE(Text.find("\"Fill\": \"#ff0080\""), std::string::npos);
    EXPECT_NE(Text.find("\"Fill\": \"clBtnFace\""), std::string::npos);
}

TEST_F(StreamTest, TheDesignIsFiledAt100PercentAndReadAtTheCurrentZoom) {
    AddBox("A", 10, 20, 100, 50, vcl::clWhite, "a");
    // Odd numbers on purpose: at 250 percent 33 becomes 82.5 and 71 becomes 177.5, which are no
    // whole pixels. A text worked out backwards from the zoomed bounds could come out different
    // from the one written at 100 percent.
    AddBox("B", 33, 17, 71, 29, vcl::clWhite, "b");
    Panel->SelectAllCtrls();
    const std::string At100 = DesignToText(Panel);
    Panel->SetZoomValue(250);
    // Neither the zoom nor the selection is in the text.
    Panel->DeSelectAllCtrls();
    EXPECT_EQ(DesignToText(Panel), At100);

    DesignFromText(Panel, At100);
    EXPECT_EQ(Panel->ZoomValue(), 250);
    // The base bounds stay at 100 percent, as left, top, right and bottom: 10 + 100 = 110 and 20 +
    // 50 = 70. The geometry on screen is 2.5 times the filed one: 10, 20, 100, 50 gives 25, 50,
    // 250, 125.
    EXPECT_EQ(Obj(0)->BaseBoundsRect(), vcl::Rect(10, 20, 110, 70));
    EXPECT_EQ(GeometryOf(Obj(0)), (paneltest::Geometry{25, 50, 250, 125}));
    EXPECT_EQ(DesignToText(Panel), At100);
}

TEST_F(StreamTest, TheSelectionIsWrittenAloneAndAddedObjectsBecomeTheSelection) {
    AddBox("A", 10, 10, 20, 20, vcl::clWhite, "a");
    AddBox("B", 40, 10, 20, 20, vcl::clWhite, "b");
    AddBox("C", 70, 10, 20, 20, vcl::clWhite, "c");
    Panel->DeSelectAllCtrls();
    Obj(0)->SetSelected(true);
    Obj(2)->SetSelected(true);
    const std::string Text = DesignToText(Panel, true);
    EXPECT_NE(Text.find("\"A\""), std::string::npos);
    // The quotes are part of what is searched for, so "Box" does not match, and the labels are in
    // lower case. Only the name of the object left out could be found.
    EXPECT_EQ(Text.find("\"B\""), std::string::npos);

    const std::vector<TdzBaseDragResize*> Made = DesignFromText(Panel, Text, true);
    ASSERT_EQ(Made.size(), 2u);
    // Added objects go behind the existing ones and keep their names, even where a name is then
    // there twice.
    EXPECT_EQ(ListNames(), (std::vector<std::string>{"A", "B", "C", "A", "C"}));
    EXPECT_EQ(Made[0], Obj(3));
    EXPECT_EQ(Made[1], Obj(4));
    EXPECT_EQ(SelectedFlags(), (std::vector<bool>{false, false, false, true, true}));
    // Two or more added objects move together, as a rectangle's catch does.
    EXPECT_EQ(MousethroughFlags(), (std::vector<bool>{false, false, false, true, true}));
}

TEST_F(StreamTest, OneObjectsPropertiesGoToTextAndBackIntoTheObject) {
    TTestBox* A = AddBox("A", 10, 20, 100, 50, vcl::clRed, "before");
    const std::string Before = ObjectPropertiesToText(A);
    // rfind with position 0 can match only at the start, so this asks whether the text begins with
    // the class.
    EXPECT_EQ(Before.rfind("{\"class\": \"Box\"", 0), 0u);
    A->SetBounds(1, 2, 3, 4);
    A->Label = "after";
    // The text names the object's class as well, which is accepted because it is the right one;
    // the first of the bad texts below names another.
    ObjectPropertiesFromText(A, Before);
    EXPECT_EQ(GeometryOf(A), (paneltest::Geometry{10, 20, 100, 50}));
    EXPECT_EQ(A->Label, "before");

    // Some properties only; the others stay.
    ObjectPropertiesFromText(A, R"({"Label": "part", "Left": 7})");
    EXPECT_EQ(A->Label, "part");
    EXPECT_EQ(GeometryOf(A), (paneltest::Geometry{7, 20, 100, 50}));

    // A text that does not fit changes nothing, not even its valid part.
    for (const char* Bad : {R"({"class": "Line", "Left": 1})", R"({"Left": 1, "PenWidth": 3})",
                            R"({"Left": 1, "Width": -1})", R"({"Left": 1)"}) {
        SCOPED_TRACE(Bad);
        EXPECT_THROW(ObjectPropertiesFromText(A, Bad), EdzDesignError);
        // 7 comes from the partial text above. Every bad text also sets Left to 1, so a reader
        // that applied properties while still checking the rest would leave 1 here.
        EXPECT_EQ(A->Left(), 7);
    }
}

TEST_F(StreamTest, ALineKeepsItsDirectionAcrossTheStreamAndItsUndo) {
    TdzGPResizeLine* Line = AddLine("L", 10, 10, 100, 50);
    const std::string Falling = ObjectPropertiesToText(Line);
    EXPECT_NE(Falling.find("\"Direction\": \"down\""), std::string::npos);
    // Naming only the direction leaves the line's bounds and pen alone, so Rising and Falling
    // describe the same line apart from this.
    ObjectPropertiesFromText(Line, R"({"Direction": "up"})");
    const std::string Rising = ObjectPropertiesToText(Line);
    EXPECT_NE(Rising.find("\"Direction\": \"up\""), std::string::npos);

    const std::vector<TdzBaseDragResize*> Made = DesignFromText(Panel, DesignToText(Panel));
    ASSERT_EQ(Made.size(), 1u);
    EXPECT_EQ(ObjectPropertiesToText(Made[0]), Rising);
    // Falling holds the line's full properties from before the change, so putting it into an
    // object made by a later read must bring the old state back.
    ObjectPropertiesFromText(Made[0], Falling);
    EXPECT_EQ(ObjectPropertiesToText(Made[0]), Falling);
}

TEST_F(StreamTest, TheExampleDesignersVersion1FilesOpen) {
    // Lines from this factory already have SetInverseDisp(true) when the reader gets them, unlike
    // those of the plain registration. The direction in the file must still come out as written.
    RegisterDesignClass("Line", [](vcl::TComponent* AOwner) -> TdzBaseDragResize* {
        auto* Line = new TdzGPResizeLine(AOwner);
        Line->SetInverseDisp(true);
        return Line;
    });
    // Version 1 says "kind" and uses names in lower case, and these must arrive in the current
    // classes and properties: "box" as Box, "pen" as the pen colour, "penWidth" as the pen width.
    const std::string Version1 = R"({
  "format": "dz-designer",
  "version": 1,
  "objects": [
    {"kind": "box", "left": 40, "top": 60, "width": 120, "height": 70, "fill": "#ffcccc", "label": "Box 1"},
    {"kind": "line", "left": 80, "top": 320, "width": 300, "height": 120, "pen": "#000080", "penWidth": 3, "direction": "up"}
  ]
})";
    const std::vector<TdzBaseDragResize*> Made = DesignFromText(Panel, Version1);
    // Puts the plain registration back for the tests that follow. It stands before the first
    // ASSERT, which would leave the function on failure with the special factory still registered.
    RegisterDesignClass<TdzGPResizeLine>("Line");
    ASSERT_EQ(Made.size(), 2u);
    auto* Box = dynamic_cast<TTestBox*>(Made[0]);
    ASSERT_NE(Box, nullptr);
    EXPECT_EQ(Box->Label, "Box 1");
    // cc is 12 * 16 + 12 = 204.
    EXPECT_EQ(Box->Fill, vcl::RGB(255, 204, 204));
    EXPECT_EQ(GeometryOf(Box), (paneltest::Geometry{40, 60, 120, 70}));
    auto* Line = dynamic_cast<TdzGPResizeLine*>(Made[1]);
    ASSERT_NE(Line, nullptr);
    EXPECT_EQ(Line->PenColor(), vcl::clNavy);
    EXPECT_EQ(Line->PenWidth(), 3);
    EXPECT_NE(ObjectPropertiesToText(Line).find("\"Direction\": \"up\""), std::string::npos);
}

// A text that cannot be read, and what the error must say.
struct TBadText {
    const char* Case;
    std::string Text;
    // Looked for anywhere in the message, so a case pins down only the part that matters to it.
    const char* Says;
};

std::string Design(const std::string& AObjects, int AVersion = 2) {
    return "{\"format\": \"dz-designer\", \"version\": " + std::to_string(AVersion) + ",\n\"objects\": [" + AObjects +
           "]}";
}

TEST_F(StreamTest, ATextThatCannotBeReadIsRefusedWithWhatAndWhereAndThePanelIsUntouched) {
    const std::string Good = R"({"class": "Box", "Left": 1})";
    std::string Deep = Design(Good + ", ") ;
    // Puts the brackets before the closing "]}", where a second object would stand. 100000 levels
    // are far beyond the 64 allowed, and a reader that recursed without a limit could run out of
    // stack.
    Deep.insert(Deep.size() - 2, std::string(100000, '['));
    const std::vector<TBadText> Cases = {
        {"empty", "  \n", "empty"},
        {"truncated", Design(Good).substr(0, 70), "line 2, column 31: a string is not closed"},
        {"not an object", "[1, 2]", "a design is a JSON object"},
        {"other format", R"({"format": "svg", "version": 2, "objects": []})", "\"format\" must be \"dz-designer\""},
        {"no version", R"({"format": "dz-designer", "objects": []})", "no format version"},
        {"newer version", Design(Good, 3), "newer than this program reads"},
        {"no objects", R"({"format": "dz-designer", "version": 2})", "no \"objects\""},
        {"unknown member", R"({"format": "dz-designer", "version": 2, "objects": [], "extra": 1})", "\"extra\""},
        {"unknown class", Design(R"({"class": "Circle"})"), "$.objects[0].class (line 2, column 23): unknown class \"Circle\""},
        {"no class", Design(R"({"Left": 1})"), "$.objects[0] (line 2, column 13): has no \"class\""},
        {"unknown property", Design(Good + R"(, {"class": "Box", "Radius": 3})"), "$.objects[1] (line 2, column 59): unknown property \"Radius\""},
        {"wrong type", Design(R"({"class": "Box", "Left": "1"})"), "$.objects[0].Left (line 2, column 38): must be a whole number"},
        {"beyond 32 bits", Design(R"({"class": "Box", "Left": 4294967296})"), "$.objects[0].Left"},
        {"beyond 64 bits", Design(R"({"class": "Box", "Width": 123456789012345678901234567890})"), "$.objects[0].Width"},
        {"a fraction for a whole number", Design(R"({"class": "Box", "Top": 1.5})"), "must be a whole number"},
        {"negative size", Design(R"({"class": "Box", "Width": -5})"), "$.objects[0].Width (line 2, column 39): must be a whole number from 0 to"},
        {"1e400", Design(R"({"class": "Box", "Weight": 1e400})"), "$.objects[0].Weight (line 2, column 40): is beyond the range of a number"},
        {"1e400 anywhere", R"({"format": "dz-designer", "version": 1e400, "objects": []})", "$.version"},
        {"NaN", Design(R"({"class": "Box", "Weight": NaN})"), "line 2, column 40: expected a value"},
        {"wrong colour", Design(R"({"class": "Box", "Fill": "red"})"), "must be a colour written #rrggbb"},
        {"wrong choice", Design(R"({"class": "Line", "Direction": "left"})"), "must be one of \"down\", \"up\""},
        {"null", Design(R"({"class": "Box", "Label": null})"), "must be a string; it is null"},
        {"duplicate property", Design(R"({"class": "Box", "Left": 1, "Left": 2})"), "$.objects[0].Left (line 2, column 41): the property is given twice"},
        {"duplicate class", Design(R"({"class": "Box", "class": "Box"})"), "given twice"},
        {"duplicate top-level key", R"({"format": "dz-designer", "version": 2, "version": 2, "objects": []})", "$.version"},
        {"invalid UTF-8", Design("{\"class\": \"Box\", \"Label\": \"a\xC0\xAF\"}"), "not valid UTF-8"},
        {"lone surrogate", Design(R"({"class": "Box", "Label": "\ud800"})"), "half a character"},
        {"control character", Design("{\"class\": \"Box\", \"Label\": \"a\tb\"}"), "control character"},
        {"deep nesting", Deep, "nested more than 64 deep"},
        {"objects not a list", R"({"format": "dz-designer", "version": 2, "objects": {}})", "$.objects (line 1, column 52): must be a list"},
        {"an object not an object", Design("3"), "$.objects[0]"},
        {"trailing text", Design(Good) + " x", "text after the end"},
        {"trailing comma", Design(Good + ","), "expected a value"},
    };
    TTestBox* Keep = AddBox("Keep", 5, 6, 70, 80, vcl::clWhite, "kept");
    // The reader learns a class's properties from an object made for the purpose; let
    // it do so now, so that any object freed below would be one the reading made.
    ObjectPropertiesFromText(Keep, "{}");
    // Cleared only after the call above, since an object made and freed by that call would
    // otherwise be in the log and fail the last check.
    paneltest::FreedLog().clear();
    const std::string Before = Snapshot();
    const std::string TextBefore = DesignToText(Panel);
    for (const TBadText& Bad : Cases) {
        SCOPED_TRACE(Bad.Case);
        for (const bool Append : {false, true}) {
            try {
                DesignFromText(Panel, Bad.Text, Append);
                // A failure is recorded but the loop goes on, so one run shows every text that is
                // wrongly accepted.
                ADD_FAILURE() << "read without an error";
            } catch (const EdzDesignError& E) {
                EXPECT_NE(E.Message().find(Bad.Says), std::string::npos) << E.Message();
            }
            // Checked after each read and not once at the end, so the trace names the text that
            // changed the panel.
            EXPECT_EQ(Snapshot(), Before);
        }
    }
    EXPECT_EQ(DesignToText(Panel), TextBefore);
    // Nothing was made either: the only object ever freed would be one made.
    EXPECT_TRUE(paneltest::FreedLog().empty());
}

TEST_F(StreamTest, TheHostsLimitsAreApplied) {
    const TdzDesignLimits Old = DesignLimits();
    TdzDesignLimits Small = Old;
    Small.MaxObjects = 2;
    SetDesignLimits(Small);
    const std::string Three = Design(R"({"class": "Box"}, {"class": "Box"}, {"class": "Box"})");
    EXPECT_THROW(DesignFromText(Panel, Three), EdzDesignError);
    // Three objects are now just within the limit, so the refusal that follows can only come from
    // the 20 bytes, which the first line of the text alone exceeds.
    Small.MaxObjects = 3;
    Small.MaxTextBytes = 20;
    SetDesignLimits(Small);
    EXPECT_THROW(DesignFromText(Panel, Three), EdzDesignError);
    // The limits are shared by later reads. With the old ones back the same text opens, which
    // shows that the limits were the reason for both refusals.
    SetDesignLimits(Old);
    EXPECT_EQ(DesignFromText(Panel, Three).size(), 3u);
}

TEST_F(StreamTest, AnObjectOfAClassNotRegisteredIsAnErrorOnWriting) {
    AddObject("Plain", 1, 2, 3, 4);  // paneltest::TTestObject, not registered
    // An object that cannot be named in the file stops the whole write; leaving it out would lose
    // it without a word.
    EXPECT_THROW(DesignToText(Panel), EdzDesignError);
    EXPECT_EQ(DesignClassName(Obj(0)), "");
}

// A panel that a handler frees while a design is enrolled on it: the first
// registration message it hears frees it.
class TSelfFreeingPanel : public TdzContainerPanel {
public:
    using TdzContainerPanel::TdzContainerPanel;

protected:
    void WndProc(vcl::TMessage& Message) override {
        if (Message.Msg == DZ_REGISTER_MESSAGE) {
            vcl::Free(this);
            // The object no longer exists here, so neither a member nor the inherited WndProc may
            // be used after the call above.
            return;
        }
        TdzContainerPanel::WndProc(Message);
    }
};

TEST_F(StreamTest, APanelFreedWhileTheDesignIsEnrolledIsNotTouchedAgain) {
    auto* Doomed = new TSelfFreeingPanel(Form);
    Doomed->SetParent(Form);
    // Becomes empty when the panel is freed, while Doomed goes on holding the old address and must
    // not be used to find out.
    const vcl::TWeakRef<TdzContainerPanel> Alive(Doomed);
    for (bool Append : {false, true}) {
        // Once a read has freed the panel, another pass would hand a dead pointer to
        // DesignFromText.
        if (!Alive) break;
        // Two objects, so that one is still waiting to be enrolled when the first registration
        // frees the panel. The result has to be empty: a caller must not get pointers from a read
        // whose panel is gone.
        EXPECT_TRUE(DesignFromText(Doomed, Design(R"({"class": "Box"}, {"class": "Box"})"), Append).empty());
    }
    EXPECT_FALSE(Alive);
}

}  // namespace
