/*
 * Gives a process without a runtime directory one of its own and takes it away again.
 * EnsurePrivateRuntimeDir first sweeps out directories of ended processes, then creates one,
 * records it in OwnDir, changes the environment and registers the removal at exit. While the
 * record is filled no second directory is made; removal empties it, so a repeated removal does
 * nothing.
 */
#include "qt/RuntimeDir.h"

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

namespace dzqt {

namespace {

namespace fs = std::filesystem;

// dzdesign-runtime-<pid>-XXXXXX: the pid tells whether the maker still runs.
constexpr std::string_view NamePrefix = "dzdesign-runtime-";

// The directory this process made for itself; empty when it made none.
std::string& OwnDir() {
    // Constructed before the exit handler is registered, so it is still alive when that handler
    // runs.
    static std::string Dir;
    return Dir;
}

// A directory of this user's, named by a process that no longer exists.
bool LeftByEndedProcess(const fs::path& APath) {
    const std::string Name = APath.filename().string();
    if (Name.compare(0, NamePrefix.size(), NamePrefix) != 0) return false;
    const char* Digits = Name.c_str() + NamePrefix.size();
    char* End = nullptr;
    const long Pid = std::strtol(Digits, &End, 10);
    // Zero and negative numbers would make kill address process groups.
    if (End == Digits || *End != '-' || Pid <= 0) return false;
    struct stat Info {};
    if (lstat(APath.c_str(), &Info) != 0 || !S_ISDIR(Info.st_mode) || Info.st_uid != getuid()) return false;
    // Signal 0 only tests for existence; a failure with EPERM means the process still exists.
    return kill(pid_t(Pid), 0) != 0 && errno == ESRCH;
}

void RemoveLeftOverDirs(const fs::path& ATemp) {
    // Gathered first, so that nothing is deleted while the iterator is still walking the folder.
    std::vector<fs::path> LeftOver;
    std::error_code Error;
    for (fs::directory_iterator It(ATemp, Error), End; !Error && It != End; It.increment(Error))
        if (LeftByEndedProcess(It->path())) LeftOver.push_back(It->path());
    for (const fs::path& Dir : LeftOver) {
        std::error_code Ignored;
        fs::remove_all(Dir, Ignored);
    }
}

}  // namespace

void RemovePrivateRuntimeDir() {
    std::string& Dir = OwnDir();
    if (Dir.empty()) return;
    std::error_code Ignored;
    fs::remove_all(Dir, Ignored);
    Dir.clear();
}

void EnsurePrivateRuntimeDir() {
    const char* Current = std::getenv("XDG_RUNTIME_DIR");
    if ((Current && *Current) || !OwnDir().empty()) return;
    std::error_code Error;
    fs::path Temp = fs::temp_directory_path(Error);
    if (Error || !fs::is_directory(Temp, Error)) Temp = "/tmp";
    RemoveLeftOverDirs(Temp);
    std::string Template = (Temp / (std::string(NamePrefix) + std::to_string(getpid()) + "-XXXXXX")).string();
    if (!mkdtemp(Template.data())) return;
    OwnDir() = Template;
    setenv("XDG_RUNTIME_DIR", Template.c_str(), 1);
    std::atexit(RemovePrivateRuntimeDir);
}

}  // namespace dzqt
