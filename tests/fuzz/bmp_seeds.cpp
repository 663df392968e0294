// Writes the seed corpus of the bitmap reader's fuzz target into the directory given:
// small valid files of every header and pixel layout the reader knows, and broken ones
// (cut, wrong signature, unknown header, compression, absurd sizes and offsets).
#include <array>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/graphics/BmpFiles.h"

using dztest::TBmpLayout;
using Bytes = std::vector<std::uint8_t>;

namespace {

// Describes a picture filled with a fixed byte pattern, so each run gives the same seeds. A
// negative height means rows stored top down; the number of rows is its absolute value.
TBmpLayout Layout(std::uint32_t AHeader, int AWidth, int AHeight, std::uint16_t ABits) {
    TBmpLayout S;
    S.HeaderSize = AHeader;
    S.Width = AWidth;
    S.Height = AHeight;
    S.Bits = ABits;
    const int Rows = AHeight < 0 ? -AHeight : AHeight;
    // The bits of a row are rounded up to whole bytes: 5 pixels of 4 bits are 20 bits, so 3 bytes.
    // No padding is added here.
    const std::size_t RowBytes = (std::size_t(AWidth) * ABits + 7) / 8;
    for (int Y = 0; Y < Rows; ++Y) {
        Bytes Row;
        for (std::size_t I = 0; I < RowBytes; ++I) Row.push_back(std::uint8_t(I * 37 + std::size_t(Y) * 101 + 5));
        S.Rows.push_back(Row);
    }
    return S;
}

const std::vector<std::array<std::uint8_t, 3>> Palette = {
    {0, 0, 0}, {255, 255, 255}, {0, 0, 255}, {0, 255, 0}, {255, 0, 0}, {12, 34, 56}};

// Overwrites four bytes in place, lowest byte first as BMP files store numbers. The file must
// already reach AOffset + 4 bytes.
void Put32(Bytes& AFile, std::size_t AOffset, std::uint32_t AValue) {
    for (int I = 0; I < 4; ++I) AFile[AOffset + std::size_t(I)] = std::uint8_t(AValue >> (8 * I));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s DIRECTORY\n", argv[0]);
        return 2;
    }
    const std::string Dir = argv[1];
    std::vector<std::pair<std::string, Bytes>> Seeds;
    auto Valid = [&](const std::string& AName, TBmpLayout S) { Seeds.emplace_back(AName, dztest::BuildBmp(S)); };

    Valid("24-bottom-up", Layout(40, 3, 2, 24));
    Valid("24-top-down", Layout(40, 3, -2, 24));
    Valid("24-core", Layout(12, 3, 2, 24));
    for (std::uint16_t Bits : {1, 4, 8}) {
        TBmpLayout S = Layout(40, 5, 3, Bits);
        S.Palette = Palette;
        Valid("palette-" + std::to_string(Bits), S);
        // The new layout replaces the whole of S, so the palette has to be set again.
        S = Layout(12, 5, 3, Bits);
        S.Palette = Palette;
        Valid("palette-core-" + std::to_string(Bits), S);
    }
    Valid("16-555", Layout(40, 3, 2, 16));
    {
        TBmpLayout S = Layout(40, 3, 2, 16);
        S.Compression = 3;
        // Five bits of red, six of green and five of blue; compression 3 tells the reader to use
        // these masks.
        S.Masks = {0xF800, 0x07E0, 0x001F};
        Valid("16-565-fields", S);
    }
    Valid("32-plain", Layout(40, 2, 2, 32));
    for (std::uint32_t Header : {40u, 56u, 108u, 124u}) {
        TBmpLayout S = Layout(Header, 2, -2, 32);
        S.Compression = 3;
        S.Masks = {0x000000FF, 0x0000FF00, 0x00FF0000};
        // Only the headers longer than 40 bytes get a fourth mask, for alpha.
        if (Header > 40) S.Masks.push_back(0xFF000000);
        Valid("32-fields-" + std::to_string(Header), S);
    }

    // Broken variants of one valid file.
    const Bytes Good = dztest::BuildBmp(Layout(40, 4, 4, 24));
    // Each edit works on its own copy of Good, so every broken seed differs from a valid file by
    // that edit alone.
    auto Broken = [&](const std::string& AName, auto AEdit) {
        Bytes B = Good;
        AEdit(B);
        Seeds.emplace_back("broken-" + AName, B);
    };
    // The two headers take 14 + 40 = 54 bytes, so 30 ends inside the second.
    Broken("cut-header", [](Bytes& B) { B.resize(30); });
    Broken("cut-pixels", [](Bytes& B) { B.resize(B.size() - 5); });
    Broken("signature", [](Bytes& B) { B[0] = 'X'; });
    Broken("header-size", [](Bytes& B) { Put32(B, 14, 64); });
    Broken("run-length", [](Bytes& B) { Put32(B, 30, 1); });
    // Offsets 18 and 22 hold width and height. Their product, 10,000,000,000 pixels, does not fit
    // in 32 bits.
    Broken("huge", [](Bytes& B) { Put32(B, 18, 100000); Put32(B, 22, 100000); });
    Broken("pixel-offset", [](Bytes& B) { Put32(B, 10, 0xFFFFFFF0u); });
    // Read as a signed number this is -4, the valid width negated.
    Broken("negative-width", [](Bytes& B) { Put32(B, 18, 0xFFFFFFFCu); });
    Seeds.emplace_back("broken-empty", Bytes{});
    Seeds.emplace_back("broken-bm-only", Bytes{'B', 'M'});

    for (const auto& [Name, Content] : Seeds) dztest::WriteBytes(Dir + "/" + Name + ".bmp", Content);
    std::printf("%zu seeds in %s\n", Seeds.size(), Dir.c_str());
    return 0;
}
