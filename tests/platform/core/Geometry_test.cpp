// Bounds, scaling, alignment, scrolling and z-order of controls.
#include <gtest/gtest.h>

#include <QScrollBar>
#include <QWidget>
#include <cstdio>
#include <memory>
#include <tuple>

#include "Fixtures.h"
#include "vcl/Forms.h"
#include "winapi/WinApi.h"

using namespace vcl;

namespace {

// Counts every pass through the bounds funnel.
class Counting : public TGraphicControl {
public:
    using TGraphicControl::TGraphicControl;
    int Calls = 0;
    void SetBounds(int L, int T, int W, int H) override {
        ++Calls;
        TGraphicControl::SetBounds(L, T, W, H);
    }
};

// The windowed counterpart of Counting, for checks that also involve a native widget.
class CountingWin : public TWinControl {
public:
    using TWinControl::TWinControl;
    int Calls = 0;
    void SetBounds(int L, int T, int W, int H) override {
        ++Calls;
        TWinControl::SetBounds(L, T, W, H);
    }
};

TEST(MulDiv, RoundsHalvesAwayFromZeroAndReportsFailures) {
    // Each row is number, numerator, denominator and expected result. -7 * 150 / 100 is -10.5 and
    // becomes -11; 3 * 150 / 100 is 4.5 and becomes 5. A zero denominator or a result outside int
    // gives -1, which can also be a true quotient. The row with three maximum values needs a
    // product wider than 32 bits. The smallest int is written as -2147483647 - 1 because
    // 2147483648 does not fit an int literal.
    const std::tuple<int, int, int, int> Cases[] = {
        {10, 150, 100, 15},   {-7, 150, 100, -11}, {3, 150, 100, 5},    {13, 150, 100, 20},
        {5, 1, 2, 3},         {-5, 1, 2, -3},      {5, -1, 2, -3},      {-5, -1, -2, -3},
        {7, 1, 3, 2},         {8, 1, 3, 3},        {-8, 1, 3, -3},      {0, 5, 7, 0},
        {1, 1, 0, -1},        {2147483647, 2, 1, -1}, {-2147483647 - 1, 1, 1, -2147483647 - 1},
        {2147483647, 2147483647, 2147483647, 2147483647}, {-2147483647 - 1, -1, 1, -1},
    };
    for (auto [N, M, D, Expected] : Cases)
        EXPECT_EQ(winapi::MulDiv(N, M, D), Expected) << N << " * " << M << " / " << D;
}

TEST(Bounds, EverySetterGoesThroughSetBoundsAndNegativeSizesAreStored) {
    TWinControl Parent(nullptr);
    auto* C = new Counting(&Parent);
    C->SetParent(&Parent);
    // Reset after the setup, so that the count covers just the five setters that follow.
    C->Calls = 0;
    C->SetLeft(1);
    C->SetTop(2);
    C->SetWidth(-30);
    C->SetHeight(-40);
    // A rectangle passes through SetBounds once, not once per edge, which brings the total to
    // five. Its values are edges, so 5, 6, 7, 8 means a width and height of 2.
    C->SetBoundsRect(TRect(5, 6, 7, 8));
    EXPECT_EQ(C->Calls, 5);
    EXPECT_EQ(C->BoundsRect(), TRect(5, 6, 7, 8));
    C->SetBounds(10, 10, -5, -6);
    EXPECT_EQ(C->Width(), -5);
    EXPECT_EQ(C->Height(), -6);

    // The native widget of a windowed control never gets a negative size.
    auto* W = new CountingWin(&Parent);
    W->SetParent(&Parent);
    // The control keeps the width of -10 that it was given, while its widget is held at 0; the
    // valid height of 20 reaches both.
    W->SetBounds(3, 4, -10, 20);
    EXPECT_EQ(W->Width(), -10);
    EXPECT_EQ(W->NativeWidget()->width(), 0);
    EXPECT_EQ(W->NativeWidget()->height(), 20);
}

TEST(Bounds, ScaleByScalesTheEdgesAndKeepsThePosition) {
    TWinControl Parent(nullptr);
    auto* C = new Counting(&Parent);
    C->SetParent(&Parent);
    C->SetBounds(-7, 3, 10, 10);
    C->Calls = 0;
    C->ScaleBy(150, 100);
    // One ScaleBy runs SetBounds twice, so an override must cope with being called more than once.
    EXPECT_EQ(C->Calls, 2);
    EXPECT_EQ(C->Left(), -7);
    EXPECT_EQ(C->Top(), 3);
    // The edges are scaled and rounded, and the size is their difference. Left -7 becomes -10.5,
    // so -11, and right 3 becomes 4.5, so 5: the width is 16, not 15. Top 3 becomes 5 and bottom
    // 13 becomes 20, which gives 15.
    EXPECT_EQ(C->Width(), 16);
    EXPECT_EQ(C->Height(), 15);

    // A font of its own scales with the control; a parent's font does not.
    C->Font()->SetSize(12);
    EXPECT_FALSE(C->ParentFont());
    C->ScaleBy(200, 100);
    EXPECT_EQ(C->Font()->Size(), 24);
}

TEST(Bounds, AlignmentLaysOutInsideTheClientAreaAndFollowsResizes) {
    TWinControl Parent(nullptr);
    Parent.SetBounds(0, 0, 200, 100);
    auto* Top = new CountingWin(&Parent);
    Top->SetParent(&Parent);
    Top->SetHeight(10);
    Top->SetAlign(alTop);
    auto* Bottom = new Counting(&Parent);
    Bottom->SetParent(&Parent);
    Bottom->SetHeight(20);
    Bottom->SetAlign(alBottom);
    auto* Left = new Counting(&Parent);
    Left->SetParent(&Parent);
    Left->SetWidth(30);
    Left->SetAlign(alLeft);
    auto* Right = new Counting(&Parent);
    Right->SetParent(&Parent);
    Right->SetWidth(40);
    Right->SetAlign(alRight);
    auto* Client = new Counting(&Parent);
    Client->SetParent(&Parent);
    // Reset just before the alignment, so a count above zero proves that the layout places
    // controls through the virtual SetBounds.
    Client->Calls = 0;
    Client->SetAlign(alClient);
    EXPECT_GT(Client->Calls, 0);

    // Top and bottom take the full width first, leaving y from 10 to 80. Left and right split that
    // band, and the client control gets what remains, x from 30 to 160.
    EXPECT_EQ(Top->BoundsRect(), TRect(0, 0, 200, 10));
    EXPECT_EQ(Bottom->BoundsRect(), TRect(0, 80, 200, 100));
    EXPECT_EQ(Left->BoundsRect(), TRect(0, 10, 30, 80));
    EXPECT_EQ(Right->BoundsRect(), TRect(160, 10, 200, 80));
    EXPECT_EQ(Client->BoundsRect(), TRect(30, 10, 160, 80));

    // The new size moves the right control's left edge to 300 - 40 = 260 and the bottom control's
    // top edge to 200 - 20 = 180, and the client control grows to meet them.
    Parent.SetBounds(0, 0, 300, 200);
    EXPECT_EQ(Client->BoundsRect(), TRect(30, 10, 260, 180));
    // A hidden control gives up its space, so the client area now starts at 0 instead of 10.
    Top->SetVisible(false);
    EXPECT_EQ(Client->BoundsRect(), TRect(30, 0, 260, 180));
    // Changing the height of an aligned control lays out the parent again. The bottom edge stays
    // at 200, so the control grows upwards and its top becomes 150.
    Bottom->SetHeight(50);
    EXPECT_EQ(Bottom->BoundsRect(), TRect(0, 150, 300, 200));
    EXPECT_EQ(Client->BoundsRect(), TRect(30, 0, 260, 150));
}

TEST(Bounds, ScrollByAndScrollBarsShiftEveryChildThroughSetBounds) {
    TScrollBox Box(nullptr);
    Box.SetBounds(0, 0, 100, 100);
    auto* A = new Counting(&Box);
    A->SetParent(&Box);
    A->SetBounds(10, 20, 30, 30);
    auto* B = new CountingWin(&Box);
    B->SetParent(&Box);
    B->SetBounds(50, 150, 10, 10);
    // The range reaches the lowest edge of the children: B ends at 150 + 10 = 160.
    EXPECT_EQ(Box.VertScrollBar()->Range(), 160);
    A->Calls = B->Calls = 0;

    Box.ScrollBy(5, -5);
    EXPECT_EQ(A->Calls, 1);
    EXPECT_EQ(B->Calls, 1);
    EXPECT_EQ(A->BoundsRect(), TRect(15, 15, 45, 45));
    // Moves the children back, so the sums below start from tops of 20 and 150.
    Box.ScrollBy(-5, 5);

    // Position is clamped to Range - client extent; children move by the distance scrolled.
    Box.VertScrollBar()->SetPosition(500);
    // The limit is 160 - 100 = 60. From there A stands at 20 - 60 = -40 and B at 150 - 60 = 90.
    EXPECT_EQ(Box.VertScrollBar()->Position(), 60);
    EXPECT_EQ(A->Top(), -40);
    EXPECT_EQ(B->Top(), 90);
    EXPECT_EQ(Box.VertScrollBar()->Range(), 160);  // scrolling keeps the range
    // Children move by the difference from the old position: going from 60 to 30 brings A down by
    // 30, from -40 to -10.
    Box.VertScrollBar()->SetPosition(30);
    EXPECT_EQ(A->Top(), -10);

    // Writing Range switches AutoScroll off; a shorter range pulls the position back.
    EXPECT_TRUE(Box.AutoScroll());
    Box.VertScrollBar()->SetRange(110);
    EXPECT_FALSE(Box.AutoScroll());
    // The new limit is 110 - 100 = 10, so the position drops from 30 to 10 and A moves down by 20,
    // from -10 to 10.
    EXPECT_EQ(Box.VertScrollBar()->Position(), 10);
    EXPECT_EQ(A->Top(), 10);
    // Without AutoScroll, moving children leaves the range alone.
    B->SetTop(400);
    EXPECT_EQ(Box.VertScrollBar()->Range(), 110);
    // Switching AutoScroll on does not compute the range by itself; the next move of a child does.
    Box.SetAutoScroll(true);
    EXPECT_EQ(Box.VertScrollBar()->Range(), 110);
    B->SetTop(401);
    // Child positions are relative to the scrolled view. B ends at 401 + 10 = 411, and the 10
    // already scrolled must be added back to get 421.
    EXPECT_EQ(Box.VertScrollBar()->Range(), 411 + 10);
}

TEST(Bounds, NativeScrollBarsShowLongRangesAndScrollTheChildren) {
    TScrollBox Box(nullptr);
    Box.SetBounds(0, 0, 100, 100);
    auto* A = new Counting(&Box);
    A->SetParent(&Box);
    A->SetBounds(10, 10, 30, 30);
    QWidget* W = Box.NativeWidget();
    auto Bar = [W](Qt::Orientation O) {
        // Looks at direct children only, so scroll bars inside nested controls are not mistaken
        // for those of the box.
        for (QScrollBar* B : W->findChildren<QScrollBar*>(QString(), Qt::FindDirectChildrenOnly))
            if (B->orientation() == O) return B;
        // The cast gives both returns of the lambda the same type, which its deduced return type
        // requires.
        return static_cast<QScrollBar*>(nullptr);
    };
    ASSERT_NE(Bar(Qt::Vertical), nullptr);
    ASSERT_NE(Bar(Qt::Horizontal), nullptr);
    // The box is never shown, so isVisible would be false whatever the bar's state. isHidden tells
    // whether the bar itself is hidden.
    EXPECT_TRUE(Bar(Qt::Vertical)->isHidden());
    A->SetTop(150);
    EXPECT_FALSE(Bar(Qt::Vertical)->isHidden());
    EXPECT_TRUE(Bar(Qt::Horizontal)->isHidden());
    // A now ends at 150 + 30 = 180, and the client height of 100 leaves 80 to scroll.
    EXPECT_EQ(Bar(Qt::Vertical)->maximum(), 80);
    Bar(Qt::Vertical)->setValue(20);  // as the user would
    EXPECT_EQ(Box.VertScrollBar()->Position(), 20);
    EXPECT_EQ(A->Top(), 130);
    // The link works both ways: moving the native bar scrolled the box above, and here the box
    // moves the native bar.
    Box.VertScrollBar()->SetPosition(5);
    EXPECT_EQ(Bar(Qt::Vertical)->value(), 5);
}

TEST(ZOrder, ManyChildrenRestackAndWalkInOrder) {
    TWinControl Parent(nullptr);
    constexpr int N = 2000;
    std::vector<TControl*> Made;
    // Added before the graphic children, so finding it at index N later cannot be a result of
    // insertion order.
    auto* Windowed = new TWinControl(&Parent);
    Windowed->SetParent(&Parent);
    for (int I = 0; I < N; ++I) {
        auto* C = new TGraphicControl(&Parent);
        C->SetParent(&Parent);
        C->SetTag(I);
        Made.push_back(C);
    }
    ASSERT_EQ(Parent.ControlCount(), N + 1);
    // Windowed children come after every graphic one, whatever the insertion order.
    EXPECT_EQ(Parent.Controls(N), Windowed);
    Made[10]->BringToFront();
    Made[N - 1]->SendToBack();
    Made[0]->BringToFront();
    // The expected order from back to front is N - 1, then 1 to N - 2 without 10, then 10, then 0.
    // The control brought forward last is the frontmost graphic one.
    std::vector<int> Expected;
    Expected.push_back(N - 1);
    for (int I = 1; I < N - 1; ++I)
        if (I != 10) Expected.push_back(I);
    Expected.push_back(10);
    Expected.push_back(0);
    // The list is read upwards, downwards and then at its middle, as an indexed lookup must not
    // depend on the order of access. ASSERT stops at the first mismatch instead of reporting
    // thousands.
    for (int I = 0; I < N; ++I) ASSERT_EQ(Parent.Controls(I)->Tag(), Expected[std::size_t(I)]) << "ascending " << I;
    for (int I = N - 1; I >= 0; --I) ASSERT_EQ(Parent.Controls(I)->Tag(), Expected[std::size_t(I)]) << "descending " << I;
    EXPECT_EQ(Parent.Controls(N / 2)->Tag(), Expected[N / 2]);
    // BringToFront moves a graphic control to the end of the graphic group, at N - 1, and not past
    // the windowed child at N.
    EXPECT_EQ(Parent.ControlIndex(Made[0]), N - 1);
    EXPECT_EQ(Parent.ControlIndex(Windowed), N);
    EXPECT_THROW(Parent.Controls(N + 1), EListError);

    // Removal while walking: the list stays consistent.
    Free(Made[5]);
    EXPECT_EQ(Parent.ControlCount(), N);
    // Index 0 holds tag N - 1 and indexes 1 to 9 hold tags 1 to 9, so once tag 5 is gone, tag 6
    // moves into its place.
    EXPECT_EQ(Parent.Controls(5)->Tag(), 6);
}

TEST(ZOrder, ContainsControlAnswersForStalePointersWithoutTouchingThem) {
    TWinControl Parent(nullptr);
    auto* Inner = new TWinControl(&Parent);
    Inner->SetParent(&Parent);
    auto* Deep = new TGraphicControl(&Parent);
    Deep->SetParent(Inner);
    EXPECT_TRUE(Parent.ContainsControl(Deep));
    EXPECT_TRUE(Parent.ContainsControl(Inner));
    // After the free this pointer may be compared by address but not followed, so the search has
    // to start from the parent's living children.
    const TControl* Stale = Deep;
    Free(Deep);
    EXPECT_FALSE(Parent.ContainsControl(Stale));
    EXPECT_FALSE(Parent.ContainsControl(nullptr));
}

TEST(Coordinates, AQtProgramCanEmbedAWindowedControl) {
    QWidget HostWindow;
    HostWindow.resize(300, 200);
    // Declared after HostWindow and therefore destroyed before it, while the window that holds its
    // widget still exists.
    coretest::Host Embedded(nullptr);
    Embedded.SetBounds(0, 0, 120, 80);
    QWidget* W = Embedded.NativeWidget();
    EXPECT_FALSE(W->isVisible());  // a control without a parent shows no window of its own
    W->setParent(&HostWindow);
    W->move(30, 40);
    HostWindow.show();
    // Qt hides a widget when its parent changes, so it has to be shown explicitly even though the
    // host window is already visible.
    W->show();
    Embedded.SetBounds(0, 0, 150, 90);
    EXPECT_TRUE(W->isVisible());
    // The new size reaches the widget, but its position stays at 30, 40, where the embedding
    // program put it, although SetBounds was given 0, 0.
    EXPECT_EQ(W->geometry(), QRect(30, 40, 150, 90));
    Embedded.SetVisible(false);
    EXPECT_FALSE(W->isVisible());
}

TEST(Coordinates, ClientToScreenWalksParentsWithAndWithoutWidgets) {
    TWinControl Outer(nullptr);
    Outer.SetBounds(100, 50, 300, 300);
    auto* Inner = new TWinControl(&Outer);
    Inner->SetParent(&Outer);
    Inner->SetBounds(10, 20, 100, 100);
    auto* G = new TGraphicControl(&Outer);
    G->SetParent(Inner);
    G->SetBounds(3, 4, 10, 10);
    // The offsets add up along the parents: x is 1 + 3 + 10 + 100 = 114 and y is 1 + 4 + 20 + 50 =
    // 75.
    EXPECT_EQ(G->ClientToScreen(TPoint(1, 1)), TPoint(114, 75));
    // The walk ends in Outer's client area, so Outer's own position is left out: 1 + 3 + 10 = 14
    // and 1 + 4 + 20 = 25.
    EXPECT_EQ(G->ClientToParent(TPoint(1, 1), &Outer), TPoint(14, 25));
    EXPECT_EQ(G->ParentToClient(TPoint(14, 25), &Outer), TPoint(1, 1));
    Outer.NativeWidget();  // from here on the widgets answer
    EXPECT_EQ(G->ClientToScreen(TPoint(1, 1)), TPoint(114, 75));
    EXPECT_EQ(G->ScreenToClient(TPoint(114, 75)), TPoint(1, 1));
    TWinControl Elsewhere(nullptr);
    // Elsewhere is not among the parents of G, so the walk cannot reach it and an exception is
    // raised instead of a wrong point.
    EXPECT_THROW(G->ClientToParent(TPoint(), &Elsewhere), EInvalidOperation);

    TRect R;
    EXPECT_TRUE(winapi::GetWindowRect(Inner->Handle(), &R));
    // The window rectangle is in screen coordinates: the left edge is 100 + 10, the top edge 50 +
    // 20, and the size 100 by 100.
    EXPECT_EQ(R, TRect(110, 70, 210, 170));
    EXPECT_FALSE(winapi::GetWindowRect(nullptr, &R));
}

TEST(OsServices, EnvironmentTemporaryDirectoryAndFiles) {
    // The environment belongs to the whole process, so the old value is kept and written back for
    // later tests.
    const std::string Saved = winapi::GetEnvironmentVariable("TEMP");
    const std::string Dir = ::testing::TempDir();
    ASSERT_TRUE(winapi::SetEnvironmentVariable("TEMP", Dir));
    EXPECT_EQ(winapi::GetTempPath(), IncludeTrailingPathDelimiter(Dir));
    ASSERT_TRUE(winapi::SetEnvironmentVariable("TEMP", ""));
    EXPECT_FALSE(winapi::GetTempPath().empty());  // the system's directory then
    EXPECT_EQ(winapi::GetEnvironmentVariable("DZ_SURELY_UNSET_VARIABLE"), "");
    winapi::SetEnvironmentVariable("TEMP", Saved);

    const std::string File = IncludeTrailingPathDelimiter(Dir) + "dz_core_probe.txt";
    FILE* F = std::fopen(File.c_str(), "w");
    ASSERT_NE(F, nullptr);
    // Closed before the delete, because some systems refuse to remove a file that is still open.
    std::fclose(F);
    EXPECT_TRUE(winapi::FileExists(File));
    EXPECT_FALSE(winapi::FileExists(Dir));  // a directory is no file
    EXPECT_TRUE(winapi::DeleteFile(File));
    EXPECT_FALSE(winapi::FileExists(File));
    EXPECT_FALSE(winapi::DeleteFile(File));
}

TEST(Rectangles, IntersectAndUnion) {
    TRect Out(1, 1, 1, 1);
    // Right and bottom edges are exclusive. Touching starts at x = 10, where A ends, so the two
    // share no pixel and count as disjoint.
    const TRect A(0, 0, 10, 10), B(5, 5, 20, 20), Far(30, 30, 40, 40), Touching(10, 0, 20, 10);
    EXPECT_TRUE(winapi::IntersectRect(&Out, &A, &B));
    EXPECT_EQ(Out, TRect(5, 5, 10, 10));
    for (const TRect* Other : {&Far, &Touching}) {
        // Starts from other values, so the check proves that a failed intersection writes zeros to
        // the output.
        Out = TRect(1, 1, 1, 1);
        EXPECT_FALSE(winapi::IntersectRect(&Out, &A, Other));
        EXPECT_EQ(Out, TRect(0, 0, 0, 0));
    }
    EXPECT_TRUE(winapi::UnionRect(&Out, &A, &Far));
    // The union is the smallest rectangle around both, so it also covers the gap between 10 and
    // 30.
    EXPECT_EQ(Out, TRect(0, 0, 40, 40));
}

}  // namespace
