/*
 * Reads a file whole within a size limit, and replaces a file so that its old content stands until
 * the new content is complete. Replacing goes through a temporary file: create it, set its
 * permissions, let the caller fill it, flush, close, rename. The descriptor and the temporary file
 * are tied to local objects whose destructors clean up when a step throws.
 */
#include "DesignFile.h"

#include <cerrno>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "DesignDocument.h"
#include "vcl/SysUtils.h"

namespace {

std::string Reason(int AError) { return std::strerror(AError); }

// Closes a descriptor on every path.
struct TDescriptor {
    int Fd = -1;
    ~TDescriptor() {
        if (Fd >= 0) ::close(Fd);
    }
};

}  // namespace

std::string ReadWholeFile(const std::string& APath, std::size_t AMaxBytes) {
    TDescriptor File;
    // Non-blocking, so that a FIFO in place of the file cannot hang the program.
    File.Fd = ::open(APath.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (File.Fd < 0) throw EDesignError("it cannot be opened (" + Reason(errno) + ")");
    struct stat Info {};
    // The open descriptor is examined, not the path, so the file that is checked is the one that
    // is then read.
    if (::fstat(File.Fd, &Info) != 0) throw EDesignError("it cannot be read (" + Reason(errno) + ")");
    if (!S_ISREG(Info.st_mode)) throw EDesignError("it is not a regular file");
    if (Info.st_size < 0 || std::uint64_t(Info.st_size) > AMaxBytes)
        throw EDesignError("it is larger than " + std::to_string(AMaxBytes / (1u << 20)) + " MiB");
    std::string Content;
    Content.resize(std::size_t(Info.st_size));
    std::size_t Done = 0;
    // A read may deliver less than was asked for; Done marks where the next one goes on. An empty
    // file skips the loop and gives an empty string.
    while (Done < Content.size()) {
        const ssize_t N = ::read(File.Fd, Content.data() + Done, Content.size() - Done);
        if (N < 0 && errno == EINTR) continue;
        if (N < 0) throw EDesignError("it cannot be read (" + Reason(errno) + ")");
        if (N == 0) break;  // it shrank meanwhile: what was read is what there is
        Done += std::size_t(N);
    }
    Content.resize(Done);
    return Content;
}

bool WriteAll(int ADescriptor, const std::string& AData) {
    std::size_t Done = 0;
    // If the first write takes 4096 of 10000 bytes, the next one offers the remaining 5904 from
    // offset 4096.
    while (Done < AData.size()) {
        const ssize_t N = ::write(ADescriptor, AData.data() + Done, AData.size() - Done);
        if (N < 0 && errno == EINTR) continue;
        if (N <= 0) return false;
        Done += std::size_t(N);
    }
    return true;
}

void ReplaceFileAtomically(const std::string& APath,
                           const std::function<void(int ADescriptor, const std::string& ATempPath)>& AWrite) {
    const std::size_t Slash = APath.find_last_of('/');
    const std::string Directory = Slash == std::string::npos ? "." : (Slash == 0 ? "/" : APath.substr(0, Slash));
    const std::string Name = Slash == std::string::npos ? APath : APath.substr(Slash + 1);
    auto Fail = [&](const std::string& AReason) -> void {
        throw vcl::EWriteError("Cannot save \"" + APath + "\": " + AReason);
    };
    if (Name.empty()) Fail("no file name");

    // Beside the target, because rename cannot cross file systems: /tmp/a.json is written as
    // /tmp/.a.json.XXXXXX, whose last six characters mkstemp replaces.
    std::string Temp = Directory + "/." + Name + ".XXXXXX";
    std::vector<char> Template(Temp.begin(), Temp.end());
    Template.push_back('\0');
    TDescriptor File;
    File.Fd = ::mkstemp(Template.data());
    if (File.Fd < 0) Fail("no temporary file can be created in \"" + Directory + "\" (" + Reason(errno) + ")");
    Temp = Template.data();
    // From here on the temporary file goes away unless it has become the target.
    struct TRemover {
        const std::string& Path;
        bool Keep = false;
        ~TRemover() {
            if (!Keep) ::unlink(Path.c_str());
        }
    } Remover{Temp};

    // A replaced file keeps its permissions; a new one gets the usual ones.
    struct stat Old {};
    // mkstemp opens the file to its owner only, so the mode is set explicitly. The umask call
    // returns the mask only while setting another, hence the pair of calls; a mask of 022 gives a
    // new file 0644.
    mode_t Mode;
    if (::stat(APath.c_str(), &Old) == 0) {
        Mode = Old.st_mode & 07777;
    } else {
        const mode_t Mask = ::umask(0);
        ::umask(Mask);
        Mode = 0666 & ~Mask;
    }
    ::fchmod(File.Fd, Mode);

    try {
        AWrite(File.Fd, Temp);
    } catch (const vcl::Exception& E) {
        Fail(E.Message());
    }
    if (::fsync(File.Fd) != 0) Fail("writing failed (" + Reason(errno) + ")");
    // Given up before the close, so that the destructor cannot close the same number again when
    // Fail throws.
    const int Closing = File.Fd;
    File.Fd = -1;
    if (::close(Closing) != 0) Fail("writing failed (" + Reason(errno) + ")");
    if (::rename(Temp.c_str(), APath.c_str()) != 0) Fail("the file cannot be replaced (" + Reason(errno) + ")");
    Remover.Keep = true;
}
