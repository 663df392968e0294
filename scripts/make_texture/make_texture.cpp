// Writes the demo's background tile: a 64 x 64 seamless quilted pattern in soft
// blue-grey, as a 24-bit Windows bitmap file.
//
//   make_texture [output.bmp]      (default: backTexture_01.bmp)
//
// Every shade is a function of x and y with period 64 in both directions, so the
// tile repeats without visible seams.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <numbers>
#include <string>
#include <vector>

namespace {

constexpr int Size = 64;

struct Rgb {
    std::uint8_t R, G, B;
};

std::uint8_t Clamp(double AValue) {
    if (AValue < 0) return 0;
    if (AValue > 255) return 255;
    return std::uint8_t(std::lround(AValue));
}

// Distance from the nearest diagonal line of a lattice with the given period,
// 0 on a line and Period / 2 half-way between two lines.
double LatticeDistance(int AValue, int APeriod) {
    int M = ((AValue % APeriod) + APeriod) % APeriod;
    return double(std::min(M, APeriod - M));
}

Rgb Pixel(int X, int Y) {
    const double Pi = std::numbers::pi;
    // Two families of diagonal seams cross to form diamonds, 32 pixels apart.
    double D1 = LatticeDistance(X + Y, 32);
    double D2 = LatticeDistance(X - Y, 32);
    double Seam = std::min(D1, D2);
    // Each diamond is gently domed: lighter in its middle, darker at the seams.
    double Dome = std::sin(Pi * D1 / 16.0) * std::sin(Pi * D2 / 16.0);
    // A faint woven grain across the whole tile.
    double Grain = 0.5 + 0.5 * std::cos(2 * Pi * X / 8.0) * std::cos(2 * Pi * Y / 8.0);

    double Light = 0.55 + 0.35 * Dome + 0.06 * Grain;
    if (Seam < 1.0) Light = 0.35;          // the stitched seam itself
    else if (Seam < 2.0) Light -= 0.12;    // its soft shoulder

    // Blend between a deep and a pale blue-grey.
    const Rgb Deep{96, 122, 158}, Pale{226, 234, 244};
    auto Mix = [Light](std::uint8_t A, std::uint8_t B) { return Clamp(A + (B - A) * Light); };
    Rgb C{Mix(Deep.R, Pale.R), Mix(Deep.G, Pale.G), Mix(Deep.B, Pale.B)};

    // A small stitch knot where the seams cross.
    if (D1 < 1.0 && D2 < 1.0) C = {70, 92, 128};
    return C;
}

void PutLE(std::vector<std::uint8_t>& AOut, std::uint32_t AValue, int ABytes) {
    for (int I = 0; I < ABytes; ++I) AOut.push_back(std::uint8_t(AValue >> (8 * I)));
}

}  // namespace

int main(int argc, char** argv) {
    std::string Path = argc > 1 ? argv[1] : "backTexture_01.bmp";
    const std::uint32_t RowBytes = Size * 3;  // 192: already a multiple of 4
    const std::uint32_t PixelBytes = RowBytes * Size;
    const std::uint32_t HeaderBytes = 14 + 40;

    std::vector<std::uint8_t> File;
    // File header.
    File.push_back('B');
    File.push_back('M');
    PutLE(File, HeaderBytes + PixelBytes, 4);
    PutLE(File, 0, 4);
    PutLE(File, HeaderBytes, 4);
    // Info header: 24 bits per pixel, uncompressed, rows stored bottom-up.
    PutLE(File, 40, 4);
    PutLE(File, Size, 4);
    PutLE(File, Size, 4);
    PutLE(File, 1, 2);
    PutLE(File, 24, 2);
    PutLE(File, 0, 4);
    PutLE(File, PixelBytes, 4);
    PutLE(File, 3780, 4);  // 96 dpi
    PutLE(File, 3780, 4);
    PutLE(File, 0, 4);
    PutLE(File, 0, 4);
    for (int Y = Size - 1; Y >= 0; --Y)
        for (int X = 0; X < Size; ++X) {
            Rgb C = Pixel(X, Y);
            File.push_back(C.B);
            File.push_back(C.G);
            File.push_back(C.R);
        }

    std::ofstream Out(Path, std::ios::binary);
    Out.write(reinterpret_cast<const char*>(File.data()), std::streamsize(File.size()));
    if (!Out) {
        std::fprintf(stderr, "make_texture: cannot write %s\n", Path.c_str());
        return 1;
    }
    return 0;
}
