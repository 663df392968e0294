// The history's soak: episodes of random user operations on a panel with a design
// history attached, each followed by undo of everything and redo of everything.
//
// What must hold at the end of each episode, for every object still alive:
// 1. Undo of everything gives back the state before the episode's first recorded step:
//    each object's geometry at 100 %, its flips and filed properties, its selection and
//    mouse-through flag, and (when no object was freed meanwhile) the stacking order.
// 2. Redo of everything gives back the state after the last recorded step.
// 3. Nothing is left over: no object in a mouse operation, no drag of the panel, no
//    negative size at rest.
// Between the operations: zoom changes, the selection layer switched for new objects,
// objects freed by the host, and bounds-change handlers that free another object.
#include "HistoryModel.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "common/QtInput.h"
#include "components/dzContainerPanel.h"
#include "components/dzDesignHistory.h"
#include "components/dzDesignStream.h"
#include "components/dzGPResizeLine.h"
#include "vcl/Forms.h"
#include "winapi/WinApi.h"

namespace soak {

namespace {

// An object whose bounds change may run a one-shot handler (that frees another). It
// files the widest it has been at 100 %, which its bounds changes raise and nothing
// lowers: only the history's record of what it files puts that back.
class THistoryBox : public TdzBaseDragResize {
public:
    using TdzBaseDragResize::TdzBaseDragResize;
    std::function<void()> OnSetBounds;
    int Widest = 0;
    void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override {
        // The base may set the bounds again (its minimum size), and that call's handler
        // may free this object.
        const vcl::TWeakRef<THistoryBox> Alive(this);
        TdzBaseDragResize::SetBounds(ALeft, ATop, AWidth, AHeight);
        if (!Alive) return;
        Widest = std::max(Widest, BaseBoundsRect().Width());
        if (OnSetBounds) std::exchange(OnSetBounds, nullptr)();
    }
    void DefineProperties(TdzPropertyFiler& AFiler) override {
        TdzBaseDragResize::DefineProperties(AFiler);
        AFiler.Property("Widest", Widest, 0, 1 << 30);
    }
    bool Operating() const { return OperateMouse(); }
    std::pair<bool, bool> Flips() const { return {InverseHolz(), InverseVert()}; }
};

class THistoryLine : public TdzGPResizeLine {
public:
    using TdzGPResizeLine::TdzGPResizeLine;
    bool Operating() const { return OperateMouse(); }
    std::pair<bool, bool> Flips() const { return {InverseHolz(), InverseVert()}; }
};

// The panel's drag state, for the check that nothing is left over.
class THistoryPanel : public TdzContainerPanel {
public:
    using TdzContainerPanel::TdzContainerPanel;
    using TdzContainerPanel::DragFlag;
};

struct TObjectState {
    vcl::TRect Base;
    std::string Filed;  // the filed properties, or the flips of an unregistered object
    bool Selected = false, Mousethrough = false;
    bool operator==(const TObjectState&) const = default;
};

// By name: the names are unique, and an address may be taken again by a new object.
struct TState {
    std::vector<std::string> Order;
    std::map<std::string, TObjectState> Objects;
};

std::string Show(const vcl::TRect& R) {
    std::ostringstream S;
    S << "(" << R.Left << "," << R.Top << "," << R.Right << "," << R.Bottom << ")";
    return S.str();
}

class THistoryModel {
public:
    explicit THistoryModel(std::uint64_t ASeed) : FRandom(ASeed) {
        RegisterDesignClass<THistoryBox>("HistoryBox");
        RegisterDesignClass<THistoryLine>("HistoryLine");
        FForm = new vcl::TForm(nullptr);
        FForm->SetBounds(0, 0, 800, 600);
        NewPanel();
    }
    ~THistoryModel() { vcl::Free(FForm); }

    std::uint64_t Steps = 0;
    std::uint64_t Episodes = 0;
    std::uint64_t HostFrees = 0;
    std::vector<std::string> Recent;

    // Runs one episode; returns a fault, or "".
    std::string Episode() {
        ++Episodes;
        Recent.clear();
        if (Chance(0.05)) NewPanel();
        FPanel->SetSelectionLayer(Chance(0.5));
        History()->Clear();
        while (FPanel->CtrlList()->Count() < 3 || (FPanel->CtrlList()->Count() < 14 && Chance(0.6))) {
            AddObject();
            vcl::Application->ProcessMessages();  // registers it
        }

        FFreed = false;
        FRecorded = 0;
        int LastRecorded = 0;
        TState Start = Snapshot(), End = Start;
        const int Ops = Int(1, 30);
        for (int I = 0; I < Ops && FPanel; ++I) {
            Operation();
            ++Steps;
            vcl::Application->ProcessMessages();
            if (std::string Fault = CheckAtRest(); !Fault.empty()) return Fault;
            if (FTrace)
                std::fprintf(stderr, "  %s -> recorded %d, undo \"%s\" %d, selected %d\n", Recent.empty() ? "" : Recent.back().c_str(), FRecorded,
                             History()->UndoCaption().c_str(), int(History()->CanUndo()), FPanel->CtrlList()->SelCount());
            if (FRecorded != LastRecorded) {
                LastRecorded = FRecorded;
                End = Snapshot();
            } else if (FRecorded == 0) {
                Start = Snapshot();  // nothing recorded yet: what undo must give back
                End = Start;
            }
        }
        // Undo everything, redo everything.
        Note("undo all");
        while (History()->CanUndo()) {
            History()->Undo();
            ++Steps;
        }
        vcl::Application->ProcessMessages();
        if (std::string Fault = Compare(Start, Snapshot(), "undo of everything"); !Fault.empty()) return Fault;
        if (Chance(0.3)) SetZoom();
        Note("redo all");
        while (History()->CanRedo()) {
            History()->Redo();
            ++Steps;
        }
        vcl::Application->ProcessMessages();
        return Compare(End, Snapshot(), "redo of everything");
    }

private:
    TdzDesignHistory* History() const { return FHistory; }
    int Int(int ALow, int AHigh) { return std::uniform_int_distribution<int>(ALow, AHigh)(FRandom); }
    bool Chance(double AChance) { return std::uniform_real_distribution<double>(0, 1)(FRandom) < AChance; }
    void Note(const std::string& AWhat) {
        Recent.push_back(AWhat);
        if (Recent.size() > 40) Recent.erase(Recent.begin());
    }

    void NewPanel() {
        if (FPanel) vcl::Free(FPanel);
        FPanel = new THistoryPanel(FForm);
        FPanel->SetParent(FForm);
        FPanel->SetBounds(0, 0, 640, 480);
        FHistory = new TdzDesignHistory(FPanel);
        FHistory->SetLimit(0);
        FHistory->SetPanel(FPanel);
        FHistory->OnChange = [this](vcl::TObject*) { ++FRecorded; };
    }

    void AddObject() {
        const int Kind = Int(0, 2);
        TdzBaseDragResize* O = Kind == 0   ? new THistoryBox(FForm)
                               : Kind == 1 ? static_cast<TdzBaseDragResize*>(new THistoryLine(FForm))
                                           : new TdzBaseDragResize(FForm);
        if (auto* Line = dynamic_cast<THistoryLine*>(O)) Line->SetInverseDisp(true);
        O->SetName("O" + std::to_string(++FNames));
        O->SetBounds(Int(0, 560), Int(0, 400), Int(8, 120), Int(8, 90));
        O->SetParent(FPanel);
    }

    TdzBaseDragResize* RandomListed() {
        TdzCtrlList* List = FPanel->CtrlList();
        return List->Count() ? List->Items(Int(0, List->Count() - 1)) : nullptr;
    }

    // The filed properties, and the flips where the object shows them.
    std::string Filed(TdzBaseDragResize* O) {
        std::pair<bool, bool> F{false, false};
        if (auto* Box = dynamic_cast<THistoryBox*>(O)) F = Box->Flips();
        if (auto* Line = dynamic_cast<THistoryLine*>(O)) F = Line->Flips();
        return ObjectPropertiesToText(O) + (F.first ? " H" : " -") + (F.second ? "V" : "-");
    }

    TState Snapshot() {
        TState S;
        for (TdzBaseDragResize* O : *FPanel->CtrlList()) {
            // The history keeps the mouse-through flag of the selected objects.
            S.Order.push_back(O->Name());
            S.Objects[O->Name()] = {O->BaseBoundsRect(), Filed(O), O->Selected(), O->Selected() && O->Mousethrough()};
        }
        return S;
    }

    // AWant against AHave, for the objects that are in both; the order only while no
    // object was freed in the episode.
    std::string Compare(const TState& AWant, const TState& AHave, const char* AWhen) {
        for (const auto& [O, Want] : AWant.Objects) {
            const auto It = AHave.Objects.find(O);
            if (It == AHave.Objects.end()) {
                if (!FFreed) return std::string(AWhen) + ": an object is missing from the list";
                continue;
            }
            const TObjectState& Have = It->second;
            if (Have == Want) continue;
            std::ostringstream S;
            S << AWhen << ": " << O << " is " << Show(Have.Base) << " " << Have.Filed << " sel "
              << Have.Selected << "/" << Have.Mousethrough << ", expected " << Show(Want.Base) << " " << Want.Filed
              << " sel " << Want.Selected << "/" << Want.Mousethrough;
            return S.str();
        }
        if (!FFreed) {
            if (AHave.Objects.size() != AWant.Objects.size()) return std::string(AWhen) + ": the list has other objects";
            if (AHave.Order != AWant.Order) {
                std::string S = std::string(AWhen) + ": the stacking differs:";
                for (const std::string& N : AHave.Order) S += " " + N;
                S += ", expected";
                for (const std::string& N : AWant.Order) S += " " + N;
                return S;
            }
        }
        return "";
    }

    std::string CheckAtRest() {
        if (FPanel->DragFlag()) return "the panel's drag survived its end";
        // With a step recorded in the episode, undo is refused only while one is open.
        if (FRecorded > 0 && !History()->CanUndo()) return "a step is left open after the operation";
        for (TdzBaseDragResize* O : *FPanel->CtrlList()) {
            const bool Operating = dynamic_cast<THistoryBox*>(O)    ? static_cast<THistoryBox*>(O)->Operating()
                                   : dynamic_cast<THistoryLine*>(O) ? static_cast<THistoryLine*>(O)->Operating()
                                                                    : false;
            if (Operating) return O->Name() + " is still in a mouse operation";
            // On the screen at least a pixel; at 100 % a pixel shown at a high zoom may be 0.
            const vcl::TRect Base = O->BaseBoundsRect();
            if (O->Width() <= 0 || O->Height() <= 0 || Base.Right < Base.Left || Base.Bottom < Base.Top)
                return O->Name() + " has no positive size at rest";
        }
        return "";
    }

    void SetZoom() {
        static const int Zooms[] = {100, 100, 67, 33, 150, 200, 250, 53};
        const int Z = Zooms[Int(0, 7)];
        Note("zoom " + std::to_string(Z));
        FPanel->SetZoomValue(Z);
    }

    void Operation() {
        const int Pick = Int(0, 99);
        TdzBaseDragResize* O = RandomListed();
        if (!O) return;
        const int CX = O->Left() + O->Width() / 2, CY = O->Top() + O->Height() / 2;
        if (Pick < 18) {  // a drag of an object's body (a group when it lets the mouse through)
            const int DX = Int(-60, 60), DY = Int(-60, 60);
            Note("drag " + O->Name() + " by " + std::to_string(DX) + "," + std::to_string(DY));
            dztest::MousePress(FPanel, CX, CY);
            dztest::MouseMove(FPanel, CX + DX / 2, CY + DY / 3);
            if (Chance(0.2)) SetZoom();
            dztest::MouseMove(FPanel, CX + DX, CY + DY);
            if (Chance(0.1))
                dztest::KeyPress(FPanel, vcl::VK_ESCAPE);
            dztest::MouseRelease(FPanel, CX + DX, CY + DY);
        } else if (Pick < 36) {  // a resize by a handle, maybe past the opposite edge
            const int R = O->Left() + O->Width(), B = O->Top() + O->Height();
            static const int Handles[][2] = {{1, 1}, {1, 0}, {0, 1}, {-1, 0}, {0, -1}, {-1, -1}};
            const auto& H = Handles[Int(0, 5)];
            const int X = H[0] > 0 ? R : H[0] < 0 ? O->Left() : CX, Y = H[1] > 0 ? B : H[1] < 0 ? O->Top() : CY;
            const int DX = H[0] * Int(-2 * O->Width() - 20, 40), DY = H[1] * Int(-2 * O->Height() - 20, 40);
            const int End = Int(0, 2);
            Note("resize " + O->Name() + " at " + std::to_string(X) + "," + std::to_string(Y) + " by " +
                 std::to_string(DX) + "," + std::to_string(DY) + (End == 0 ? " escape" : End == 1 ? " paint" : ""));
            dztest::MousePress(FPanel, X, Y);
            dztest::MouseMove(FPanel, X + DX / 2, Y + DY / 2);
            dztest::MouseMove(FPanel, X + DX, Y + DY);
            if (End == 0) dztest::KeyPress(FPanel, vcl::VK_ESCAPE);
            if (End == 1) FPanel->Repaint();
            dztest::MouseRelease(FPanel, X + DX, Y + DY);
        } else if (Pick < 48) {  // arrow keys, with Shift a resize
            static const vcl::WORD Keys[] = {vcl::VK_LEFT, vcl::VK_RIGHT, vcl::VK_UP, vcl::VK_DOWN};
            const vcl::WORD Key = Keys[Int(0, 3)];
            const bool Shift = Chance(0.4);
            const int Times = Int(1, 5);
            Note("key " + std::to_string(Key) + (Shift ? " shift" : "") + " x" + std::to_string(Times));
            for (int I = 0; I < Times; ++I) dztest::KeyPress(FPanel, Key, Shift ? vcl::TShiftState{vcl::ssShift} : vcl::TShiftState{});
        } else if (Pick < 58) {  // arrangement
            const int Kind = Int(0, 9);
            Note("arrange " + std::to_string(Kind));
            static const vcl::TAlign Aligns[] = {vcl::alLeft, vcl::alTop, vcl::alRight, vcl::alBottom, vcl::alCustom};
            if (Kind < 5) FPanel->AlignSelectedCtrls(Aligns[Kind]);
            else if (Kind == 5) FPanel->CascadeSelectedCtrls(Int(0, 40));
            else if (Kind == 6) FPanel->DistributeSelectedCtrls(TdzDistributeKind(Int(0, 3)));
            else if (Kind == 7) FPanel->CentreSelectedCtrlsVertically();
            else FPanel->MakeSelectedCtrlsSameSize(Chance(0.7), Chance(0.7));
        } else if (Pick < 68) {  // stacking
            const int Kind = Int(0, 3), Count = FPanel->CtrlList()->Count();
            Note("z-order " + std::to_string(Kind));
            if (Kind == 0) FPanel->BringToFrontCtrl(Chance(0.5) ? -1 : Int(0, Count - 1));
            else if (Kind == 1) FPanel->SendToBackCtrl(Chance(0.5) ? -1 : Int(0, Count - 1));
            else FPanel->SetZOrderCtrl(Int(0, Count - 1), Int(-1, Count - 1));
        } else if (Pick < 73) {  // deletion
            Note("delete");
            FPanel->DeleteCtrl(Chance(0.5) ? -1 : Int(0, FPanel->CtrlList()->Count() - 1));
        } else if (Pick < 79) {  // selection: all, or a rectangle with Ctrl
            if (Chance(0.4)) {
                Note("select all");
                FPanel->SelectAllCtrls();
            } else {
                const int X = Int(0, 600), Y = Int(0, 440), X2 = Int(0, 640), Y2 = Int(0, 480);
                Note("rectangle " + std::to_string(X) + "," + std::to_string(Y) + " to " + std::to_string(X2) + "," +
                     std::to_string(Y2));
                const vcl::TShiftState Ctrl{vcl::ssCtrl};
                dztest::MousePress(FPanel, X, Y, vcl::mbLeft, Ctrl);
                dztest::MouseMove(FPanel, X2, Y2, Ctrl);
                dztest::MouseRelease(FPanel, X2, Y2, vcl::mbLeft, Ctrl);
            }
        } else if (Pick < 86) {
            SetZoom();
        } else if (Pick < 90) {  // the host frees an object between steps
            Note("host frees " + O->Name());
            vcl::Free(O);
            FFreed = true;
            ++HostFrees;
        } else if (Pick < 96) {  // a bounds-change handler that frees another object
            auto* Box = dynamic_cast<THistoryBox*>(O);
            TdzBaseDragResize* Victim = RandomListed();
            if (!Box || !Victim) return;
            Note("arm " + Box->Name() + " to free " + Victim->Name());
            const vcl::TWeakRef<TdzBaseDragResize> Doomed(Victim);
            Box->OnSetBounds = [this, Doomed] {
                if (TdzBaseDragResize* V = Doomed.Get()) {
                    if (!FPanel->CtrlList()->Holds(V)) return;  // kept by the history: not the host's
                    vcl::Free(V);
                    FFreed = true;
                    ++HostFrees;
                }
            };
        } else {  // objects added by the host are no step: only an empty panel gets one
            if (FPanel->CtrlList()->Count() > 0) return;
            Note("new object");
            AddObject();
            vcl::Application->ProcessMessages();
        }
    }

    std::mt19937_64 FRandom;
    vcl::TForm* FForm = nullptr;
    THistoryPanel* FPanel = nullptr;
    TdzDesignHistory* FHistory = nullptr;
    int FNames = 0;
    int FRecorded = 0;
    bool FFreed = false;
    // Every operation is printed as it runs (DZSOAK_TRACE set).
    const bool FTrace = std::getenv("DZSOAK_TRACE") != nullptr;
};

}  // namespace

int RunHistoryModel(std::uint64_t ASeed, std::uint64_t ASteps, double ASeconds) {
    const auto Start = std::chrono::steady_clock::now();
    auto Elapsed = [&] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - Start).count(); };
    THistoryModel Model(ASeed);
    std::string Fault;
    while ((ASteps == 0 || Model.Steps < ASteps) && (ASeconds <= 0 || Elapsed() < ASeconds)) {
        Fault = Model.Episode();
        if (!Fault.empty()) break;
    }
    if (!Fault.empty()) {
        std::fprintf(stderr, "\nSOAK FAILURE (history): seed %llu, episode %llu: %s\nLast operations:\n",
                     static_cast<unsigned long long>(ASeed), static_cast<unsigned long long>(Model.Episodes),
                     Fault.c_str());
        for (const std::string& Op : Model.Recent) std::fprintf(stderr, "  %s\n", Op.c_str());
    }
    std::printf("seed %llu (history): %llu steps in %llu episodes, %.1f s, %llu host frees, %s\n",
                static_cast<unsigned long long>(ASeed), static_cast<unsigned long long>(Model.Steps),
                static_cast<unsigned long long>(Model.Episodes), Elapsed(),
                static_cast<unsigned long long>(Model.HostFrees), Fault.empty() ? "ok" : "FAILED");
    std::fflush(stdout);
    return Fault.empty() ? 0 : 1;
}

}  // namespace soak
