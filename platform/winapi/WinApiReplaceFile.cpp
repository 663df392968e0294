// Writing a file under its final name only once it is whole.
#include <cerrno>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "winapi/WinApi.h"

namespace winapi {

namespace {

std::string DirectoryOf(const std::string& APath) {
    const std::size_t Slash = APath.find_last_of('/');
    if (Slash == std::string::npos) return ".";
    return Slash == 0 ? "/" : APath.substr(0, Slash);
}

std::string BaseNameOf(const std::string& APath) {
    const std::size_t Slash = APath.find_last_of('/');
    return Slash == std::string::npos ? APath : APath.substr(Slash + 1);
}

int WriteAll(int ADescriptor, const void* AData, std::size_t ASize) {
    const auto* Bytes = static_cast<const char*>(AData);
    std::size_t Done = 0;
    while (Done < ASize) {
        const ssize_t Put = write(ADescriptor, Bytes + Done, ASize - Done);
        if (Put < 0 && errno == EINTR) continue;
        if (Put <= 0) return Put < 0 ? errno : EIO;
        Done += std::size_t(Put);
    }
    return 0;
}

// The permissions a file newly made by this process gets.
mode_t NewFileMode() {
    const mode_t Mask = umask(0);
    umask(Mask);
    return 0666 & ~Mask;
}

}  // namespace

int WriteFileReplacing(const std::string& APath, const void* AData, std::size_t ASize) {
    if (APath.empty() || APath.back() == '/') return EISDIR;
    struct stat Target {};
    bool Replaces = false;
    if (lstat(APath.c_str(), &Target) == 0) {
        if (S_ISLNK(Target.st_mode)) return ELOOP;
        if (S_ISDIR(Target.st_mode)) return EISDIR;
        if (!S_ISREG(Target.st_mode)) return EINVAL;
        Replaces = true;
    } else if (errno != ENOENT) {
        return errno;
    }

    // Hidden beside the target while it is written; removed again on every failure.
    TUniqueFile File(DirectoryOf(APath), "." + BaseNameOf(APath) + ".", ".part");
    if (!File.Created()) return errno ? errno : EACCES;
    int Err = WriteAll(File.Descriptor(), AData, ASize);
    if (Err == 0 && fchmod(File.Descriptor(), Replaces ? (Target.st_mode & 07777) : NewFileMode()) != 0) Err = errno;
    // A full disk may only show when the data reaches it.
    if (Err == 0 && fsync(File.Descriptor()) != 0) Err = errno;
    if (Err != 0) return Err;
    // rename replaces whatever has the name by then without following it: a link put
    // there meanwhile is replaced, never written through.
    if (rename(File.Path().c_str(), APath.c_str()) != 0) return errno;
    const int Dir = open(DirectoryOf(APath).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (Dir >= 0) {
        fsync(Dir);
        close(Dir);
    }
    return 0;
}

}  // namespace winapi
