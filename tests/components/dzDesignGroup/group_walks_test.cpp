// The walks over a group's members (its drag, the scaling by its handles, the
// arrangements that move or scale it as one object) survive a bounds handler that
// frees, hides or reparents members, or dissolves the group, part-way.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "components/dzContainerPanel/PanelFixture.h"
#include "components/dzDesignGroup.h"
#include "components/dzGroupFrame.h"

using namespace paneltest;
using dztest::MouseClick;
using dztest::MouseDrag;
using dztest::MouseMove;
using dztest::MousePress;
using dztest::MouseRelease;

namespace {

class THandlerObject : public TTestObject {
public:
    using TTestObject::TTestObject;
    std::function<void()> OnSetBounds;
    void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override {
        TTestObject::SetBounds(ALeft, ATop, AWidth, AHeight);
        if (OnSetBounds) std::exchange(OnSetBounds, nullptr)();
    }
};

class GroupWalksTest : public PanelTest, public ::testing::WithParamInterface<bool> {
protected:
    // The group A (20,20) B (100,20) C (180,20), 40 x 40; D (20,300) 300 x 100 alone.
    void MakeDesign() {
        Panel->DeleteAllCtrls();
        Members.clear();
        for (int I = 0; I < 3; ++I) Members.push_back(Add(std::string(1, char('A' + I)), 20 + 80 * I, 20, 40, 40));
        D = Add("D", 20, 300, 300, 100);
        vcl::Application->ProcessMessages();
        Panel->DeSelectAllCtrls();
        for (THandlerObject* M : Members) M->SetSelected(true);
        ASSERT_NE(Panel->GroupSelectedCtrls(), nullptr);
        Panel->DeSelectAllCtrls();
    }
    THandlerObject* Add(const std::string& AName, int L, int T, int W, int H) {
        auto* O = new THandlerObject(nullptr);
        O->SetName(AName);
        O->SetBounds(L, T, W, H);
        O->SetParent(Panel);
        return O;
    }
    std::vector<THandlerObject*> Members;
    THandlerObject* D = nullptr;
};

TEST_P(GroupWalksTest, AHandlerThatFreesHidesOrReparentsMembersPartWay) {
    Panel->SetSelectionLayer(GetParam());
    auto* Other = new TTestPanel(Form);
    Other->SetParent(Form);
    Other->SetBounds(640, 0, 160, 480);

    struct TWalk {
        const char* Name;
        std::function<void()> Run;
        bool Moves;  // every member moves by (DX, DY); else the group is scaled
        int DX, DY;
    };
    auto WithD = [this] {
        MouseClick(Panel, 30, 30);
        MouseClick(Panel, 30, 310, vcl::mbLeft, vcl::TShiftState{vcl::ssCtrl});
    };
    const TWalk Walks[] = {
        {"drag", [this] { MouseClick(Panel, 30, 30); MouseDrag(Panel, 30, 30, 40, 40); }, true, 10, 10},
        {"handle", [this] {
             MouseClick(Panel, 30, 30);
             MousePress(Panel, 220, 60);  // the frame's bottom-right handle
             MouseMove(Panel, 300, 80);
             MouseMove(Panel, 420, 100);
             MouseRelease(Panel, 420, 100);
         }, false, 0, 0},
        {"align", [this, WithD] { WithD(); Panel->AlignSelectedCtrls(vcl::alBottom); }, true, 0, 340},
        {"cascade", [this, WithD] { WithD(); Panel->CascadeSelectedCtrls(10); }, true, -20, -20},
        {"distribute", [this, WithD] {
             // E (top 0), the group (20), D (300): the group is the middle one.
             D->SetBounds(20, 300, 40, 40);
             auto* E = Add("E", 500, 0, 40, 40);
             vcl::Application->ProcessMessages();
             WithD();
             E->SetSelected(true);
             Panel->DistributeSelectedCtrls(dkVertSpacing);
         }, true, 0, 130},
        {"same size", [this, WithD] { WithD(); Panel->MakeSelectedCtrlsSameSize(true, true); }, false, 0, 0},
    };
    struct TDeed {
        const char* Name;
        std::function<void()> Do;
        std::vector<int> Freed;  // members the deed frees
    };
    const TDeed Deeds[] = {
        {"frees a later member", [this] { vcl::Free(Members[2]); }, {2}},
        {"frees the member it is", [this] { vcl::Free(Members[0]); }, {0}},
        {"frees both others, dissolving the group",
         [this] {
             vcl::Free(Members[1]);
             vcl::Free(Members[2]);
         },
         {1, 2}},
        {"hides a later member", [this] { Members[2]->SetVisible(false); }, {}},
        {"reparents a later member", [this, Other] { Members[2]->SetParent(Other); }, {}},
    };
    for (const TWalk& W : Walks)
        for (const TDeed& Deed : Deeds) {
            SCOPED_TRACE(std::string(W.Name) + ", " + Deed.Name);
            MakeDesign();
            std::vector<Geometry> Start;
            for (THandlerObject* M : Members) Start.push_back(GeometryOf(M));
            // The handler runs at the first member's first bounds change of the walk.
            bool Ran = false;
            const std::vector<vcl::TWeakRef<THandlerObject>> Refs(Members.begin(), Members.end());
            Members[0]->OnSetBounds = [&, this] {
                Ran = true;
                Deed.Do();
            };
            W.Run();
            EXPECT_TRUE(Ran);
            for (int I : Deed.Freed) EXPECT_FALSE(Refs[std::size_t(I)]) << "member " << I;
            for (std::size_t I = 0; I < Refs.size(); ++I) {
                THandlerObject* M = Refs[I].Get();
                if (!M) continue;
                if (W.Moves && !Deed.Freed.empty()) {
                    EXPECT_EQ(GeometryOf(M), (Geometry{Start[I].L + W.DX, Start[I].T + W.DY, Start[I].W, Start[I].H}))
                        << M->Name();
                } else if (!W.Moves && !Deed.Freed.empty()) {
                    EXPECT_NE(GeometryOf(M), Start[I]) << M->Name() << " scaled";
                }
            }
            // A member set apart from the walk (reparented) is left to its new parent.
            if (Refs[2] && Refs[2]->Parent() == Other) Refs[2]->SetParent(Panel);
        }
}

INSTANTIATE_TEST_SUITE_P(HandleControlsAndSelectionLayer, GroupWalksTest, ::testing::Bool());

}  // namespace
