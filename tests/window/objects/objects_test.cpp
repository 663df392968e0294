// Drag-resize objects in a real window: real X input (xdotool) on the test host
// (three objects on a plain panel), checked against the host's reports and screenshots.
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>

#include "support/XSession.h"

using namespace dzwin;

namespace {

// One STATE line of the host, its fields in the order the host prints them. Found stays false when
// no line names the object, which tells the default zeros from a real report. Grab is -1 while no
// handle is held.
struct State {
    int L = 0, T = 0, W = 0, H = 0;
    int Selected = 0, Grab = -1, Holz = 0, Vert = 0, Operating = 0;
    bool Found = false;
};

// Panel position inside the host's form, and the handle size.
constexpr int PanelX = 20, PanelY = 20, HandleSize = 8;

class ObjectsWindow : public ::testing::Test {
protected:
    // The session comes first, since the host needs its display to open a window. The window is
    // found by its caption, and the wait for READY takes at most 100 pauses of 50 ms, 5 seconds.
    // OX and OY become the panel's screen origin, the window position plus 20,20.
    void SetUp() override {
        Session = std::make_unique<XSession>();
        ASSERT_TRUE(Session->Ok()) << "no Xvfb";
        Host = std::make_unique<Process>(std::vector<std::string>{DZ_BINARY_DIR "/tests/window/window_objects_host"});
        const std::string Id = WaitForWindow("dz objects host");
        ASSERT_FALSE(Id.empty()) << Host->Stderr();
        for (int I = 0; I < 100 && Host->Stderr().find("READY") == std::string::npos; ++I) Pause(50);
        const Geometry G = WindowGeometry(Id);
        OX = G.X + PanelX;
        OY = G.Y + PanelY;
        SettledScreenshot();
    }
    // Button and Ctrl are released first, because a test that stops at a failed assertion can
    // leave them down. The host must still be running here, and its output must hold no sanitizer
    // report. It is ended before the session, so that it does not lose its display while it runs.
    void TearDown() override {
        Xdo("mouseup 1");
        Xdo("keyup ctrl");
        Pause(100);
        EXPECT_TRUE(Host->Running()) << "the host ended: " << Host->Stderr();
        const std::string Err = Host->Stderr();
        EXPECT_EQ(Err.find("runtime error"), std::string::npos) << Err;
        EXPECT_EQ(Err.find("ERROR: AddressSanitizer"), std::string::npos) << Err;
        Host.reset();
        Session.reset();
    }

    // The last state the host reported for object AName.
    State Last(const std::string& AName) const {
        // Every call reads the host's whole output from the start; a later line overwrites an
        // earlier one, so the newest report wins.
        State S;
        std::istringstream In(Host->Stderr());
        std::string Line;
        while (std::getline(In, Line)) {
            std::istringstream L(Line);
            std::string Tag, Name;
            L >> Tag >> Name;
            if (Tag != "STATE" || Name != AName) continue;
            L >> S.L >> S.T >> S.W >> S.H >> S.Selected >> S.Grab >> S.Holz >> S.Vert >> S.Operating;
            S.Found = true;
        }
        return S;
    }
    // The cursor of the last hover report for AWho ("A" or "A.h3"), or 1 when none.
    int LastHoverCursor(const std::string& AWho) const {
        // 1 can stand for "no report" because the cursors the tests expect are all negative.
        int Cursor = 1;
        std::istringstream In(Host->Stderr());
        std::string Line;
        while (std::getline(In, Line)) {
            std::istringstream L(Line);
            std::string Tag, Who;
            int C = 0;
            L >> Tag >> Who >> C;
            if (Tag == "HOVER" && Who == AWho) Cursor = C;
        }
        return Cursor;
    }

    // Pointer actions in panel client coordinates.
    void MoveTo(int AX, int AY) {
        Xdo("mousemove " + std::to_string(OX + AX) + " " + std::to_string(OY + AY));
        Pause(60);
    }
    void Down() { Xdo("mousedown 1"); Pause(80); }
    void Up() { Xdo("mouseup 1"); Pause(150); }
    // Multiplying before dividing makes the last step land exactly on the end point: from 80 to
    // 110 in 6 steps the pointer goes to 85, 90 and so on up to 110.
    void Drag(int AX1, int AY1, int AX2, int AY2, int ASteps = 6) {
        MoveTo(AX1, AY1);
        Down();
        for (int I = 1; I <= ASteps; ++I) MoveTo(AX1 + (AX2 - AX1) * I / ASteps, AY1 + (AY2 - AY1) * I / ASteps);
        Up();
    }
    void Click(int AX, int AY) {
        MoveTo(AX, AY);
        Down();
        Up();
    }
    // Clicks the middle of the body, clear of the handles: 120,100 for object A at 60,60 with size
    // 120 x 80.
    void Select(const State& AState) { Click(AState.L + AState.W / 2, AState.T + AState.H / 2); }

    // Centre of handle AIndex of an object, panel coordinates.
    static std::pair<int, int> HandleCentre(const State& S, int AIndex) {
        // Indexes run clockwise from the top left corner, so AIndex must be 0 to 7. R and B lie
        // one past the object's last pixel: for object A they are 180 and 140, which puts handle 3
        // at 180,100.
        const int CX = S.L + S.W / 2, CY = S.T + S.H / 2, R = S.L + S.W, B = S.T + S.H;
        const std::pair<int, int> P[8] = {{S.L, S.T}, {CX, S.T}, {R, S.T}, {R, CY}, {R, B}, {CX, B}, {S.L, B}, {S.L, CY}};
        return P[AIndex];
    }

    // Declared before Host, so that destruction in reverse order also ends the host before its
    // display.
    std::unique_ptr<XSession> Session;
    std::unique_ptr<Process> Host;
    int OX = 0, OY = 0;
};

// The three colour tests allow some deviation per channel but leave a wide gap between dark and
// bright, so a blended colour passes none of them.
bool IsBlack(QRgb C) { return qRed(C) < 40 && qGreen(C) < 40 && qBlue(C) < 40; }
bool IsWhite(QRgb C) { return qRed(C) > 215 && qGreen(C) > 215 && qBlue(C) > 215; }
bool IsRed(QRgb C) { return qRed(C) > 215 && qGreen(C) < 40 && qBlue(C) < 40; }

TEST_F(ObjectsWindow, SelectingShowsTheDottedFrameAndEightHandles) {
    const State A = Last("A");
    ASSERT_TRUE(A.Found);
    ASSERT_EQ(A.Selected, 0);
    const QImage Before = SettledScreenshot();
    EXPECT_TRUE(IsRed(Before.pixel(OX + A.L, OY + A.T))) << "unselected: no frame over the corner";

    Select(A);
    ASSERT_EQ(Last("A").Selected, 1);
    const QImage Shot = SettledScreenshot();
    bool Ok = true;
    // Besides reporting the failure, this records it in Ok, which decides at the end whether the
    // screenshot is saved.
    auto Check = [&](bool ACond, const std::string& AWhat) {
        EXPECT_TRUE(ACond) << AWhat;
        Ok = Ok && ACond;
    };

    // Eight 8 x 8 squares: 2-pixel black border, white inside, centred on the corners
    // and edge midpoints.
    for (int I = 0; I < 8; ++I) {
        const auto [CX, CY] = HandleCentre(A, I);
        // Half the handle lies on each side of its centre: handle 0 of an object at 60,60 covers
        // panel pixels 56 to 63 both ways.
        const int X0 = OX + CX - HandleSize / 2, Y0 = OY + CY - HandleSize / 2;
        for (int DY = 0; DY < HandleSize; ++DY) {
            for (int DX = 0; DX < HandleSize; ++DX) {
                // Offsets 0, 1, 6 and 7 are border, which leaves a white square of 4 x 4 pixels in
                // the middle.
                const bool Border = DX < 2 || DY < 2 || DX >= HandleSize - 2 || DY >= HandleSize - 2;
                const QRgb C = Shot.pixel(X0 + DX, Y0 + DY);
                if (Border ? !IsBlack(C) : !IsWhite(C)) {
                    Check(false, "handle " + std::to_string(I) + " pixel " + std::to_string(DX) + "," + std::to_string(DY));
                    // Ends both loops, so that a wrong handle gives one message and not up to 64.
                    DX = DY = HandleSize;
                }
            }
        }
        // Row 2 is used because the dotted frame meets the handles on the top edge at row 4 and
        // those on the bottom edge at row 3, where a black dot beside the handle would be correct.
        Check(!IsBlack(Shot.pixel(X0 - 1, Y0 + 2)) && !IsBlack(Shot.pixel(X0 + HandleSize, Y0 + 2)),
              "handle " + std::to_string(I) + " is exactly 8 pixels wide");
    }

    // The dotted frame runs exactly along the object's outermost pixels: dots of black
    // on the edge row and column, none just outside or just inside. 24 pixels of each
    // edge are looked at, clear of the handles.
    struct Edge {
        const char* Name;
        int X, Y, DX, DY, OutX, OutY;  // start, step, and the outward direction
    };
    // Unlike in HandleCentre, R and B are here the last pixels inside the object, panel 179 and
    // 139 for object A.
    const int L = OX + A.L, T = OY + A.T, R = OX + A.L + A.W - 1, B = OY + A.T + A.H - 1;
    // A corner handle reaches 3 pixels past the corner pixel, so a start at 8 is clear of it. The
    // scan ends at offset 31; on the 80 pixel high sides the middle handle begins at 36.
    const Edge Edges[] = {
        {"top", L + 8, T, 1, 0, 0, -1}, {"bottom", L + 8, B, 1, 0, 0, 1},
        {"left", L, T + 8, 0, 1, -1, 0}, {"right", R, T + 8, 0, 1, 1, 0},
    };
    for (const Edge& E : Edges) {
        int Black = 0, Red = 0, Stray = 0;
        for (int K = 0; K < 24; ++K) {
            const int X = E.X + E.DX * K, Y = E.Y + E.DY * K;
            const QRgb On = Shot.pixel(X, Y);
            Black += IsBlack(On);
            Red += IsRed(On);
            // Stepping against the outward direction gives the pixel just inside the edge.
            Stray += IsBlack(Shot.pixel(X + E.OutX, Y + E.OutY)) + IsBlack(Shot.pixel(X - E.OutX, Y - E.OutY));
            Check(IsWhite(Shot.pixel(X + E.OutX, Y + E.OutY)), std::string(E.Name) + ": panel just outside");
            if (!Ok) break;
        }
        // Both colours are required: a solid line would show no red and a missing frame no black.
        Check(Black >= 5 && Red >= 5, std::string(E.Name) + " edge is dotted (black " + std::to_string(Black) +
                                            ", red " + std::to_string(Red) + ")");
        Check(Stray == 0, std::string(E.Name) + ": no frame pixels beside the edge");
    }
    if (!Ok) ADD_FAILURE() << "screenshot: " << SaveArtifact(Shot, "objects_select_frame_handles");
}

// A single drag on an unselected object must both select and move it. The press at 20,20 inside
// the body is clear of the handles, and the object follows the pointer by 30,20.
TEST_F(ObjectsWindow, DraggingTheBodyMovesTheObject) {
    const State A = Last("A");
    Drag(A.L + 20, A.T + 20, A.L + 50, A.T + 40);
    const State After = Last("A");
    EXPECT_EQ(After.L, A.L + 30);
    EXPECT_EQ(After.T, A.T + 20);
    EXPECT_EQ(After.W, A.W);
    EXPECT_EQ(After.H, A.H);
    EXPECT_EQ(After.Selected, 1);
    EXPECT_EQ(After.Operating, 0);
    const QImage Shot = SettledScreenshot();
    // The first pixel, panel 200,150, lies outside the old rectangle, and the second, 70,70,
    // outside the new one. Together they show that the object was drawn at its new place and
    // erased at the old one.
    const bool Moved = IsRed(Shot.pixel(OX + After.L + After.W - 10, OY + After.T + After.H - 10)) &&
                       IsWhite(Shot.pixel(OX + A.L + 10, OY + A.T + 10));
    EXPECT_TRUE(Moved);
    if (!Moved) SaveArtifact(Shot, "objects_drag_body");
}

// The changes add up, as each pass starts from the state the last one left. Handle 0 turns
// 60,60,120,80 into 72,68,108,72. An edge midpoint handle must ignore one direction: handle 1
// moves the top by 8 and takes nothing from the 12 pixels sideways.
TEST_F(ObjectsWindow, EachHandleResizesAlongItsEdges) {
    // Drag each handle 12 pixels right and 8 down; the edges it carries follow.
    const bool MovesLeft[8] = {true, false, false, false, false, false, true, true};
    const bool MovesTop[8] = {true, true, true, false, false, false, false, false};
    const bool MovesRight[8] = {false, false, true, true, true, false, false, false};
    const bool MovesBottom[8] = {false, false, false, false, true, true, true, false};
    for (int I = 0; I < 8; ++I) {
        SCOPED_TRACE("handle " + std::to_string(I));
        const State S = Last("A");
        if (!S.Selected) Select(S);
        const auto [HX, HY] = HandleCentre(S, I);
        Drag(HX, HY, HX + 12, HY + 8, 4);
        int L = S.L, T = S.T, R = S.L + S.W, B = S.T + S.H;
        if (MovesLeft[I]) L += 12;
        if (MovesTop[I]) T += 8;
        if (MovesRight[I]) R += 12;
        if (MovesBottom[I]) B += 8;
        const State After = Last("A");
        EXPECT_EQ(After.L, L);
        EXPECT_EQ(After.T, T);
        EXPECT_EQ(After.W, R - L);
        EXPECT_EQ(After.H, B - T);
        EXPECT_EQ(After.Grab, -1);
    }
}

// Handle 3 of object A is pulled from 180,100 leftwards past the left edge at 60. That edge stays
// fixed and becomes the right one, so with the pointer at 10 the object has left 10 and width 50.
// The state is read before the release too, since the grab index is back at -1 afterwards.
TEST_F(ObjectsWindow, SideHandlePastTheOppositeEdgeMirrorsAndTheDragGoesOn) {
    const State S = Last("A");
    Select(S);
    const auto [HX, HY] = HandleCentre(S, 3);
    MoveTo(HX, HY);
    Down();
    // Small steps take the pointer to the opposite edge and across it within one drag, as a hand
    // would.
    for (int X = HX - 10; X >= S.L - 40; X -= 10) MoveTo(X, HY);
    Pause(100);
    MoveTo(S.L - 50, HY);
    const State During = Last("A");
    EXPECT_EQ(During.Grab, 7) << "the drag continues on the left handle";
    EXPECT_EQ(During.Holz, 1);
    EXPECT_EQ(During.L, S.L - 50);
    EXPECT_EQ(During.W, 50);
    Up();
    const State After = Last("A");
    EXPECT_EQ(After.L, S.L - 50);
    EXPECT_EQ(After.W, 50);
    EXPECT_EQ(After.T, S.T);
    EXPECT_EQ(After.H, S.H);
    const QImage Shot = SettledScreenshot();
    // Panel x 35 is the middle of the mirrored object; x 80 was covered only before the drag.
    const bool Drawn = IsRed(Shot.pixel(OX + S.L - 25, OY + S.T + S.H / 2)) &&
                       IsWhite(Shot.pixel(OX + S.L + 20, OY + S.T + S.H / 2));
    EXPECT_TRUE(Drawn);
    if (!Drawn) SaveArtifact(Shot, "objects_mirror");
}

TEST_F(ObjectsWindow, CursorOverEachHandleFollowsItsGrabIndex) {
    const State S = Last("A");
    Select(S);
    // Opposite handles share a cursor, so the second four values repeat the first four.
    const int Expected[8] = {-8, -7, -6, -9, -8, -7, -6, -9};
    for (int I = 0; I < 8; ++I) {
        const auto [HX, HY] = HandleCentre(S, I);
        // The host reports a hover only when the pointer moves, so two different points on the
        // handle make sure that it gets a move there.
        MoveTo(HX + 1, HY);
        MoveTo(HX, HY);
        EXPECT_EQ(LastHoverCursor("A.h" + std::to_string(I)), Expected[I]) << "handle " << I;
    }
    MoveTo(S.L + S.W / 2, S.T + S.H / 2);
    MoveTo(S.L + S.W / 2 + 1, S.T + S.H / 2);
    EXPECT_EQ(LastHoverCursor("A"), -22);
}

TEST_F(ObjectsWindow, PointerStaysInThePanelWhileAPlainPressIsHeld) {
    const State S = Last("A");
    MoveTo(S.L + 10, S.T + 10);
    Down();
    // The points lie beyond the top left corner, beyond the bottom right one, and past the left
    // edge alone. With -15 the target is still inside the form, whose panel starts at 20, so it is
    // the panel that must hold the pointer and not the window.
    for (const auto& [X, Y] : std::vector<std::pair<int, int>>{{-15, -15}, {700, 600}, {-15, 300}}) {
        Xdo("mousemove " + std::to_string(OX + X) + " " + std::to_string(OY + Y));
        Pause(200);
        const Pointer P = PointerPosition();
        EXPECT_GE(P.X, OX);
        EXPECT_GE(P.Y, OY);
        EXPECT_LT(P.X, OX + 560);
        EXPECT_LT(P.Y, OY + 420);
    }
    Up();
    EXPECT_EQ(Last("A").Operating, 0);
    // The same kind of target that was refused during the press must be reached now, which shows
    // that the release lifted the confinement.
    Xdo("mousemove " + std::to_string(OX - 15) + " " + std::to_string(OY - 15));
    Pause(200);
    const Pointer P = PointerPosition();
    EXPECT_EQ(P.X, OX - 15) << "free again after the release";
    EXPECT_EQ(P.Y, OY - 15);
}

// A Ctrl-press does not confine the pointer: the drag may end outside the window.
TEST_F(ObjectsWindow, ReleaseOutsideTheWindowEndsTheDrag) {
    const State S = Last("A");
    MoveTo(S.L + 10, S.T + 10);
    Xdo("keydown ctrl");
    Down();
    // A first move inside the panel gets the drag going before the pointer leaves the window.
    MoveTo(S.L + 40, S.T + 30);
    Xdo("mousemove 900 700");  // outside the 640 x 480 window
    Pause(150);
    const Pointer P = PointerPosition();
    EXPECT_EQ(P.X, 900) << "not confined";
    Up();
    Xdo("keyup ctrl");
    const State After = Last("A");
    EXPECT_EQ(After.Operating, 0);
    EXPECT_EQ(After.Grab, -1);
    // The object moves by the pointer's whole path from the press point, also outside the window.
    // With S.L 60 and OX 20 the press is at 90, so the new left is 60 + 900 - 90 = 870.
    EXPECT_EQ(After.L, S.L + 900 - (OX + S.L + 10));
    EXPECT_EQ(After.T, S.T + 700 - (OY + S.T + 10));
    // Nothing is left captured: a plain drag on another object works as usual.
    const State B = Last("B");
    Drag(B.L + 10, B.T + 10, B.L - 20, B.T - 10);
    EXPECT_EQ(Last("B").L, B.L - 30);
    EXPECT_EQ(Last("B").T, B.T - 20);
    // Object A must stay where it was dropped; if it had kept the mouse, the second drag would
    // have moved it.
    EXPECT_EQ(Last("A").L, After.L);
}

}  // namespace
