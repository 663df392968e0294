#include "qt/StartUp.h"

#include <QApplication>
#include <QByteArray>
#include <QString>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include <unistd.h>

#include "qt/RuntimeDir.h"

namespace dzqt {

namespace {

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
    EnsurePrivateRuntimeDir();
    // Qt's own event dispatcher wakes the loop once for a burst of posted events, where
    // the GLib one writes to its wake-up descriptor for every event posted. The layer's
    // posted messages cost one wake-up per burst with either; Qt's own posted events
    // (repaint requests among them) are cheaper with Qt's. A choice made in the
    // environment is left alone.
    if (!qEnvironmentVariableIsSet("QT_NO_GLIB")) qputenv("QT_NO_GLIB", "1");
    static int Argc = 1;
    static char Name[] = "dzdesign";
    static char* Argv[] = {Name, nullptr};
    PreviousHandler = qInstallMessageHandler(HoldStartUpMessage);
    new QApplication(Argc, Argv);
    ReleaseStartUpMessages();
}

}  // namespace dzqt
