/*
 * Runs programs under test as child processes on a virtual X screen and observes them from outside
 * through shell tools. An XSession must come first and report Ok(), because it sets the
 * environment that later children and xdotool calls inherit. Process and XSession share WaitPid
 * for reaping their children with a time limit. The window and pointer queries go through Xdo,
 * which uses Shell and hands back text to parse, while screenshots call Shell directly. Waiting is
 * done by polling against a timeout, since nothing here receives events from the X server.
 */
#include "support/XSession.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace dzwin {

namespace {

std::string Trim(std::string AText) {
    while (!AText.empty() && (AText.back() == '\n' || AText.back() == ' ' || AText.back() == '\r')) AText.pop_back();
    return AText;
}

// Polls without blocking, so a hung child costs at most the timeout. A child ended by a signal is
// reported as 128 plus the signal number, for example 137 for SIGKILL (9). False means either a
// timeout or a waitpid error, and *AStatus is then left as it was. The deadline is tested after
// waitpid, so a timeout of 0 still checks once.
bool WaitPid(pid_t APid, int ATimeoutMs, int* AStatus) {
    auto Deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ATimeoutMs);
    for (;;) {
        int Status = 0;
        pid_t R = waitpid(APid, &Status, WNOHANG);
        if (R == APid) {
            *AStatus = WIFEXITED(Status) ? WEXITSTATUS(Status) : 128 + WTERMSIG(Status);
            return true;
        }
        if (R < 0) return false;
        if (std::chrono::steady_clock::now() >= Deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

}  // namespace

XSession::XSession(int AWidth, int AHeight) {
    if (const char* Old = std::getenv("DISPLAY")) FOldDisplay = Old;
    int Pipe[2];
    if (pipe(Pipe) != 0) return;
    std::string Screen = std::to_string(AWidth) + "x" + std::to_string(AHeight) + "x24";
    FPid = fork();
    if (FPid == 0) {
        close(Pipe[0]);
        int Null = open("/dev/null", O_RDWR);
        dup2(Null, 0);
        dup2(Null, 1);
        dup2(Null, 2);
        std::string Fd = std::to_string(Pipe[1]);
        execlp("Xvfb", "Xvfb", "-displayfd", Fd.c_str(), "-screen", "0", Screen.c_str(), "-nolisten", "tcp",
               "-noreset", static_cast<char*>(nullptr));
        _exit(127);
    }
    // The parent's copy of the write end must go, or the read below would never see end of file
    // when Xvfb fails to start.
    close(Pipe[1]);
    char Buffer[32] = {};
    std::size_t Got = 0;
    // The number may arrive in pieces, so reading goes on until the newline that ends it. This
    // blocks until the server has picked its display. One byte of the zeroed buffer stays unused,
    // which keeps the text terminated for atoi.
    while (Got < sizeof(Buffer) - 1) {
        ssize_t N = read(Pipe[0], Buffer + Got, sizeof(Buffer) - 1 - Got);
        if (N <= 0) break;
        Got += std::size_t(N);
        if (std::memchr(Buffer, '\n', Got)) break;
    }
    close(Pipe[0]);
    // Without a number FDisplay stays -1, Ok() is false and the environment is left unchanged.
    if (Got == 0) return;
    FDisplay = std::atoi(Buffer);
    setenv("DISPLAY", Display().c_str(), 1);
    unsetenv("WAYLAND_DISPLAY");
    setenv("QT_QPA_PLATFORM", "xcb", 1);
}

XSession::~XSession() {
    if (FPid > 0) {
        kill(FPid, SIGTERM);
        int Status = 0;
        if (!WaitPid(FPid, 3000, &Status)) {
            kill(FPid, SIGKILL);
            waitpid(FPid, &Status, 0);
        }
    }
    if (FOldDisplay.empty())
        unsetenv("DISPLAY");
    else
        setenv("DISPLAY", FOldDisplay.c_str(), 1);
}

Process::Process(const std::vector<std::string>& AArgv, const std::string& ADirectory) {
    // mkstemp replaces the X characters in place, so the path is copied only afterwards. A file,
    // unlike a pipe, cannot fill up and block the child, and it can be read while the child runs.
    char Template[] = "/tmp/dzwin-stderr-XXXXXX";
    int ErrFd = mkstemp(Template);
    FStderrPath = Template;
    FPid = fork();
    if (FPid == 0) {
        // _exit ends the forked copy without running the test program's exit handlers. Status 126
        // means the directory could not be entered, 127 that the program could not be executed.
        if (!ADirectory.empty() && chdir(ADirectory.c_str()) != 0) _exit(126);
        if (ErrFd >= 0) dup2(ErrFd, 2);
        std::vector<char*> Args;
        for (const std::string& A : AArgv) Args.push_back(const_cast<char*>(A.c_str()));
        Args.push_back(nullptr);
        execvp(Args[0], Args.data());
        _exit(127);
    }
    if (ErrFd >= 0) close(ErrFd);
}

Process::~Process() {
    Kill();
    if (!FStderrPath.empty()) std::filesystem::remove(FStderrPath);
}

// A child can be reaped only once, so the status found here is stored for a later Wait() to
// return.
bool Process::Running() {
    if (FEnded || FPid <= 0) return false;
    int Status = 0;
    if (WaitPid(FPid, 0, &Status)) {
        FEnded = true;
        FStatus = Status;
        return false;
    }
    return true;
}

int Process::Wait(int ATimeoutMs) {
    if (FEnded) return FStatus;
    if (FPid <= 0) return -1;
    int Status = 0;
    if (!WaitPid(FPid, ATimeoutMs, &Status)) return -1;
    FEnded = true;
    FStatus = Status;
    return FStatus;
}

// Wait() gives -1 only while no status has been collected, so a negative result after two seconds
// leads to SIGKILL.
void Process::Kill() {
    if (FPid <= 0 || FEnded) return;
    kill(FPid, SIGTERM);
    if (Wait(2000) < 0) {
        kill(FPid, SIGKILL);
        Wait(2000);
    }
}

std::string Process::Stderr() const {
    std::ifstream In(FStderrPath);
    std::stringstream S;
    S << In.rdbuf();
    return S.str();
}

int Shell(const std::string& ACommand, std::string* AOut) {
    FILE* P = popen(ACommand.c_str(), "r");
    if (!P) return -1;
    std::string Out;
    char Buffer[4096];
    std::size_t N;
    while ((N = fread(Buffer, 1, sizeof(Buffer), P)) > 0) Out.append(Buffer, N);
    // The output has been read to its end by now, so the command cannot stall on a full pipe while
    // pclose waits for it.
    int Status = pclose(P);
    if (AOut) *AOut = Out;
    return WIFEXITED(Status) ? WEXITSTATUS(Status) : -1;
}

// The exit status is dropped, so callers see a failed xdotool call only as missing output.
std::string Xdo(const std::string& AArgs) {
    std::string Out;
    Shell("xdotool " + AArgs + " 2>/dev/null", &Out);
    return Trim(Out);
}

std::string WaitForWindow(const std::string& ATitle, int ATimeoutMs) {
    auto Deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ATimeoutMs);
    while (std::chrono::steady_clock::now() < Deadline) {
        // The anchors require the whole title to match: "Form1" does not find "Form10".
        std::string Out = Xdo("search --onlyvisible --name '^" + ATitle + "$'");
        if (!Out.empty()) return Out.substr(0, Out.find('\n'));
        Pause(100);
    }
    return "";
}

std::set<std::string> VisibleWindows() {
    std::set<std::string> Ids;
    std::istringstream In(Xdo("search --onlyvisible --name ''"));
    for (std::string Line; std::getline(In, Line);)
        if (!Line.empty()) Ids.insert(Line);
    return Ids;
}

std::string WaitForNewWindow(const std::set<std::string>& ABefore, int ATimeoutMs) {
    // Only the pauses count towards the timeout, not the time xdotool takes. A timeout of 250
    // gives three looks, at 0, 100 and 200; a timeout of 0 gives none.
    for (int Waited = 0; Waited < ATimeoutMs; Waited += 100) {
        for (const std::string& Id : VisibleWindows())
            if (!ABefore.count(Id)) return Id;
        Pause(100);
    }
    return "";
}

bool WaitUntilGone(const std::string& AId, int ATimeoutMs) {
    for (int Waited = 0; Waited < ATimeoutMs; Waited += 100) {
        if (!VisibleWindows().count(AId)) return true;
        Pause(100);
    }
    return false;
}

Geometry WindowGeometry(const std::string& AWindowId) {
    Geometry G;
    std::string Out = Xdo("getwindowgeometry --shell " + AWindowId);
    std::istringstream In(Out);
    std::string Line;
    while (std::getline(In, Line)) {
        auto Eq = Line.find('=');
        if (Eq == std::string::npos) continue;
        std::string Key = Line.substr(0, Eq);
        int Value = std::atoi(Line.c_str() + Eq + 1);
        if (Key == "X") G.X = Value;
        else if (Key == "Y") G.Y = Value;
        else if (Key == "WIDTH") G.Width = Value;
        else if (Key == "HEIGHT") G.Height = Value;
    }
    return G;
}

QImage Screenshot() {
    char Template[] = "/tmp/dzwin-shot-XXXXXX";
    int Fd = mkstemp(Template);
    if (Fd >= 0) close(Fd);
    std::string Path = std::string(Template) + ".png";
    Shell("import -window root '" + Path + "' 2>/dev/null");
    QImage Image(QString::fromStdString(Path));
    std::filesystem::remove(Template);
    std::filesystem::remove(Path);
    // A fixed pixel format lets SettledScreenshot compare two shots directly.
    return Image.convertToFormat(QImage::Format_RGB32);
}

QImage SettledScreenshot(int ATimeoutMs) {
    auto Deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ATimeoutMs);
    QImage Last = Screenshot();
    while (std::chrono::steady_clock::now() < Deadline) {
        Pause(100);
        QImage Next = Screenshot();
        // Two equal shots about 100 ms apart count as settled; a screen that keeps changing yields
        // the last shot taken.
        if (Next == Last) return Next;
        Last = Next;
    }
    return Last;
}

std::string SaveArtifact(const QImage& AImage, const std::string& AName) {
    std::filesystem::create_directories(DZ_WINDOW_ARTIFACTS);
    std::string Path = std::string(DZ_WINDOW_ARTIFACTS) + "/" + AName + ".png";
    AImage.save(QString::fromStdString(Path));
    return Path;
}

Pointer PointerPosition() {
    Pointer P;
    std::string Out = Xdo("getmouselocation --shell");
    std::istringstream In(Out);
    std::string Line;
    while (std::getline(In, Line)) {
        // rfind with position 0 tests for a prefix, and skipping two characters leaves the number:
        // "X=640" gives 640. Coordinates that are not reported stay 0.
        if (Line.rfind("X=", 0) == 0) P.X = std::atoi(Line.c_str() + 2);
        if (Line.rfind("Y=", 0) == 0) P.Y = std::atoi(Line.c_str() + 2);
    }
    return P;
}

void Pause(int AMs) { std::this_thread::sleep_for(std::chrono::milliseconds(AMs)); }

}  // namespace dzwin
