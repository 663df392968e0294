// Helpers of the imaging tests: a temporary directory and a builder of bitmap files
// byte by byte, so that every header variant and every malformation is made here.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace dztest {

// A fresh directory, removed with everything in it when the object goes.
class TTempDir {
public:
    TTempDir();
    ~TTempDir();
    TTempDir(const TTempDir&) = delete;
    TTempDir& operator=(const TTempDir&) = delete;
    std::string File(const std::string& AName) const { return FPath + "/" + AName; }
    const std::string& Path() const { return FPath; }
private:
    std::string FPath;
};

struct TBmpLayout {
    std::uint32_t HeaderSize = 40;  // 12, 40, 108 or 124
    std::int32_t Width = 0;
    std::int32_t Height = 0;        // negative: top-down
    std::uint16_t Bits = 24;
    std::uint32_t Compression = 0;  // BI_RGB
    // Red, green, blue (and alpha) masks; written after a 40-byte header, inside larger ones.
    std::vector<std::uint32_t> Masks;
    // Blue, green, red (, reserved) per entry; three bytes each with a 12-byte header.
    std::vector<std::array<std::uint8_t, 3>> Palette;
    // Pixel rows in file order, without padding (the builder pads them to 4 bytes).
    std::vector<std::vector<std::uint8_t>> Rows;
};

std::vector<std::uint8_t> BuildBmp(const TBmpLayout& ASpec);
void WriteBytes(const std::string& AFileName, const std::vector<std::uint8_t>& ABytes);
std::vector<std::uint8_t> ReadBytes(const std::string& AFileName);

}  // namespace dztest
