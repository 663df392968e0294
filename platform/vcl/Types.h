// Value types shared by every unit of the layer: points, rectangles, colours,
// shift states, mouse buttons, alignment and cursor identifiers.
#pragma once

#include <cstdint>
#include <initializer_list>

#include "vcl/Int32.h"

namespace vcl {

using Byte = std::uint8_t;
using Word = std::uint16_t;
using WORD = std::uint16_t;
using Cardinal = std::uint32_t;

struct TPoint {
    int X = 0;
    int Y = 0;
    constexpr TPoint() = default;
    constexpr TPoint(int AX, int AY) : X(AX), Y(AY) {}
    friend constexpr bool operator==(const TPoint&, const TPoint&) = default;
};

// Right and Bottom lie one past the last pixel.
struct TRect {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;
    constexpr TRect() = default;
    constexpr TRect(int ALeft, int ATop, int ARight, int ABottom)
        : Left(ALeft), Top(ATop), Right(ARight), Bottom(ABottom) {}
    constexpr TRect(TPoint ATopLeft, TPoint ABottomRight)
        : Left(ATopLeft.X), Top(ATopLeft.Y), Right(ABottomRight.X), Bottom(ABottomRight.Y) {}
    // Extents are computed in 64 bits and clamped, so extreme rectangles never overflow.
    // Inline: every move, paint and hit test asks them many times.
    int Width() const { return Clamp32(std::int64_t(Right) - Left); }
    int Height() const { return Clamp32(std::int64_t(Bottom) - Top); }
    TPoint TopLeft() const { return {Left, Top}; }
    TPoint BottomRight() const { return {Right, Bottom}; }
    bool IsEmpty() const { return Right <= Left || Bottom <= Top; }
    bool Contains(TPoint P) const { return P.X >= Left && P.X < Right && P.Y >= Top && P.Y < Bottom; }
    friend constexpr bool operator==(const TRect&, const TRect&) = default;
};

constexpr TPoint Point(int AX, int AY) { return {AX, AY}; }
constexpr TRect Rect(int ALeft, int ATop, int ARight, int ABottom) { return {ALeft, ATop, ARight, ABottom}; }
// A rectangle from a position and a size; the far edges are computed without overflow (wrapping).
TRect Bounds(int ALeft, int ATop, int AWidth, int AHeight);

// The class library's 32-bit colour: 0x00BBGGRR, or a system colour (high byte 0xFF).
using TColor = std::int32_t;
constexpr TColor RGB(int R, int G, int B) { return TColor((R & 0xFF) | ((G & 0xFF) << 8) | ((B & 0xFF) << 16)); }

constexpr TColor clBlack = 0x000000;
constexpr TColor clMaroon = 0x000080;
constexpr TColor clGreen = 0x008000;
constexpr TColor clOlive = 0x008080;
constexpr TColor clNavy = 0x800000;
constexpr TColor clPurple = 0x800080;
constexpr TColor clTeal = 0x808000;
constexpr TColor clGray = 0x808080;
constexpr TColor clSilver = 0xC0C0C0;
constexpr TColor clRed = 0x0000FF;
constexpr TColor clLime = 0x00FF00;
constexpr TColor clYellow = 0x00FFFF;
constexpr TColor clBlue = 0xFF0000;
constexpr TColor clFuchsia = 0xFF00FF;
constexpr TColor clAqua = 0xFFFF00;
constexpr TColor clWhite = 0xFFFFFF;
constexpr TColor clNone = 0x1FFFFFFF;
constexpr TColor clDefault = 0x20000000;

// The largest bitmap in pixels (width times height): what a TBitmap holds, what a bitmap
// file may claim, what the layer's bitmap encoder writes, and so what an export can
// deliver. Kept in one place so that nothing is ever written that cannot be read back.
constexpr std::int64_t MaxBitmapPixels = std::int64_t(1) << 26;

// System colours: resolved to a concrete colour at use (ColorToRGB).
constexpr TColor clScrollBar = TColor(0xFF000000u);
constexpr TColor clBackground = TColor(0xFF000001u);
constexpr TColor clWindow = TColor(0xFF000005u);
constexpr TColor clWindowText = TColor(0xFF000008u);
constexpr TColor clHighlight = TColor(0xFF00000Du);
constexpr TColor clHighlightText = TColor(0xFF00000Eu);
constexpr TColor clBtnFace = TColor(0xFF00000Fu);
constexpr TColor clBtnShadow = TColor(0xFF000010u);
constexpr TColor clGrayText = TColor(0xFF000011u);
constexpr TColor clBtnText = TColor(0xFF000012u);
constexpr TColor clBtnHighlight = TColor(0xFF000014u);

// A plain 0x00BBGGRR value for any colour, system colours included.
TColor ColorToRGB(TColor AColor);

enum TShiftStateItem { ssShift, ssAlt, ssCtrl, ssLeft, ssRight, ssMiddle, ssDouble };

// A set of TShiftStateItem, written as in the class library: `TShiftState() << ssCtrl`.
class TShiftState {
public:
    constexpr TShiftState() = default;
    constexpr TShiftState(std::initializer_list<TShiftStateItem> AItems) {
        for (TShiftStateItem I : AItems) FBits |= Bit(I);
    }
    constexpr bool Contains(TShiftStateItem AItem) const { return (FBits & Bit(AItem)) != 0; }
    constexpr TShiftState& operator<<(TShiftStateItem AItem) { FBits |= Bit(AItem); return *this; }
    constexpr TShiftState& operator>>(TShiftStateItem AItem) { FBits &= ~Bit(AItem); return *this; }
    constexpr bool Empty() const { return FBits == 0; }
    constexpr unsigned Bits() const { return FBits; }
    friend constexpr bool operator==(const TShiftState&, const TShiftState&) = default;
private:
    static constexpr unsigned Bit(TShiftStateItem AItem) { return 1u << unsigned(AItem); }
    unsigned FBits = 0;
};

enum TMouseButton { mbLeft, mbRight, mbMiddle };

enum TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient, alCustom };

using TCursor = std::int16_t;
constexpr TCursor crDefault = 0;
constexpr TCursor crNone = -1;
constexpr TCursor crArrow = -2;
constexpr TCursor crCross = -3;
constexpr TCursor crIBeam = -4;
constexpr TCursor crSizeNESW = -6;
constexpr TCursor crSizeNS = -7;
constexpr TCursor crSizeNWSE = -8;
constexpr TCursor crSizeWE = -9;
constexpr TCursor crUpArrow = -10;
constexpr TCursor crHourGlass = -11;
constexpr TCursor crDrag = -12;
constexpr TCursor crNoDrop = -13;
constexpr TCursor crHSplit = -14;
constexpr TCursor crVSplit = -15;
constexpr TCursor crNo = -18;
constexpr TCursor crAppStart = -19;
constexpr TCursor crHelp = -20;
constexpr TCursor crHandPoint = -21;
constexpr TCursor crSizeAll = -22;

}  // namespace vcl
