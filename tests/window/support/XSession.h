// Support for window tests: a private Xvfb server, programs started in it,
// xdotool input and screenshots.
#pragma once

#include <set>
#include <string>
#include <vector>

#include <sys/types.h>

#include <QImage>

namespace dzwin {

// Starts Xvfb on a free display for the life of the object and points DISPLAY at it.
class XSession {
public:
    explicit XSession(int AWidth = 1280, int AHeight = 1024);
    ~XSession();
    XSession(const XSession&) = delete;
    XSession& operator=(const XSession&) = delete;
    bool Ok() const { return FDisplay >= 0; }
    std::string Display() const { return ":" + std::to_string(FDisplay); }
private:
    pid_t FPid = -1;
    int FDisplay = -1;
    std::string FOldDisplay;
};

// A program started with the session's DISPLAY.
class Process {
public:
    // Starts AArgv[0] in ADirectory (empty: the current one).
    Process(const std::vector<std::string>& AArgv, const std::string& ADirectory = "");
    ~Process();
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;
    pid_t Pid() const { return FPid; }
    bool Running();
    // The exit status, or -1 when it did not end within ATimeoutMs (it keeps running).
    int Wait(int ATimeoutMs);
    void Kill();
    // What the program wrote to standard error so far.
    std::string Stderr() const;
private:
    pid_t FPid = -1;
    int FStatus = -1;
    bool FEnded = false;
    std::string FStderrPath;
};

// Runs a shell command line; returns its exit status and, when AOut is given, its output.
int Shell(const std::string& ACommand, std::string* AOut = nullptr);
// Runs xdotool with the arguments (a shell-quoted string); returns its trimmed output.
std::string Xdo(const std::string& AArgs);
// The id of the first visible window whose name matches ATitle, "" after ATimeoutMs.
std::string WaitForWindow(const std::string& ATitle, int ATimeoutMs = 15000);
// The ids of every visible window.
std::set<std::string> VisibleWindows();
// A visible window that is not in ABefore (a dialog just opened), "" after ATimeoutMs.
std::string WaitForNewWindow(const std::set<std::string>& ABefore, int ATimeoutMs = 10000);
// Whether the window AId is gone from the visible ones within ATimeoutMs.
bool WaitUntilGone(const std::string& AId, int ATimeoutMs = 10000);
// Window geometry in screen coordinates (the client area: no window manager runs).
struct Geometry { int X = 0, Y = 0, Width = 0, Height = 0; };
Geometry WindowGeometry(const std::string& AWindowId);
// A screenshot of the whole screen.
QImage Screenshot();
// Waits until the screen stops changing (or ATimeoutMs passes) and returns it.
QImage SettledScreenshot(int ATimeoutMs = 2000);
// Saves AImage as <artifacts>/<AName>.png and returns the path.
std::string SaveArtifact(const QImage& AImage, const std::string& AName);
// Pointer position in screen coordinates.
struct Pointer { int X = 0, Y = 0; };
Pointer PointerPosition();
// Sleeps for AMs milliseconds (lets the program under test react to input).
void Pause(int AMs);

}  // namespace dzwin
