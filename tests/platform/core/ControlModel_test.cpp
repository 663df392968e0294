// Control-model details that the component code takes from the class library.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <climits>

#include "Fixtures.h"
#include "vcl/Forms.h"
#include "vcl/Generics.h"
#include "winapi/WinApi.h"

using namespace vcl;

namespace {

// Checks control behaviour piece by piece: inherited colours, alignment, cursors, scaling,
// coordinate conversion, message numbers and positions near INT_MAX. Most tests build a small
// parent with graphic children, change something through a setter and compare the resulting bounds
// or state. Two helper controls override WndProc to watch the messages those setters cause: this
// one counts colour changes, the other deletes itself when hidden. The screen cursor and the
// pointer's confinement do not belong to a test's own objects, so the tests that set them also put
// them back.
class ColourListener : public TGraphicControl {
public:
    using TGraphicControl::TGraphicControl;
    int ColourChanges = 0;
protected:
    void WndProc(TMessage& M) override {
        if (M.Msg == CM_COLORCHANGED) ++ColourChanges;
        TGraphicControl::WndProc(M);
    }
};

TEST(ControlModel, ParentColourChangesReachGraphicChildrenThatFollowIt) {
    TWinControl Parent(nullptr);
    Parent.SetColor(clWhite);
    auto* Follower = new ColourListener(&Parent);
    Follower->SetParent(&Parent);
    Follower->SetParentColor(true);
    // Setting up may already have sent colour messages, so counting starts from here.
    Follower->ColourChanges = 0;
    auto* Own = new ColourListener(&Parent);
    Own->SetParent(&Parent);
    Own->SetColor(clBlack);
    Own->ColourChanges = 0;

    Parent.SetColor(clRed);
    EXPECT_EQ(Follower->Color(), clRed);
    EXPECT_EQ(Follower->ColourChanges, 1);
    EXPECT_EQ(Own->ColourChanges, 0);

    // Moving to a parent of another colour is a change too; of the same colour, none.
    TWinControl Blue(nullptr), AlsoBlue(nullptr);
    Blue.SetColor(clBlue);
    AlsoBlue.SetColor(clBlue);
    Follower->SetParent(&Blue);
    EXPECT_EQ(Follower->ColourChanges, 2);
    Follower->SetParent(&AlsoBlue);
    EXPECT_EQ(Follower->ColourChanges, 2);
    // Blue and AlsoBlue are declared after Parent and so are destroyed before it. Follower goes
    // back to its owner first, so that it is not the child of a parent that is going away.
    Follower->SetParent(&Parent);
}

TEST(ControlModel, AlignmentKeepsTheControlsSizeWhenTheRemainingAreaIsNegative) {
    TWinControl Parent(nullptr);
    Parent.SetBounds(0, 0, 100, 100);
    auto* Left = new TGraphicControl(&Parent);
    Left->SetParent(&Parent);
    Left->SetWidth(80);
    Left->SetAlign(alLeft);
    auto* Right = new TGraphicControl(&Parent);
    Right->SetParent(&Parent);
    Right->SetBounds(0, 0, 50, 10);
    Right->SetAlign(alRight);
    auto* Client = new TGraphicControl(&Parent);
    Client->SetParent(&Parent);
    Client->SetBounds(0, 0, 7, 9);
    Client->SetAlign(alClient);
    // 100 - 80 - 50 leaves -30: the class library keeps the control's own width then.
    EXPECT_EQ(Right->BoundsRect(), TRect(50, 0, 100, 100));
    EXPECT_EQ(Client->BoundsRect(), TRect(80, 0, 87, 100));
    // A parent of negative size offers an empty area, not a negative one.
    Left->SetAlign(alNone);
    Right->SetAlign(alNone);
    Parent.SetBounds(0, 0, -10, -20);
    EXPECT_EQ(Client->BoundsRect(), TRect(0, 0, 0, 0));
}

TEST(ControlModel, ScreenCursorOverridesUntilDefault) {
    Screen->SetCursor(crSizeAll);
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::SizeAllCursor);
    Screen->SetCursor(crSizeWE);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::SizeHorCursor);
    // Qt keeps override cursors on a stack. A single reset must leave none, so the second cursor
    // has to replace the first rather than be pushed on top of it.
    Screen->SetCursor(crDefault);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST(ControlModel, ScaleByScalesAnOwnFontAndKeepsAParentFont) {
    TWinControl Parent(nullptr);
    auto* Own = new TGraphicControl(&Parent);
    Own->SetParent(&Parent);
    // Giving the control a size of its own detaches it from the parent's font.
    Own->Font()->SetSize(10);
    ASSERT_FALSE(Own->ParentFont());
    Own->SetBounds(-7, 3, 10, 10);
    Own->ScaleBy(150, 100);
    // The position stays and only the size is scaled. The width becomes 16, not 15, which fits
    // scaling the edges and rounding halves away from zero: 3 becomes 4.5 and then 5, -7 becomes
    // -10.5 and then -11, and 5 less -11 is 16. The height is 20 less 5, which is 15.
    EXPECT_EQ(Own->BoundsRect(), TRect(-7, 3, 9, 18));
    EXPECT_EQ(Own->Font()->Size(), 15);
    EXPECT_FALSE(Own->ParentFont());
    auto* Shared = new TGraphicControl(&Parent);
    Shared->SetParent(&Parent);
    const int Size = Shared->Font()->Size();
    Shared->ScaleBy(200, 100);
    // A font taken from the parent keeps its size, and scaling must not detach it.
    EXPECT_EQ(Shared->Font()->Size(), Size);
    EXPECT_TRUE(Shared->ParentFont());
}

TEST(ControlModel, ListCapacityZeroOnAFilledListEmptiesIt) {
    TList<int> L;
    std::vector<std::pair<int, int>> Seen;
    L.OnNotify = [&](TObject*, const int& I, TCollectionNotification A) { Seen.push_back({I, int(A)}); };
    L.Add(1);
    L.Add(2);
    Seen.clear();
    // A capacity below the count drops the items, and each is still announced as removed, first to
    // last.
    EXPECT_NO_THROW(L.SetCapacity(0));
    EXPECT_EQ(L.Count(), 0);
    EXPECT_EQ(Seen, (std::vector<std::pair<int, int>>{{1, cnRemoved}, {2, cnRemoved}}));
}

TEST(ControlModel, ClientToParentAndPostToNull) {
    TWinControl Outer(nullptr);
    auto* Inner = new TWinControl(&Outer);
    Inner->SetParent(&Outer);
    Inner->SetBounds(10, 20, 50, 50);
    auto* G = new TGraphicControl(&Outer);
    G->SetParent(Inner);
    G->SetBounds(3, 4, 5, 5);
    EXPECT_EQ(G->ClientToParent(TPoint(1, 1)), TPoint(4, 5));
    // Each parent on the way adds its child's offset: 1 + 3 + 10 across and 1 + 4 + 20 down.
    EXPECT_EQ(G->ClientToParent(TPoint(1, 1), &Outer), TPoint(14, 25));
    // A control named as its own target leaves the point unchanged, while one without a parent, as
    // below, throws.
    EXPECT_EQ(Inner->ClientToParent(TPoint(2, 3), Inner), TPoint(2, 3));
    EXPECT_THROW(Outer.ClientToParent(TPoint(0, 0)), EInvalidOperation);
    EXPECT_FALSE(winapi::PostMessage(nullptr, WM_APP, 0, 0));
    TRect R;
    EXPECT_FALSE(winapi::GetWindowRect(nullptr, &R));
}

}  // namespace

namespace {

TEST(ControlModel, ControlMessagesKeepTheClassLibrarysNumbers) {
    const std::pair<UINT, UINT> Table[] = {
        {CM_PARENTCOLORCHANGED, 0xB009}, {CM_HITTEST, 0xB00A},     {CM_VISIBLECHANGED, 0xB00B},
        {CM_ENABLEDCHANGED, 0xB00C},     {CM_COLORCHANGED, 0xB00D}, {CM_FONTCHANGED, 0xB00E},
        {CM_TEXTCHANGED, 0xB012},        {CM_MOUSEENTER, 0xB013},   {CM_MOUSELEAVE, 0xB014},
    };
    // Comparing with literal numbers makes a renumbered constant fail here, although code that
    // uses only the names would still compile.
    for (const auto& [Actual, Expected] : Table) EXPECT_EQ(Actual, Expected);
}

}  // namespace

namespace {

TEST(ControlModel, AnEmptyConfinementAtTheFarCornerStaysInRange) {
    const TRect Corner(INT_MAX, INT_MAX, INT_MAX, INT_MAX);
    winapi::ClipCursor(&Corner);
    TRect Read;
    ASSERT_TRUE(winapi::GetClipCursor(&Read));
    winapi::ClipCursor(nullptr);
    // The empty rectangle is widened to one pixel by moving its left and top back, because INT_MAX
    // + 1 would overflow on the other side.
    EXPECT_EQ(Read, TRect(INT_MAX - 1, INT_MAX - 1, INT_MAX, INT_MAX));
}

}  // namespace

namespace {

TEST(ControlModel, ScrollInViewReachesAControlAtTheEndOfTheCoordinateRange) {
    TScrollBox Box(nullptr);
    Box.SetBounds(0, 0, 100, 100);
    Box.HorzScrollBar()->SetRange(INT_MAX);
    auto* Far = new TGraphicControl(&Box);
    Far->SetParent(&Box);
    // Left plus width would be INT_MAX + 5, so the right edge cannot be computed in a plain int.
    Far->SetBounds(INT_MAX - 5, 0, 10, 10);
    Box.ScrollInView(Far);
    // The furthest position is the range less the 100 pixels shown. The control then stands at 95,
    // with its first five pixels in view.
    EXPECT_EQ(Box.HorzScrollBar()->Position(), INT_MAX - 100);
    EXPECT_EQ(Far->Left(), INT_MAX - 5 - (INT_MAX - 100));
}

}  // namespace

namespace {

// Frees itself when it is told of its own visibility change, as a handler that ends a
// drag the control was in may do.
class SelfFreeingOnHide : public TGraphicControl {
public:
    using TGraphicControl::TGraphicControl;
    // Must be set before the control is destroyed, as the destructor writes through it
    // unconditionally.
    bool* Freed = nullptr;
    ~SelfFreeingOnHide() override { *Freed = true; }

protected:
    void WndProc(TMessage& M) override {
        TGraphicControl::WndProc(M);
        // The deletion comes last, after the inherited handling, and nothing here touches the
        // object afterwards. The test of Visible keeps the control alive when the message tells of
        // it being shown.
        if (M.Msg == CM_VISIBLECHANGED && !Visible()) delete this;
    }
};

}  // namespace

TEST(ControlModel, AControlFreedByItsVisibilityChangeIsNotTouchedAfterwards) {
    auto* Parent = new coretest::Host(nullptr);
    Parent->SetBounds(0, 0, 100, 100);
    // Hiding an aligned control also concerns the parent's layout, so the case is run both with
    // and without alignment.
    for (TAlign Align : {alNone, alTop}) {
        bool Freed = false;
        auto* C = new SelfFreeingOnHide(nullptr);
        C->Freed = &Freed;
        C->SetParent(Parent);
        C->SetAlign(Align);
        // C dangles once this returns, so the checks read only the flag and the parent's count.
        // That count must be back at zero for the next round too, which uses the same parent.
        C->SetVisible(false);
        EXPECT_TRUE(Freed);
        EXPECT_EQ(Parent->ControlCount(), 0);
    }
    Free(Parent);
}
