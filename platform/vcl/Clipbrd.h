// The system clipboard: text, a picture and data of any named (MIME) format.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "winapi/WinApi.h"

class QMimeData;

namespace gdiplus {
class TGPBitmap;
}

namespace vcl {

// One object stands for the system clipboard (Clipboard()). Every Set... call on its
// own replaces the whole content with that one format. Between Open() and the matching
// Close() the first Set... call empties the clipboard and each further one adds a
// format, so that one copy offers several (our data beside a picture); the content
// reaches the system at the outermost Close(). Open and Close nest.
class TClipboard {
public:
    TClipboard();
    ~TClipboard();
    TClipboard(const TClipboard&) = delete;
    TClipboard& operator=(const TClipboard&) = delete;

    void Open();
    void Close();
    // Empties the clipboard (while open: what has been added since Open).
    void Clear();

    // Plain text, UTF-8; "" when the clipboard holds none.
    std::string AsText() const;
    void SetAsText(const std::string& AText);

    // A picture, alpha included. HasPicture tells whether one is offered (by us or by
    // another program in any image format Qt reads).
    bool HasPicture() const;
    // A new 32-bit ARGB bitmap of the clipboard's picture, owned by the caller;
    // nullptr when there is none or it cannot be held.
    std::unique_ptr<gdiplus::TGPBitmap> AsPicture() const;
    // Copies the bitmap's pixels; a bitmap without an image is ignored.
    void SetAsPicture(const gdiplus::TGPBitmap& ABitmap);

    // Data of a named format, byte for byte ("application/x-dzdesign+json").
    bool HasFormat(const std::string& AMimeType) const;
    // "" when the format is not offered.
    std::string AsFormat(const std::string& AMimeType) const;
    void SetAsFormat(const std::string& AMimeType, const std::string& AData);
    // The formats offered, as the system names them.
    std::vector<std::string> Formats() const;

    // AWnd is posted WM_CLIPBOARDUPDATE after each change of the clipboard's content,
    // by this program or by another one, until it is removed or its window goes.
    void AddFormatListener(winapi::HWND AWnd);
    void RemoveFormatListener(winapi::HWND AWnd);

private:
    struct TPending;
    // Starts the content a Set... call adds to: a fresh one outside Open/Close, the
    // open one (emptied by its first use) inside.
    TPending& Adding();
    // Hands a finished content to the system clipboard.
    void Publish();
    // What reads see: the content being put together inside Open/Close once something
    // was added, else the system's.
    const QMimeData* Current() const;

    // Posts WM_CLIPBOARDUPDATE to the listeners whose windows are still there.
    void Changed();

    int FOpenCount = 0;
    std::unique_ptr<TPending> FPending;
    std::vector<winapi::HWND> FListeners;
    // The system clipboard's change signal is connected at the first listener.
    bool FWatching = false;
};

// The application's clipboard object.
TClipboard* Clipboard();

}  // namespace vcl
