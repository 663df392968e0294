// Exclusive creation of uniquely named files (temporary files of exports).
#include <cerrno>
#include <cstdlib>
#include <string>
#include <vector>

#include <unistd.h>

#include "winapi/WinApi.h"

namespace winapi {

std::string CreateUniqueFile(const std::string& ADirectory, const std::string& APrefix, const std::string& ASuffix) {
    if (ADirectory.empty()) return {};
    std::string Path = ADirectory;
    if (Path.back() != '/') Path += '/';
    Path += APrefix + "XXXXXX" + ASuffix;
    std::vector<char> Template(Path.begin(), Path.end());
    Template.push_back('\0');
    // mkstemps creates the file with O_CREAT | O_EXCL and mode 0600, trying new random
    // names while one is taken; O_EXCL never follows a link at the name.
    const int Fd = mkstemps(Template.data(), int(ASuffix.size()));
    if (Fd < 0) return {};
    close(Fd);
    return std::string(Template.data());
}

}  // namespace winapi
