// Scroll ranges held for an operation over many children: recomputed once at its end.
#include <gtest/gtest.h>

#include "vcl/Forms.h"

using namespace vcl;

namespace {

TEST(ScrollRangeLock, ChildChangesWaitForTheLastLockAndTheRangesFollowOnce) {
    TScrollBox Box(nullptr);
    Box.SetBounds(0, 0, 100, 100);
    auto* A = new TGraphicControl(&Box);
    A->SetParent(&Box);
    A->SetBounds(10, 10, 30, 30);
    ASSERT_EQ(Box.HorzScrollBar()->Range(), 40);
    {
        TScrollRangeLock Outer;
        Outer.Add(&Box);
        Outer.Add(&Box);  // once per guard
        {
            TScrollRangeLock Inner;
            Inner.Add(&Box);
            Inner.Add(nullptr);
            A->SetLeft(300);
            EXPECT_EQ(Box.HorzScrollBar()->Range(), 40);
        }
        A->SetTop(200);
        EXPECT_EQ(Box.HorzScrollBar()->Range(), 40) << "the outer lock still holds";
        EXPECT_EQ(Box.VertScrollBar()->Range(), 40);
    }
    EXPECT_EQ(Box.HorzScrollBar()->Range(), 330);
    EXPECT_EQ(Box.VertScrollBar()->Range(), 230);
    A->SetLeft(400);
    EXPECT_EQ(Box.HorzScrollBar()->Range(), 430) << "unlocked, every change counts again";
}

TEST(ScrollRangeLock, ABoxFreedWhileLockedIsLetGo) {
    auto* Box = new TScrollBox(nullptr);
    TScrollRangeLock Lock;
    Lock.Add(Box);
    Free(Box);
}  // the lock ends without touching the freed box

TEST(ScrollRangeLock, OnlyScrollingControlsAreLocked) {
    TWinControl Plain(nullptr);
    TScrollRangeLock Lock;
    Lock.Add(&Plain);  // nothing to hold
}

}  // namespace
