/*
 * Reads and writes uncompressed BMP pictures, converting between the file's bytes and a QImage.
 * For reading, ReadBmpLayout checks the headers and works out where palette and pixels lie, and
 * DecodeBmpPixels then trusts that layout without checking bounds again, so the layout must come
 * first. DecodeBmp does both on a picture held in memory, while ReadBmp fetches just the needed
 * ranges through a reader callback, which ReadBmpFile supplies over a descriptor. For writing,
 * EncodeBmp builds the complete file in memory and WriteFileBytes stores it by name or by
 * descriptor. Nothing is shared between calls; failures come back as a result code or false, with
 * the text in AReason.
 */
#include "qt/BmpCodec.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace dzqt {

namespace {

constexpr std::uint32_t BI_RGB = 0;
// The two run-length codes serve only to let ReadBmpLayout refuse such files with a message of
// their own.
constexpr std::uint32_t BI_RLE8 = 1;
constexpr std::uint32_t BI_RLE4 = 2;
constexpr std::uint32_t BI_BITFIELDS = 3;

constexpr std::size_t FileHeaderSize = 14;
constexpr std::uint32_t CoreHeaderSize = 12;
constexpr std::uint32_t InfoHeaderSize = 40;
constexpr std::uint32_t V5HeaderSize = 124;

// Built byte by byte, low byte first, so neither the alignment of P nor the host's byte order
// matters.
std::uint16_t ReadU16(const std::uint8_t* P) { return std::uint16_t(P[0] | (P[1] << 8)); }
std::uint32_t ReadU32(const std::uint8_t* P) {
    return std::uint32_t(P[0]) | (std::uint32_t(P[1]) << 8) | (std::uint32_t(P[2]) << 16) | (std::uint32_t(P[3]) << 24);
}
// Reinterprets the same 32 bits as signed: 0xFFFFFFFE becomes -2, which as a height means two rows
// stored top-down.
std::int32_t ReadI32(const std::uint8_t* P) { return std::int32_t(ReadU32(P)); }

// One colour channel described by a bit mask: extracts it and scales it to 8 bits.
struct TChannel {
    std::uint32_t Mask = 0;
    int Shift = 0;
    // The largest value the channel can hold, which is the mask moved down to bit 0: 0x03E0 gives
    // Shift 5 and Max 31.
    std::uint32_t Max = 0;

    explicit TChannel(std::uint32_t AMask) : Mask(AMask) {
        // A zero mask means the channel is absent. It has to be skipped because countr_zero would
        // give 32, and shifting a 32-bit value by that much is undefined.
        if (Mask != 0) {
            Shift = std::countr_zero(Mask);
            Max = Mask >> Shift;
        }
    }
    // A mask must be one run of set bits.
    bool Valid() const { return Mask == 0 || (Max & (Max + 1)) == 0; }
    // Returns AMissing for an absent channel, otherwise the value scaled from 0..Max to 0..255 and
    // rounded to nearest. With Max 31 a value of 16 gives (16 * 255 + 15) / 31 = 132, and 31 gives
    // exactly 255. The product is 64-bit because a wide mask times 255 would overflow 32 bits.
    int Extract(std::uint32_t APixel, int AMissing) const {
        if (Mask == 0) return AMissing;
        const std::uint32_t V = (APixel & Mask) >> Shift;
        if (Max == 255) return int(V);
        return int((std::uint64_t(V) * 255 + Max / 2) / Max);
    }
};

// Lets a check set the reason and leave with false in a single return statement.
bool Fail(std::string& AReason, const std::string& AText) {
    AReason = AText;
    return false;
}

}  // namespace

// AHead holds the first AHeadSize bytes of a file of AFileSize bytes. The checks run in file
// order, each one making the next read possible, and ALayout is assigned only after the last has
// passed, so a refused file leaves it as it was.
bool ReadBmpLayout(const std::uint8_t* AHead, std::size_t AHeadSize, std::uint64_t AFileSize, TBmpLayout& ALayout,
                   std::string& AReason) {
    // Every check compares with the file's size, never with AHeadSize: the headers are
    // read from the head, and what they claim must fit in the whole file.
    const std::uint64_t Size = AFileSize;
    // True when the bytes up to AEnd are both in the buffer and in the file; it must be asked
    // before each new stretch of AHead is read.
    auto Have = [&](std::uint64_t AEnd) { return AEnd <= AHeadSize && AEnd <= Size; };
    if (Size == 0) return Fail(AReason, "the file is empty");
    if (!Have(2) || AHead[0] != 'B' || AHead[1] != 'M') return Fail(AReason, "not a bitmap file (no \"BM\" signature)");
    // The four extra bytes are the size field that opens the bitmap header; it decides how the
    // rest is read.
    if (!Have(FileHeaderSize + 4)) return Fail(AReason, "truncated file header");
    TBmpLayout L;
    L.PixelOffset = ReadU32(AHead + 10);

    L.HeaderSize = ReadU32(AHead + FileHeaderSize);
    const bool Core = L.HeaderSize == CoreHeaderSize;
    L.Core = Core;
    if (!Core && L.HeaderSize != InfoHeaderSize && L.HeaderSize != 52 && L.HeaderSize != 56 && L.HeaderSize != 108 &&
        L.HeaderSize != V5HeaderSize)
        return Fail(AReason, "unsupported bitmap header size " + std::to_string(L.HeaderSize));
    if (!Have(FileHeaderSize + L.HeaderSize)) return Fail(AReason, "truncated bitmap header");
    // From here header fields are addressed relative to the start of the bitmap header, not of the
    // file.
    const std::uint8_t* P = AHead + FileHeaderSize;

    int Planes = 0;
    std::uint32_t ColorsUsed = 0;
    // The 12-byte header has 16-bit unsigned dimensions and no compression or colour count, so it
    // cannot describe top-down rows or a shortened palette.
    if (Core) {
        L.Width = ReadU16(P + 4);
        L.Height = ReadU16(P + 6);
        Planes = ReadU16(P + 8);
        L.BitCount = ReadU16(P + 10);
    } else {
        L.Width = ReadI32(P + 4);
        // Widened to 64 bits before the sign is removed, since negating the lowest 32-bit value
        // would overflow in 32 bits.
        const std::int64_t RawHeight = ReadI32(P + 8);
        L.TopDown = RawHeight < 0;
        L.Height = RawHeight < 0 ? -RawHeight : RawHeight;
        Planes = ReadU16(P + 12);
        L.BitCount = ReadU16(P + 14);
        L.Compression = ReadU32(P + 16);
        ColorsUsed = ReadU32(P + 32);
    }
    if (Planes != 1) return Fail(AReason, "invalid number of planes " + std::to_string(Planes));
    // Must precede the size limit below: a negative or zero factor would slip under the maximum.
    if (L.Width <= 0 || L.Height <= 0)
        return Fail(AReason, "invalid dimensions " + std::to_string(L.Width) + " x " + std::to_string(L.Height));
    if (L.Width * L.Height > MaxBitmapPixels)
        return Fail(AReason, "dimensions too large (" + std::to_string(L.Width) + " x " + std::to_string(L.Height) + ")");

    const int Bits = L.BitCount;
    const bool Paletted = Bits == 1 || Bits == 4 || Bits == 8;
    if (!Paletted && Bits != 16 && Bits != 24 && Bits != 32)
        return Fail(AReason, "unsupported bit depth " + std::to_string(Bits));
    if (Core && (Bits == 16 || Bits == 32)) return Fail(AReason, "unsupported bit depth " + std::to_string(Bits));
    if (L.Compression == BI_RLE8 || L.Compression == BI_RLE4)
        return Fail(AReason, "run-length compressed bitmaps are not supported");
    if (L.Compression == BI_BITFIELDS) {
        if (Bits != 16 && Bits != 32) return Fail(AReason, "bit fields with bit depth " + std::to_string(Bits));
    } else if (L.Compression != BI_RGB) {
        return Fail(AReason, "unsupported compression " + std::to_string(L.Compression));
    }

    // Where the colour masks and the palette lie.
    std::uint64_t After = FileHeaderSize + L.HeaderSize;
    // With a 40-byte header the three masks follow it as separate data and push the palette back
    // by 12 bytes. Longer headers contain them at the same place, 40 bytes after the header's
    // start.
    if (L.Compression == BI_BITFIELDS) {
        const std::uint8_t* M = nullptr;
        if (L.HeaderSize == InfoHeaderSize) {
            if (!Have(After + 12)) return Fail(AReason, "truncated colour masks");
            M = AHead + After;
            After += 12;
        } else {
            M = P + 40;
        }
        L.Masks[0] = ReadU32(M);
        L.Masks[1] = ReadU32(M + 4);
        L.Masks[2] = ReadU32(M + 8);
        // The alpha mask occupies header bytes 52 to 55, so a 52-byte header ends just before it.
        if (L.HeaderSize >= 56) L.Masks[3] = ReadU32(P + 52);
    } else if (Bits == 16) {
        // Without explicit masks, 16-bit pixels hold five bits per channel: red in bits 10 to 14,
        // green in 5 to 9, blue in 0 to 4. The top bit is ignored.
        L.Masks[0] = 0x7C00;
        L.Masks[1] = 0x03E0;
        L.Masks[2] = 0x001F;
    }

    L.PaletteOffset = After;
    if (Paletted) {
        // The colour count is cut to what the bit depth can index, then to the room before the
        // pixels. For an 8-bit picture with a 40-byte header, no stated count and pixels at offset
        // 118, the table starts at 54 and (118 - 54) / 4 leaves 16 entries instead of 256.
        const std::uint32_t MaxColors = 1u << Bits;
        const std::uint64_t EntrySize = Core ? 3 : 4;
        std::uint32_t Count = Core || ColorsUsed == 0 ? MaxColors : ColorsUsed;
        if (Count > MaxColors) Count = MaxColors;
        // A table shorter than the full one ends where the pixels begin.
        if (L.PixelOffset > After && (L.PixelOffset - After) / EntrySize < Count)
            Count = std::uint32_t((L.PixelOffset - After) / EntrySize);
        if (Size < After + Count * EntrySize) return Fail(AReason, "truncated colour table");
        L.PaletteCount = Count;
    }

    // Rows are padded to a multiple of four bytes. Three pixels of 24 bits are 72 bits, so (72 +
    // 31) / 32 = 3 words or 12 bytes, of which 9 carry pixels.
    L.Stride = ((L.Width * Bits + 31) / 32) * 4;
    L.PixelBytes = std::uint64_t(L.Stride) * std::uint64_t(L.Height);
    // This has to come before the next check, whose unsigned Size - L.PixelOffset would wrap round
    // for an offset beyond the end.
    if (L.PixelOffset < FileHeaderSize + L.HeaderSize || L.PixelOffset > Size)
        return Fail(AReason, "invalid pixel data offset " + std::to_string(L.PixelOffset));
    if (L.PixelBytes > Size - L.PixelOffset)
        return Fail(AReason, "truncated pixel data (" + std::to_string(Size - L.PixelOffset) + " of " +
                                 std::to_string(L.PixelBytes) + " bytes)");

    // Checked here so that DecodeBmpPixels can extract channels without having to fail on a mask
    // with gaps.
    const TChannel R(L.Masks[0]), G(L.Masks[1]), B(L.Masks[2]), A(L.Masks[3]);
    if (!R.Valid() || !G.Valid() || !B.Valid() || !A.Valid()) return Fail(AReason, "invalid colour masks");
    ALayout = L;
    return true;
}

// Uses the same entry sizes as ReadBmpLayout and DecodeBmpPixels, three bytes after a 12-byte
// header and four otherwise; the three must agree.
std::size_t TBmpLayout::PaletteBytes() const { return std::size_t(PaletteCount) * (Core ? 3 : 4); }

// ALayout must come from a successful ReadBmpLayout, with APalette holding PaletteBytes() bytes
// and APixels holding PixelBytes. AImage is replaced only on success.
bool DecodeBmpPixels(const TBmpLayout& ALayout, const std::uint8_t* APalette, const std::uint8_t* APixels,
                     QImage& AImage, std::string& AReason) {
    const TBmpLayout& H = ALayout;
    const int Bits = H.BitCount;
    std::vector<QRgb> Palette;
    if (Bits <= 8) {
        const std::size_t EntrySize = H.Core ? 3 : 4;
        // Sized for every index the bit depth can express, not for PaletteCount. A pixel that
        // points past a short table therefore comes out black instead of reading outside the
        // vector.
        Palette.assign(std::size_t(1) << Bits, qRgb(0, 0, 0));
        for (std::uint32_t I = 0; I < H.PaletteCount; ++I) {
            const std::uint8_t* E = APalette + I * EntrySize;
            // Palette entries are stored blue, green, red; a fourth byte, where there is one, is
            // ignored.
            Palette[I] = qRgb(E[2], E[1], E[0]);
        }
    }

    const TChannel R(H.Masks[0]), G(H.Masks[1]), B(H.Masks[2]), A(H.Masks[3]);
    // 32-bit pixels in the usual blue, green, red, alpha order are copied as they are,
    // the fourth byte included, whatever the header says about alpha.
    const bool Raw32 = Bits == 32 && (H.Compression == BI_RGB ||
                                      (H.Masks[0] == 0x00FF0000 && H.Masks[1] == 0x0000FF00 &&
                                       H.Masks[2] == 0x000000FF && (H.Masks[3] == 0 || H.Masks[3] == 0xFF000000)));

    // 32-bit files keep their alpha in ARGB32. All other depths become BGR888, whose byte order
    // equals that of 24-bit file rows.
    QImage Image(int(H.Width), int(H.Height), Bits == 32 ? QImage::Format_ARGB32 : QImage::Format_BGR888);
    if (Image.isNull()) return Fail(AReason, "not enough memory for the picture");

    const int W = int(H.Width);
    for (std::int64_t Y = 0; Y < H.Height; ++Y) {
        // Image rows run from the top, file rows usually from the bottom: with a height of 3,
        // image row 0 comes from file row 2.
        const std::int64_t FileRow = H.TopDown ? Y : H.Height - 1 - Y;
        const std::uint8_t* Src = APixels + FileRow * H.Stride;
        std::uint8_t* Dst = Image.scanLine(int(Y));
        if (Bits == 32) {
            QRgb* Out = reinterpret_cast<QRgb*>(Dst);
            for (int X = 0; X < W; ++X) {
                const std::uint8_t* S = Src + std::size_t(X) * 4;
                if (Raw32) {
                    Out[X] = qRgba(S[2], S[1], S[0], S[3]);
                } else {
                    const std::uint32_t V = ReadU32(S);
                    // An absent colour channel reads as 0, an absent alpha channel as fully
                    // opaque.
                    Out[X] = qRgba(R.Extract(V, 0), G.Extract(V, 0), B.Extract(V, 0), A.Extract(V, 255));
                }
            }
        } else if (Bits == 24) {
            // Copies the pixels without the row padding, as the file's stride and the image's need
            // not be equal.
            std::memcpy(Dst, Src, std::size_t(W) * 3);
        } else if (Bits == 16) {
            for (int X = 0; X < W; ++X) {
                const std::uint32_t V = ReadU16(Src + std::size_t(X) * 2);
                Dst[X * 3 + 0] = std::uint8_t(B.Extract(V, 0));
                Dst[X * 3 + 1] = std::uint8_t(G.Extract(V, 0));
                Dst[X * 3 + 2] = std::uint8_t(R.Extract(V, 0));
            }
        } else {
            // The leftmost pixel sits in the highest bits of a byte. At 4 bits, byte 0xA3 holds
            // two pixels: X = 0 shifts by 4 and gives index 10, X = 1 shifts by 0 and gives index
            // 3.
            const int PerByte = 8 / Bits;
            const unsigned IndexMask = (1u << Bits) - 1;
            for (int X = 0; X < W; ++X) {
                const std::uint8_t Byte = Src[X / PerByte];
                const int ShiftBits = (PerByte - 1 - X % PerByte) * Bits;
                const QRgb C = Palette[(Byte >> ShiftBits) & IndexMask];
                Dst[X * 3 + 0] = std::uint8_t(qBlue(C));
                Dst[X * 3 + 1] = std::uint8_t(qGreen(C));
                Dst[X * 3 + 2] = std::uint8_t(qRed(C));
            }
        }
    }
    AImage = std::move(Image);
    return true;
}

// The buffer is both head and whole file here, so the offsets that ReadBmpLayout has accepted lie
// inside AData.
bool DecodeBmp(const std::uint8_t* AData, std::size_t ASize, QImage& AImage, std::string& AReason) {
    TBmpLayout Layout;
    if (!ReadBmpLayout(AData, ASize, ASize, Layout, AReason)) return false;
    return DecodeBmpPixels(Layout, AData + Layout.PaletteOffset, AData + Layout.PixelOffset, AImage, AReason);
}

// ARead must fill the whole requested range or return false. Read means that it failed; Invalid
// means that the contents were refused or memory ran out.
TBmpReadError ReadBmp(std::uint64_t AFileSize, const TBmpReader& ARead, QImage& AImage, std::string& AReason) {
    std::uint8_t Head[BmpHeadersSize];
    const std::size_t HeadSize = std::size_t(std::min<std::uint64_t>(AFileSize, BmpHeadersSize));
    // An empty file is not read at all, so that ReadBmpLayout can report it as empty rather than
    // as unreadable.
    if (HeadSize > 0 && !ARead(0, HeadSize, Head)) return AReason = "the file cannot be read", TBmpReadError::Read;
    TBmpLayout Layout;
    if (!ReadBmpLayout(Head, HeadSize, AFileSize, Layout, AReason)) return TBmpReadError::Invalid;
    // Only the palette and the pixel rows the headers place, both bounded by the pixel cap:
    // neither a long file nor a far pixel offset makes the reader hold more.
    std::vector<std::uint8_t> Palette(Layout.PaletteBytes());
    std::vector<std::uint8_t> Pixels;
    // The pixel buffer can be large, so a failed allocation is turned into an ordinary error
    // result here.
    try {
        Pixels.resize(std::size_t(Layout.PixelBytes));
    } catch (const std::bad_alloc&) {
        AReason = "not enough memory for the picture";
        return TBmpReadError::Invalid;
    }
    // Pictures without a palette skip the first read and go straight to the pixels.
    if ((!Palette.empty() && !ARead(Layout.PaletteOffset, Palette.size(), Palette.data())) ||
        !ARead(Layout.PixelOffset, Pixels.size(), Pixels.data()))
        return AReason = "the file cannot be read", TBmpReadError::Read;
    if (!DecodeBmpPixels(Layout, Palette.data(), Pixels.data(), AImage, AReason)) return TBmpReadError::Invalid;
    return TBmpReadError::None;
}

// The size is taken once, before reading. If the file gets shorter afterwards, a read hits the end
// and the result is Read.
TBmpReadError ReadBmpFile(int ADescriptor, QImage& AImage, std::string& AReason) {
    struct stat Info {};
    if (fstat(ADescriptor, &Info) != 0) return AReason = std::strerror(errno), TBmpReadError::Read;
    // Positioned reads: the descriptor's offset neither matters nor moves.
    const TBmpReader Read = [ADescriptor](std::uint64_t AOffset, std::size_t ASize, std::uint8_t* ADst) {
        // pread may deliver fewer bytes than asked, so the loop goes on from where it stopped
        // until the range is full.
        while (ASize > 0) {
            const ssize_t Got = pread(ADescriptor, ADst, ASize, off_t(AOffset));
            if (Got < 0 && errno == EINTR) continue;
            if (Got <= 0) return false;  // an error, or the file shrank meanwhile
            ADst += Got;
            ASize -= std::size_t(Got);
            AOffset += std::uint64_t(Got);
        }
        return true;
    };
    return ReadBmp(std::uint64_t(Info.st_size), Read, AImage, AReason);
}

namespace {

// Only the low 16 bits of AValue are written, low byte first. PutU32 builds on this, so 3780
// (0x0EC4) becomes C4 0E 00 00.
void PutU16(std::vector<std::uint8_t>& AOut, std::uint32_t AValue) {
    AOut.push_back(std::uint8_t(AValue));
    AOut.push_back(std::uint8_t(AValue >> 8));
}
void PutU32(std::vector<std::uint8_t>& AOut, std::uint32_t AValue) {
    PutU16(AOut, AValue & 0xFFFF);
    PutU16(AOut, AValue >> 16);
}

// Codes not listed, 0 included, give Other.
TBmpWriteError ErrorFromErrno(int AErrno) {
    switch (AErrno) {
    case ENOENT:
    case ENOTDIR:
        return TBmpWriteError::NotFound;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
        return TBmpWriteError::AccessDenied;
    default:
        return TBmpWriteError::Other;
    }
}

}  // namespace

// Builds the complete file in Out, either 32-bit with alpha or 24-bit without. All refusals happen
// before Out is cleared, so it keeps its old contents when false is returned.
bool EncodeBmp(const QImage& AImage, bool AWith32Bits, std::vector<std::uint8_t>& Out, std::string& AReason) {
    if (AImage.isNull() || AImage.width() <= 0 || AImage.height() <= 0) {
        AReason = "the picture is empty";
        return false;
    }
    // Never write what the reader would refuse.
    if (std::int64_t(AImage.width()) * AImage.height() > MaxBitmapPixels) {
        AReason = "the picture of " + std::to_string(AImage.width()) + " x " + std::to_string(AImage.height()) +
                  " pixels is larger than a bitmap file may hold";
        return false;
    }
    // After this, 24-bit rows already have the file's byte order and can be appended whole.
    const QImage Source = AImage.convertToFormat(AWith32Bits ? QImage::Format_ARGB32 : QImage::Format_BGR888);
    const std::uint32_t W = std::uint32_t(Source.width());
    const std::uint32_t H = std::uint32_t(Source.height());
    const std::uint32_t Bits = AWith32Bits ? 32 : 24;
    // Computed in 64 bits so that the checks below see the true size; the file's size fields are
    // only 32 bits wide.
    const std::uint64_t Stride64 = ((std::uint64_t(W) * Bits + 31) / 32) * 4;
    if (Stride64 * H > 0xFFFFFFFFull) {
        AReason = "the picture is too large for a bitmap file";
        return false;
    }
    const std::uint32_t Stride = std::uint32_t(Stride64);
    const std::uint32_t HeaderSize = AWith32Bits ? V5HeaderSize : InfoHeaderSize;
    // The pixels follow the headers directly, at 14 + 40 = 54 or 14 + 124 = 138. The fields
    // written below must add up to exactly this.
    const std::uint32_t Offset = std::uint32_t(FileHeaderSize) + HeaderSize;
    const std::uint64_t FileSize = std::uint64_t(Offset) + std::uint64_t(Stride) * H;
    if (FileSize > 0xFFFFFFFFull) {
        AReason = "the picture is too large for a bitmap file";
        return false;
    }

    Out.clear();
    Out.reserve(std::size_t(FileSize));
    Out.push_back('B');
    Out.push_back('M');
    PutU32(Out, std::uint32_t(FileSize));
    PutU32(Out, 0);
    PutU32(Out, Offset);
    PutU32(Out, HeaderSize);
    PutU32(Out, W);
    PutU32(Out, H);  // positive: bottom-up rows
    PutU16(Out, 1);
    PutU16(Out, Bits);
    // The 32-bit form states its masks explicitly, which is how the alpha channel gets declared;
    // they are part of the long header, so no separate mask data follows.
    PutU32(Out, AWith32Bits ? BI_BITFIELDS : BI_RGB);
    PutU32(Out, Stride * H);
    PutU32(Out, 3780);  // 96 pixels per inch
    PutU32(Out, 3780);
    PutU32(Out, 0);
    PutU32(Out, 0);
    // Extends the 40 bytes written so far to the 124 announced: 16 for the masks, 4 for the colour
    // space, 48 for endpoints and gamma and 16 for the last four fields.
    if (AWith32Bits) {
        PutU32(Out, 0x00FF0000);  // red
        PutU32(Out, 0x0000FF00);  // green
        PutU32(Out, 0x000000FF);  // blue
        PutU32(Out, 0xFF000000);  // alpha
        PutU32(Out, 0x73524742);  // LCS_sRGB
        for (int I = 0; I < 9 + 3; ++I) PutU32(Out, 0);  // endpoints and gamma
        PutU32(Out, 4);  // LCS_GM_IMAGES
        PutU32(Out, 0);  // profile data
        PutU32(Out, 0);  // profile size
        PutU32(Out, 0);  // reserved
    }
    // The positive height promises bottom-up rows, so the last image row goes out first.
    for (std::uint32_t Row = 0; Row < H; ++Row) {
        const std::uint8_t* Src = Source.constScanLine(int(H - 1 - Row));
        if (AWith32Bits) {
            const QRgb* Px = reinterpret_cast<const QRgb*>(Src);
            for (std::uint32_t X = 0; X < W; ++X) {
                Out.push_back(std::uint8_t(qBlue(Px[X])));
                Out.push_back(std::uint8_t(qGreen(Px[X])));
                Out.push_back(std::uint8_t(qRed(Px[X])));
                Out.push_back(std::uint8_t(qAlpha(Px[X])));
            }
        } else {
            Out.insert(Out.end(), Src, Src + std::size_t(W) * 3);
            // Fills the row up to the stride: a width of 3 gives 9 pixel bytes and 3 zeros. The
            // 32-bit branch needs none, its rows being multiples of four already.
            for (std::uint32_t Pad = W * 3; Pad < Stride; ++Pad) Out.push_back(0);
        }
    }

    return true;
}

// Creates the file or replaces its contents. On a failed write or close the file is removed, so no
// partial picture stays behind.
TBmpWriteError WriteFileBytes(const std::string& AFileName, const std::uint8_t* AData, std::size_t ASize,
                              std::string& AReason) {
    std::FILE* File = std::fopen(AFileName.c_str(), "wb");
    if (File == nullptr) {
        // Saved at once, because later library calls may change errno.
        const int Err = errno;
        AReason = std::strerror(Err);
        return ErrorFromErrno(Err);
    }
    const bool Written = ASize == 0 || std::fwrite(AData, 1, ASize, File) == ASize;
    int Err = Written ? 0 : errno;
    // Buffered data may reach the disk only on closing, so a full disk can first show up here. An
    // earlier write error takes precedence.
    if (std::fclose(File) != 0 && Err == 0) Err = errno ? errno : EIO;
    if (!Written || Err != 0) {
        std::remove(AFileName.c_str());
        AReason = std::strerror(Err ? Err : EIO);
        return ErrorFromErrno(Err);
    }
    return TBmpWriteError::None;
}

TBmpWriteError WriteBmpFile(const std::string& AFileName, const QImage& AImage, bool AWith32Bits,
                            std::string& AReason) {
    std::vector<std::uint8_t> Bytes;
    // Encoding comes before the file is opened, so a picture that is refused leaves an existing
    // file untouched. An empty picture also gives TooLarge; AReason tells the cases apart.
    if (!EncodeBmp(AImage, AWith32Bits, Bytes, AReason)) return TBmpWriteError::TooLarge;
    return WriteFileBytes(AFileName, Bytes.data(), Bytes.size(), AReason);
}

TBmpWriteError WriteFileBytes(int ADescriptor, const std::uint8_t* AData, std::size_t ASize, std::string& AReason) {
    // Positioned writes: the descriptor's offset neither matters nor moves.
    std::size_t Done = 0;
    int Err = 0;
    // pwrite may store only part of the data; each round continues at Done, which is both the
    // position in AData and the offset in the file.
    while (Done < ASize) {
        const ssize_t Put = pwrite(ADescriptor, AData + Done, ASize - Done, off_t(Done));
        if (Put < 0 && errno == EINTR) continue;
        if (Put <= 0) {
            // A write that makes no progress sets no errno, so it is reported as an I/O error
            // instead of being repeated forever.
            Err = Put < 0 ? errno : EIO;
            break;
        }
        Done += std::size_t(Put);
    }
    // Cuts off what a longer earlier file would leave: writing 600 bytes over 1000 must end with
    // 600. It is done only once all the data is in place.
    if (Err == 0 && ftruncate(ADescriptor, off_t(ASize)) != 0) Err = errno;
    if (Err != 0) {
        // Best effort: the write has failed already, and that is what is reported.
        [[maybe_unused]] const int Cut = ftruncate(ADescriptor, 0);
        AReason = std::strerror(Err);
        return ErrorFromErrno(Err);
    }
    return TBmpWriteError::None;
}

// As with a file name, a picture that cannot be encoded is refused before the descriptor's file is
// touched.
TBmpWriteError WriteBmpFile(int ADescriptor, const QImage& AImage, bool AWith32Bits, std::string& AReason) {
    std::vector<std::uint8_t> Bytes;
    if (!EncodeBmp(AImage, AWith32Bits, Bytes, AReason)) return TBmpWriteError::TooLarge;
    return WriteFileBytes(ADescriptor, Bytes.data(), Bytes.size(), AReason);
}

}  // namespace dzqt
