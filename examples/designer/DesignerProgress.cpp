#include "DesignerProgress.h"

#include <cstdlib>
#include <thread>

#include "vcl/Graphics.h"

namespace {

using Clock = std::chrono::steady_clock;

// Work shorter than this shows no window.
constexpr auto ShowAfter = std::chrono::milliseconds(500);
// How often the window is brought up to date (and a Cancel click seen) while it shows.
constexpr auto PumpEvery = std::chrono::milliseconds(30);

// DZ_DESIGNER_PROGRESS_STEP_MS slows each report of a work by so long, so that a test
// can cancel a work of a size that is quick to make.
std::chrono::milliseconds StepPause() {
    const char* Value = std::getenv("DZ_DESIGNER_PROGRESS_STEP_MS");
    return std::chrono::milliseconds(Value ? std::max(0, std::atoi(Value)) : 0);
}

}  // namespace

TDesignerProgress::TDesignerProgress(vcl::TForm* AHost, const std::string& AText)
    : FHost(AHost), FText(AText), FStart(Clock::now()), FLastPump(FStart) {}

TDesignerProgress::~TDesignerProgress() {
    if (!FWindow) return;
    vcl::Free(FWindow);
    FHost->SetEnabled(true);
}

TdzDesignProgress TDesignerProgress::Part(int AFrom, int ATo) {
    return [this, AFrom, ATo](std::size_t ADone, std::size_t ATotal) {
        const double Share = ATotal ? double(ADone) / double(ATotal) : 1.0;
        return Report(AFrom + int(Share * (ATo - AFrom)));
    };
}

bool TDesignerProgress::Report(int APosition) {
    static const std::chrono::milliseconds Pause = StepPause();
    if (Pause.count() > 0) std::this_thread::sleep_for(Pause);
    if (FCancelled) return false;
    const Clock::time_point Now = Clock::now();
    if (!FWindow) {
        if (Now - FStart < ShowAfter) return true;
        ShowWindow();
    }
    FBar->SetPosition(APosition);
    if (Now - FLastPump >= PumpEvery) {
        FLastPump = Now;
        vcl::Application->ProcessMessages();
    }
    return !FCancelled;
}

void TDesignerProgress::ShowWindow() {
    FWindow = new vcl::TForm(nullptr);
    FWindow->SetCaption(FText);
    FWindow->SetClientWidth(340);
    FWindow->SetClientHeight(100);
    FWindow->SetPosition(vcl::poMainFormCenter);
    auto* Label = new vcl::TLabel(FWindow);
    Label->SetParent(FWindow);
    Label->SetCaption(FText + "...");
    Label->SetBounds(12, 10, 316, 18);
    FBar = new vcl::TProgressBar(FWindow);
    FBar->SetParent(FWindow);
    FBar->SetBounds(12, 34, 316, 18);
    FBar->SetRange(0, 1000);
    auto* Cancel = new vcl::TButton(FWindow);
    Cancel->SetParent(FWindow);
    Cancel->SetCaption("Cancel");
    Cancel->SetBounds(253, 64, 75, 26);
    Cancel->OnClick = [this](vcl::TObject*) { FCancelled = true; };
    // Escape is Cancel, wherever the focus is in the window: the button leaves the key
    // to its window.
    FWindow->OnKeyDown = [this](vcl::TObject*, vcl::WORD& Key, vcl::TShiftState) {
        if (Key != vcl::VK_ESCAPE) return;
        FCancelled = true;
        Key = 0;
    };
    FWindow->OnClose = [this](vcl::TObject*, vcl::TCloseAction& Action) {
        // Closing the window is cancelling; the window itself goes with the work.
        FCancelled = true;
        Action = vcl::caNone;
    };
    FWindow->SetActiveControl(Cancel);
    // The designer takes no input while the work runs, only the window does.
    FHost->SetEnabled(false);
    FWindow->Show();
    vcl::Application->ProcessMessages();
}
