// The designer's property editing in a real X server: exact values typed into the
// property panel move and resize a box, each Enter one step that Ctrl+Z takes back;
// a double-clicked box's label is edited in place over the box.
#include <string>

#include <gtest/gtest.h>

#include <QImage>

#include "DesignerWindow.h"
#include "support/XSession.h"

using namespace dzdesigner;

namespace {

constexpr int FieldStep = 28;  // from one row of fields to the next
constexpr int Box2Left = 190, Box2Top = 150;

class DesignerPropertiesWindow : public DesignerWindow {
protected:
    // Finds the X field (the first white one down the panel's left column) once a box is
    // selected and the fields show its values.
    void FindFields() {
        Shot = SettledScreenshot();
        const int Column = Client.X + Client.Width - PropertyPanelWidth + 40;
        for (int Y = Client.Y; Y < Client.Y + Client.Height && XFieldTop < 0; ++Y)
            if ((Shot.pixel(Column, Y) & 0xFFFFFF) == 0xFFFFFF && (Shot.pixel(Column, Y + 10) & 0xFFFFFF) == 0xFFFFFF)
                XFieldTop = Y;
        ASSERT_GE(XFieldTop, 0) << "no property panel: " << SaveArtifact(Shot, "designer-properties-none");
    }
    // Types AText over the text of the left field of the row at ARowTop (on the screen)
    // and presses Enter.
    void EnterInField(int ARowTop, const std::string& AText) {
        const int X = Client.X + Client.Width - PropertyPanelWidth + 40;
        ClickAt(X, ARowTop + 10);
        Xdo("key ctrl+a");
        Xdo("type --delay 20 '" + AText + "'");
        Xdo("key Return");
        Pause(300);
    }
    // Box 1's inside at its sample place, clear of its frame and grab handles.
    QImage Box1Of(const QImage& AShot) const {
        return AShot.copy(SurfaceX + Box1Left + 6, SurfaceY + Box1Top + 6, Box1W - 12, Box1H - 12);
    }
    // Its white pixels: an edit field over it.
    int WhiteInBox1(const QImage& AShot) const {
        const QImage Inside = Box1Of(AShot);
        int White = 0;
        for (int Y = 0; Y < Inside.height(); ++Y)
            for (int X = 0; X < Inside.width(); ++X) White += (Inside.pixel(X, Y) & 0xFFFFFF) == 0xFFFFFF;
        return White;
    }
    void DoubleClickBox1() {
        Xdo("mousemove " + std::to_string(SurfaceX + Box1Left + 20) + " " + std::to_string(SurfaceY + Box1Top + 15) +
            " click --repeat 2 --delay 80 1");
        Pause(400);
    }

    int XFieldTop = -1;
};

}  // namespace

TEST_F(DesignerPropertiesWindow, XAndWidthTypedInThePanelMoveAndResizeTheBoxAndCtrlZUndoesEach) {
    ClickSurface(Box1Left + 30, Box1Top + 20);
    FindFields();
    const Rect Before = FindColour(Shot, Box1Fill);
    EnterInField(XFieldTop, "100");  // X
    Shot = SettledScreenshot();
    const Rect Moved = FindColour(Shot, Box1Fill);
    EXPECT_EQ(Moved.X, Before.X + 60) << "X is 100: " << SaveArtifact(Shot, "designer-properties-x");
    EXPECT_EQ(Moved.W, Before.W);
    EnterInField(XFieldTop + FieldStep, "200");  // W
    Shot = SettledScreenshot();
    const Rect Wide = FindColour(Shot, Box1Fill);
    EXPECT_EQ(Wide.X, Moved.X);
    EXPECT_EQ(Wide.W, Before.W + 80) << "W is 200: " << SaveArtifact(Shot, "designer-properties-w");
    EXPECT_TRUE(TitleBecomes("Untitled * - Designer")) << Title();

    // A width that is no width changes nothing.
    EnterInField(XFieldTop + FieldStep, "-5");
    Shot = SettledScreenshot();
    EXPECT_EQ(FindColour(Shot, Box1Fill).W, Wide.W) << SaveArtifact(Shot, "designer-properties-refused");

    // The keyboard is back with the surface: each Ctrl+Z takes back one edit.
    Keys("Escape ctrl+z");
    Shot = SettledScreenshot();
    const Rect Narrow = FindColour(Shot, Box1Fill);
    EXPECT_EQ(Narrow.W, Before.W) << "the width undone: " << SaveArtifact(Shot, "designer-properties-undo-w");
    EXPECT_EQ(Narrow.X, Moved.X) << "the move stays";
    Keys("ctrl+z");
    Shot = SettledScreenshot();
    EXPECT_EQ(FindColour(Shot, Box1Fill).X, Before.X) << "the move undone: " << SaveArtifact(Shot, "designer-properties-undo-x");
    EXPECT_TRUE(TitleBecomes("Untitled - Designer")) << Title();
}

TEST_F(DesignerPropertiesWindow, ADoubleClickedBoxsLabelIsEditedInPlace) {
    const QImage Original = Box1Of(Shot);
    DoubleClickBox1();
    Shot = SettledScreenshot();
    ASSERT_GT(WhiteInBox1(Shot), 400) << "a field over the box: " << SaveArtifact(Shot, "designer-label-field");
    Xdo("type --delay 20 'Start here'");
    Xdo("key Return");
    Pause(300);
    Shot = SettledScreenshot();
    EXPECT_LT(WhiteInBox1(Shot), 50) << "the field is gone";
    EXPECT_NE(Box1Of(Shot), Original) << "the new label shows: " << SaveArtifact(Shot, "designer-label-set");
    const QImage Relabelled = Box1Of(Shot);
    Keys("ctrl+z");
    EXPECT_EQ(Box1Of(SettledScreenshot()), Original) << "one step undone";

    // Escape leaves the label; a click elsewhere keeps what was typed.
    DoubleClickBox1();
    Xdo("type --delay 20 'Never'");
    Xdo("key Escape");
    Pause(300);
    EXPECT_EQ(Box1Of(SettledScreenshot()), Original);
    DoubleClickBox1();
    Xdo("type --delay 20 'Start here'");
    ClickSurface(880, 400);
    Shot = SettledScreenshot();
    EXPECT_EQ(Box1Of(Shot), Relabelled) << SaveArtifact(Shot, "designer-label-click-away");
}

TEST_F(DesignerPropertiesWindow, ADoubleClickOnAGroupedBoxSelectsItAloneAndTheNextEditsItsLabel) {
    ClickSurface(Box1Left + 30, Box1Top + 20);
    Xdo("keydown ctrl");
    ClickSurface(Box2Left + 30, Box2Top + 20);
    Xdo("keyup ctrl");
    Keys("ctrl+g");
    ClickSurface(880, 400);
    DoubleClickBox1();
    Shot = SettledScreenshot();
    EXPECT_LT(WhiteInBox1(Shot), 50) << "the first double click opens the group: " << SaveArtifact(Shot, "designer-label-group");
    DoubleClickBox1();
    Shot = SettledScreenshot();
    EXPECT_GT(WhiteInBox1(Shot), 400) << "the second edits the label: " << SaveArtifact(Shot, "designer-label-member");
}
