/*
 * Exchanges whole QMimeData objects with Qt's system clipboard. A writer fills the content that
 * Adding() gives it and publishes at once when no Open is in force; inside Open/Close the
 * hand-over waits for the outermost Close. Readers go through Current(), so within an open batch
 * they see what has been set or cleared so far, and the system's content otherwise. Windows that
 * listen are posted WM_CLIPBOARDUPDATE from Qt's dataChanged signal, which is connected by the
 * first registration that finds a clipboard.
 */
#include "vcl/Clipbrd.h"

#include <QByteArray>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cstring>

#include "vcl/Messages.h"

#include "gdiplus/GdiPlus.h"

namespace vcl {

// Content on its way to the system. Emptied tells an Open without any write, which leaves the
// clipboard alone at Close, from one whose content is to replace it.
struct TClipboard::TPending {
    std::unique_ptr<QMimeData> Data = std::make_unique<QMimeData>();
    // Inside Open/Close: the first Set... call has emptied the clipboard.
    bool Emptied = false;
};

namespace {

// The cast gives null both for a missing application object and for one without a GUI, so each
// caller tests the result before using it.
QClipboard* SystemClipboard() {
    // No clipboard without the application object (Application->Initialize()).
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) ? QGuiApplication::clipboard() : nullptr;
}

}  // namespace

TClipboard::TClipboard() = default;

TClipboard::~TClipboard() = default;

void TClipboard::Open() {
    // Only the outermost Open starts a content; a nested one, taking the count from 1 to 2, joins
    // the content being built.
    if (FOpenCount++ == 0) FPending = std::make_unique<TPending>();
}

void TClipboard::Close() {
    // A Close without its Open is ignored, so the count cannot go below zero.
    if (FOpenCount == 0) return;
    if (--FOpenCount > 0) return;
    if (FPending && FPending->Emptied) Publish();
    FPending.reset();
}

TClipboard::TPending& TClipboard::Adding() {
    // Outside Open/Close each call starts afresh, dropping the block the previous lone Set left
    // behind; this is why a lone Set replaces everything.
    if (FOpenCount == 0 || !FPending) FPending = std::make_unique<TPending>();
    if (!FPending->Emptied) {
        FPending->Data = std::make_unique<QMimeData>();
        FPending->Emptied = true;
    }
    return *FPending;
}

void TClipboard::Publish() {
    // QClipboard takes ownership of what setMimeData receives, hence release(). A fresh object
    // replaces the one moved out, so FPending->Data is not left null; without a clipboard the
    // local pointer frees the content.
    std::unique_ptr<QMimeData> Data = std::move(FPending->Data);
    FPending->Data = std::make_unique<QMimeData>();
    if (QClipboard* System = SystemClipboard()) System->setMimeData(Data.release());
}

void TClipboard::Clear() {
    if (FOpenCount > 0 && FPending) {
        FPending->Data = std::make_unique<QMimeData>();
        FPending->Emptied = true;  // Close hands the empty content over
        return;
    }
    if (QClipboard* System = SystemClipboard()) System->clear();
}

std::string TClipboard::AsText() const {
    const QMimeData* Data = Current();
    if (!Data || !Data->hasText()) return std::string();
    return Data->text().toStdString();
}

void TClipboard::SetAsText(const std::string& AText) {
    Adding().Data->setText(QString::fromStdString(AText));
    if (FOpenCount == 0) Publish();
}

bool TClipboard::HasPicture() const {
    const QMimeData* Data = Current();
    return Data && Data->hasImage();
}

std::unique_ptr<gdiplus::TGPBitmap> TClipboard::AsPicture() const {
    const QMimeData* Data = Current();
    if (!Data || !Data->hasImage()) return nullptr;
    // The conversion fixes four bytes a pixel for the row copy below. A variant without an image
    // gives a null QImage, which the next test catches.
    const QImage Image = qvariant_cast<QImage>(Data->imageData()).convertToFormat(QImage::Format_ARGB32);
    if (Image.isNull()) return nullptr;
    auto Bitmap = std::make_unique<gdiplus::TGPBitmap>(Image.width(), Image.height());
    QImage* Target = Bitmap->NativeImage();
    if (Bitmap->GetLastStatus() != gdiplus::Ok || !Target) return nullptr;
    const std::size_t RowBytes = std::size_t(Image.width()) * 4;
    // Each row is addressed through its own scan line, so the strides of the two images need not
    // agree.
    for (int Y = 0; Y < Image.height(); ++Y) std::memcpy(Target->scanLine(Y), Image.constScanLine(Y), RowBytes);
    return Bitmap;
}

void TClipboard::SetAsPicture(const gdiplus::TGPBitmap& ABitmap) {
    const QImage* Image = ABitmap.NativeImage();
    if (!Image || Image->isNull()) return;
    // The bitmap's pixels are not premultiplied, as QImage::Format_ARGB32 is not:
    // the copy keeps the alpha exactly.
    Adding().Data->setImageData(Image->convertToFormat(QImage::Format_ARGB32));
    if (FOpenCount == 0) Publish();
}

bool TClipboard::HasFormat(const std::string& AMimeType) const {
    const QMimeData* Data = Current();
    return Data && Data->hasFormat(QString::fromStdString(AMimeType));
}

std::string TClipboard::AsFormat(const std::string& AMimeType) const {
    const QMimeData* Data = Current();
    if (!Data) return std::string();
    const QByteArray Bytes = Data->data(QString::fromStdString(AMimeType));
    // Built from pointer and length, so zero bytes inside the data survive.
    return std::string(Bytes.constData(), std::size_t(Bytes.size()));
}

void TClipboard::SetAsFormat(const std::string& AMimeType, const std::string& AData) {
    Adding().Data->setData(QString::fromStdString(AMimeType), QByteArray(AData.data(), qsizetype(AData.size())));
    if (FOpenCount == 0) Publish();
}

std::vector<std::string> TClipboard::Formats() const {
    std::vector<std::string> Result;
    if (const QMimeData* Data = Current())
        for (const QString& F : Data->formats()) Result.push_back(F.toStdString());
    return Result;
}

void TClipboard::AddFormatListener(winapi::HWND AWnd) {
    // A null handle or one already listed is ignored: a window gets one message for each change,
    // however often it registers.
    if (!AWnd || std::find(FListeners.begin(), FListeners.end(), AWnd) != FListeners.end()) return;
    FListeners.push_back(AWnd);
    if (FWatching) return;
    if (QClipboard* System = SystemClipboard()) {
        // Whoever changed it: a copy here, or another program taking the clipboard over.
        QObject::connect(System, &QClipboard::dataChanged, System, [this] { Changed(); });
        // Set only once connected. A window registered before the application object exists stays
        // listed, and the next new listener tries the connection again.
        FWatching = true;
    }
}

void TClipboard::RemoveFormatListener(winapi::HWND AWnd) { std::erase(FListeners, AWnd); }

void TClipboard::Changed() {
    // A window that went without removing itself is dropped (its handle finds nothing).
    std::erase_if(FListeners, [](winapi::HWND AWnd) { return !winapi::IsWindow(AWnd); });
    // Walks a copy, so the loop does not depend on FListeners staying unchanged.
    for (winapi::HWND Wnd : std::vector<winapi::HWND>(FListeners)) winapi::PostMessage(Wnd, WM_CLIPBOARDUPDATE, 0, 0);
}

// The pointer is borrowed, from FPending or from Qt: the methods here read it at once and do not
// keep it.
const QMimeData* TClipboard::Current() const {
    if (FOpenCount > 0 && FPending && FPending->Emptied) return FPending->Data.get();
    QClipboard* System = SystemClipboard();
    return System ? System->mimeData() : nullptr;
}

TClipboard* Clipboard() {
    // Made at the first call and kept until static objects are destroyed; the signal handler in
    // AddFormatListener captures this object and relies on that.
    static TClipboard Instance;
    return &Instance;
}

}  // namespace vcl
