// The designer's objects in design files: exact round trips, version 1 files, and
// broken or hostile files refused with a reason.
#include <string>

#include <gtest/gtest.h>

#include "BoxObject.h"
#include "DesignDocument.h"
#include "DesignLine.h"
#include "components/dzContainerPanel.h"
#include "components/dzDesignStream.h"
#include "vcl/Forms.h"

namespace {

// AObject goes in verbatim, so a caller can pass several objects joined by commas, or text that is
// no object at all, such as 7.
std::string WithObject(const std::string& AObject) {
    return "{\"format\": \"dz-designer\", \"version\": 1, \"objects\": [" + AObject + "]}";
}

// A valid object that, placed first, pushes the one under test to index 1, so a reason must name
// $.objects[1] and not just the first entry.
const std::string GoodBox =
    "{\"kind\": \"box\", \"left\": 0, \"top\": 0, \"width\": 10, \"height\": 10, \"fill\": \"#ff0000\", \"label\": \"a\"}";

}  // namespace

// The designer's objects on a surface, in the library's design stream.
class DesignerStreamTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterDesignerClasses();
        Form = new vcl::TForm(nullptr);
        Panel = new TdzContainerPanel(Form);
        Panel->SetParent(Form);
    }
    void TearDown() override { vcl::Free(Form); }
    vcl::TForm* Form = nullptr;
    TdzContainerPanel* Panel = nullptr;
};

TEST_F(DesignerStreamTest, BoxesAndLinesReadBackAsTheyWereAndTheTextIsStable) {
    // The label mixes a two-byte UTF-8 character, quotes and a newline, which JSON text must
    // escape or carry through unchanged.
    auto* Box = new TBoxObject(Panel, vcl::RGB(1, 2, 3), "Caf\xC3\xA9 \"quoted\"\n");
    Box->SetBounds(-5, 7, 120, 70);
    Box->SetParent(Panel);
    auto* Line = new TDesignLine(Panel);
    Line->SetBounds(10, 20, 300, 1);
    Line->SetParent(Panel);
    Line->SetPenColor(vcl::clNavy);
    Line->SetPenWidth(3);
    Line->SetRising(true);
    vcl::Application->ProcessMessages();
    const std::string Text = DesignToText(Panel);

    // Loads into the panel that still holds the originals. The last comparison can only match if
    // the load replaces them; adding to them would give four objects.
    const std::vector<TdzBaseDragResize*> Made = DesignFromText(Panel, Text);
    // Stops the test here on a wrong count, since indexing Made past its end is undefined.
    ASSERT_EQ(Made.size(), 2u);
    auto* Box2 = dynamic_cast<TBoxObject*>(Made[0]);
    auto* Line2 = dynamic_cast<TDesignLine*>(Made[1]);
    ASSERT_TRUE(Box2 && Line2);
    EXPECT_EQ(Box2->Fill(), vcl::RGB(1, 2, 3));
    EXPECT_EQ(Box2->Label(), "Caf\xC3\xA9 \"quoted\"\n");
    // Rect takes edges, not a size: -5 + 120 = 115 and 7 + 70 = 77.
    EXPECT_EQ(Box2->BaseBoundsRect(), vcl::Rect(-5, 7, 115, 77));
    EXPECT_EQ(Line2->PenColor(), vcl::clNavy);
    EXPECT_EQ(Line2->PenWidth(), 3);
    EXPECT_TRUE(Line2->Rising());
    EXPECT_EQ(DesignToText(Panel), Text);
}

TEST_F(DesignerStreamTest, Version1FilesOpenAndTheirFaultsAreRefusedWithTheReason) {
    // Version 1 spells its members differently from the properties they set: "pen" gives PenColor,
    // and "direction" with "up" gives Rising.
    const std::vector<TdzBaseDragResize*> Made = DesignFromText(Panel, WithObject(GoodBox + ", " +
        "{\"kind\": \"line\", \"left\": 1, \"top\": 2, \"width\": 30, \"height\": 40, \"pen\": \"#000080\", "
        "\"penWidth\": 3, \"direction\": \"up\"}"));
    ASSERT_EQ(Made.size(), 2u);
    auto* Box = dynamic_cast<TBoxObject*>(Made[0]);
    auto* Line = dynamic_cast<TDesignLine*>(Made[1]);
    ASSERT_TRUE(Box && Line);
    EXPECT_EQ(Box->Fill(), vcl::clRed);
    EXPECT_EQ(Box->Label(), "a");
    EXPECT_EQ(Line->PenColor(), vcl::clNavy);
    EXPECT_TRUE(Line->Rising());

    struct TCase { std::string Text, Reason; };
    // Reason is a fragment the message must contain. The paths use property names, so "left" in
    // the file is reported as Left. 18446744073709551615 is 2^64 - 1, which would turn into -1 if
    // it were wrapped to a signed integer.
    const TCase Cases[] = {
        {WithObject("7"), "$.objects[0]"},
        {WithObject(GoodBox + ", {\"kind\": \"circle\"}"), "$.objects[1].kind"},
        {WithObject("{\"kind\": \"box\", \"left\": 0.5}"), "$.objects[0].Left"},
        {WithObject("{\"kind\": \"box\", \"left\": \"0\"}"), "$.objects[0].Left"},
        {WithObject("{\"kind\": \"box\", \"left\": 18446744073709551615}"), "$.objects[0].Left"},
        {WithObject("{\"kind\": \"box\", \"width\": -1}"), "$.objects[0].Width"},
        {WithObject("{\"kind\": \"box\", \"fill\": \"red\"}"), "must be a colour"},
        {WithObject("{\"kind\": \"box\", \"label\": 5}"), "$.objects[0].Label"},
        {WithObject("{\"kind\": \"box\", \"pen\": \"#000000\"}"), "unknown property \"PenColor\""},
        {WithObject("{\"kind\": \"line\", \"penWidth\": 0}"), "$.objects[0].PenWidth"},
        {WithObject("{\"kind\": \"line\", \"direction\": \"sideways\"}"), "$.objects[0].Direction"},
        {WithObject("{\"kind\": \"box\", \"colour\": 1}"), "unknown member \"colour\""},
        {WithObject(std::string(100000, '[') + std::string(100000, ']')), "nested"},
    };
    for (const TCase& C : Cases) {
        try {
            DesignFromText(Panel, C.Text);
            // Does not end the test, so the remaining cases still run; the cut to 120 characters
            // keeps the 200000 brackets out of the output.
            ADD_FAILURE() << "accepted: " << C.Text.substr(0, 120);
        } catch (const EdzDesignError& E) {
            EXPECT_NE(E.Message().find(C.Reason), std::string::npos)
                << "for " << C.Text.substr(0, 120) << "\nthe reason was: " << E.Message();
        }
        // The two objects loaded at the start must survive each refusal, even when a good box
        // precedes the bad object.
        EXPECT_EQ(Panel->CtrlList()->Count(), 2);
    }
}
