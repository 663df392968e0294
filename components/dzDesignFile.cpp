// Designs in files: read whole from a regular file, and saved through a temporary
// file beside the target that replaces it only once it is completely on disk.
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "components/dzDesignStream.h"
#include "winapi/WinApi.h"

namespace {

std::string Reason(int AError) { return std::strerror(AError); }

struct TDescriptor {
    int Fd = -1;
    ~TDescriptor() {
        if (Fd >= 0) ::close(Fd);
    }
};

// Saved through the platform's safe write: a link or anything else at the name is
// replaced, never followed, and the temporary files of killed saves in the directory
// go. False, with the previous file as it was, when AGoOn says no once the data is
// written.
bool ReplaceFile(const std::string& APath, const std::string& AData, const std::function<bool()>& AGoOn) {
    auto Fail = [&](const std::string& AReason) -> void {
        throw EdzDesignError("Cannot save \"" + APath + "\": " + AReason);
    };
    const std::size_t Slash = APath.find_last_of('/');
    const std::string Name = Slash == std::string::npos ? APath : APath.substr(Slash + 1);
    const std::string Directory = Slash == std::string::npos ? "." : (Slash == 0 ? "/" : APath.substr(0, Slash));
    if (Name.empty() || Name == "." || Name == "..") Fail("no file name");

    winapi::TReplaceOptions Options;
    Options.ReplaceNonRegular = true;
    Options.RemoveStaleTemps = true;
    Options.GoOn = AGoOn;
    winapi::TReplaceStage Stage = winapi::rsTarget;
    const int Err = winapi::WriteFileReplacing(APath, AData.data(), AData.size(), Options, &Stage);
    if (Err == 0) return true;
    switch (Stage) {
    case winapi::rsTarget: Fail(Err == EISDIR ? "it is a directory" : Reason(Err)); break;
    case winapi::rsTemporary: Fail("no temporary file can be made in \"" + Directory + "\" (" + Reason(Err) + ")"); break;
    case winapi::rsPermissions: Fail("the permissions cannot be set (" + Reason(Err) + ")"); break;
    case winapi::rsWriting: Fail("writing failed (" + Reason(Err) + ")"); break;
    case winapi::rsCancelled: return false;  // the temporary file is gone
    case winapi::rsReplacing: Fail("the file cannot be replaced (" + Reason(Err) + ")"); break;
    }
    return false;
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
