// The layer's own reader and writer of Windows bitmap files, shared by the
// class-library bitmap and the imaging API's BMP encoder. Qt's BMP writer drops
// alpha, so 32-bit pixels are written here with a version-5 header and an alpha mask.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <QImage>

#include "vcl/Types.h"

namespace dzqt {

using vcl::MaxBitmapPixels;

// Bytes at the start of a bitmap file that hold every header a reader looks at: the file
// header, the largest info header, and the colour masks that may follow a 40-byte one.
constexpr std::size_t BmpHeadersSize = 14 + 124 + 12;

// What the headers of a bitmap file say, checked against the size of the file.
struct TBmpLayout {
    std::uint32_t HeaderSize = 0;
    bool Core = false;  // a 12-byte header: three-byte palette entries
    std::int64_t Width = 0;
    std::int64_t Height = 0;  // absolute value
    bool TopDown = false;
    int BitCount = 0;
    std::uint32_t Compression = 0;
    std::uint32_t Masks[4] = {0, 0, 0, 0};  // red, green, blue, alpha
    std::uint64_t PaletteOffset = 0;
    std::uint32_t PaletteCount = 0;
    std::uint64_t PixelOffset = 0;
    std::int64_t Stride = 0;
    std::uint64_t PixelBytes = 0;
    std::size_t PaletteBytes() const;
};

// Reads and checks the headers of a bitmap file of AFileSize bytes from AHead, its first
// AHeadSize bytes (at least BmpHeadersSize, or the whole file when shorter). Every size
// the headers claim is checked against AFileSize, so nothing else needs to be read to
// refuse a file. False, with AReason, when the file cannot be a valid bitmap.
bool ReadBmpLayout(const std::uint8_t* AHead, std::size_t AHeadSize, std::uint64_t AFileSize, TBmpLayout& ALayout,
                   std::string& AReason);

// Decodes the pixels of a checked layout: APalette holds its PaletteBytes() bytes from
// PaletteOffset, APixels its PixelBytes bytes from PixelOffset.
bool DecodeBmpPixels(const TBmpLayout& ALayout, const std::uint8_t* APalette, const std::uint8_t* APixels,
                     QImage& AImage, std::string& AReason);

// Decodes the bytes of a bitmap file. On success AImage holds the picture, top row
// first: Format_ARGB32 with every byte of a 32-bit file kept as it was, else
// Format_BGR888. On failure returns false, AReason says why and AImage is untouched.
bool DecodeBmp(const std::uint8_t* AData, std::size_t ASize, QImage& AImage, std::string& AReason);

enum class TBmpReadError { None, Read, Invalid };

// Reads ASize bytes at AOffset of a file into ADst; false when they cannot all be read.
using TBmpReader = std::function<bool(std::uint64_t AOffset, std::size_t ASize, std::uint8_t* ADst)>;

// Reads a bitmap file of AFileSize bytes piece by piece: the headers first, checked
// against the file's size, then only the palette and the pixel rows they place. The same
// outcome as DecodeBmp on the whole file, without holding more than the picture needs.
TBmpReadError ReadBmp(std::uint64_t AFileSize, const TBmpReader& ARead, QImage& AImage, std::string& AReason);

// ReadBmp on an open regular file, with positioned reads (the file offset is unused).
TBmpReadError ReadBmpFile(int ADescriptor, QImage& AImage, std::string& AReason);

// AImage as the bytes of a bitmap file: 32-bit (BITMAPV5HEADER, BI_BITFIELDS with an
// alpha mask, alpha kept) when AWith32Bits, else 24-bit. False when it cannot be encoded.
bool EncodeBmp(const QImage& AImage, bool AWith32Bits, std::vector<std::uint8_t>& AOut, std::string& AReason);

enum class TBmpWriteError { None, NotFound, AccessDenied, TooLarge, Other };

// Writes ASize bytes to a new file (replacing an old one); a partial file is removed on failure.
TBmpWriteError WriteFileBytes(const std::string& AFileName, const std::uint8_t* AData, std::size_t ASize,
                              std::string& AReason);

// EncodeBmp (TooLarge when it refuses), then WriteFileBytes.
TBmpWriteError WriteBmpFile(const std::string& AFileName, const QImage& AImage, bool AWith32Bits,
                            std::string& AReason);

// The same into a file open for writing: written from its first byte, whatever the
// descriptor's offset, and cut to the length written (to nothing on failure).
TBmpWriteError WriteFileBytes(int ADescriptor, const std::uint8_t* AData, std::size_t ASize, std::string& AReason);
TBmpWriteError WriteBmpFile(int ADescriptor, const QImage& AImage, bool AWith32Bits, std::string& AReason);

}  // namespace dzqt
