// Designs in files: read whole from a regular file, and saved through a temporary
// file beside the target that replaces it only once it is completely on disk.
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <functional>
#include <random>
#include <string>

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include "components/dzDesignStream.h"

namespace {

// A temporary file of a save is named ".<target>.dzsave-<process id>-<6 characters>",
// so that a later save can tell one that a killed process left behind.
constexpr const char* TempMarker = ".dzsave-";
constexpr std::size_t TempRandomLength = 6;

std::string Reason(int AError) { return std::strerror(AError); }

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

// Removes the temporary files that saves into ADirectory left when their process was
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

bool WriteAll(int AFd, const std::string& AData) {
    std::size_t Done = 0;
    while (Done < AData.size()) {
        const ssize_t N = ::write(AFd, AData.data() + Done, AData.size() - Done);
        if (N < 0 && errno == EINTR) continue;
        if (N <= 0) {
            if (N == 0) errno = ENOSPC;
            return false;
        }
        Done += std::size_t(N);
    }
    return true;
}

// False, with the previous file as it was, when AGoOn says no once the data is written.
bool ReplaceFile(const std::string& APath, const std::string& AData, const std::function<bool()>& AGoOn) {
    auto Fail = [&](const std::string& AReason) -> void {
        throw EdzDesignError("Cannot save \"" + APath + "\": " + AReason);
    };
    std::string Directory, Name;
    SplitPath(APath, Directory, Name);
    if (Name.empty() || Name == "." || Name == "..") Fail("no file name");

    RemoveStaleTempFiles(Directory);

    // A replaced regular file keeps its permissions (a link at the name is replaced,
    // and its target's are not ours to copy); a new file gets the usual ones.
    struct stat Old {};
    mode_t Mode;
    const bool Replacing = ::lstat(APath.c_str(), &Old) == 0;
    if (Replacing && S_ISDIR(Old.st_mode)) Fail("it is a directory");
    if (Replacing && S_ISREG(Old.st_mode)) {
        Mode = Old.st_mode & 07777;
    } else {
        const mode_t Mask = ::umask(0);
        ::umask(Mask);
        Mode = 0666 & ~Mask;
    }

    TDescriptor File;
    std::string Temp;
    const std::string Prefix = Directory + "/." + Name + TempMarker + std::to_string(::getpid()) + "-";
    for (int Try = 0; Try < 100 && File.Fd < 0; ++Try) {
        Temp = Prefix + RandomName();
        File.Fd = ::open(Temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (File.Fd < 0 && errno != EEXIST) break;
    }
    if (File.Fd < 0) Fail("no temporary file can be made in \"" + Directory + "\" (" + Reason(errno) + ")");
    // From here on the temporary file goes unless it has become the target.
    struct TRemover {
        const std::string& Path;
        bool Keep = false;
        ~TRemover() {
            if (!Keep) ::unlink(Path.c_str());
        }
    } Remover{Temp};

    if (::fchmod(File.Fd, Mode) != 0) Fail("the permissions cannot be set (" + Reason(errno) + ")");
    if (Replacing && S_ISREG(Old.st_mode) && Old.st_gid != ::getegid()) (void)!::fchown(File.Fd, uid_t(-1), Old.st_gid);
    if (!WriteAll(File.Fd, AData)) Fail("writing failed (" + Reason(errno) + ")");
    if (::fsync(File.Fd) != 0) Fail("writing failed (" + Reason(errno) + ")");
    const int Closing = File.Fd;
    File.Fd = -1;
    if (::close(Closing) != 0) Fail("writing failed (" + Reason(errno) + ")");
    if (AGoOn && !AGoOn()) return false;  // the temporary file goes
    if (::rename(Temp.c_str(), APath.c_str()) != 0) Fail("the file cannot be replaced (" + Reason(errno) + ")");
    Remover.Keep = true;
    // The rename lasts through a power loss only once the directory is on disk too.
    TDescriptor Dir;
    Dir.Fd = ::open(Directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (Dir.Fd >= 0) ::fsync(Dir.Fd);
    return true;
}

std::string ReadWholeFile(const std::string& APath, std::size_t AMaxBytes) {
    auto Fail = [&](const std::string& AReason) -> void {
        throw EdzDesignError("Cannot open \"" + APath + "\": " + AReason);
    };
    TDescriptor File;
    // Non-blocking, so that a FIFO at the name cannot hang the program.
    File.Fd = ::open(APath.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (File.Fd < 0) Fail(Reason(errno));
    struct stat Info {};
    if (::fstat(File.Fd, &Info) != 0) Fail(Reason(errno));
    if (S_ISDIR(Info.st_mode)) Fail("it is a directory");
    if (!S_ISREG(Info.st_mode)) Fail("it is not a regular file");
    if (Info.st_size < 0 || std::uint64_t(Info.st_size) > AMaxBytes)
        Fail("it is larger than " + std::to_string(AMaxBytes) + " bytes, the most that is read");
    std::string Content;
    Content.resize(std::size_t(Info.st_size));
    std::size_t Done = 0;
    while (Done < Content.size()) {
        const ssize_t N = ::read(File.Fd, Content.data() + Done, Content.size() - Done);
        if (N < 0 && errno == EINTR) continue;
        if (N < 0) Fail(Reason(errno));
        if (N == 0) break;  // it shrank meanwhile: what was read is what there is
        Done += std::size_t(N);
    }
    Content.resize(Done);
    return Content;
}

}  // namespace

bool SaveDesignToFile(TdzContainerPanel* APanel, const std::string& AFileName, const TdzDesignProgress& AProgress) {
    // The objects written, then one more for the file.
    std::size_t Count = 0;
    TdzDesignProgress Writing;
    if (AProgress)
        Writing = [&](std::size_t ADone, std::size_t ATotal) {
            Count = ATotal;
            return AProgress(ADone, ATotal + 1);
        };
    const std::string Text = DesignToText(APanel, false, Writing);
    if (Text.empty()) return false;
    if (!AProgress) return ReplaceFile(AFileName, Text, nullptr);
    return ReplaceFile(AFileName, Text, [&] { return AProgress(Count + 1, Count + 1); });
}

std::vector<TdzBaseDragResize*> LoadDesignFromFile(TdzContainerPanel* APanel, const std::string& AFileName,
                                                   bool AAppend, const TdzDesignProgress& AProgress) {
    const std::string Text = ReadWholeFile(AFileName, DesignLimits().MaxTextBytes);
    try {
        return DesignFromText(APanel, Text, AAppend, AProgress);
    } catch (const EdzDesignError& E) {
        throw EdzDesignError("Cannot open \"" + AFileName + "\": " + E.Message(), E.Path(), E.Line(), E.Column());
    }
}
