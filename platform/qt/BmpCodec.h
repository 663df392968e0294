// The layer's own reader and writer of Windows bitmap files, shared by the
// class-library bitmap and the imaging API's BMP encoder. Qt's BMP writer drops
// alpha, so 32-bit pixels are written here with a version-5 header and an alpha mask.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <QImage>

namespace dzqt {

// Largest picture either direction accepts, in pixels (width times height).
constexpr std::int64_t MaxBmpPixels = std::int64_t(1) << 26;

// Decodes the bytes of a bitmap file. On success AImage holds the picture, top row
// first: Format_ARGB32 with every byte of a 32-bit file kept as it was, else
// Format_BGR888. On failure returns false, AReason says why and AImage is untouched.
bool DecodeBmp(const std::uint8_t* AData, std::size_t ASize, QImage& AImage, std::string& AReason);

// AImage as the bytes of a bitmap file: 32-bit (BITMAPV5HEADER, BI_BITFIELDS with an
// alpha mask, alpha kept) when AWith32Bits, else 24-bit. False when it cannot be encoded.
bool EncodeBmp(const QImage& AImage, bool AWith32Bits, std::vector<std::uint8_t>& AOut, std::string& AReason);

enum class TBmpWriteError { None, NotFound, AccessDenied, Other };

// Writes ASize bytes to a new file (replacing an old one); a partial file is removed on failure.
TBmpWriteError WriteFileBytes(const std::string& AFileName, const std::uint8_t* AData, std::size_t ASize,
                              std::string& AReason);

// EncodeBmp, then WriteFileBytes.
TBmpWriteError WriteBmpFile(const std::string& AFileName, const QImage& AImage, bool AWith32Bits,
                            std::string& AReason);

}  // namespace dzqt
