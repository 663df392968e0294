// An operation over the panel's objects recomputes the scroll ranges of their
// scrolling parents once, at its end, not once per change of every object and handle.
#include <gtest/gtest.h>

#include "PanelFixture.h"

using namespace paneltest;

namespace {

// A scroll box that records its horizontal range after every change of a child.
class TRangeBox : public vcl::TScrollBox {
public:
    using vcl::TScrollBox::TScrollBox;
    std::vector<int> Seen;

protected:
    void ChildBoundsChanged(vcl::TControl* AControl) override {
        vcl::TScrollBox::ChildBoundsChanged(AControl);
        Seen.push_back(HorzScrollBar()->Range());
    }
};

TEST_F(PanelTest, OperationsRecomputeTheirObjectsScrollRangesOnceAtTheEnd) {
    auto* Box = new TRangeBox(Form);
    Box->SetParent(Form);
    Box->SetBounds(0, 0, 300, 300);
    for (int I = 0; I < 6; ++I) {
        auto* O = new TTestObject(Form);
        O->SetParent(Box);
        O->SetBounds(20 + 40 * I, 20, 30, 30);
        vcl::Application->ProcessMessages();
        Panel->CtrlList()->Add(O);
    }
    Panel->DeSelectAllCtrls();
    struct Step {
        const char* Name;
        std::function<void()> Run;
    };
    for (const Step& S : {Step{"select all", [&] { Panel->SelectAllCtrls(); }},
                          Step{"zoom", [&] { Panel->SetZoomValue(300); }},
                          Step{"z-order", [&] { Panel->SetZOrderCtrl(0, 4); }},
                          Step{"cascade", [&] { Panel->CascadeSelectedCtrls(50); }},
                          Step{"zoom back", [&] { Panel->SetZoomValue(100); }},
                          Step{"deselect all", [&] { Panel->DeSelectAllCtrls(); }}}) {
        SCOPED_TRACE(S.Name);
        const int Before = Box->HorzScrollBar()->Range();
        Box->Seen.clear();
        S.Run();
        for (int Seen : Box->Seen) EXPECT_EQ(Seen, Before) << "recomputed during the operation";
        const int After = Box->HorzScrollBar()->Range();
        Box->UpdateScrollRanges();
        EXPECT_EQ(Box->HorzScrollBar()->Range(), After) << "and right at its end";
    }
}

}  // namespace
