// The drag-resize object's model: companions created at the first parent, grab points,
// the handle update, the bounds override, property writes, z-order, hit testing,
// the context-menu rule and extreme coordinates.
#include <climits>

#include "Surface.h"
#include "vcl/Menus.h"

using namespace dzdrtest;
using vcl::TPoint;

namespace {

// Gives these tests a suite name of their own; each one starts with a new form and an empty 400 x
// 300 panel.
class ModelTest : public Surface {};

TEST_F(ModelTest, ConstructionLeavesNoCompanionsAndTheDocumentedDefaults) {
    // The form owns the object although it has no parent yet, so TearDown frees it along with the
    // form.
    auto* Obj = new TTestObject(Form);
    EXPECT_EQ(GeoOf(Obj), (Geo{0, 0, 100, 100}));
    EXPECT_EQ(Obj->Cursor(), vcl::crSizeAll);
    EXPECT_FALSE(Obj->ParentColor());
    EXPECT_EQ(Obj->Canvas()->Brush()->Style(), vcl::bsClear);
    EXPECT_TRUE(Obj->AntiAliasing());
    EXPECT_EQ(Obj->ZoomValue(), 100);
    EXPECT_EQ(Obj->GrabIndex(), -1);
    EXPECT_EQ(Obj->GrabHandleSize(), 8);
    EXPECT_EQ(Obj->GrabBrushColor(), vcl::clWhite);
    EXPECT_EQ(Obj->RubberBand(), nullptr);
    EXPECT_EQ(Obj->GrabHandle(0), nullptr);
    // Index 0 is null because no handle exists yet; 8 and -1 lie outside the eight handles and
    // must give null as well.
    EXPECT_EQ(Obj->GrabHandle(8), nullptr);
    EXPECT_EQ(Obj->GrabHandle(-1), nullptr);
}

TEST_F(ModelTest, WritesBeforeTheFirstParentAreDroppedAndCompanionsAreCreatedThen) {
    auto* Obj = new TTestObject(Form);
    // Both values live in the handles, and there are none yet. The writes are not kept for later
    // either: the handles created below still start with 8 pixels and white.
    Obj->SetGrabHandleSize(12);
    Obj->SetGrabBrushColor(vcl::clRed);
    Obj->SetParent(nullptr);  // a nil parent creates nothing
    EXPECT_EQ(Obj->GrabHandleSize(), 8);
    EXPECT_EQ(Obj->GrabBrushColor(), vcl::clWhite);
    EXPECT_EQ(Obj->RubberBand(), nullptr);

    Obj->SetParent(Panel);
    ASSERT_NE(Obj->RubberBand(), nullptr);
    TdzBaseRubberBand* Band = Obj->RubberBand();
    EXPECT_FALSE(Band->Visible());
    EXPECT_EQ(Band->Parent(), Panel);
    // Ownership and parentage differ: the object owns its companions and takes them along when
    // freed, while the panel only displays them.
    EXPECT_EQ(Band->Owner(), Obj);
    EXPECT_EQ(Band->Pen()->Style(), vcl::psDot);
    EXPECT_EQ(Band->Pen()->Width(), 1);
    EXPECT_EQ(Band->Pen()->Color(), vcl::clBlack);
    EXPECT_EQ(Band->Brush()->Style(), vcl::bsClear);

    // Grab indexes run clockwise from the top left corner, so opposite handles such as 0 and 4
    // share a cursor.
    const vcl::TCursor Cursors[8] = {vcl::crSizeNWSE, vcl::crSizeNS, vcl::crSizeNESW, vcl::crSizeWE,
                                     vcl::crSizeNWSE, vcl::crSizeNS, vcl::crSizeNESW, vcl::crSizeWE};
    for (int I = 0; I < 8; ++I) {
        SCOPED_TRACE(I);
        TdzBaseGrabHandle* H = Obj->GrabHandle(I);
        ASSERT_NE(H, nullptr);
        EXPECT_EQ(H->Owner(), Obj);
        EXPECT_EQ(H->Parent(), Panel);
        EXPECT_FALSE(H->Visible());
        EXPECT_EQ(H->Width(), 8);
        EXPECT_EQ(H->Height(), 8);
        EXPECT_EQ(H->Cursor(), Cursors[I]);
        EXPECT_EQ(H->Brush()->Color(), vcl::clWhite);
        EXPECT_EQ(H->Brush()->Style(), vcl::bsSolid);
        EXPECT_EQ(H->Pen()->Color(), vcl::clBlack);
        EXPECT_EQ(H->Pen()->Width(), 2);
        EXPECT_EQ(H->Pen()->Style(), vcl::psSolid);
    }
    // Bottom to top: the object, the band, handles 0 to 7.
    ASSERT_EQ(Panel->ControlCount(), 10);
    // This stacking keeps the handles above the frame and the frame above the object. The z-order
    // tests below expect the same run after a move.
    EXPECT_EQ(Panel->Controls(0), Obj);
    EXPECT_EQ(Panel->Controls(1), Band);
    for (int I = 0; I < 8; ++I) EXPECT_EQ(Panel->Controls(2 + I), Obj->GrabHandle(I));

    // Now the writes apply at once; the handles move only at the next update.
    Obj->SetBounds(100, 50, 40, 20);
    Obj->SetSelected(true);
    // Taken with 8-pixel handles: handle 2 sits at 100 + 40 - 4 = 136, 50 - 4 = 46.
    const TPoint Before(Obj->GrabHandle(2)->Left(), Obj->GrabHandle(2)->Top());
    Obj->SetGrabHandleSize(12);
    Obj->SetGrabBrushColor(vcl::clRed);
    for (int I = 0; I < 8; ++I) {
        EXPECT_EQ(Obj->GrabHandle(I)->Width(), 12);
        EXPECT_EQ(Obj->GrabHandle(I)->Height(), 12);
        EXPECT_EQ(Obj->GrabHandle(I)->Brush()->Color(), vcl::clRed);
    }
    // The handle grew from its top left corner, so until the next update it is no longer centred
    // on the object's corner.
    EXPECT_EQ(TPoint(Obj->GrabHandle(2)->Left(), Obj->GrabHandle(2)->Top()), Before);
    // The changed height brings the update. Half of 12 is 6, so handle 2 goes to 100 + 40 - 6 =
    // 134, 50 - 6 = 44.
    Obj->SetBounds(100, 50, 40, 20 + 2);
    EXPECT_EQ(TPoint(Obj->GrabHandle(2)->Left(), Obj->GrabHandle(2)->Top()), TPoint(134, 44));
}

TEST_F(ModelTest, OneRegistrationMessageToTheFirstParentOnly) {
    auto* Second = new TCountingPanel(Form);
    Second->SetParent(Form);
    Second->SetBounds(400, 0, 100, 300);

    auto* Obj = new TTestObject(Form);
    Obj->SetParent(Panel);
    EXPECT_EQ(Panel->Registrations, 0) << "the message is posted, not sent";
    EXPECT_TRUE(Obj->EnabledUseMsg());
    // The object changes parents while the message is still queued. The message must stay with the
    // first parent, and the return to the panel must not post another.
    Obj->SetParent(Second);
    Obj->SetParent(Panel);
    dztest::ProcessMessages();

    EXPECT_EQ(Panel->Registrations, 1);
    // WParam carries the object's address, which is how the parent learns who registered.
    EXPECT_EQ(Panel->LastRegistered, reinterpret_cast<vcl::WPARAM>(Obj));
    EXPECT_EQ(Second->Registrations, 0);
    // Companions stay on the first parent, one set of them.
    int Bands = 0, Handles = 0;
    for (int I = 0; I < Panel->ControlCount(); ++I) {
        Bands += dynamic_cast<TdzBaseRubberBand*>(Panel->Controls(I)) != nullptr;
        Handles += dynamic_cast<TdzBaseGrabHandle*>(Panel->Controls(I)) != nullptr;
    }
    EXPECT_EQ(Bands, 1);
    EXPECT_EQ(Handles, 8);
    // Second held the object for a moment, but neither it nor a companion is left there.
    EXPECT_EQ(Second->ControlCount(), 0);
}

// Points are listed by grab index, clockwise from the top left.
struct GrabCase {
    int Size;
    Geo Bounds;
    TPoint Points[8];
};

TEST_F(ModelTest, GrabPointsAreTheHandlesTopLeftCorners) {
    // Each point is an edge or midpoint less half the handle size, with integer division. Size 8
    // on left 100, width 40 gives 96, 116 and 136; size 7 takes off 3 and gives 97, 117 and 137.
    // For width 41 at left 10 the midpoint is 10 + 20 - 4 = 26.
    const GrabCase Cases[] = {
        {8, {100, 50, 40, 20}, {{96, 46}, {116, 46}, {136, 46}, {136, 56}, {136, 66}, {116, 66}, {96, 66}, {96, 56}}},
        {7, {100, 50, 40, 20}, {{97, 47}, {117, 47}, {137, 47}, {137, 57}, {137, 67}, {117, 67}, {97, 67}, {97, 57}}},
        // Odd extents: the midpoint truncates.
        {8, {10, 10, 41, 21}, {{6, 6}, {26, 6}, {47, 6}, {47, 16}, {47, 27}, {26, 27}, {6, 27}, {6, 16}}},
        // Negative position.
        {8, {-30, -20, 41, 21}, {{-34, -24}, {-14, -24}, {7, -24}, {7, -14}, {7, -3}, {-14, -3}, {-34, -3}, {-34, -14}}},
    };
    for (const GrabCase& C : Cases) {
        SCOPED_TRACE(::testing::Message() << "size " << C.Size << " bounds " << C.Bounds);
        // Objects of earlier cases stay on the panel; the checks read only this object's own
        // companions.
        TTestObject* Obj = Add(C.Bounds.L, C.Bounds.T, C.Bounds.W, C.Bounds.H);
        Obj->SetGrabHandleSize(C.Size);
        Obj->SetSelected(true);
        EXPECT_EQ(HandlesShown(Obj), "11111111");
        EXPECT_EQ(GeoOf(Obj->RubberBand()), C.Bounds);
        EXPECT_TRUE(Obj->RubberBand()->Visible());
        for (int I = 0; I < 8; ++I) {
            EXPECT_EQ(Obj->GrabPoint(I), C.Points[I]) << "point " << I;
            EXPECT_EQ(TPoint(Obj->GrabHandle(I)->Left(), Obj->GrabHandle(I)->Top()), C.Points[I]) << "handle " << I;
        }
    }
}

// DuringMouse needs WithParent, because the press reaches the object through the panel.
struct BoundsCase {
    const char* Name;
    bool WithParent;
    bool DuringMouse;
    Geo Request;
    Geo Result;
};

// The minimum of one pixel needs a parent and no running mouse operation. Without a parent, or
// between press and release, zero and negative extents are stored as given.
TEST_F(ModelTest, SetBoundsKeepsOnePixelOutsideAMouseOperation) {
    const BoundsCase Cases[] = {
        {"no parent: no minimum", false, false, {10, 20, -5, 30}, {10, 20, -5, 30}},
        {"negative width", true, false, {10, 20, -5, 30}, {10, 20, 1, 30}},
        {"zero size", true, false, {10, 20, 0, 0}, {10, 20, 1, 1}},
        {"negative height", true, false, {10, 20, 5, -7}, {10, 20, 5, 1}},
        {"positive size unchanged", true, false, {10, 20, 5, 6}, {10, 20, 5, 6}},
        {"mouse: negative width stands", true, true, {10, 20, -5, 30}, {10, 20, -5, 30}},
        {"mouse: zero size stands", true, true, {10, 20, 0, 0}, {10, 20, 0, 0}},
    };
    for (const BoundsCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        auto* Obj = new TTestObject(Form);
        if (C.WithParent) {
            Obj->SetParent(Panel);
            Obj->SetBounds(100, 100, 50, 50);
        }
        if (C.DuringMouse) Press(120, 120);  // a press on the body starts a mouse operation
        // Makes sure the case really is in the state it names; otherwise the bounds check could
        // pass for the wrong reason.
        ASSERT_EQ(Obj->OperateMouse(), C.DuringMouse);
        Obj->SetBounds(C.Request.L, C.Request.T, C.Request.W, C.Request.H);
        EXPECT_EQ(GeoOf(Obj), C.Result);
        // The release ends the operation and clears the held button before the object goes, so the
        // next case starts from rest.
        if (C.DuringMouse) Release(120, 120);
        vcl::Free(Obj);
        dztest::ProcessMessages();
    }
}

TEST_F(ModelTest, NegativeExtentsDuringAResizeGiveMidpointsTruncatedTowardZero) {
    TTestObject* Obj = Add(100, 50, 40, 20);
    // The press is what lets -5 x -3 stand; outside a mouse operation the object would become 1 x
    // 1.
    Press(120, 60);
    Obj->SetBounds(100, 50, -5, -3);
    // cx = 100 + (-5) / 2 = 98, cy = 50 + (-3) / 2 = 49.
    EXPECT_EQ(Obj->GrabPoint(1), TPoint(94, 46));
    // With half a handle being 4, point 7 is 100 - 4 = 96, 49 - 4 = 45, and point 4 is 100 - 5 - 4
    // = 91, 50 - 3 - 4 = 43. Rounding down instead of toward zero would put cx at 97 and cy at 48.
    EXPECT_EQ(Obj->GrabPoint(7), TPoint(96, 45));
    EXPECT_EQ(Obj->GrabPoint(4), TPoint(91, 43));
    Release(120, 60);
}

TEST_F(ModelTest, HandlesFollowAnyMoveOnAPositiveHeightEvenOutsideTheClientArea) {
    TTestObject* Obj = Add(10, 10, 20, 20);
    Obj->SetSelected(true);
    Obj->SetBounds(500, 1000, 20, 20);  // right of and below the client area
    EXPECT_EQ(TPoint(Obj->GrabHandle(0)->Left(), Obj->GrabHandle(0)->Top()), TPoint(496, 996));
    // Here top + height is -80, yet the handles follow. ExtremeCoordinatesWrapWithoutOverflow
    // shows a case in which they stay behind.
    Obj->SetBounds(-100, -100, 20, 20);
    EXPECT_EQ(TPoint(Obj->GrabHandle(0)->Left(), Obj->GrabHandle(0)->Top()), TPoint(-104, -104));
    EXPECT_EQ(GeoOf(Obj->RubberBand()), (Geo{-100, -100, 20, 20}));
}

TEST_F(ModelTest, HandleUpdateRulesForCornerHorizontalAndVerticalOnly) {
    TTestObject* Obj = Add(100, 100, 60, 40);
    Obj->SetSelected(true);
    // The setter is a pointer to member, so one table can mix writes to the three properties.
    struct Step {
        const char* Name;
        void (TdzBaseDragResize::*Setter)(bool);
        bool Value;
        const char* Shown;
    };
    // In the Shown strings the corners are positions 0, 2, 4 and 6, the left and right handles 7
    // and 3, the top and bottom ones 1 and 5.
    const Step Steps[] = {
        {"corner only", &TdzBaseDragResize::SetGrabCornerOnly, true, "10101010"},
        {"horizontal clears corner", &TdzBaseDragResize::SetGrabHorzOnly, true, "00010001"},
        {"horizontal off shows all", &TdzBaseDragResize::SetGrabHorzOnly, false, "11111111"},
        {"vertical only", &TdzBaseDragResize::SetGrabVertOnly, true, "01000100"},
        {"corner clears vertical", &TdzBaseDragResize::SetGrabCornerOnly, true, "10101010"},
        // An equal write changes nothing, so corner-only stays.
        {"equal write", &TdzBaseDragResize::SetGrabVertOnly, false, "10101010"},
    };
    // The steps share one object and each starts from the state the previous one left, so their
    // order matters.
    for (const Step& S : Steps) {
        SCOPED_TRACE(S.Name);
        (Obj->*S.Setter)(S.Value);
        EXPECT_EQ(HandlesShown(Obj), S.Shown);
        EXPECT_TRUE(Obj->RubberBand()->Visible());
    }
    // At most one of the three restrictions holds at a time: setting one clears the others.
    EXPECT_TRUE(Obj->GrabCornerOnly());
    EXPECT_FALSE(Obj->GrabHorzOnly());
    EXPECT_FALSE(Obj->GrabVertOnly());

    // Deselecting hides everything, whichever restriction is set.
    Obj->SetSelected(false);
    EXPECT_EQ(HandlesShown(Obj), "00000000");
    EXPECT_FALSE(Obj->RubberBand()->Visible());
}

TEST_F(ModelTest, MoveOnlyDispOnlyAndVisibility) {
    TTestObject* Obj = Add(100, 100, 60, 40);
    Obj->SetSelected(true);

    // Move-only: the frame stays, the handles go; clearing it shows all eight, whatever
    // the selection, until the next paint.
    Obj->SetMoveOnly(true);
    // Checked again after the move below, because a change of bounds updates the handles and must
    // not bring them back.
    EXPECT_EQ(HandlesShown(Obj), "00000000");
    Obj->SetBounds(110, 100, 60, 40);
    EXPECT_EQ(HandlesShown(Obj), "00000000");
    EXPECT_TRUE(Obj->RubberBand()->Visible());
    EXPECT_EQ(GeoOf(Obj->RubberBand()), (Geo{110, 100, 60, 40}));
    // Deselecting first separates the two rules: the eight handles that appear next come from
    // clearing move-only, not from the selection.
    Obj->SetSelected(false);
    Obj->SetMoveOnly(false);
    EXPECT_EQ(HandlesShown(Obj), "11111111");
    dztest::ProcessMessages();
    EXPECT_EQ(HandlesShown(Obj), "00000000") << "the paint's handle update hides them again";

    // Hiding and showing the object takes frame and handles along.
    Obj->SetSelected(true);
    Obj->SetVisible(false);
    EXPECT_EQ(HandlesShown(Obj), "00000000");
    EXPECT_FALSE(Obj->RubberBand()->Visible());
    Obj->SetVisible(true);
    EXPECT_EQ(HandlesShown(Obj), "11111111");
    EXPECT_TRUE(Obj->RubberBand()->Visible());

    // Display-only: deselects, default cursor, nothing shown even when selected again.
    Obj->SetDispOnly(true);
    EXPECT_FALSE(Obj->Selected());
    EXPECT_EQ(Obj->Cursor(), vcl::crDefault);
    // Display-only does not block the selection itself; it only keeps the frame and handles from
    // showing.
    Obj->SetSelected(true);
    EXPECT_TRUE(Obj->Selected());
    EXPECT_EQ(Obj->GrabIndex(), -1);
    EXPECT_EQ(HandlesShown(Obj), "00000000");
    EXPECT_FALSE(Obj->RubberBand()->Visible());
    Obj->SetDispOnly(false);
    EXPECT_EQ(Obj->Cursor(), vcl::crSizeAll);
}

TEST_F(ModelTest, ZoomSetterSwitchesAntiAliasingAndRepaintsOnlyOnChange) {
    TTestObject* Obj = Add(100, 100, 60, 40);
    dztest::ProcessMessages();
    // CanvasDrawCalls leaves out calls without a canvas, so it counts real drawing. The absolute
    // number depends on how paints are merged, hence the comparisons with a starting value.
    const int Painted = Obj->CanvasDrawCalls;
    ASSERT_GT(Painted, 0) << "the shown panel paints its objects";

    Obj->SetZoom(150);
    EXPECT_EQ(Obj->ZoomValue(), 150);
    // Any zoom other than 100 tried here turns anti-aliasing off, and a change to 100 turns it on.
    EXPECT_FALSE(Obj->AntiAliasing());
    dztest::ProcessMessages();
    EXPECT_GT(Obj->CanvasDrawCalls, Painted);

    // Written against what zoom 150 would choose, so a setter that acted on an equal value would
    // be noticed.
    Obj->SetAntiAliasing(true);
    Obj->SetZoom(150);  // unchanged: anti-aliasing stays as written, no repaint
    EXPECT_TRUE(Obj->AntiAliasing());
    dztest::ProcessMessages();
    // Read after pending paints are dispatched, so a repaint caused by the anti-aliasing write
    // cannot be blamed on the next zoom write.
    const int Settled = Obj->CanvasDrawCalls;
    Obj->SetZoom(150);
    dztest::ProcessMessages();
    EXPECT_EQ(Obj->CanvasDrawCalls, Settled);

    Obj->SetZoom(100);
    EXPECT_TRUE(Obj->AntiAliasing());
    // A value written by hand is not remembered across zoom changes: off, then 200, then 100 ends
    // with on.
    Obj->SetAntiAliasing(false);
    Obj->SetZoom(200);
    Obj->SetZoom(100);
    EXPECT_TRUE(Obj->AntiAliasing());
}

TEST_F(ModelTest, MousethroughObjectsAndTheBandAreNeverHit) {
    TTestObject* Obj = Add(100, 100, 60, 40);
    EXPECT_EQ(Obj->Perform(vcl::CM_HITTEST), vcl::HTCLIENT);
    // The band has the object's bounds and lies above it. If it could be hit, it would take the
    // presses meant for a selected object.
    EXPECT_EQ(Obj->RubberBand()->Perform(vcl::CM_HITTEST), vcl::HTNOWHERE);
    // Perform asks the object directly; ControlAtPos checks that the panel's own search follows
    // the same answer.
    EXPECT_EQ(Panel->ControlAtPos({120, 120}), Obj);
    Obj->SetMousethrough(true);
    EXPECT_EQ(Obj->Perform(vcl::CM_HITTEST), vcl::HTNOWHERE);
    EXPECT_EQ(Panel->ControlAtPos({120, 120}), nullptr);

    // A click on a mouse-through object reaches the panel beneath it.
    int PanelPresses = 0;
    Panel->OnMouseDown = [&](vcl::TObject*, vcl::TMouseButton, vcl::TShiftState, int, int) { ++PanelPresses; };
    Press(120, 120);
    Release(120, 120);
    EXPECT_EQ(PanelPresses, 1);
    // The press must not also select the object on its way to the panel.
    EXPECT_FALSE(Obj->Selected());
}

TEST_F(ModelTest, ZOrderMovesCarryBandCompanionAndHandles) {
    auto* Below = new vcl::TShape(Form);
    Below->SetParent(Panel);
    TTestObject* Obj = Add(100, 100, 60, 40);
    auto* Above = new vcl::TShape(Form);
    Above->SetParent(Panel);
    auto* Companion = new vcl::TShape(Form);
    Companion->SetParent(Panel);
    const int Count = Panel->ControlCount();
    // One shape below, the object with its band and eight handles, one shape above and the
    // companion: 1 + 10 + 1 + 1 = 13.
    ASSERT_EQ(Count, 13);

    // Checks that ARun lies without gaps from position AFirst upward, bottom first, so a foreign
    // control in between fails the test.
    auto ExpectRun = [&](int AFirst, std::vector<vcl::TControl*> ARun) {
        for (size_t I = 0; I < ARun.size(); ++I)
            EXPECT_EQ(Panel->Controls(AFirst + int(I)), ARun[I]) << "position " << AFirst + int(I);
    };
    std::vector<vcl::TControl*> Handles;
    for (int I = 0; I < 8; ++I) Handles.push_back(Obj->GrabHandle(I));
    // The handles end every expected run, in index order; only the controls below them differ.
    auto Join = [&](std::vector<vcl::TControl*> AHead) {
        AHead.insert(AHead.end(), Handles.begin(), Handles.end());
        return AHead;
    };

    Obj->SendToBack(nullptr);
    ExpectRun(0, Join({Obj, Obj->RubberBand()}));
    Obj->BringToFront(nullptr);
    // The run holds ten controls, so it starts at 13 - 10 = 3 and ends at the top.
    ExpectRun(Count - 10, Join({Obj, Obj->RubberBand()}));
    Obj->SendToBack(Companion);
    // Sent to the back, the companion lies above the band; brought to the front, as checked below,
    // it lies between object and band.
    ExpectRun(0, Join({Obj, Obj->RubberBand(), Companion}));
    Obj->BringToFront(Companion);
    ExpectRun(Count - 11, Join({Obj, Companion, Obj->RubberBand()}));
}

// A message processed inside the z-order walk frees the object (or the companion):
// the walk stops (or skips it) without touching freed memory.
TEST_F(ModelTest, FreedDuringItsOwnZOrderMove) {
    for (bool Front : {true, false}) {
        SCOPED_TRACE(Front ? "BringToFront" : "SendToBack");
        // Add dispatches the object's registration message, so the test message posted below is
        // the only one this test leaves for the walk.
        TTestObject* Obj = Add(100, 100, 60, 40);
        // The hook refers to the loop's local Obj, so it must be cleared before the iteration
        // ends.
        Panel->OnTestMessage = [&] { vcl::Free(Obj); };
        winapi::PostMessage(Panel->Handle(), TCountingPanel::TestMessage, 0, 0);
        if (Front)
            Obj->BringToFront(nullptr);
        else
            Obj->SendToBack(nullptr);
        // Nothing here dispatches messages between the post and this check, so an empty panel also
        // proves that the z-order call itself processed the queue.
        EXPECT_EQ(Panel->ControlCount(), 0) << "band and handles go with the object";
        Panel->OnTestMessage = nullptr;
    }

    TTestObject* Obj = Add(100, 100, 60, 40);
    vcl::TShape* Companion = new vcl::TShape(Form);
    Companion->SetParent(Panel);
    Panel->OnTestMessage = [&] { vcl::Free(Companion); };
    winapi::PostMessage(Panel->Handle(), TCountingPanel::TestMessage, 0, 0);
    Obj->SendToBack(Companion);
    // Eleven controls less the freed companion. The walk went on with the rest: the handles follow
    // the band directly, without a gap.
    ASSERT_EQ(Panel->ControlCount(), 10);
    EXPECT_EQ(Panel->Controls(0), Obj);
    EXPECT_EQ(Panel->Controls(1), Obj->RubberBand());
    EXPECT_EQ(Panel->Controls(2), Obj->GrabHandle(0));
}

TEST_F(ModelTest, CompanionsFreedBySomeoneElseAreForgotten) {
    TTestObject* Obj = Add(100, 100, 60, 40);
    vcl::Free(Obj->GrabHandle(3));
    vcl::Free(Obj->RubberBand());
    EXPECT_EQ(Obj->GrabHandle(3), nullptr);
    EXPECT_EQ(Obj->RubberBand(), nullptr);
    // Everything that touches companions copes, and no second set is created.
    Obj->SetSelected(true);
    // Seven handles are left to take the new size, and the getter still reports it below.
    Obj->SetGrabHandleSize(10);
    Obj->SetGrabBrushColor(vcl::clRed);
    Obj->SetMoveOnly(true);
    Obj->SetMoveOnly(false);
    Obj->BringToFront(nullptr);
    Obj->SendToBack(nullptr);
    // A trip to another parent and back would create a new set if the object judged by the missing
    // band instead of remembering its first parent.
    Obj->SetParent(Form);
    Obj->SetParent(Panel);
    dztest::ProcessMessages();
    EXPECT_EQ(Obj->GrabHandleSize(), 10);
    EXPECT_EQ(Obj->RubberBand(), nullptr);
    // The object and its seven remaining handles.
    EXPECT_EQ(Panel->ControlCount(), 8);
}

class PopupTest : public Surface {
protected:
    // Makes the protected DoContextPopup callable, so the rule can be tested without a mouse
    // event.
    class TPopupObject : public TTestObject {
    public:
        using TTestObject::TTestObject;
        using TTestObject::DoContextPopup;
    };
};

TEST_F(PopupTest, MenuOnlyOverASelectedObjectAndAutoPopupSwitchedOff) {
    auto* Obj = new TPopupObject(Form);
    Obj->SetParent(Panel);
    Obj->SetBounds(100, 100, 60, 40);
    auto* Menu = new vcl::TPopupMenu(Form);

    bool Handled = false;
    Obj->DoContextPopup({10, 10}, Handled);  // no menu: nothing at all
    EXPECT_FALSE(Handled);

    Obj->SetPopupMenu(Menu);
    int Raised = 0;
    Obj->OnContextPopup = [&](vcl::TObject*, TPoint, bool&) { ++Raised; };
    // Unselected with a menu: the event is raised all the same, but Handled comes back true and no
    // menu opens.
    Obj->DoContextPopup({10, 10}, Handled);
    EXPECT_EQ(Raised, 1);
    EXPECT_TRUE(Handled);
    EXPECT_EQ(Menu->PopupCount(), 0);
    // With automatic opening off, the object alone decides when its menu appears.
    EXPECT_FALSE(Menu->AutoPopup());

    Obj->SetSelected(true);
    // The unselected call left it true; it is reset so that the next check shows what the selected
    // call does.
    Handled = false;
    Obj->DoContextPopup({10, 12}, Handled);
    EXPECT_FALSE(Handled);
    // Handled stays false although the menu did open: the object opened it itself, at the point
    // converted to screen coordinates.
    EXPECT_EQ(Menu->PopupCount(), 1);
    EXPECT_EQ(Menu->LastPopupPoint(), Obj->ClientToScreen({10, 12}));

    // A real right-click: the menu opens once at the mouse on the selected object, and
    // not at all on an unselected one.
    dztest::MouseClick(Panel, 120, 115, vcl::mbRight);
    // The count rises by exactly one, from 1 to 2. A second, automatic opening for the same click
    // would make it 3.
    EXPECT_EQ(Menu->PopupCount(), 2);
    EXPECT_EQ(Menu->LastPopupPoint(), Panel->ClientToScreen({120, 115}));
    EXPECT_TRUE(Obj->Selected());
    Obj->SetSelected(false);
    dztest::MouseClick(Panel, 120, 115, vcl::mbRight);
    EXPECT_EQ(Menu->PopupCount(), 2);
}

// Positions and sizes near the 32-bit limits wrap like the machine; under the
// sanitizer build these runs show that no signed overflow happens.
TEST_F(ModelTest, ExtremeCoordinatesWrapWithoutOverflow) {
    // The cases put the overflow in different sums: position plus size, position less half a
    // handle, and size alone.
    const Geo Cases[] = {
        {INT_MAX - 5, INT_MAX - 5, 100, 100}, {INT_MIN, INT_MIN, 100, 100}, {0, 0, INT_MAX, INT_MAX},
        {INT_MIN, INT_MIN, INT_MAX, INT_MAX}, {INT_MAX, INT_MAX, INT_MAX, INT_MAX},
    };
    for (const Geo& C : Cases) {
        SCOPED_TRACE(::testing::Message() << C);
        TTestObject* Obj = Add(10, 10, 20, 20);
        // A handle of the largest size makes half its extent huge too, so the grab points are
        // stressed along with the bounds.
        Obj->SetGrabHandleSize(INT_MAX);
        Obj->SetSelected(true);
        Obj->SetBounds(C.L, C.T, C.W, C.H);
        // The bounds themselves are stored unchanged; only sums derived from them wrap.
        EXPECT_EQ(GeoOf(Obj), C);
        Obj->SetInverseDisp(true);
        vcl::TCanvas Canvas;
        Obj->DrawRoutine(&Canvas, nullptr, INT_MAX, INT_MIN);
        Obj->CallPaint();
        vcl::Free(Obj);
    }

    // The wrapped sum decides: top + height wraps below zero and the object lies below
    // the client area, so the handles stay where they were.
    TTestObject* Obj = Add(10, 10, 20, 20);
    Obj->SetSelected(true);
    Obj->SetBounds(10, INT_MAX - 5, 20, 10);
    // INT_MAX - 5 + 10 wraps to INT_MIN + 4, which is negative, so handle 0 keeps its point from
    // before: 10 - 4 = 6 both ways.
    EXPECT_EQ(Obj->GrabPoint(0), TPoint(6, 6));
    vcl::TCanvas Canvas;
    Obj->DrawRoutine(&Canvas, nullptr, INT_MAX, 0);
    EXPECT_EQ(Obj->DrawLeft(), INT_MAX);
    // The right edge is the offset plus the width: INT_MAX + 1 wraps to INT_MIN, and the other 19
    // of the 20 pixels follow.
    EXPECT_EQ(Obj->DrawRight(), INT_MIN + 19);
    EXPECT_EQ(Obj->DrawRect().Right, INT_MIN + 19);
}

}  // namespace

namespace {

// The parent's painting of objects (and of their handles) at the 32-bit limits.
TEST_F(ModelTest, ExtremeBoundsArePaintedWithoutOverflow) {
    // In the second case the right edge, INT_MAX - 5 + 100, passes the limit; in the first, the
    // width is extreme but the sum still fits.
    const Geo Cases[] = {{-10, 0, INT_MAX, 10}, {INT_MAX - 5, 0, 100, 10}, {INT_MAX, INT_MAX, INT_MAX, INT_MAX}};
    for (const Geo& C : Cases) {
        SCOPED_TRACE(::testing::Message() << C);
        TTestObject* Obj = Add(10, 10, 20, 20);
        Obj->SetSelected(true);
        Obj->SetBounds(C.L, C.T, C.W, C.H);
        // Here the panel paints by itself from its message queue, unlike the direct DrawRoutine
        // and CallPaint calls of the earlier test.
        dztest::ProcessMessages();
        EXPECT_EQ(GeoOf(Obj), C);
        // Freed so that the next case paints just one object with its own band and handles.
        vcl::Free(Obj);
    }
}

}  // namespace
