// Writing a file under its final name only once it is whole.
#include <cctype>
#include <cerrno>
#include <cstring>
#include <random>
#include <string>

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include "winapi/WinApi.h"

namespace winapi {

namespace {

// A temporary file of a write is named ".<target>.dzsave-<process id>-<6 characters>",
// so that a later write can tell one that a killed process left behind.
constexpr const char* TempMarker = ".dzsave-";
constexpr std::size_t TempRandomLength = 6;

struct TDescriptor {
    int Fd = -1;
    ~TDescriptor() {
        if (Fd >= 0) ::close(Fd);
    }
};

void SplitPath(const std::string& APath, std::string& ADirectory, std::string& AName) {
    const std::size_t Slash = APath.find_last_of('/');
    ADirectory = Slash == std::string::npos ? "." : (Slash == 0 ? "/" : APath.substr(0, Slash));
    AName = Slash == std::string::npos ? APath : APath.substr(Slash + 1);
}

// The process id in the name of a temporary file of ours, 0 when it is none.
pid_t TempFileProcess(const std::string& AName) {
    if (AName.size() < 2 || AName[0] != '.') return 0;
    const std::size_t Marker = AName.rfind(TempMarker);
    if (Marker == std::string::npos || Marker == 0) return 0;
    std::size_t I = Marker + std::strlen(TempMarker);
    long long Pid = 0;
    const std::size_t DigitsFrom = I;
    while (I < AName.size() && AName[I] >= '0' && AName[I] <= '9' && I - DigitsFrom < 10) Pid = Pid * 10 + (AName[I++] - '0');
    if (I == DigitsFrom || I >= AName.size() || AName[I] != '-') return 0;
    if (AName.size() - I - 1 != TempRandomLength) return 0;
    for (std::size_t J = I + 1; J < AName.size(); ++J)
        if (!std::isalnum((unsigned char)AName[J])) return 0;
    return Pid > 0 && Pid <= 0x7FFFFFFF ? pid_t(Pid) : 0;
}

// Removes the temporary files that writes into ADirectory left when their process was
// killed: named as ours, regular files of this user, of a process that runs no more.
void RemoveStaleTempFiles(const std::string& ADirectory) {
    const int DirFd = ::open(ADirectory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (DirFd < 0) return;
    DIR* Dir = ::fdopendir(DirFd);
    if (!Dir) {
        ::close(DirFd);
        return;
    }
    const pid_t Self = ::getpid();
    while (const dirent* Entry = ::readdir(Dir)) {
        const std::string Name = Entry->d_name;
        const pid_t Pid = TempFileProcess(Name);
        if (Pid == 0 || Pid == Self) continue;
        if (::kill(Pid, 0) == 0 || errno != ESRCH) continue;  // it runs (or may: not ours to tell)
        struct stat Info {};
        if (::fstatat(DirFd, Name.c_str(), &Info, AT_SYMLINK_NOFOLLOW) != 0) continue;
        if (!S_ISREG(Info.st_mode) || Info.st_uid != ::geteuid()) continue;
        ::unlinkat(DirFd, Name.c_str(), 0);
    }
    ::closedir(Dir);
}

std::string RandomName() {
    static const char Letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    static std::mt19937_64 Generator{std::random_device{}()};
    std::uniform_int_distribution<std::size_t> Pick(0, sizeof Letters - 2);
    std::string Text;
    for (std::size_t I = 0; I < TempRandomLength; ++I) Text += Letters[Pick(Generator)];
    return Text;
}

// 0, or the errno value of the failure (a write that takes nothing: the disk is full).
int WriteAll(int AFd, const void* AData, std::size_t ASize) {
    const auto* Bytes = static_cast<const char*>(AData);
    std::size_t Done = 0;
    while (Done < ASize) {
        const ssize_t N = ::write(AFd, Bytes + Done, ASize - Done);
        if (N < 0 && errno == EINTR) continue;
        if (N <= 0) return N == 0 ? ENOSPC : errno;
        Done += std::size_t(N);
    }
    return 0;
}

// The permissions a file newly made by this process gets.
mode_t NewFileMode() {
    const mode_t Mask = ::umask(0);
    ::umask(Mask);
    return 0666 & ~Mask;
}

}  // namespace

int WriteFileReplacing(const std::string& APath, const void* AData, std::size_t ASize,
                       const TReplaceOptions& AOptions, TReplaceStage* AFailedAt) {
    TReplaceStage Unused;
    TReplaceStage& Stage = AFailedAt ? *AFailedAt : Unused;
    Stage = rsTarget;
    if (APath.empty() || APath.back() == '/') return EISDIR;
    std::string Directory, Name;
    SplitPath(APath, Directory, Name);

    struct stat Old {};
    bool Regular = false;
    if (::lstat(APath.c_str(), &Old) == 0) {
        if (S_ISDIR(Old.st_mode)) return EISDIR;
        Regular = S_ISREG(Old.st_mode);
        if (!Regular && !AOptions.ReplaceNonRegular) return S_ISLNK(Old.st_mode) ? ELOOP : EINVAL;
    } else if (errno != ENOENT) {
        return errno;
    }
    if (AOptions.RemoveStaleTemps) RemoveStaleTempFiles(Directory);

    // Hidden beside the target while it is written (the same directory, so that the
    // rename stays on one file system); exclusive, so no link at the name is followed.
    Stage = rsTemporary;
    TDescriptor File;
    std::string Temp;
    const std::string Prefix = Directory + "/." + Name + TempMarker + std::to_string(::getpid()) + "-";
    for (int Try = 0; Try < 100 && File.Fd < 0; ++Try) {
        Temp = Prefix + RandomName();
        File.Fd = ::open(Temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (File.Fd < 0 && errno != EEXIST) break;
    }
    if (File.Fd < 0) return errno ? errno : EEXIST;
    // From here on the temporary file goes unless it has become the target.
    struct TRemover {
        const std::string& Path;
        bool Keep = false;
        ~TRemover() {
            if (!Keep) ::unlink(Path.c_str());
        }
    } Remover{Temp};

    // A replaced regular file keeps its permissions and group; anything else at the
    // name (a link: its target's are not ours to copy) gives the usual ones.
    Stage = rsPermissions;
    if (::fchmod(File.Fd, Regular ? (Old.st_mode & 07777) : NewFileMode()) != 0) return errno;
    if (Regular && Old.st_gid != ::getegid()) (void)!::fchown(File.Fd, uid_t(-1), Old.st_gid);
    Stage = rsWriting;
    if (const int Err = WriteAll(File.Fd, AData, ASize); Err != 0) return Err;
    // A full disk may only show when the data reaches it.
    if (::fsync(File.Fd) != 0) return errno;
    const int Closing = File.Fd;
    File.Fd = -1;
    if (::close(Closing) != 0) return errno;
    Stage = rsCancelled;
    if (AOptions.GoOn && !AOptions.GoOn()) return ECANCELED;  // the temporary file goes
    // rename replaces whatever has the name by then without following it: a link put
    // there meanwhile is replaced, never written through.
    Stage = rsReplacing;
    if (::rename(Temp.c_str(), APath.c_str()) != 0) return errno;
    Remover.Keep = true;
    // The rename lasts through a power loss only once the directory is on disk too.
    TDescriptor Dir;
    Dir.Fd = ::open(Directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (Dir.Fd >= 0) ::fsync(Dir.Fd);
    return 0;
}

}  // namespace winapi
