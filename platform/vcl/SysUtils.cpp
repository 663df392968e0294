/*
 * File-name helpers over std::filesystem that use its error_code overloads, so a filesystem
 * failure comes back as false, an empty string or the unchanged name instead of an exception.
 */
#include "vcl/SysUtils.h"

#include <filesystem>
#include <system_error>

namespace vcl {

namespace fs = std::filesystem;

std::string ExpandFileName(const std::string& AFileName) {
    std::error_code Error;
    fs::path Absolute = fs::absolute(fs::path(AFileName), Error);
    if (Error) return AFileName;
    // Dots are resolved in the text alone, without following links: /a/b/../c becomes /a/c even
    // when b is a link.
    return Absolute.lexically_normal().string();
}

bool FileExists(const std::string& AFileName) {
    std::error_code Error;
    return fs::is_regular_file(fs::path(AFileName), Error);
}

bool DeleteFile(const std::string& AFileName) {
    std::error_code Error;
    // symlink_status does not follow links, so a link to a directory passes and the link itself is
    // removed. Real directories are refused because fs::remove would delete an empty one.
    if (fs::is_directory(fs::symlink_status(fs::path(AFileName), Error))) return false;
    return fs::remove(fs::path(AFileName), Error) && !Error;
}

std::string IncludeTrailingPathDelimiter(const std::string& APath) {
    if (!APath.empty() && APath.back() == '/') return APath;
    return APath + '/';
}

std::string GetCurrentDir() {
    std::error_code Error;
    fs::path Current = fs::current_path(Error);
    return Error ? std::string() : Current.string();
}

}  // namespace vcl
