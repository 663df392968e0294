// The OS services the components use: posted window messages, cursor
// confinement, window rectangles, rectangle arithmetic, MulDiv, Sleep,
// environment variables and files.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "vcl/Types.h"

namespace winapi {

using BYTE = std::uint8_t;
using WORD = std::uint16_t;
using DWORD = std::uint32_t;
using UINT = std::uint32_t;
using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;
using BOOL = bool;

// Opaque window handle. Its value is a key into the layer's handle table, never
// the address of anything: a handle whose window is gone simply finds nothing.
struct HWND__;
using HWND = HWND__*;
// Opaque device-context handle of a canvas.
struct HDC__;
using HDC = HDC__*;

using TRect = vcl::TRect;
using TPoint = vcl::TPoint;

// Queues the message for HWnd; the message loop (or Application->ProcessMessages)
// dispatches it in posting order. False, and nothing queued, for an unknown handle.
// A message whose window is destroyed before dispatch is dropped.
bool PostMessage(HWND AWnd, UINT AMsg, WPARAM AWParam, LPARAM ALParam);
// Synchronous delivery to the window's control; 0 for an unknown handle.
LRESULT SendMessage(HWND AWnd, UINT AMsg, WPARAM AWParam, LPARAM ALParam);
bool IsWindow(HWND AWnd);

// Confines the pointer to ARect (screen coordinates); nullptr releases it.
bool ClipCursor(const TRect* ARect);
// The confinement rectangle, or the whole virtual screen when there is none.
bool GetClipCursor(TRect* ARect);
bool GetCursorPos(TPoint* APoint);
bool SetCursorPos(int AX, int AY);
// Where the pointer was at the last mouse event the layer delivered (screen
// coordinates, whole pixels as drawn); false before the first one.
bool GetMessagePos(TPoint* APoint);

// The window's outer rectangle in screen coordinates.
bool GetWindowRect(HWND AWnd, TRect* ARect);

// Intersection of two rectangles; an empty result is set to (0, 0, 0, 0) and returns false.
bool IntersectRect(TRect* ADst, const TRect* ASrc1, const TRect* ASrc2);
bool UnionRect(TRect* ADst, const TRect* ASrc1, const TRect* ASrc2);
bool PtInRect(const TRect* ARect, TPoint APoint);
bool IsRectEmpty(const TRect* ARect);
bool OffsetRect(TRect* ARect, int ADX, int ADY);

// ANumber * ANumerator / ADenominator with a 64-bit product, rounded to the nearest
// integer with halves away from zero; -1 when ADenominator is 0 or the result
// does not fit in 32 bits.
int MulDiv(int ANumber, int ANumerator, int ADenominator);

void Sleep(DWORD AMilliseconds);

// Environment variables; an absent variable reads as the empty string.
std::string GetEnvironmentVariable(const std::string& AName);
bool SetEnvironmentVariable(const std::string& AName, const std::string& AValue);
bool FileExists(const std::string& APath);
bool DeleteFile(const std::string& APath);
// The directory for temporary files: TEMP when set and non-empty, else the system's.
std::string GetTempPath();
// Creates a new, empty file readable and writable by its owner only, exclusively (an
// existing file or link of that name is never opened), in ADirectory with a unique
// name APrefix + random characters + ASuffix. Returns its path, or "" on failure.
std::string CreateUniqueFile(const std::string& ADirectory, const std::string& APrefix, const std::string& ASuffix);

// A file created like CreateUniqueFile and kept open for reading and writing. Files the
// layer writes and reads back go through Descriptor(), never through the name again, so
// a link or another file swapped in at the name is never written or read. The file is
// closed, and its name removed while the name still leads to it, when the object goes.
class TUniqueFile {
public:
    TUniqueFile(const std::string& ADirectory, const std::string& APrefix, const std::string& ASuffix);
    ~TUniqueFile();
    TUniqueFile(const TUniqueFile&) = delete;
    TUniqueFile& operator=(const TUniqueFile&) = delete;
    // False when the file could not be created; Descriptor() is then -1 and Path() "".
    bool Created() const { return FDescriptor >= 0; }
    int Descriptor() const { return FDescriptor; }
    const std::string& Path() const { return FPath; }

private:
    std::string FPath;
    int FDescriptor = -1;
};

// What WriteFileReplacing does beyond writing the file.
struct TReplaceOptions {
    // Anything at APath but a directory (a symbolic link, a FIFO) is replaced by the
    // new file, never followed or written through; otherwise only a regular file is
    // replaced, and a link is refused (ELOOP), anything else too (EINVAL).
    bool ReplaceNonRegular = false;
    // First removes the temporary files that writes into APath's directory left when
    // their process was killed: named as its own are, regular files of this user, of a
    // process that no longer runs.
    bool RemoveStaleTemps = false;
    // When given, asked once the data is on the disk, before it takes APath's name:
    // false leaves what is at APath as it was and removes the temporary file
    // (ECANCELED, at rsCancelled).
    std::function<bool()> GoOn;
};
// Where a failed WriteFileReplacing stopped.
enum TReplaceStage {
    rsTarget,       // what stands at APath (or its name) is refused
    rsTemporary,    // no temporary file could be made beside it
    rsPermissions,  // the temporary file's permissions could not be set
    rsWriting,      // writing, flushing or closing it failed
    rsCancelled,    // GoOn said no
    rsReplacing     // it could not take APath's name
};

// Writes ASize bytes as the file APath, whole or not at all: they go to a new file
// created exclusively beside it (".<name>.dzsave-<process id>-<6 characters>", in the
// same directory, so that the rename stays on one file system), are flushed to the
// disk, and only then take APath's name, replacing a regular file of that name (whose
// permissions and group the new one keeps); the directory is flushed after the rename.
// A directory at APath is refused (EISDIR) and left alone, and so is a symbolic link
// unless AOptions say otherwise. Returns 0, or the errno value of the failure (and
// where it happened, in AFailedAt when given); a failed write leaves nothing behind.
int WriteFileReplacing(const std::string& APath, const void* AData, std::size_t ASize,
                       const TReplaceOptions& AOptions = {}, TReplaceStage* AFailedAt = nullptr);

}  // namespace winapi
