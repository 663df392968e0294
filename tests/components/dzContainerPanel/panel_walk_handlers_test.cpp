// The walks that select, deselect and restack every object survive a handler that
// frees, hides, reparents or adds objects part-way: no freed object is read, every
// object still listed gets the walk's change, and objects added meanwhile are left
// to their enrolment.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "PanelFixture.h"
#include "common/QtInput.h"
#include "components/dzDesignHistory.h"

using namespace paneltest;

namespace {

// Runs a handler, once, the next time it is invalidated: selecting, deselecting and
// restacking an object invalidate it, so the handler runs inside the walk.
class TInvalidatingObject : public TTestObject {
public:
    using TTestObject::TTestObject;
    std::function<void()> OnInvalidate;
    void Invalidate() override {
        TTestObject::Invalidate();
        if (OnInvalidate) std::exchange(OnInvalidate, nullptr)();
    }
};

class PanelWalkHandlerTest : public PanelTest {
public:
    using PanelTest::Form;
    using PanelTest::NewObject;
    using PanelTest::Panel;
    TdzDesignHistory* History = nullptr;

protected:
    // A B C D in a row, B with the handler; none selected.
    std::vector<TInvalidatingObject*> AddFour() {
        std::vector<TInvalidatingObject*> Objects;
        for (int I = 0; I < 4; ++I) {
            auto* O = new TInvalidatingObject(nullptr);
            O->SetName(std::string(1, char('A' + I)));
            O->SetBounds(20 + I * 100, 20, 60, 40);
            O->SetParent(Panel);
            Objects.push_back(O);
        }
        vcl::Application->ProcessMessages();
        Panel->DeSelectAllCtrls();
        return Objects;
    }
    // The listed objects still on the panel (a handler may have moved one away).
    std::vector<TdzBaseDragResize*> OnPanel() const {
        std::vector<TdzBaseDragResize*> Result;
        for (TdzBaseDragResize* O : *Panel->CtrlList())
            if (O->Parent() == Panel) Result.push_back(O);
        return Result;
    }
};

TEST_F(PanelWalkHandlerTest, SelectionAndRestackWalksSurviveHandlersThatChangeTheObjects) {
    struct TWalk {
        const char* Name;
        std::function<void(PanelWalkHandlerTest&, const std::vector<TInvalidatingObject*>&)> Prepare;
        std::function<void(PanelWalkHandlerTest&)> Run;
        // Whether an object the walk reached ends selected (D: the last object).
        std::function<bool(const TdzBaseDragResize* O, const TdzBaseDragResize* D)> Selected;
    };
    const TWalk Walks[] = {
        {"select all", [](auto&, auto&) {}, [](auto& T) { T.Panel->SelectAllCtrls(); },
         [](auto, auto) { return true; }},
        {"deselect all", [](auto& T, auto&) { T.Panel->SelectAllCtrls(); }, [](auto& T) { T.Panel->DeSelectAllCtrls(); },
         [](auto, auto) { return false; }},
        {"a press on D deselects the others",
         [](auto&, auto& O) {
             for (int I = 0; I < 3; ++I) O[std::size_t(I)]->SetSelected(true);
         },
         [](auto& T) {
             dztest::MousePress(T.Panel, 350, 40);
             dztest::MouseRelease(T.Panel, 350, 40);
         },
         [](auto O, auto D) { return O == D; }},
        {"undo restores the selection (B)",
         [](auto& T, auto& O) {
             O[1]->SetSelected(true);
             dztest::MousePress(T.Panel, 350, 40);  // D's body, dragged
             dztest::MouseMove(T.Panel, 360, 45);
             dztest::MouseMove(T.Panel, 370, 50);
             dztest::MouseRelease(T.Panel, 370, 50);
         },
         [](auto& T) { T.History->Undo(); }, [](auto O, auto) { return O->Name() == "B"; }},
        {"undo restacks (D back to the front)", [](auto& T, auto&) { T.Panel->SendToBackCtrl(3); },
         [](auto& T) { T.History->Undo(); }, nullptr},
    };
    struct THandler {
        const char* Name;
        int Victim;  // A B C D: 0 1 2 3; B runs the handler
        std::function<void(PanelWalkHandlerTest&, TInvalidatingObject*)> Act;
        // The new object's controls may come between the handler's object and its
        // frame and handles, which were being raised when it came.
        bool Adds = false;
    };
    auto Free = [](auto&, TInvalidatingObject* V) { vcl::Free(V); };
    auto Hide = [](auto&, TInvalidatingObject* V) { V->SetVisible(false); };
    auto Reparent = [](auto& T, TInvalidatingObject* V) { V->SetParent(T.Form); };
    auto Add = [](auto& T, TInvalidatingObject*) { T.NewObject("E", 420, 300, 30, 30); };
    const THandler Handlers[] = {
        {"frees an earlier object", 0, Free},   {"frees itself", 1, Free},
        {"frees a later object", 2, Free},      {"frees the last object", 3, Free},
        {"hides itself", 1, Hide},              {"hides a later object", 2, Hide},
        {"reparents itself", 1, Reparent},      {"reparents a later object", 2, Reparent},
        {"adds an object", 0, Add, true},
    };
    for (const TWalk& W : Walks)
        for (const THandler& H : Handlers) {
            SCOPED_TRACE(std::string(W.Name) + ", a handler that " + H.Name);
            TearDown();  // a panel of its own for each case
            SetUp();
            History = new TdzDesignHistory(Form);
            History->SetPanel(Panel);
            const std::vector<TInvalidatingObject*> Objects = AddFour();
            W.Prepare(*this, Objects);
            TInvalidatingObject* Victim = Objects[std::size_t(H.Victim)];
            const vcl::TWeakRef<TdzBaseDragResize> D(Objects[3]);
            const vcl::TWeakRef<TInvalidatingObject> B(Objects[1]);
            Objects[1]->OnInvalidate = [this, &H, Victim] { H.Act(*this, Victim); };
            W.Run(*this);
            if (B) {
                EXPECT_FALSE(B->OnInvalidate) << "the handler ran inside the walk";
            }
            if (W.Selected) {
                for (TdzBaseDragResize* O : OnPanel()) EXPECT_EQ(O->Selected(), W.Selected(O, D.Get())) << O->Name();
            } else {
                // The stacking follows the list, each object with its frame and handles above it.
                std::vector<std::string> Listed, Shown;
                for (TdzBaseDragResize* O : OnPanel()) Listed.push_back(O->Name());
                for (std::string S : Stacking()) {
                    if (H.Adds && S.back() == '*') S.pop_back();
                    if (S != "E") Shown.push_back(S);
                }
                EXPECT_EQ(Shown, Listed);
            }
            if (B) B->OnInvalidate = nullptr;
        }
}

}  // namespace
