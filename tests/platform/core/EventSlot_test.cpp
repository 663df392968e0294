// A control's event members: assigned, tested, called and read back as the handler's
// std::function would be.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "vcl/Controls.h"

using namespace vcl;

namespace {

TEST(EventSlot, BehavesAsTheHandlersFunction) {
    TControl Control(nullptr);
    EXPECT_FALSE(Control.OnClick);
    EXPECT_TRUE(Control.OnClick == nullptr);
    EXPECT_THROW(Control.OnClick(&Control), std::bad_function_call);

    int Clicks = 0;
    TObject* Sender = nullptr;
    Control.OnClick = [&](TObject* S) {
        ++Clicks;
        Sender = S;
    };
    ASSERT_TRUE(Control.OnClick);
    EXPECT_TRUE(Control.OnClick != nullptr);
    Control.OnClick(&Control);
    EXPECT_EQ(Clicks, 1);
    EXPECT_EQ(Sender, &Control);

    // Read back, the handler is the same one; the control's stays assigned.
    const TNotifyEvent Read = Control.OnClick;
    ASSERT_TRUE(Read);
    Read(nullptr);
    EXPECT_EQ(Clicks, 2);
    EXPECT_TRUE(Control.OnClick);

    // An empty function assigned, like nullptr, leaves the event unassigned.
    Control.OnClick = TNotifyEvent();
    EXPECT_FALSE(Control.OnClick);
    Control.OnClick = Read;
    ASSERT_TRUE(Control.OnClick);
    Control.OnClick = nullptr;
    EXPECT_FALSE(Control.OnClick);

    // Arguments pass through as the signature has them, references included.
    Control.OnContextPopup = [](TObject*, TPoint P, bool& Handled) { Handled = P.X == 3; };
    bool Handled = false;
    Control.OnContextPopup(&Control, TPoint(3, 4), Handled);
    EXPECT_TRUE(Handled);
}

TEST(EventSlot, ACopyHoldsItsOwnHandler) {
    TControl A(nullptr), B(nullptr);
    auto Count = std::make_shared<int>(0);
    A.OnResize = [Count](TObject*) { ++*Count; };
    B.OnResize = A.OnResize;
    A.OnResize = nullptr;
    ASSERT_TRUE(B.OnResize);
    B.OnResize(&B);
    EXPECT_EQ(*Count, 1);
    // Moved, the handler goes along and the source is left empty.
    A.OnResize = std::move(B.OnResize);
    ASSERT_TRUE(A.OnResize);
    EXPECT_FALSE(B.OnResize);
    A.OnResize(&A);
    EXPECT_EQ(*Count, 2);
}

}  // namespace
