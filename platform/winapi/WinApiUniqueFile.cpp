// Exclusive creation of uniquely named files (temporary files of exports).
#include <cerrno>
#include <cstdlib>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "winapi/WinApi.h"

namespace winapi {

namespace {

// Creates the file and returns its open descriptor, or -1; APath receives its name.
int CreateExclusive(const std::string& ADirectory, const std::string& APrefix, const std::string& ASuffix,
                    std::string& APath) {
    if (ADirectory.empty()) return -1;
    std::string Path = ADirectory;
    if (Path.back() != '/') Path += '/';
    Path += APrefix + "XXXXXX" + ASuffix;
    std::vector<char> Template(Path.begin(), Path.end());
    Template.push_back('\0');
    // mkstemps creates the file with O_CREAT | O_EXCL and mode 0600, trying new random
    // names while one is taken; O_EXCL never follows a link at the name.
    const int Fd = mkstemps(Template.data(), int(ASuffix.size()));
    if (Fd < 0) return -1;
    APath = Template.data();
    return Fd;
}

}  // namespace

std::string CreateUniqueFile(const std::string& ADirectory, const std::string& APrefix, const std::string& ASuffix) {
    std::string Path;
    const int Fd = CreateExclusive(ADirectory, APrefix, ASuffix, Path);
    if (Fd < 0) return {};
    close(Fd);
    return Path;
}

TUniqueFile::TUniqueFile(const std::string& ADirectory, const std::string& APrefix, const std::string& ASuffix)
    : FDescriptor(CreateExclusive(ADirectory, APrefix, ASuffix, FPath)) {}

TUniqueFile::~TUniqueFile() {
    if (FDescriptor < 0) return;
    // The name goes only while it still leads to this file: one swapped meanwhile for a
    // link or another file belongs to someone else.
    struct stat Own {}, Named {};
    if (fstat(FDescriptor, &Own) == 0 && lstat(FPath.c_str(), &Named) == 0 && Own.st_dev == Named.st_dev &&
        Own.st_ino == Named.st_ino)
        unlink(FPath.c_str());
    close(FDescriptor);
}

}  // namespace winapi
