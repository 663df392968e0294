// Finding graphic children by place: hit tests and paints visit only the children
// at the point or in the damaged area, and stay right through moves, restacking,
// visibility changes, odd extents and handlers that change the children mid-walk.
#include <gtest/gtest.h>

#include <QWidget>
#include <algorithm>
#include <functional>
#include <random>
#include <string>

#include "Fixtures.h"
#include "common/QtInput.h"

using namespace vcl;
using coretest::Host;
using coretest::PixelAt;
using coretest::Qc;
using coretest::Swatch;

namespace {

struct Surface {
    Host* Root = new Host(nullptr);
    explicit Surface(int AWidth = 200, int AHeight = 200) { Root->SetBounds(0, 0, AWidth, AHeight); }
    ~Surface() { Free(Root); }
    Swatch* Add(int L, int T, int W, int H, TColor C = clRed) {
        auto* S = new Swatch(Root, C);
        S->SetParent(Root);
        S->SetBounds(L, T, W, H);
        return S;
    }
    // The topmost shown child at P, found by walking the list from the top.
    TControl* TopmostByWalk(TPoint P) const {
        for (int I = Root->ControlCount() - 1; I >= 0; --I) {
            TControl* C = Root->Controls(I);
            if (C->Visible() && C->BoundsRect().Contains(P)) return C;
        }
        return nullptr;
    }
    void Show() {
        Root->Show();
        Root->NativeWidget()->show();
        dztest::ProcessMessages();
    }
};

TEST(ChildIndex, HitTestFollowsMovesRestackingVisibilityAndOddExtents) {
    Surface S;
    Swatch* A = S.Add(10, 10, 20, 20);
    Swatch* B = S.Add(15, 15, 20, 20);
    EXPECT_EQ(S.Root->ControlAtPos({17, 17}), B);
    A->BringToFront();
    EXPECT_EQ(S.Root->ControlAtPos({17, 17}), A);
    A->SendToBack();
    EXPECT_EQ(S.Root->ControlAtPos({17, 17}), B);

    // Moved far: found at the new place only, across the grid's cells.
    B->SetBounds(150, 150, 20, 20);
    EXPECT_EQ(S.Root->ControlAtPos({17, 17}), A);
    EXPECT_EQ(S.Root->ControlAtPos({155, 155}), B);
    B->Hide();
    EXPECT_EQ(S.Root->ControlAtPos({155, 155}), nullptr);
    B->Show();
    EXPECT_EQ(S.Root->ControlAtPos({155, 155}), B);
    B->SetEnabled(false);
    EXPECT_EQ(S.Root->ControlAtPos({155, 155}), nullptr);
    EXPECT_EQ(S.Root->ControlAtPos({155, 155}, true), B);

    // A negative size is hit in its normalised rectangle; a zero extent never.
    Swatch* Flipped = S.Add(100, 100, -20, -10);
    Swatch* Zero = S.Add(60, 60, 0, 10);
    EXPECT_EQ(S.Root->ControlAtPos({85, 95}), Flipped);
    EXPECT_EQ(S.Root->ControlAtPos({100, 100}), nullptr);
    EXPECT_EQ(S.Root->ControlAtPos({60, 60}), nullptr);
    Zero->SetWidth(5);
    EXPECT_EQ(S.Root->ControlAtPos({60, 60}), Zero);

    // A child spanning many cells, and one at the far end of the coordinate range.
    Swatch* Huge = S.Add(-5000, -5000, 20000, 20000);
    Huge->SendToBack();
    Swatch* Far = S.Add(2000000000, 2000000000, 100, 100);
    EXPECT_EQ(S.Root->ControlAtPos({199, 199}), Huge);
    EXPECT_EQ(S.Root->ControlAtPos({14000, 14000}), Huge);
    EXPECT_EQ(S.Root->ControlAtPos({17, 17}), A);
    EXPECT_EQ(S.Root->ControlAtPos({2000000050, 2000000050}), Far);

    // A child wandering over thousands of cells (emptied cells are swept out on the way)
    // is found where it stopped, and its neighbours stay where they are.
    for (int I = 0; I < 3000; ++I) B->SetBounds(1000 + (I % 60) * 700, 1000 + (I / 60) * 700, 20, 20);
    EXPECT_EQ(S.Root->ControlAtPos({1000 + 59 * 700 + 5, 1000 + 49 * 700 + 5}, true), B);
    EXPECT_EQ(S.Root->ControlAtPos({1005, 1005}, true), Huge);
    EXPECT_EQ(S.Root->ControlAtPos({17, 17}), A);

    // A child given to another parent is found there, not here.
    Surface Other;
    Far->SetParent(Other.Root);
    EXPECT_EQ(S.Root->ControlAtPos({2000000050, 2000000050}), nullptr);
    EXPECT_EQ(Other.Root->ControlAtPos({2000000050, 2000000050}), Far);
}

TEST(ChildIndex, AHitTestHandlerThatFreesTheNextCandidateIsSafe) {
    Surface S;
    auto* Below = S.Add(10, 10, 30, 30);
    auto* Above = S.Add(10, 10, 30, 30);
    // The frontmost lets the point through and frees the one beneath while asked.
    class Freeing : public Swatch {
    public:
        using Swatch::Swatch;
        TControl* Victim = nullptr;

    protected:
        void WndProc(TMessage& M) override {
            if (M.Msg == CM_HITTEST && Victim) {
                TControl* V = Victim;
                Victim = nullptr;
                Free(V);
                M.Result = HTNOWHERE;
                return;
            }
            Swatch::WndProc(M);
        }
    };
    auto* Front = new Freeing(S.Root);
    Front->SetParent(S.Root);
    Front->SetBounds(10, 10, 30, 30);
    Front->Victim = Above;
    EXPECT_EQ(S.Root->ControlAtPos({20, 20}), Below);
}

TEST(ChildIndex, HitTestsAgreeWithAWalkOfTheListThroughRandomChanges) {
    // Children small and large (one cell to more than the index files in cells), moved,
    // hidden, restacked, given away and back, freed and made, in and out of batches:
    // after every step the index finds at each probed point what a walk of the whole
    // list finds, the frontmost visible child holding it.
    Surface S(1000, 1000);
    Host* Away = new Host(nullptr);
    std::mt19937 Random(11);
    auto Below = [&](int N) { return int(Random() % unsigned(N)); };
    auto Size = [&] {
        const int Kind = Below(10);
        return Kind < 6 ? 1 + Below(70) : Kind < 9 ? 100 + Below(300) : 500 + Below(500);
    };
    auto Place = [&](TControl* C) { C->SetBounds(Below(1000) - 100, Below(1000) - 100, Size(), Size()); };
    std::vector<Swatch*> Kids;
    for (int I = 0; I < 80; ++I) {
        Kids.push_back(S.Add(0, 0, 1, 1));
        Place(Kids.back());
    }
    auto Check = [&](int AStep) {
        for (int I = 0; I < 12; ++I) {
            const TPoint P(Below(1100) - 100, Below(1100) - 100);
            ASSERT_EQ(S.Root->ControlAtPos(P), S.TopmostByWalk(P)) << "step " << AStep << " at " << P.X << "," << P.Y;
        }
    };
    auto Step = [&] {
        Swatch* K = Kids[std::size_t(Below(int(Kids.size())))];
        switch (Below(8)) {
            case 0: case 1: Place(K); break;
            case 2: K->SetBounds(K->Left() + Below(9) - 4, K->Top() + Below(9) - 4, K->Width(), K->Height()); break;
            case 3: K->SetVisible(!K->Visible()); break;
            case 4: Below(2) ? K->BringToFront() : K->SendToBack(); break;
            case 5: K->SetParent(K->Parent() == S.Root ? static_cast<TWinControl*>(Away) : S.Root); break;
            default: {
                Free(K);
                std::erase(Kids, K);
                Kids.push_back(S.Add(0, 0, 1, 1));
                Place(Kids.back());
            }
        }
    };
    for (int Round = 0; Round < 300; ++Round) {
        if (Below(3) == 0) {
            const TUpdateGuard Batch(S.Root);
            for (int I = Below(40); I > 0; --I) {
                Step();
                if (Below(8) == 0) Check(Round);
            }
        } else {
            Step();
        }
        Check(Round);
        if (HasFatalFailure()) break;
    }
    Free(Away);
}

TEST(ChildIndex, HitTestsAgreeWithAWalkOfTheListThroughZoomStepsAtAnyCellSize) {
    // A zoom step places every child at a scale of its base geometry after the zoom
    // hint; some children do not follow (they keep their bounds, move elsewhere, hide,
    // leave or come, go to another parent and back), and hint and step are apart
    // sometimes, as a host may place children itself. Probed in the middle of a step
    // (children still in the cells of the size before) and after it, the index finds
    // what a walk of the list finds.
    Surface S(1000, 1000);
    Host* Away = new Host(nullptr);
    std::mt19937 Random(7);
    auto Below = [&](int N) { return int(Random() % unsigned(N)); };
    struct Kid {
        Swatch* Control;
        TRect Base;
    };
    std::vector<Kid> Kids;
    auto Make = [&] {
        const int W = Below(10) == 0 ? 300 + Below(700) : 1 + Below(90);
        const TRect Base(Below(1200) - 200, Below(1200) - 200, 0, 0);
        Kids.push_back({S.Add(Base.Left, Base.Top, W, 1 + Below(90)), Base});
        Kids.back().Base.Right = Base.Left + W;
        Kids.back().Base.Bottom = Base.Top + Kids.back().Control->Height();
    };
    for (int I = 0; I < 120; ++I) Make();
    auto Check = [&](int AStep) {
        for (int I = 0; I < 16; ++I) {
            const TPoint P(Below(1600) - 300, Below(1600) - 300);
            ASSERT_EQ(S.Root->ControlAtPos(P), S.TopmostByWalk(P)) << "step " << AStep << " at " << P.X << "," << P.Y;
        }
    };
    auto Scaled = [](int V, int Z) { return int(std::int64_t(V) * Z / 100); };
    const int Zooms[] = {150, 100, 20, 1500, 53, 100, 200, 33, 150, 150};
    for (int Round = 0; Round < 120; ++Round) {
        const int Z = Zooms[Round % std::size(Zooms)];
        if (Below(4) != 0) S.Root->SetChildrenZoomHint(Z);
        {
            const TUpdateGuard Batch(Below(3) ? S.Root : nullptr);
            for (std::size_t I = 0; I < Kids.size(); ++I) {
                Kid& K = Kids[I];
                switch (Below(40)) {
                    case 0: K.Control->SetVisible(!K.Control->Visible()); break;
                    case 1: Below(2) ? K.Control->BringToFront() : K.Control->SendToBack(); break;
                    case 2: K.Control->SetBounds(Below(1500) - 200, Below(1500) - 200, 1 + Below(90), 1 + Below(90)); break;
                    case 3: {
                        Free(K.Control);
                        K = Kids.back();
                        Kids.pop_back();
                        Make();
                        break;
                    }
                    case 4: break;  // keeps its bounds
                    case 5: K.Control->SetParent(K.Control->Parent() == S.Root ? static_cast<TWinControl*>(Away) : S.Root); break;
                    default: {
                        const TRect& B = K.Base;
                        K.Control->SetBounds(Scaled(B.Left, Z), Scaled(B.Top, Z), Scaled(B.Right, Z) - Scaled(B.Left, Z),
                                             Scaled(B.Bottom, Z) - Scaled(B.Top, Z));
                    }
                }
                if (Below(200) == 0) Check(Round);
            }
        }
        if (Below(3) == 0) S.Root->SetChildrenZoomHint(Zooms[Below(int(std::size(Zooms)))]);
        Check(Round);
        if (HasFatalFailure()) break;
    }
    Free(Away);
}

// What a paint does to a later sibling, and what the surface shows once it settled.
struct MidPaintCase {
    std::string Name;
    std::function<void(Swatch* Later)> Action;
    QColor AtLater;  // at (12, 12), where only the later sibling lies above the base
    QColor AtTop;    // at (17, 17), where the topmost sibling covers the later one
};

class ChildIndexMidPaint : public ::testing::TestWithParam<MidPaintCase> {};

TEST_P(ChildIndexMidPaint, APaintThatChangesALaterSiblingEndsWithTheRightPicture) {
    Surface S(100, 80);
    Swatch* Base = S.Add(0, 0, 50, 50, clRed);
    Swatch* Later = S.Add(10, 10, 20, 20, clBlue);
    S.Add(15, 15, 10, 10, clGreen);
    S.Show();
    bool Done = false;
    Base->OnPaintHook = [&](Swatch*) {
        if (Done) return;
        Done = true;
        GetParam().Action(Later);
    };
    S.Root->Invalidate();
    dztest::ProcessMessages();
    dztest::ProcessMessages();
    EXPECT_TRUE(Done);
    EXPECT_EQ(PixelAt(S.Root, 12, 12), GetParam().AtLater);
    EXPECT_EQ(PixelAt(S.Root, 17, 17), GetParam().AtTop);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ChildIndexMidPaint,
    ::testing::Values(MidPaintCase{"Freed", [](Swatch* L) { Free(L); }, Qc(clRed), Qc(clGreen)},
                      MidPaintCase{"Hidden", [](Swatch* L) { L->Hide(); }, Qc(clRed), Qc(clGreen)},
                      MidPaintCase{"BroughtToFront", [](Swatch* L) { L->BringToFront(); }, Qc(clBlue), Qc(clBlue)},
                      MidPaintCase{"MovedAway", [](Swatch* L) { L->SetBounds(60, 30, 20, 20); }, Qc(clRed),
                                   Qc(clGreen)},
                      MidPaintCase{"GivenAway", [](Swatch* L) { L->SetParent(nullptr); }, Qc(clRed), Qc(clGreen)},
                      // In a batch the index takes leaving children out at its end, during the walk.
                      MidPaintCase{"FreedInABatch",
                                   [](Swatch* L) {
                                       const TUpdateGuard Batch(L->Parent());
                                       Free(L);
                                   },
                                   Qc(clRed), Qc(clGreen)},
                      MidPaintCase{"BroughtToFrontInABatch",
                                   [](Swatch* L) {
                                       const TUpdateGuard Batch(L->Parent());
                                       L->BringToFront();
                                   },
                                   Qc(clBlue), Qc(clBlue)}),
    [](const ::testing::TestParamInfo<MidPaintCase>& AInfo) { return AInfo.param.Name; });

TEST(ChildIndex, AGroupMoveRepaintsWhatMovedNotTheAreaBetween) {
    Surface S(300, 300);
    std::vector<Swatch*> Ring;
    for (int I = 0; I < 24; ++I) {
        const int Step = (I % 6) * 50;
        switch (I / 6) {
            case 0: Ring.push_back(S.Add(Step, 0, 10, 10)); break;
            case 1: Ring.push_back(S.Add(290, Step, 10, 10)); break;
            case 2: Ring.push_back(S.Add(290 - Step, 290, 10, 10)); break;
            default: Ring.push_back(S.Add(0, 290 - Step, 10, 10)); break;
        }
    }
    Swatch* Middle = S.Add(140, 140, 20, 20);
    S.Show();
    const int MiddlePaints = Middle->Paints;
    std::vector<int> RingPaints;
    for (Swatch* R : Ring) RingPaints.push_back(R->Paints);
    for (Swatch* R : Ring) R->SetBounds(R->Left() + 1, R->Top(), R->Width(), R->Height());
    dztest::ProcessMessages();
    EXPECT_EQ(Middle->Paints, MiddlePaints);
    for (std::size_t I = 0; I < Ring.size(); ++I) EXPECT_GT(Ring[I]->Paints, RingPaints[I]) << I;
}

}  // namespace

// An overlay (csStayOnTop) stays above its siblings however they are added or restacked,
// in the control list, in the paint and in the hit test; among overlays the usual order holds.
TEST(ChildIndex, AControlThatStaysOnTopStaysAboveItsSiblings) {
    Surface S(100, 80);
    auto* Overlay = new Swatch(S.Root, clGreen);
    Overlay->SetControlStyle(Overlay->ControlStyle() | csStayOnTop);
    Overlay->SetParent(S.Root);
    Overlay->SetBounds(0, 0, 40, 40);
    Swatch* A = S.Add(10, 10, 40, 40, clRed);
    Swatch* B = S.Add(20, 20, 40, 40, clBlue);
    auto Order = [&] {
        std::string Names;
        for (int I = 0; I < S.Root->ControlCount(); ++I) {
            TControl* C = S.Root->Controls(I);
            Names += C == Overlay ? 'O' : C == A ? 'A' : C == B ? 'B' : '?';
        }
        return Names;
    };
    EXPECT_EQ(Order(), "ABO");
    A->BringToFront();
    EXPECT_EQ(Order(), "BAO");
    Overlay->SendToBack();
    EXPECT_EQ(Order(), "BAO");
    B->SendToBack();
    EXPECT_EQ(Order(), "BAO");
    EXPECT_EQ(S.Root->ControlAtPos({25, 25}), Overlay);
    S.Show();
    EXPECT_EQ(PixelAt(S.Root, 25, 25), Qc(clGreen));

    // A second overlay comes in front of the first; raising and lowering stay in the tier.
    auto* Second = new Swatch(S.Root, clYellow);
    Second->SetControlStyle(Second->ControlStyle() | csStayOnTop);
    Second->SetParent(S.Root);
    Second->SetBounds(30, 30, 20, 20);
    Swatch* C = S.Add(30, 30, 20, 20, clRed);
    EXPECT_EQ(S.Root->Controls(2), C);
    EXPECT_EQ(S.Root->Controls(4), Second);
    Second->SendToBack();
    EXPECT_EQ(S.Root->Controls(3), Second);
    EXPECT_EQ(S.Root->ControlAtPos({35, 35}), Overlay);

    // Without the flag the control joins the others, at their front.
    Overlay->SetControlStyle(Overlay->ControlStyle() & ~csStayOnTop);
    EXPECT_EQ(S.Root->Controls(3), Overlay);
    EXPECT_EQ(S.Root->ControlAtPos({35, 35}), Second);
    dztest::ProcessMessages();
    EXPECT_EQ(PixelAt(S.Root, 35, 35), Qc(clYellow));
    EXPECT_EQ(PixelAt(S.Root, 25, 25), Qc(clGreen));
}
