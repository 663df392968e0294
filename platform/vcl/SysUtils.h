// Exceptions and file-name helpers.
#pragma once

#include <stdexcept>
#include <string>

namespace vcl {

// Base of every error the layer raises; Message() says what failed.
class Exception : public std::runtime_error {
public:
    explicit Exception(const std::string& AMessage) : std::runtime_error(AMessage) {}
    std::string Message() const { return what(); }
};

class EArgumentOutOfRangeException : public Exception { using Exception::Exception; };
class EListError : public Exception { using Exception::Exception; };
class EInvalidOperation : public Exception { using Exception::Exception; };
class EOutOfResources : public Exception { using Exception::Exception; };
// A file could not be opened (missing, unreadable).
class EFOpenError : public Exception { using Exception::Exception; };
// A file could be opened but does not hold a valid picture.
class EInvalidGraphic : public Exception { using Exception::Exception; };
class EReadError : public Exception { using Exception::Exception; };
class EWriteError : public Exception { using Exception::Exception; };

// AFileName made absolute against the current directory, normalised.
std::string ExpandFileName(const std::string& AFileName);
// True when a regular file exists at the path (links followed).
bool FileExists(const std::string& AFileName);
bool DeleteFile(const std::string& AFileName);
std::string IncludeTrailingPathDelimiter(const std::string& APath);
std::string GetCurrentDir();

}  // namespace vcl
