#include "SoakWorld.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <unistd.h>

#include "common/QtInput.h"
#include "winapi/WinApi.h"

namespace soak {

namespace {

TWorld* GWorld = nullptr;
constexpr std::size_t RecentKept = 24;

}  // namespace

TWorld& World() {
    if (!GWorld) throw std::logic_error("no soak world");
    return *GWorld;
}

// ---------------------------------------------------------------------------
// Objects

TSoakObject::TSoakObject(vcl::TComponent* AOwner) : TdzBaseDragResize(AOwner) { World().Born(this); }
TSoakObject::~TSoakObject() { World().Died(this); }
TSoakLine::TSoakLine(vcl::TComponent* AOwner) : TdzGPResizeLine(AOwner) { World().Born(this); }
TSoakLine::~TSoakLine() { World().Died(this); }

int ZoomOf(const TdzBaseDragResize* AObject) {
    if (auto* O = dynamic_cast<const TSoakObject*>(AObject)) return O->Zoom();
    if (auto* L = dynamic_cast<const TSoakLine*>(AObject)) return L->Zoom();
    return 0;
}

bool OperatingOf(const TdzBaseDragResize* AObject) {
    if (auto* O = dynamic_cast<const TSoakObject*>(AObject)) return O->Operating();
    if (auto* L = dynamic_cast<const TSoakLine*>(AObject)) return L->Operating();
    return false;
}

// ---------------------------------------------------------------------------
// Panel and form

void TSoakPanel::WndProc(vcl::TMessage& Message) {
    if (Message.Msg != DZ_REGISTER_MESSAGE) {
        TdzContainerPanel::WndProc(Message);
        return;
    }
    // The rule the panel follows: a registration enrols an object that is still alive
    // and still a direct child of this panel.
    auto* Object = reinterpret_cast<TdzBaseDragResize*>(Message.WParam);
    TWorld& W = World();
    const bool Enrols = W.IsLive(Object) && Object->Parent() == this;
    TdzContainerPanel::WndProc(Message);
    if (Enrols && W.IsLive(Object) && W.Panel() == this) W.Enrolled().insert(Object);
}

void TSoakForm::WndProc(vcl::TMessage& Message) {
    if (Message.Msg != SOAK_FREE_MESSAGE) {
        vcl::TForm::WndProc(Message);
        return;
    }
    // A host handler that frees something while an operation lets messages run.
    TWorld& W = World();
    W.Disturbed = true;
    ++W.HostFrees;
    if (W.Panel() && W.Chance(0.03)) {
        W.Note("  (host frees the panel)");
        W.FreePanel();
        return;
    }
    if (TdzBaseDragResize* Victim = W.RandomLive()) {
        W.Note("  (host frees " + Victim->Name() + ")");
        vcl::Free(Victim);
    }
}

// ---------------------------------------------------------------------------
// The world

TWorld::TWorld(std::uint64_t ASeed, bool ASelectionLayer) : FSelectionLayer(ASelectionLayer), FRandom(ASeed) {
    GWorld = this;
    Trace = std::getenv("DZSOAK_TRACE") != nullptr;
    // Exports write their temporary files here, so that a file left behind shows.
    FTempDir = (std::filesystem::temp_directory_path() / ("dzsoak." + std::to_string(getpid()))).string();
    std::filesystem::create_directories(FTempDir);
    winapi::SetEnvironmentVariable("TEMP", FTempDir);

    FForm = new TSoakForm(nullptr);
    FForm->SetBounds(0, 0, 900, 640);
    FBox = new vcl::TScrollBox(FForm);
    FBox->SetName("Box");
    FBox->SetParent(FForm);
    FBox->SetBounds(660, 0, 220, 600);
    NewPanel();
    FForm->Show();
    vcl::Application->ProcessMessages();
}

TWorld::~TWorld() {
    vcl::Free(FForm);
    FPanel = nullptr;
    std::error_code Ignored;
    std::filesystem::remove_all(FTempDir, Ignored);
    GWorld = nullptr;
}

int TWorld::Int(int ALow, int AHigh) { return std::uniform_int_distribution<int>(ALow, AHigh)(FRandom); }

bool TWorld::Chance(double AChance) { return std::uniform_real_distribution<double>(0.0, 1.0)(FRandom) < AChance; }

void TWorld::Note(const std::string& AOperation) {
    if (Trace) std::fprintf(stderr, "%s\n", AOperation.c_str());
    FRecent.push_back(AOperation);
    while (FRecent.size() > RecentKept) FRecent.pop_front();
}

void TWorld::NewPanel() {
    FreePanel();
    FPanel = new TSoakPanel(FForm);
    FPanel->SetName("Panel");
    FPanel->SetSelectionLayer(FSelectionLayer);
    FPanel->SetParent(FForm);
    FPanel->SetBounds(0, 0, 640, 480);
}

void TWorld::FreePanel() {
    if (!FPanel) return;
    TSoakPanel* P = FPanel;
    vcl::Free(P);
    // Its list went with it; objects on other parents that it held went too.
    FPanel = nullptr;
    FEnrolled.clear();
    // A new panel may come at the same address: nothing may take it for the old one.
    for (auto& Entry : FFirstParents)
        if (Entry.second == P) Entry.second = nullptr;
    if (HeldOn == P) {
        // The buttons pressed on it come up now, over the form: the press's capture
        // (an object that moved elsewhere, say) gets its release.
        for (vcl::TMouseButton B : {vcl::mbLeft, vcl::mbRight, vcl::mbMiddle}) {
            if (!(HeldButtons & (1u << B))) continue;
            Note("  release over the form");
            Released(B);
            dztest::MouseRelease(FForm, 5, 5, B);
        }
        HeldOn = nullptr;
        HeldButtons = 0;
    }
}

std::vector<TdzBaseDragResize*> TWorld::LiveObjects() const {
    std::vector<TdzBaseDragResize*> Result;
    for (TdzBaseDragResize* O : FBirthOrder)
        if (FLive.count(O)) Result.push_back(O);
    return Result;
}

TdzBaseDragResize* TWorld::RandomLive() {
    const std::vector<TdzBaseDragResize*> All = LiveObjects();
    if (All.empty()) return nullptr;
    return Pick(All);
}

TdzBaseDragResize* TWorld::RandomListed() {
    if (!FPanel || FPanel->CtrlList()->Count() == 0) return nullptr;
    return FPanel->CtrlList()->Items(Int(0, FPanel->CtrlList()->Count() - 1));
}

void TWorld::Born(TdzBaseDragResize* AObject) {
    FBirthOrder.push_back(AObject);
    FLive.insert(AObject);
}

void TWorld::Died(const TdzBaseDragResize* AObject) {
    FLive.erase(AObject);
    FEnrolled.erase(AObject);
    FFirstParents.erase(AObject);
    // A dead object's address may come back with the next new one.
    FBirthOrder.erase(std::remove(FBirthOrder.begin(), FBirthOrder.end(), AObject), FBirthOrder.end());
}

vcl::TWinControl* TWorld::FirstParent(const TdzBaseDragResize* AObject) const {
    auto It = FFirstParents.find(AObject);
    return It == FFirstParents.end() ? nullptr : It->second;
}

void TWorld::NoteFirstParent(TdzBaseDragResize* AObject, vcl::TWinControl* AParent) {
    FFirstParents.emplace(AObject, AParent);
}

}  // namespace soak
