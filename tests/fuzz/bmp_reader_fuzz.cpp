// libFuzzer target of the bitmap reader. Every input is read twice, whole (DecodeBmp)
// and piece by piece as files are (ReadBmp: the headers, then only what they place), and
// the two must agree on the outcome, the reason and the picture. A decoded picture stays
// within the pixel cap and survives the encoder and the reader unchanged.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <QImage>

#include "qt/BmpCodec.h"

namespace {

[[noreturn]] void Broken(const char* AWhat) {
    std::fprintf(stderr, "bitmap reader fuzz: %s\n", AWhat);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* AData, std::size_t ASize) {
    QImage Whole;
    std::string WholeReason;
    const bool Decoded = dzqt::DecodeBmp(AData, ASize, Whole, WholeReason);

    // The file's bytes as a reader sees them: a read past the end fails like a short file.
    const dzqt::TBmpReader Read = [&](std::uint64_t AOffset, std::size_t ACount, std::uint8_t* ADst) {
        if (AOffset > ASize || ACount > ASize - AOffset) return false;
        if (ACount > 0) std::memcpy(ADst, AData + AOffset, ACount);
        return true;
    };
    QImage Pieces;
    std::string PiecesReason;
    const dzqt::TBmpReadError Error = dzqt::ReadBmp(ASize, Read, Pieces, PiecesReason);

    if (Decoded != (Error == dzqt::TBmpReadError::None)) Broken("whole and piecewise reads disagree");
    if (!Decoded) {
        if (Error != dzqt::TBmpReadError::Invalid) Broken("a read inside the file failed");
        if (PiecesReason != WholeReason) Broken("whole and piecewise reads give different reasons");
        if (!Whole.isNull()) Broken("a refused file changed the picture");
        return 0;
    }
    if (Whole != Pieces) Broken("whole and piecewise reads give different pictures");
    if (std::int64_t(Whole.width()) * Whole.height() > dzqt::MaxBitmapPixels) Broken("a picture past the cap");

    const bool With32Bits = Whole.format() == QImage::Format_ARGB32;
    std::vector<std::uint8_t> Encoded;
    std::string Reason;
    if (!dzqt::EncodeBmp(Whole, With32Bits, Encoded, Reason)) Broken("a decoded picture cannot be encoded");
    QImage Again;
    if (!dzqt::DecodeBmp(Encoded.data(), Encoded.size(), Again, Reason)) Broken("an encoded picture cannot be read");
    if (Again != Whole) Broken("the encoder and the reader do not round-trip");
    return 0;
}
