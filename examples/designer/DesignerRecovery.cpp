// Autosave and recovery: while a design has unsaved changes a copy of it goes to the
// user's state directory every two minutes; a clean quit (or a save) removes it, so a
// copy found at the start is what a crash or a kill left, and the designer offers it.
// The copy names the process that wrote it: while that designer still runs, the copy is
// its own, and another designer of the same user neither offers it, overwrites it nor
// removes it.
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include "DesignerForm.h"
#include "components/dzDesignStream.h"
#include "vcl/IniFiles.h"

namespace {

namespace fs = std::filesystem;

// How often the copy is refreshed; DZ_DESIGNER_AUTOSAVE_SECONDS sets it (for tests).
unsigned AutosaveIntervalMs() {
    const char* Seconds = std::getenv("DZ_DESIGNER_AUTOSAVE_SECONDS");
    const int Value = Seconds ? std::atoi(Seconds) : 0;
    return Value > 0 ? unsigned(Value) * 1000u : 120'000u;
}

fs::path RecoveryDir() { return fs::path(vcl::UserStateDir()) / "dzdesign"; }
// The copy, and the name of the file it was a change of (empty: never saved).
fs::path AutosaveFile() { return RecoveryDir() / "autosave.json"; }
fs::path AutosaveNameFile() { return RecoveryDir() / "autosave.name"; }
// The process id of the designer that wrote the copy (absent in a copy of an older one).
fs::path AutosaveOwnerFile() { return RecoveryDir() / "autosave.owner"; }

// Whether the copy belongs to another designer that is still running.
bool CopyKeptByAnotherDesigner() {
    std::ifstream In(AutosaveOwnerFile(), std::ios::binary);
    long Pid = 0;
    if (!(In >> Pid) || Pid <= 0 || pid_t(Pid) == ::getpid()) return false;
    return ::kill(pid_t(Pid), 0) == 0 || errno != ESRCH;
}

}  // namespace

void TDesignerForm::StartAutosave() {
    FAutosaveTimer = new vcl::TTimer(this);
    FAutosaveTimer->SetInterval(AutosaveIntervalMs());
    FAutosaveTimer->OnTimer = [this](vcl::TObject*) { Autosave(); };
}

void TDesignerForm::Autosave() {
    if (!Modified() || CopyKeptByAnotherDesigner()) return;
    std::error_code Error;
    fs::create_directories(RecoveryDir(), Error);
    try {
        SaveDesignToFile(FSurface, AutosaveFile().string());
        std::ofstream(AutosaveNameFile(), std::ios::binary | std::ios::trunc) << FFileName;
        std::ofstream(AutosaveOwnerFile(), std::ios::binary | std::ios::trunc) << ::getpid();
    } catch (const EdzDesignError&) {
        // The next turn tries again; the design in the window is not touched.
    }
}

void TDesignerForm::RemoveAutosave() {
    if (CopyKeptByAnotherDesigner()) return;
    std::error_code Error;
    fs::remove(AutosaveFile(), Error);
    fs::remove(AutosaveNameFile(), Error);
    fs::remove(AutosaveOwnerFile(), Error);
}

void TDesignerForm::OfferRecovery() {
    std::error_code Error;
    if (!fs::exists(AutosaveFile(), Error) || CopyKeptByAnotherDesigner()) return;
    std::ifstream NameIn(AutosaveNameFile(), std::ios::binary);
    const std::string Name((std::istreambuf_iterator<char>(NameIn)), std::istreambuf_iterator<char>());
    const int Answer = vcl::MessageDlg(
        "The designer ended without saving the changes to \"" + (Name.empty() ? std::string("Untitled") : Name) +
            "\". Recover them?",
        vcl::mtConfirmation, vcl::TMsgDlgButtons() << vcl::mbYes << vcl::mbNo);
    if (Answer != vcl::mrYes) {
        RemoveAutosave();
        return;
    }
    if (!LoadFile(AutosaveFile().string())) return;
    // The recovered design is a change of its file, not yet saved.
    FFileName = Name;
    FSavedDesign = TDesign();
    ShowMessageText("Recovered the unsaved changes");
}
