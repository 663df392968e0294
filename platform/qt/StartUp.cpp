#include "qt/StartUp.h"

#include <QApplication>
#include <QByteArray>
#include <QString>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include <unistd.h>

namespace dzqt {

namespace {

// The runtime directory this process made for itself; empty when it made none.
std::string& PrivateRuntimeDir() {
    static std::string Dir;
    return Dir;
}

void RemovePrivateRuntimeDir() {
    std::string& Dir = PrivateRuntimeDir();
    if (Dir.empty()) return;
    std::error_code Ignored;
    std::filesystem::remove_all(Dir, Ignored);
    Dir.clear();
}

// Without XDG_RUNTIME_DIR Qt warns at every start and falls back to a directory
// shared under /tmp. A process started without one gets a private directory of
// its own (mkdtemp makes it mode 0700, as Qt requires), removed at exit.
void EnsureRuntimeDir() {
    const char* Current = std::getenv("XDG_RUNTIME_DIR");
    if (Current && *Current) return;
    std::error_code Error;
    std::filesystem::path Temp = std::filesystem::temp_directory_path(Error);
    if (Error || !std::filesystem::is_directory(Temp, Error)) Temp = "/tmp";
    std::string Template = (Temp / "dzdesign-runtime-XXXXXX").string();
    if (!mkdtemp(Template.data())) return;
    PrivateRuntimeDir() = Template;
    setenv("XDG_RUNTIME_DIR", Template.c_str(), 1);
    std::atexit(RemovePrivateRuntimeDir);
}

// The one line that tells why the window system could not be reached.
std::string StartFailureLine() {
    const char* Platform = std::getenv("QT_QPA_PLATFORM");
    const bool UsesX = !Platform || !*Platform || std::string_view(Platform).find("xcb") != std::string_view::npos;
    if (!UsesX) return "cannot start the platform '" + std::string(Platform) + "'";
    const char* Display = std::getenv("DISPLAY");
    if (!Display || !*Display) return "no display: DISPLAY is not set";
    return "cannot open display '" + std::string(Display) + "'";
}

// Messages Qt gives while the application is being created: held back, because a
// platform that cannot start first explains itself in several lines and then
// aborts with a fatal message.
struct HeldMessage {
    QtMsgType Type;
    std::string File, Function, Category;
    int Line;
    QString Text;
};

QtMessageHandler PreviousHandler = nullptr;
std::vector<HeldMessage> HeldMessages;

void HoldStartUpMessage(QtMsgType AType, const QMessageLogContext& AContext, const QString& AText) {
    if (AType == QtFatalMsg) {
        std::fprintf(stderr, "%s\n", StartFailureLine().c_str());
        std::fflush(stderr);
        RemovePrivateRuntimeDir();
        // Qt is half-constructed: leave without running its exit handlers.
        _exit(NoDisplayExitStatus);
    }
    HeldMessages.push_back({AType, AContext.file ? AContext.file : "", AContext.function ? AContext.function : "",
                            AContext.category ? AContext.category : "", AContext.line, AText});
}

// Hands the held messages on as if they had just been given.
void ReleaseStartUpMessages() {
    qInstallMessageHandler(PreviousHandler);
    std::vector<HeldMessage> Held;
    Held.swap(HeldMessages);
    for (const HeldMessage& M : Held) {
        QMessageLogContext Context(M.File.empty() ? nullptr : M.File.c_str(), M.Line,
                                   M.Function.empty() ? nullptr : M.Function.c_str(),
                                   M.Category.empty() ? nullptr : M.Category.c_str());
        if (PreviousHandler) PreviousHandler(M.Type, Context, M.Text);
    }
}

}  // namespace

void CreateApplication() {
    EnsureRuntimeDir();
    static int Argc = 1;
    static char Name[] = "dzdesign";
    static char* Argv[] = {Name, nullptr};
    PreviousHandler = qInstallMessageHandler(HoldStartUpMessage);
    new QApplication(Argc, Argv);
    ReleaseStartUpMessages();
}

}  // namespace dzqt
