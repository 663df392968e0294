// Moves of a group while zoomed keep the design of the group, and walks over the
// objects survive handlers that free objects part-way.
#include <functional>
#include <utility>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "PanelFixture.h"
#include "common/QtInput.h"

using namespace paneltest;

namespace {

vcl::TRect Offset(const vcl::TRect& A, const vcl::TRect& B) {
    return vcl::TRect(B.Left - A.Left, B.Top - A.Top, B.Right - A.Right, B.Bottom - A.Bottom);
}

class PanelGroupZoomTest : public PanelTest {
public:
    void AddGroup() {
        AddObject("A", 10, 10, 40, 30);
        AddObject("B", 160, 100, 40, 30);
        AddObject("C", 91, 47, 33, 21);
        Panel->SelectAllCtrls();  // mouse-through: a press on any moves them all
    }
    std::vector<vcl::TRect> Bases() const {
        std::vector<vcl::TRect> R;
        for (TdzBaseDragResize* C : *Panel->CtrlList()) R.push_back(C->BaseBoundsRect());
        return R;
    }
    void Drag(int DX, int DY) {
        TdzBaseDragResize* A = Obj(0);
        const int X = A->Left() + A->Width() / 2, Y = A->Top() + A->Height() / 2;
        dztest::MousePress(Panel, X, Y);
        dztest::MouseMove(Panel, X + DX / 3, Y + DY / 2);
        dztest::MouseMove(Panel, X + DX, Y + DY);
        dztest::MouseRelease(Panel, X + DX, Y + DY);
    }
    void Nudge(int AKey, int ATimes) {
        for (int I = 0; I < ATimes; ++I) dztest::KeyPress(Panel, AKey);
    }
};

// Every member of a group moves by the same design amount: the offsets between them at
// 100 % stay, and equal moves there and back return the group to where it was.
TEST_F(PanelGroupZoomTest, GroupMovesWhileZoomedKeepTheDesign) {
    struct TMove {
        const char* Name;
        std::function<void(PanelGroupZoomTest&)> There, Back;
    };
    const TMove Moves[] = {
        {"drags", [](PanelGroupZoomTest& T) { for (int I = 0; I < 11; ++I) T.Drag(7, 5); },
         [](PanelGroupZoomTest& T) { for (int I = 0; I < 11; ++I) T.Drag(-7, -5); }},
        {"arrow keys", [](PanelGroupZoomTest& T) { T.Nudge(vcl::VK_RIGHT, 13); T.Nudge(vcl::VK_DOWN, 9); },
         [](PanelGroupZoomTest& T) { T.Nudge(vcl::VK_LEFT, 13); T.Nudge(vcl::VK_UP, 9); }},
    };
    for (const TMove& M : Moves)
        for (int Zoom : {67, 33, 150, 175, 200, 250}) {
            SCOPED_TRACE(std::string(M.Name) + " at " + std::to_string(Zoom) + " %");
            Panel->SetZoomValue(100);
            Panel->DeleteAllCtrls();
            AddGroup();
            const std::vector<vcl::TRect> Start = Bases();
            Panel->SetZoomValue(Zoom);
            M.There(*this);
            const std::vector<vcl::TRect> Moved = Bases();
            ASSERT_NE(Moved, Start);
            EXPECT_EQ(Offset(Moved[0], Moved[1]), Offset(Start[0], Start[1]));
            EXPECT_EQ(Offset(Moved[0], Moved[2]), Offset(Start[0], Start[2]));
            M.Back(*this);
            // The release's grid (from 200 %) moves the screen position toward zero,
            // so only moves without it come back exactly.
            if (Zoom < 200) {
                EXPECT_EQ(Bases(), Start);
            }
            const std::vector<vcl::TRect> End = Bases();
            EXPECT_EQ(Offset(End[0], End[1]), Offset(Start[0], Start[1]));
            EXPECT_EQ(Offset(End[0], End[2]), Offset(Start[0], Start[2]));
        }
}

// An object that runs a handler from its bounds change.
class THandlerObject : public TTestObject {
public:
    using TTestObject::TTestObject;
    std::function<void(THandlerObject*)> OnSetBounds;
    void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override {
        TTestObject::SetBounds(ALeft, ATop, AWidth, AHeight);
        if (OnSetBounds) std::exchange(OnSetBounds, nullptr)(this);
    }
};

// A bounds-change handler that frees another object (the one being moved, one before or
// one after it) part-way through a walk: no freed object is read, and every object left
// gets the change.
TEST_F(PanelGroupZoomTest, WalksSurviveAHandlerThatFreesObjects) {
    struct TCase {
        const char* Name;
        int Handler, Victim;  // which object's bounds change frees which
        std::function<void(TdzContainerPanel*)> Walk;
        std::function<void(TdzBaseDragResize*)> Check;
    };
    const TCase Cases[] = {
        {"zoom, an earlier object", 1, 0, [](TdzContainerPanel* P) { P->SetZoomValue(200); },
         [](TdzBaseDragResize* O) { EXPECT_EQ(static_cast<TTestObject*>(O)->Zoom(), 200) << O->Name(); }},
        {"zoom, the object itself", 1, 1, [](TdzContainerPanel* P) { P->SetZoomValue(300); },
         [](TdzBaseDragResize* O) { EXPECT_EQ(static_cast<TTestObject*>(O)->Zoom(), 300) << O->Name(); }},
        {"zoom, a later object", 0, 2, [](TdzContainerPanel* P) { P->SetZoomValue(50); },
         [](TdzBaseDragResize* O) { EXPECT_EQ(static_cast<TTestObject*>(O)->Zoom(), 50) << O->Name(); }},
        {"nudge with a scroll, the object being moved", 1, 0,
         [](TdzContainerPanel* P) { dztest::KeyPress(P, vcl::VK_RIGHT); }, [](TdzBaseDragResize*) {}},
        {"nudge with a scroll, a later object", 0, 2,
         [](TdzContainerPanel* P) { dztest::KeyPress(P, vcl::VK_RIGHT); }, [](TdzBaseDragResize*) {}},
        {"group drag, a later object", 0, 2,
         [](TdzContainerPanel* P) {
             dztest::MousePress(P, 625, 20);
             dztest::MouseMove(P, 615, 30);
             dztest::MouseRelease(P, 615, 30);
         },
         [](TdzBaseDragResize*) {}},
        {"group drag, the object being moved", 1, 1,
         [](TdzContainerPanel* P) {
             dztest::MousePress(P, 625, 20);
             dztest::MouseMove(P, 615, 30);
             dztest::MouseRelease(P, 615, 30);
         },
         [](TdzBaseDragResize*) {}},
        {"group drag, an earlier object", 2, 0,
         [](TdzContainerPanel* P) {
             dztest::MousePress(P, 631, 100);
             dztest::MouseMove(P, 621, 110);
             dztest::MouseRelease(P, 621, 110);
         },
         [](TdzBaseDragResize*) {}},
    };
    // Frames and handles as controls, then drawn by the selection layer (placed as each
    // object moves in a move batch).
    for (const bool Layer : {false, true}) {
        for (const TCase& C : Cases) {
            SCOPED_TRACE(std::string(C.Name) + (Layer ? ", selection layer" : ""));
            Panel->SetSelectionLayer(Layer);
            Panel->SetZoomValue(100);
            Panel->DeleteAllCtrls();
            std::vector<THandlerObject*> Objects;
            for (int I = 0; I < 4; ++I) {
                auto* O = new THandlerObject(nullptr);
                O->SetName(std::string(1, char('A' + I)));
                O->SetBounds(615 + I * 3, 10 + I * 40, 20, 20);  // by the right edge: a nudge scrolls
                O->SetParent(Panel);
                Objects.push_back(O);
            }
            vcl::Application->ProcessMessages();
            Panel->SelectAllCtrls();
            THandlerObject* Victim = Objects[std::size_t(C.Victim)];
            Objects[std::size_t(C.Handler)]->OnSetBounds = [Victim](THandlerObject*) { vcl::Free(Victim); };
            C.Walk(Panel);
            EXPECT_EQ(Panel->CtrlList()->Count(), 3);
            for (TdzBaseDragResize* O : *Panel->CtrlList()) C.Check(O);
        }
    }
}

// A pixel shown while zoomed in is a pixel at 100 % too: undo, redo and a return to
// 100 % give the size back.
TEST_F(PanelGroupZoomTest, ASizeOfOnePixelWhileZoomedInStaysAPixelAtTheBaseScale) {
    for (int Zoom : {150, 250, 400}) {
        SCOPED_TRACE(std::to_string(Zoom) + " %");
        Panel->SetZoomValue(100);
        Panel->DeleteAllCtrls();
        TTestObject* A = AddObject("A", 10, 10, 40, 30);
        Panel->SetZoomValue(Zoom);
        A->SetBounds(A->Left(), A->Top(), 1, 1);
        const vcl::TRect Base = A->BaseBoundsRect();
        EXPECT_EQ(Base.Right - Base.Left, 1);
        EXPECT_EQ(Base.Bottom - Base.Top, 1);
        Panel->SetZoomValue(100);
        EXPECT_EQ(A->BaseBoundsRect(), Base);
    }
}

}  // namespace
