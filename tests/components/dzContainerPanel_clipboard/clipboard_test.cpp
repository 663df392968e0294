// Cut, copy, paste and duplicate on the panel, through the system clipboard of the
// offscreen platform, and their undo.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "components/dzDesignGroup.h"
#include "components/dzDesignHistory.h"
#include "components/dzDesignStream/StreamFixture.h"
#include "gdiplus/GdiPlus.h"
#include "vcl/Clipbrd.h"

using namespace streamtest;
using paneltest::Geometry;
using paneltest::GeometryOf;
using paneltest::FreedLog;

namespace {

using Names = std::vector<std::string>;
using Geometries = std::vector<Geometry>;

// The clipboard is shared by the whole process and outlives each test's panel, so it is emptied on
// both sides of a test. Without that, CanPaste and the paste offset could depend on what an
// earlier test left there.
class PanelClipboardTest : public StreamTest {
protected:
    void SetUp() override {
        // The base fixture comes first here and goes last in TearDown, so both clears run while it
        // stands.
        StreamTest::SetUp();
        vcl::Clipboard()->Clear();
    }
    void TearDown() override {
        vcl::Clipboard()->Clear();
        StreamTest::TearDown();
    }
    // A (10,20,100,50) and B (200,100,40,30), both selected.
    void AddTwoSelected() {
        AddBox("A", 10, 20, 100, 50, vcl::clRed, "a");
        AddBox("B", 200, 100, 40, 30, vcl::clBlue, "b");
        Panel->SelectAllCtrls();
    }
    // Reads the panel's list from AFirst to its end. Pastes are appended to that list, so passing
    // the count from before a paste gives just the new objects; an AFirst at or past the count
    // gives an empty vector.
    Geometries GeometriesFrom(int AFirst) const {
        Geometries G;
        for (int I = AFirst; I < Panel->CtrlList()->Count(); ++I) G.push_back(GeometryOf(Obj(I)));
        return G;
    }
    std::vector<bool> Mousethrough() const { return MousethroughFlags(); }
};

TEST_F(PanelClipboardTest, CopyOffersTheDesignAndAPictureAndEachPasteLiesTenPixelsFurther) {
    AddTwoSelected();
    Panel->CopySelectedCtrls();
    vcl::TClipboard* Clip = vcl::Clipboard();
    ASSERT_TRUE(Clip->HasFormat(DesignClipboardFormat));
    // The second argument limits the text to the selection. The comparison needs the selection
    // still as it was at the copy, so it stands before the paste, which selects the new objects
    // instead.
    EXPECT_EQ(Clip->AsFormat(DesignClipboardFormat), DesignToText(Panel, true));
    const auto Picture = Clip->AsPicture();
    ASSERT_NE(Picture, nullptr);
    EXPECT_EQ(Picture->GetWidth(), 230u);  // the selection rectangle, 10..240 x 20..130
    EXPECT_EQ(Picture->GetHeight(), 110u);
    EXPECT_TRUE(Panel->CanPaste());

    ASSERT_TRUE(Panel->PasteCtrls());
    // Pasted objects keep their names, so a name no longer identifies one object; from here on the
    // test goes by index.
    EXPECT_EQ(ListNames(), Names({"A", "B", "A", "B"})) << "in front, in their own stacking order";
    EXPECT_EQ(GeometriesFrom(0), (Geometries{{10, 20, 100, 50}, {200, 100, 40, 30}, {20, 30, 100, 50}, {210, 110, 40, 30}}));
    EXPECT_EQ(SelectedFlags(), (std::vector<bool>{false, false, true, true})) << "exactly the pasted ones";
    EXPECT_EQ(Mousethrough(), (std::vector<bool>{false, false, true, true})) << "as a group";
    EXPECT_NE(Obj(2), Obj(0));
    EXPECT_EQ(static_cast<TTestBox*>(Obj(2))->Fill, vcl::clRed);

    // The same content pasted again: the offset has grown to 20, counted from the copied places,
    // so A goes from 10, 20 to 30, 40 and B from 200, 100 to 220, 120.
    ASSERT_TRUE(Panel->PasteCtrls());
    EXPECT_EQ(GeometriesFrom(4), (Geometries{{30, 40, 100, 50}, {220, 120, 40, 30}}));
    // A new copy starts again at 10.
    Panel->CopySelectedCtrls();
    // The selection just copied is the second paste, at 30, 40 and 220, 120. With the offset back
    // at 10 it lands at 40, 50 and 230, 130; had the count gone on to 30, A would land at 60, 70.
    ASSERT_TRUE(Panel->PasteCtrls());
    EXPECT_EQ(GeometriesFrom(6), (Geometries{{40, 50, 100, 50}, {230, 130, 40, 30}}));
    // One object pasted alone is selected and not mouse-through.
    Panel->CtrlList()->SetItemIndex(0);
    Panel->CopySelectedCtrls();
    ASSERT_TRUE(Panel->PasteCtrls());
    EXPECT_TRUE(Obj(8)->Selected());
    EXPECT_FALSE(Obj(8)->Mousethrough());
    EXPECT_EQ(Panel->CtrlList()->SelCount(), 1);
}

TEST_F(PanelClipboardTest, OffsetsAreDesignPixelsAndScaleWithTheZoom) {
    AddTwoSelected();
    Panel->SetZoomValue(200);
    const Geometry A = GeometryOf(Obj(0));
    Panel->CopySelectedCtrls();
    ASSERT_TRUE(Panel->PasteCtrls());
    // At 200 % the ten design pixels are 20 on the screen: A stands at 20, 40 and its copy at 40,
    // 60. Back at 100 % that is 20, 30, the same place a paste without zoom gives.
    EXPECT_EQ(GeometryOf(Obj(2)), (Geometry{A.L + 20, A.T + 20, A.W, A.H}));
    Panel->SetZoomValue(100);
    EXPECT_EQ(GeometryOf(Obj(2)), (Geometry{20, 30, 100, 50}));
}

TEST_F(PanelClipboardTest, AnotherPanelPastesAtTheSameDesignCoordinatesThenFurther) {
    AddTwoSelected();
    Panel->CopySelectedCtrls();
    auto* Other = new TdzContainerPanel(Form);
    Other->SetParent(Form);
    Other->SetBounds(0, 0, 640, 480);
    // The content came from the first panel, so there is nothing of its own here to step away from
    // and the first paste gets no offset. The second one gets 10, as the content now has a copy on
    // this panel.
    ASSERT_TRUE(Other->PasteCtrls());
    ASSERT_EQ(Other->CtrlList()->Count(), 2);
    EXPECT_EQ(GeometryOf(Other->CtrlList()->Items(0)), (Geometry{10, 20, 100, 50}));
    ASSERT_TRUE(Other->PasteCtrls());
    EXPECT_EQ(GeometryOf(Other->CtrlList()->Items(2)), (Geometry{20, 30, 100, 50}));
    // Content that another program put there is not this panel's either.
    vcl::Clipboard()->SetAsFormat(DesignClipboardFormat, DesignToText(Other, true));
    // The text holds the other panel's selection, its second paste with A at 20, 30. Put on the
    // clipboard directly rather than by a copy of this panel, it lands at those coordinates with
    // no offset.
    ASSERT_TRUE(Panel->PasteCtrls());
    EXPECT_EQ(GeometryOf(Obj(2)), (Geometry{20, 30, 100, 50}));
}

TEST_F(PanelClipboardTest, PasteAtPutsTheBoundingTopLeftAtThePoint) {
    AddTwoSelected();
    AddLine("L", 300, 300, 100, 40);
    Panel->SelectAllCtrls();
    Panel->CopySelectedCtrls();
    struct TCase {
        int Zoom;
        vcl::TPoint At;
    };
    // One copy serves all three pastes: the given point takes the place of the growing offset, so
    // repeated pastes do not drift.
    for (const TCase& C : {TCase{100, {50, 60}}, TCase{200, {120, 80}}, TCase{100, {0, 0}}}) {
        Panel->SetZoomValue(C.Zoom);
        ASSERT_TRUE(Panel->PasteCtrlsAt(C.At)) << C.Zoom;
        // A paste selects just its own objects, so this rectangle measures the pasted three and
        // none of those left by earlier rounds. It is in pixels at the current zoom, hence the
        // tolerance of one design pixel: 1 at 100 %, 2 at 200 %.
        const vcl::TRect S = Panel->SelectedCtrlsRect();
        EXPECT_EQ(Panel->CtrlList()->SelCount(), 3);
        EXPECT_NEAR(S.Left, C.At.X, C.Zoom / 100) << C.Zoom;
        EXPECT_NEAR(S.Top, C.At.Y, C.Zoom / 100) << C.Zoom;
    }
}

// The corner of the pasted objects' extent lands on the point in both zoom modes. With
// the view zoom the point (panel pixels) stands for the design point drawn on that pixel,
// the one a click there gives, wherever the zoom puts several on one pixel or one on
// several; placing at the zoom lands within a pixel of the zoom.
TEST_F(PanelClipboardTest, PasteAtPutsTheExtentAtThePointInBothZoomModes) {
    AddLine("L", 300, 300, 100, 40);
    AddBox("B", 330, 320, 40, 30, vcl::clBlue, "b");
    Panel->SelectAllCtrls();
    Panel->CopySelectedCtrls();
    struct TCase {
        int Zoom;
        vcl::TPoint At;
        // The design point whose drawing covers the middle of the pixel, with the fraction cut. At
        // 25 %, x is (3 + 0.5) * 4 = 14; at 125 %, y is (83 + 0.5) / 1.25 = 66.8, so 66; at 200 %,
        // x is (121 + 0.5) / 2 = 60.75, so 60.
        vcl::TPoint Design;  // with the view zoom
    };
    const TCase Cases[] = {{50, {41, 37}, {83, 75}},    {125, {57, 83}, {46, 66}}, {150, {61, 94}, {41, 63}},
                           {200, {121, 83}, {60, 41}},  {100, {50, 60}, {50, 60}}, {25, {3, 5}, {14, 22}}};
    for (const bool ViewZoom : {false, true}) {
        Panel->SetViewZoom(ViewZoom);
        for (const TCase& C : Cases) {
            Panel->SetZoomValue(C.Zoom);
            ASSERT_TRUE(Panel->PasteCtrlsAt(C.At)) << C.Zoom;
            ASSERT_EQ(Panel->CtrlList()->SelCount(), 2);
            const vcl::TRect S = Panel->SelectedCtrlsRect();
            // With the view zoom the objects keep their bounds at 100 %, so the rectangle is in
            // design pixels and must match exactly. Otherwise the bounds themselves are scaled and
            // the rectangle is compared with the panel point.
            if (ViewZoom) {
                EXPECT_EQ(S.Left, C.Design.X) << "view zoom at " << C.Zoom;
                EXPECT_EQ(S.Top, C.Design.Y) << "view zoom at " << C.Zoom;
            } else {
                // The tolerance is an integer division: 0 at 25 % and 50 %, where the corner has
                // to hit the point exactly, 1 from 100 % to 150 % and 2 at 200 %.
                EXPECT_NEAR(S.Left, C.At.X, C.Zoom / 100) << "placed at " << C.Zoom;
                EXPECT_NEAR(S.Top, C.At.Y, C.Zoom / 100) << "placed at " << C.Zoom;
            }
        }
        // The next mode is switched on at 100 %, where placed and viewed geometry agree.
        Panel->SetZoomValue(100);
    }
}

TEST_F(PanelClipboardTest, PastedObjectsWhollyOutsideTheVisibleAreaAreBroughtIn) {
    AddBox("Far", 5000, 6000, 100, 50, vcl::clRed, "");
    AddBox("Left", -800, 100, 100, 50, vcl::clRed, "");
    struct TCase {
        const char* Name;
        Geometry Expected;
    };
    // The offset is applied first and then each axis is corrected on its own, against the 640 x
    // 480 panel. Far would land at 5010, 6010 and is pulled back until its right and bottom edges
    // touch 640 and 480: 540, 430. Left would land at -790, 110; only its x is outside, so it
    // becomes 0, 110.
    for (const TCase& C : {TCase{"Far", {540, 430, 100, 50}}, TCase{"Left", {0, 110, 100, 50}}}) {
        for (TdzBaseDragResize* O : *Panel->CtrlList()) O->SetSelected(O->Name() == C.Name);
        Panel->CopySelectedCtrls();
        ASSERT_TRUE(Panel->PasteCtrls());
        EXPECT_EQ(GeometryOf(Panel->CtrlList()->Last()), C.Expected) << C.Name;
    }
    // Partly visible stays where it is put.
    Panel->CtrlList()->SetItemIndex(Panel->CtrlList()->Count() - 1);
    // Pastes the Left object still on the clipboard. At x 600 it spans 600 to 700, so 40 pixels
    // show and nothing is corrected.
    ASSERT_TRUE(Panel->PasteCtrlsAt({600, 20}));
    EXPECT_EQ(GeometryOf(Panel->CtrlList()->Last()), (Geometry{600, 20, 100, 50}));
    // Both axes are out, in opposite directions: x comes back to 640 - 100 = 540 and y to 0.
    ASSERT_TRUE(Panel->PasteCtrlsAt({9000, -9000}));
    EXPECT_EQ(GeometryOf(Panel->CtrlList()->Last()), (Geometry{540, 0, 100, 50}));
}

TEST_F(PanelClipboardTest, DuplicateLeavesTheClipboardAlone) {
    AddTwoSelected();
    vcl::Clipboard()->SetAsText("kept");
    // The duplicate takes the same offset as a paste but does not pass through the clipboard: the
    // text stays, and as it is not a design there is still nothing to paste.
    ASSERT_TRUE(Panel->DuplicateSelectedCtrls());
    EXPECT_EQ(vcl::Clipboard()->AsText(), "kept");
    EXPECT_FALSE(Panel->CanPaste());
    EXPECT_EQ(GeometriesFrom(2), (Geometries{{20, 30, 100, 50}, {210, 110, 40, 30}}));
    ASSERT_TRUE(Panel->DuplicateSelectedCtrls());  // the duplicates, 10 further again
    EXPECT_EQ(GeometriesFrom(4), (Geometries{{30, 40, 100, 50}, {220, 120, 40, 30}}));
    Panel->DeSelectAllCtrls();
    // With nothing selected the call returns false and adds no object, so the count stays at 2 + 2
    // + 2.
    EXPECT_FALSE(Panel->DuplicateSelectedCtrls());
    EXPECT_EQ(Panel->CtrlList()->Count(), 6);
}

TEST_F(PanelClipboardTest, CutPasteDuplicateAreStepsThatUndoAndRedo) {
    auto* History = new TdzDesignHistory(Form);
    History->SetPanel(Panel);
    AddTwoSelected();
    AddBox("C", 400, 20, 10, 10, vcl::clRed, "");
    // Leaves C out of the selection, so the cut has an object to leave behind and undo has to put
    // A and B back in front of it in the list.
    Panel->DeSelectAllCtrls();
    Panel->CtrlList()->Items(0)->SetSelected(true);
    Panel->CtrlList()->Items(1)->SetSelected(true);
    TdzBaseDragResize* A = Obj(0);

    Panel->CutSelectedCtrls();
    EXPECT_EQ(ListNames(), Names({"C"}));
    EXPECT_EQ(History->UndoCaption(), "Cut 2 objects");
    // A cut object is taken off the panel but stays alive in the history. Undo can then bring back
    // the very same object, which the pointer comparisons below rely on.
    for (const std::string& Freed : FreedLog()) EXPECT_NE(Freed[0], 'A') << "kept by the history";
    EXPECT_EQ(A->Parent(), nullptr);
    ASSERT_TRUE(Panel->PasteCtrls());
    EXPECT_EQ(History->UndoCaption(), "Paste 2 objects");
    EXPECT_EQ(ListNames(), Names({"C", "A", "B"}));
    EXPECT_EQ(GeometryOf(Obj(1)), (Geometry{20, 30, 100, 50}));
    TdzBaseDragResize* Pasted = Obj(1);
    // Takes back the paste; the next undo takes back the cut. The selection from before the cut
    // returns with its objects.
    ASSERT_TRUE(History->Undo());
    EXPECT_EQ(ListNames(), Names({"C"}));
    EXPECT_EQ(Pasted->Parent(), nullptr);
    ASSERT_TRUE(History->Undo());
    EXPECT_EQ(ListNames(), Names({"A", "B", "C"}));
    EXPECT_EQ(Obj(0), A);
    EXPECT_EQ(SelectedFlags(), (std::vector<bool>{true, true, false}));
    // Two redos replay the cut and then the paste. The pasted object is the earlier one put back,
    // not a new one read from the clipboard.
    ASSERT_TRUE(History->Redo());
    ASSERT_TRUE(History->Redo());
    EXPECT_EQ(ListNames(), Names({"C", "A", "B"}));
    EXPECT_EQ(Obj(1), Pasted);
    EXPECT_EQ(SelectedFlags(), (std::vector<bool>{false, true, true}));
    EXPECT_EQ(GeometryOf(Pasted), (Geometry{20, 30, 100, 50}));

    Panel->CtrlList()->SetItemIndex(0);
    ASSERT_TRUE(Panel->DuplicateSelectedCtrls());
    EXPECT_EQ(History->UndoCaption(), "Duplicate 1 object");
    // Inside the host's group the group names the step.
    History->BeginGroup("Paste and align");
    // The clipboard still holds A and B from the cut, as the duplicate did not touch it. Paste and
    // alignment become a single step, so of the two undos below the first takes back both and the
    // second the duplicate.
    Panel->PasteCtrls();
    Panel->AlignSelectedCtrls(vcl::alLeft);
    History->EndGroup();
    EXPECT_EQ(History->UndoCaption(), "Paste and align");
    ASSERT_TRUE(History->Undo());
    ASSERT_TRUE(History->Undo());
    EXPECT_EQ(ListNames(), Names({"C", "A", "B"}));
}

// A paste that brings nested groups: undo takes the objects and their groups away, redo
// brings the same objects back grouped as they were, and the design reads back as written.
TEST_F(PanelClipboardTest, APastedGroupUndoesAndRedoesWithItsGroups) {
    AddBox("A", 10, 20, 40, 30, vcl::clRed, "a");
    AddBox("B", 80, 20, 40, 30, vcl::clBlue, "b");
    AddBox("C", 150, 20, 40, 30, vcl::clLime, "c");
    AddBox("D", 300, 300, 40, 30, vcl::clRed, "d");
    Panel->DeSelectAllCtrls();
    Obj(0)->SetSelected(true);
    Obj(1)->SetSelected(true);
    ASSERT_NE(Panel->GroupSelectedCtrls(), nullptr);
    // A and B are still selected after the first grouping, so adding C is enough for the second
    // call to wrap the inner group together with C.
    Obj(2)->SetSelected(true);
    ASSERT_NE(Panel->GroupSelectedCtrls(), nullptr);  // ((A B) C)
    Panel->DeSelectAllCtrls();
    auto Groups = [this] {
        // Each group by its members' names, nested ones in brackets, in the panel's order.
        std::vector<std::string> G;
        // The lambda gets itself as a parameter because it cannot name itself inside its own
        // initializer. The return type has to be written out, since the recursive call needs it
        // before it could be deduced. A space follows every item, which gives the form "((A@10
        // B@80 ) C@150 )".
        auto Write = [](TdzDesignGroup* AGroup, const auto& AWrite) -> std::string {
            std::string S = "(";
            for (int I = 0; I < AGroup->Count(); ++I) {
                vcl::TComponent* Item = AGroup->Items(I);
                if (auto* Inner = dynamic_cast<TdzDesignGroup*>(Item)) S += AWrite(Inner, AWrite);
                else S += static_cast<TdzBaseDragResize*>(Item)->Name() + "@" + std::to_string(static_cast<TdzBaseDragResize*>(Item)->Left());
                S += " ";
            }
            return S + ")";
        };
        // Groups are components of the panel, nested ones too. Those inside another group are
        // skipped here, as they are written through the group that holds them; otherwise they
        // would appear twice.
        for (int I = 0; I < Panel->ComponentCount(); ++I)
            if (auto* Group = dynamic_cast<TdzDesignGroup*>(Panel->Components(I)); Group && !Group->Group())
                G.push_back(Write(Group, Write));
        return G;
    };
    const std::vector<std::string> GroupsBefore = Groups();
    ASSERT_EQ(GroupsBefore, (std::vector<std::string>{"((A@10 B@80 ) C@150 )"}));

    dztest::MouseClick(Panel, 20, 30);  // selects the outer group
    Panel->CopySelectedCtrls();
    auto* History = new TdzDesignHistory(Form);
    // The history is attached after the objects and groups are made and copied, so the paste is
    // its first step.
    History->SetPanel(Panel);
    const std::string Before = DesignToText(Panel);
    ASSERT_TRUE(Panel->PasteCtrls());
    EXPECT_EQ(History->UndoCaption(), "Paste 3 objects");
    const std::string After = DesignToText(Panel);
    const std::vector<std::string> GroupsAfter = Groups();
    EXPECT_EQ(GroupsAfter, (std::vector<std::string>{"((A@10 B@80 ) C@150 )", "((A@20 B@90 ) C@160 )"}));
    // The four originals keep indices 0 to 3, so the paste starts at 4. These pointers stay valid
    // through undo because the history keeps the objects it takes away.
    const std::vector<TdzBaseDragResize*> Pasted(Panel->CtrlList()->begin() + 4, Panel->CtrlList()->end());
    ASSERT_EQ(Pasted.size(), 3u);
    ASSERT_NE(Pasted[0]->Group(), nullptr);
    EXPECT_TRUE(Pasted[0]->Group()->Outermost()->SelectedAsGroup());

    // The second round shows that a redo leaves the history able to undo the same step again, with
    // the same objects and groups.
    for (int Round = 0; Round < 2; ++Round) {
        SCOPED_TRACE(Round);
        ASSERT_TRUE(History->Undo());
        EXPECT_EQ(ListNames(), Names({"A", "B", "C", "D"}));
        EXPECT_EQ(Groups(), GroupsBefore) << "the pasted groups go with their objects";
        for (TdzBaseDragResize* P : Pasted) EXPECT_EQ(P->Parent(), nullptr);
        EXPECT_EQ(DesignToText(Panel), Before);
        EXPECT_TRUE(Obj(0)->Group()->Outermost()->SelectedAsGroup()) << "the selection before the paste";
        ASSERT_TRUE(History->Redo());
        EXPECT_EQ(Groups(), GroupsAfter);
        for (std::size_t I = 0; I < Pasted.size(); ++I) EXPECT_EQ(Obj(int(4 + I)), Pasted[I]);
        EXPECT_TRUE(Pasted[0]->Group()->Outermost()->SelectedAsGroup());
        EXPECT_EQ(DesignToText(Panel), After);
    }
    // The design with both groups reads back as it was written.
    History->SetPanel(nullptr);
    DesignFromText(Panel, After);
    EXPECT_EQ(Groups(), GroupsAfter);
    EXPECT_EQ(DesignToText(Panel), After);
}

TEST_F(PanelClipboardTest, AnAppendedDesignIsOneStepThatUndoTakesBack) {
    auto* History = new TdzDesignHistory(Form);
    History->SetPanel(Panel);
    AddTwoSelected();
    const std::string Text = DesignToText(Panel, true);
    // Drops the steps of adding A and B. The append is then the only step, which is what CanUndo
    // being false after one undo proves.
    History->Clear();
    Panel->DeSelectAllCtrls();
    Panel->CtrlList()->SetItemIndex(1);
    // The last argument makes the text join the design instead of replacing it, and the call
    // returns the objects it made.
    ASSERT_EQ(DesignFromText(Panel, Text, true).size(), 2u);
    EXPECT_EQ(History->UndoCaption(), "Append 2 objects");
    ASSERT_TRUE(History->Undo());
    EXPECT_EQ(ListNames(), Names({"A", "B"}));
    // Only B was selected before the append, and undo restores that along with the list.
    EXPECT_EQ(SelectedFlags(), (std::vector<bool>{false, true}));
    EXPECT_FALSE(History->CanUndo());
    ASSERT_TRUE(History->Redo());
    EXPECT_EQ(Panel->CtrlList()->Count(), 4);
}

TEST_F(PanelClipboardTest, ABadDesignOnTheClipboardIsRefusedAndChangesNothing) {
    AddTwoSelected();
    auto* History = new TdzDesignHistory(Form);
    History->SetPanel(Panel);
    const std::string Good = DesignToText(Panel, true);
    std::string Unknown = Good;
    // The 5 is the length of the class name with its quotes. The result is still well-formed, so
    // it is the class lookup that refuses it.
    Unknown.replace(Unknown.find("\"Box\""), 5, "\"Rocket\"");
    // Each object gives nothing but its class, so the count is what is wrong: 20 objects against
    // the limit of 10 set below.
    std::string Many = "{\"format\": \"dz-designer\", \"version\": 2, \"objects\": [";
    for (int I = 0; I < 20; ++I) Many += std::string(I ? "," : "") + "{\"class\": \"Box\"}";
    Many += "]}";
    struct TCase {
        const char* What;
        std::string Data;
        const char* InMessage;
    };
    // The limits are global to the process, so they are saved here and put back after the loop for
    // the tests that follow.
    const TdzDesignLimits Saved = DesignLimits();
    TdzDesignLimits Small = Saved;
    Small.MaxObjects = 10;
    SetDesignLimits(Small);
    for (const TCase& C : {TCase{"malformed", Good.substr(0, Good.size() / 2), ""},
                           TCase{"unknown class", Unknown, "Rocket"},
                           TCase{"too many objects", Many, "10"},
                           TCase{"not JSON", std::string("\0\xff\xfe", 3), ""},
                           TCase{"empty", "", ""}}) {
        const std::string Before = Snapshot();
        vcl::Clipboard()->SetAsFormat(DesignClipboardFormat, C.Data);
        // CanPaste looks at which format is offered, not at its content, so it is true even for
        // data that the paste then refuses.
        ASSERT_TRUE(Panel->CanPaste()) << C.What;
        // A try block instead of EXPECT_THROW, because the message is checked as well: it has to
        // name the class or the limit that caused the refusal.
        try {
            Panel->PasteCtrls();
            ADD_FAILURE() << C.What << ": pasted";
        } catch (const EdzDesignError& E) {
            EXPECT_NE(E.Message().find(C.InMessage), std::string::npos) << C.What << ": " << E.Message();
        }
        EXPECT_THROW(Panel->PasteCtrlsAt({5, 5}), EdzDesignError) << C.What;
        // The refusal is all or nothing: after both paste calls the panel is as before and the
        // history has gained no step.
        EXPECT_EQ(Snapshot(), Before) << C.What;
        EXPECT_FALSE(History->CanUndo()) << C.What;
    }
    SetDesignLimits(Saved);

    // Text or a picture is not ours: nothing happens.
    vcl::Clipboard()->SetAsText(Good);
    EXPECT_FALSE(Panel->CanPaste());
    EXPECT_FALSE(Panel->PasteCtrls());
    gdiplus::TGPBitmap Picture(4, 4);
    vcl::Clipboard()->SetAsPicture(Picture);
    EXPECT_FALSE(Panel->CanPaste());
    EXPECT_FALSE(Panel->PasteCtrlsAt({1, 1}));
    EXPECT_EQ(Panel->CtrlList()->Count(), 2);
    EXPECT_FALSE(History->CanUndo());
}

TEST_F(PanelClipboardTest, AnObjectOfAnUnregisteredClassIsNotCopiedAndTheClipboardStays) {
    AddTwoSelected();
    NewObject("Plain", 5, 5, 10, 10);  // a class of no registered name
    vcl::Application->ProcessMessages();
    Panel->SelectAllCtrls();
    vcl::Clipboard()->SetAsText("kept");
    // One object that cannot be written stops the whole call before the clipboard is changed. The
    // cut likewise fails before it removes anything, so all three objects remain.
    EXPECT_THROW(Panel->CopySelectedCtrls(), EdzDesignError);
    EXPECT_THROW(Panel->CutSelectedCtrls(), EdzDesignError);
    EXPECT_EQ(vcl::Clipboard()->AsText(), "kept");
    EXPECT_EQ(Panel->CtrlList()->Count(), 3);
}

// A group ((L A) B) whose backmost member L (a background behind A) is locked, and D on
// its own; drawn by handle controls or by the selection layer.
class GroupClipboardTest : public PanelClipboardTest, public ::testing::WithParamInterface<bool> {
protected:
    // The indices used by all tests of this class are set here: L 0, A 1, B 2, D 3. L is locked
    // last because building the groups selects it, while a locked member is expected to stay out
    // of the selection.
    void SetUp() override {
        PanelClipboardTest::SetUp();
        Panel->SetSelectionLayer(GetParam());
        AddBox("L", 0, 0, 260, 120, vcl::clGray, "l");
        AddBox("A", 20, 20, 40, 30, vcl::clRed, "a");
        AddBox("B", 120, 20, 40, 30, vcl::clBlue, "b");
        AddBox("D", 400, 300, 40, 30, vcl::clLime, "d");
        Panel->DeSelectAllCtrls();
        Obj(0)->SetSelected(true);
        Obj(1)->SetSelected(true);
        EXPECT_NE(Panel->GroupSelectedCtrls(), nullptr);
        Obj(2)->SetSelected(true);
        EXPECT_NE(Panel->GroupSelectedCtrls(), nullptr);
        Obj(0)->SetLocked(true);
        Panel->DeSelectAllCtrls();
    }
    // Each outermost group by its members (name, '#' when locked, @ left), nested ones in
    // brackets, in the panel's order.
    std::vector<std::string> Groups() const {
        std::vector<std::string> G;
        // Recursive by passing itself along. The separator comes before every item but the first,
        // so no space trails: "((L#@0 A@20) B@120)". An item is either a group or an object, so
        // what is not a group can be cast to an object.
        auto Write = [](TdzDesignGroup* AGroup, const auto& AWrite) -> std::string {
            std::string S = "(";
            for (int I = 0; I < AGroup->Count(); ++I) {
                vcl::TComponent* Item = AGroup->Items(I);
                if (I) S += " ";
                if (auto* Inner = dynamic_cast<TdzDesignGroup*>(Item)) {
                    S += AWrite(Inner, AWrite);
                    continue;
                }
                auto* C = static_cast<TdzBaseDragResize*>(Item);
                S += C->Name() + (C->Locked() ? "#" : "") + "@" + std::to_string(C->Left());
            }
            return S + ")";
        };
        for (int I = 0; I < Panel->ComponentCount(); ++I)
            if (auto* Group = dynamic_cast<TdzDesignGroup*>(Panel->Components(I)); Group && !Group->Group())
                G.push_back(Write(Group, Write));
        return G;
    }
    // The objects from AFirst on are the group ((L A) B) selected as a group: L locked,
    // unselected and taking its clicks; A and B selected and letting them through; one
    // frame around A and B.
    void ExpectSelectedGroupFrom(int AFirst) const {
        // Relies on the members being next to each other in the list, in the order L, A, B.
        TdzBaseDragResize* L = Obj(AFirst);
        EXPECT_TRUE(L->Locked());
        EXPECT_FALSE(L->Selected());
        EXPECT_FALSE(L->Mousethrough());
        for (int I = AFirst + 1; I <= AFirst + 2; ++I) {
            EXPECT_TRUE(Obj(I)->Selected()) << Obj(I)->Name();
            EXPECT_TRUE(Obj(I)->Mousethrough()) << Obj(I)->Name();
        }
        ASSERT_NE(L->Group(), nullptr);
        TdzDesignGroup* Outer = L->Group()->Outermost();
        // B belongs directly to the outer group, while L reaches it through the inner one;
        // equality shows that the nesting is intact.
        EXPECT_EQ(Obj(AFirst + 2)->Group(), Outer);
        EXPECT_TRUE(Outer->SelectedAsGroup());
        ASSERT_NE(Outer->Frame(), nullptr);
        EXPECT_TRUE(Outer->Frame()->RubberBandShown());
        // The frame leaves the locked member out. For the original group it spans 20..160 x
        // 20..50, not the 0..260 x 0..120 that L covers.
        EXPECT_EQ(Outer->Frame()->BoundsRect(), Outer->FreeBoundsRect());
        // Just A and B count, so this also shows that no object outside the group is selected.
        EXPECT_EQ(Panel->CtrlList()->SelCount(), 2);
    }
};

INSTANTIATE_TEST_SUITE_P(Drawn, GroupClipboardTest, ::testing::Values(false, true),
                         [](const auto& AInfo) { return AInfo.param ? "ByTheLayer" : "ByControls"; });

// What the stream writes of a selection: a group selected whole takes its locked members
// along; a selection that leaves a free member out takes none.
TEST_P(GroupClipboardTest, ASelectionWritesTheLockedMembersOfTheGroupsItTakesWhole) {
    struct TCase {
        const char* What;
        std::vector<int> Selected;
        Names Written;
        std::vector<std::string> GroupsRead;
    };
    // A group counts as taken whole when all its free members are selected. A alone completes the
    // inner group, so L comes along and that group is written without the outer one. B alone
    // leaves A out, so neither L nor any group is written.
    for (const TCase& C : {TCase{"the whole group", {1, 2}, {"L", "A", "B"}, {"((L#@0 A@20) B@120)"}},
                           TCase{"the inner group's free members", {1}, {"L", "A"}, {"(L#@0 A@20)"}},
                           TCase{"part of the outer group", {2}, {"B"}, {}},
                           TCase{"part of it and D", {2, 3}, {"B", "D"}, {}}}) {
        SCOPED_TRACE(C.What);
        Panel->DeSelectAllCtrls();
        for (int I : C.Selected) Obj(I)->SetSelected(true);
        const std::string Text = DesignToText(Panel, true);
        // Read back in place of the design: the objects, the lock and the groups.
        const std::string Design = DesignToText(Panel);
        DesignFromText(Panel, Text);
        EXPECT_EQ(ListNames(), C.Written);
        EXPECT_EQ(Groups(), C.GroupsRead);
        if (!C.Written.empty() && C.Written[0] == "L") {
            EXPECT_TRUE(Obj(0)->Locked());
        }
        DesignFromText(Panel, Design);
        ASSERT_EQ(Groups(), (std::vector<std::string>{"((L#@0 A@20) B@120)"}));
    }
}

// Copy and paste keep the group whole, its locked member with it; undo takes the pasted
// group away with its objects and redo brings it back the same.
TEST_P(GroupClipboardTest, APastedGroupWithALockedMemberIsTheSameGroupAgain) {
    dztest::MouseClick(Panel, 30, 30);  // on A: the group
    ExpectSelectedGroupFrom(0);
    Panel->CopySelectedCtrls();
    EXPECT_EQ(vcl::Clipboard()->AsFormat(DesignClipboardFormat), DesignToText(Panel, true));
    auto* History = new TdzDesignHistory(Form);
    History->SetPanel(Panel);
    ASSERT_TRUE(Panel->PasteCtrls());
    EXPECT_EQ(History->UndoCaption(), "Paste 3 objects");
    EXPECT_EQ(ListNames(), Names({"L", "A", "B", "D", "L", "A", "B"}));
    // The locked member moves with the rest by the paste offset of 10: L from 0 to 10, A from 20
    // to 30, B from 120 to 130.
    const std::vector<std::string> Both{"((L#@0 A@20) B@120)", "((L#@10 A@30) B@130)"};
    EXPECT_EQ(Groups(), Both);
    ExpectSelectedGroupFrom(4);
    EXPECT_FALSE(Obj(0)->Group()->Outermost()->SelectedAsGroup());
    const std::vector<TdzBaseDragResize*> Pasted(Panel->CtrlList()->begin() + 4, Panel->CtrlList()->end());
    for (int Round = 0; Round < 2; ++Round) {
        SCOPED_TRACE(Round);
        ASSERT_TRUE(History->Undo());
        EXPECT_EQ(ListNames(), Names({"L", "A", "B", "D"}));
        EXPECT_EQ(Groups(), (std::vector<std::string>{"((L#@0 A@20) B@120)"}));
        // Undo also gives the original group its selection back; redo moves the selection to the
        // pasted one, from index 4.
        ExpectSelectedGroupFrom(0);
        ASSERT_TRUE(History->Redo());
        EXPECT_EQ(Groups(), Both);
        for (std::size_t I = 0; I < Pasted.size(); ++I) EXPECT_EQ(Obj(int(4 + I)), Pasted[I]);
        ExpectSelectedGroupFrom(4);
    }
    // A click on the pasted background, off its free members, acts as on free space.
    dztest::MouseClick(Panel, 200, 100);
    EXPECT_EQ(Panel->CtrlList()->SelCount(), 0);
    History->SetPanel(nullptr);
}

// Cut takes the group as one, its locked member too, in one step; undo gives it back
// grouped and locked as it was, and the paste makes it again.
TEST_P(GroupClipboardTest, CutTakesTheGroupWithItsLockedMemberInOneStep) {
    for (const bool WithHistory : {false, true}) {
        SCOPED_TRACE(WithHistory ? "with a history" : "without");
        TdzDesignHistory* History = nullptr;
        if (WithHistory) {
            History = new TdzDesignHistory(Form);
            History->SetPanel(Panel);
        }
        // The click on A selects the group, with L left unselected. The cut must still take L, or
        // it would stay behind on the panel next to D.
        dztest::MouseClick(Panel, 30, 30);
        const std::string Before = DesignToText(Panel);
        Panel->CutSelectedCtrls();
        EXPECT_EQ(ListNames(), Names({"D"}));
        EXPECT_EQ(Groups(), std::vector<std::string>{});
        if (History) {
            EXPECT_EQ(History->UndoCaption(), "Cut 3 objects");
            for (int Round = 0; Round < 2; ++Round) {
                SCOPED_TRACE(Round);
                ASSERT_TRUE(History->Undo());
                EXPECT_EQ(DesignToText(Panel), Before);
                EXPECT_EQ(ListNames(), Names({"L", "A", "B", "D"}));
                EXPECT_EQ(Groups(), (std::vector<std::string>{"((L#@0 A@20) B@120)"}));
                ExpectSelectedGroupFrom(0);
                ASSERT_TRUE(History->Redo());
                EXPECT_EQ(ListNames(), Names({"D"}));
                EXPECT_EQ(Groups(), std::vector<std::string>{});
            }
        }
        // The first paste after a cut is offset by 10 as after a copy, although the originals are
        // gone. D is alone in the list at this point, so the group starts at index 1.
        ASSERT_TRUE(Panel->PasteCtrls());
        EXPECT_EQ(ListNames(), Names({"D", "L", "A", "B"}));
        EXPECT_EQ(Groups(), (std::vector<std::string>{"((L#@10 A@30) B@130)"}));
        ExpectSelectedGroupFrom(1);
        if (History) {
            ASSERT_TRUE(History->Undo());
            EXPECT_EQ(ListNames(), Names({"D"}));
            // The history is detached from the panel before it is freed, so the next round starts
            // with none attached.
            History->SetPanel(nullptr);
            vcl::Free(History);
        }
        // Back to the start for the next round.
        DesignFromText(Panel, Before);
        Panel->DeSelectAllCtrls();
        ASSERT_EQ(Groups(), (std::vector<std::string>{"((L#@0 A@20) B@120)"}));
    }
}

}  // namespace
