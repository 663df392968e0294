/*
 * Builds bitmap files in memory and moves byte vectors to and from disk, with a temporary
 * directory that lives as long as its object. BuildBmp collects the info header, masks and palette
 * first and the padded rows next, since the file header in front of them needs both lengths.
 * Numbers go out low byte first through Put16 and Put32. The layout is not checked for
 * consistency, so a caller can describe broken files too.
 */
#include "BmpFiles.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace dztest {

TTempDir::TTempDir() {
    std::string Pattern = (std::filesystem::temp_directory_path() / "dzgraphics_XXXXXX").string();
    // mkdtemp writes the final name over the X characters, so it needs a writable buffer, and
    // FPath is set afterwards.
    if (mkdtemp(Pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    FPath = Pattern;
}

TTempDir::~TTempDir() {
    std::error_code Ignored;
    // The overload with an error code is used because an exception leaving a destructor would end
    // the program.
    std::filesystem::remove_all(FPath, Ignored);
}

namespace {

// Bits above the low sixteen are dropped: 0x1234 becomes 34 12.
void Put16(std::vector<std::uint8_t>& AOut, std::uint32_t AValue) {
    AOut.push_back(std::uint8_t(AValue));
    AOut.push_back(std::uint8_t(AValue >> 8));
}

void Put32(std::vector<std::uint8_t>& AOut, std::uint32_t AValue) {
    Put16(AOut, AValue & 0xFFFF);
    Put16(AOut, AValue >> 16);
}

}  // namespace

std::vector<std::uint8_t> BuildBmp(const TBmpLayout& ASpec) {
    std::vector<std::uint8_t> Header;
    if (ASpec.HeaderSize == 12) {
        Put32(Header, 12);
        // The 12-byte header has 16-bit dimensions and no fields for compression or palette size.
        Put16(Header, std::uint32_t(ASpec.Width));
        Put16(Header, std::uint32_t(ASpec.Height));
        Put16(Header, 1);
        Put16(Header, ASpec.Bits);
    } else {
        Put32(Header, ASpec.HeaderSize);
        Put32(Header, std::uint32_t(ASpec.Width));
        Put32(Header, std::uint32_t(ASpec.Height));
        Put16(Header, 1);
        Put16(Header, ASpec.Bits);
        Put32(Header, ASpec.Compression);
        Put32(Header, 0);
        Put32(Header, 2835);
        Put32(Header, 2835);
        Put32(Header, std::uint32_t(ASpec.Palette.size()));
        Put32(Header, 0);
        if (ASpec.HeaderSize > 40) {
            // Larger headers hold four masks; absent ones are written as 0, and zeros fill the
            // rest up to HeaderSize.
            for (std::size_t I = 0; I < 4; ++I) Put32(Header, I < ASpec.Masks.size() ? ASpec.Masks[I] : 0);
            while (Header.size() < ASpec.HeaderSize) Header.push_back(0);
        } else {
            for (std::uint32_t M : ASpec.Masks) Put32(Header, M);
        }
    }
    for (const auto& E : ASpec.Palette) {
        Header.insert(Header.end(), E.begin(), E.end());
        if (ASpec.HeaderSize != 12) Header.push_back(0);
    }
    std::vector<std::uint8_t> Pixels;
    for (const auto& Row : ASpec.Rows) {
        // Padding by the total length works because each earlier row already ended on a multiple
        // of 4: a row of 9 bytes grows to 12.
        Pixels.insert(Pixels.end(), Row.begin(), Row.end());
        while (Pixels.size() % 4 != 0) Pixels.push_back(0);
    }
    std::vector<std::uint8_t> File = {'B', 'M'};
    // The file header takes 2 + 3 * 4 = 14 bytes, so a 40-byte header without masks or palette
    // puts the pixels at 54.
    const std::uint32_t Offset = 14 + std::uint32_t(Header.size());
    Put32(File, Offset + std::uint32_t(Pixels.size()));
    Put32(File, 0);
    Put32(File, Offset);
    File.insert(File.end(), Header.begin(), Header.end());
    File.insert(File.end(), Pixels.begin(), Pixels.end());
    return File;
}

void WriteBytes(const std::string& AFileName, const std::vector<std::uint8_t>& ABytes) {
    std::ofstream Out(AFileName, std::ios::binary | std::ios::trunc);
    Out.write(reinterpret_cast<const char*>(ABytes.data()), std::streamsize(ABytes.size()));
    // A failed open also ends here, since the stream then stays in its failed state.
    if (!Out) throw std::runtime_error("cannot write " + AFileName);
}

std::vector<std::uint8_t> ReadBytes(const std::string& AFileName) {
    // A file that cannot be opened reads as an empty vector, without an error.
    std::ifstream In(AFileName, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>());
}

}  // namespace dztest
