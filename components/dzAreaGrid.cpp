#include "components/dzAreaGrid.h"

#include <algorithm>

using vcl::TRect;

namespace {

// A rectangle in more cells than this goes to the list every query reads.
constexpr std::int64_t kMaxCells = 64;
// Cells of 32 pixels at least: smaller ones would file a design's objects, with their
// frames and handles, in many cells each.
constexpr int kMinShift = 5;
constexpr int kMaxShift = 30;
// Up to this many numbers a query sorts them; more are read back from one bit each.
constexpr std::size_t kMaxSorted = 32;

bool IsEmpty(const TRect& R) { return R.Right <= R.Left || R.Bottom <= R.Top; }

}  // namespace

void TdzAreaGrid::Build(const std::vector<TRect>& AAreas) {
    std::int64_t L = INT32_MAX, T = INT32_MAX, R = INT32_MIN, B = INT32_MIN;
    for (const TRect& A : AAreas) {
        if (IsEmpty(A)) continue;
        L = std::min<std::int64_t>(L, A.Left);
        T = std::min<std::int64_t>(T, A.Top);
        R = std::max<std::int64_t>(R, std::int64_t(A.Right) - 1);
        B = std::max<std::int64_t>(B, std::int64_t(A.Bottom) - 1);
    }
    if (L > R) L = T = R = B = 0;
    // About as many cells as rectangles, or fewer: a cell then holds a few of them.
    const std::int64_t MaxCells = std::max<std::int64_t>(64, std::int64_t(AAreas.size()));
    FShift = kMinShift;
    auto Cells = [&](int S) { return ((R >> S) - (L >> S) + 1) * ((B >> S) - (T >> S) + 1); };
    while (FShift < kMaxShift && Cells(FShift) > MaxCells) ++FShift;
    FOriginX = int(L >> FShift);
    FOriginY = int(T >> FShift);
    FWidth = int((R >> FShift) - (L >> FShift) + 1);
    FHeight = int((B >> FShift) - (T >> FShift) + 1);
    FCells.assign(std::size_t(FWidth) * std::size_t(FHeight), {});
    FLarge.clear();
    FEntries.assign(AAreas.size(), TEntry());
    for (std::uint32_t Slot = 0; Slot < AAreas.size(); ++Slot) File(Slot, AAreas[Slot]);
}

void TdzAreaGrid::Clear() {
    std::vector<std::vector<std::uint32_t>>().swap(FCells);
    std::vector<std::uint32_t>().swap(FLarge);
    std::vector<TEntry>().swap(FEntries);
    std::vector<std::uint64_t>().swap(FMarks);
    FWidth = FHeight = 0;
}

int TdzAreaGrid::CellX(int X) const {
    return int(std::clamp<std::int64_t>(std::int64_t(X >> FShift) - FOriginX, 0, FWidth - 1));
}

int TdzAreaGrid::CellY(int Y) const {
    return int(std::clamp<std::int64_t>(std::int64_t(Y >> FShift) - FOriginY, 0, FHeight - 1));
}

TdzAreaGrid::TSpan TdzAreaGrid::SpanOf(const TRect& AArea) const {
    // Edges inclusive: an area is not empty, so Right - 1 cannot overflow.
    if (IsEmpty(AArea) || FCells.empty()) return TSpan();
    return TSpan{CellX(AArea.Left), CellY(AArea.Top), CellX(AArea.Right - 1), CellY(AArea.Bottom - 1)};
}

void TdzAreaGrid::File(std::uint32_t ASlot, const TRect& AArea) {
    TEntry& E = FEntries[ASlot];
    E.Span = SpanOf(AArea);
    E.LargePos = kNotLarge;
    if (!E.Span.Filed()) return;
    const TSpan& S = E.Span;
    if ((std::int64_t(S.X2) - S.X1 + 1) * (std::int64_t(S.Y2) - S.Y1 + 1) > kMaxCells) {
        E.LargePos = std::uint32_t(FLarge.size());
        FLarge.push_back(ASlot);
        return;
    }
    for (int CY = S.Y1; CY <= S.Y2; ++CY)
        for (int CX = S.X1; CX <= S.X2; ++CX) Cell(CX, CY).push_back(ASlot);
}

void TdzAreaGrid::Unfile(std::uint32_t ASlot) {
    TEntry& E = FEntries[ASlot];
    if (!E.Span.Filed()) return;
    if (E.LargePos != kNotLarge) {
        const std::uint32_t Last = FLarge.back();
        FLarge[E.LargePos] = Last;
        FEntries[Last].LargePos = E.LargePos;
        FLarge.pop_back();
    } else {
        const TSpan& S = E.Span;
        for (int CY = S.Y1; CY <= S.Y2; ++CY)
            for (int CX = S.X1; CX <= S.X2; ++CX) {
                std::vector<std::uint32_t>& C = Cell(CX, CY);
                *std::find(C.begin(), C.end(), ASlot) = C.back();
                C.pop_back();
            }
    }
    E = TEntry();
}

void TdzAreaGrid::Set(std::uint32_t ASlot, const TRect& AArea) {
    if (FCells.empty()) {
        FWidth = FHeight = 1;
        FCells.resize(1);
    }
    if (ASlot >= FEntries.size()) FEntries.resize(std::size_t(ASlot) + 1);
    const TEntry& E = FEntries[ASlot];
    const TSpan S = SpanOf(AArea);
    // A move within the same cells (most steps of a drag) changes nothing here.
    if (E.LargePos == kNotLarge && S.X1 == E.Span.X1 && S.Y1 == E.Span.Y1 && S.X2 == E.Span.X2 &&
        S.Y2 == E.Span.Y2)
        return;
    Unfile(ASlot);
    File(ASlot, AArea);
}

void TdzAreaGrid::Remove(std::uint32_t ASlot) {
    if (ASlot < FEntries.size()) Unfile(ASlot);
}

void TdzAreaGrid::Near(const TRect& AArea, std::vector<std::uint32_t>& AOut) const {
    AOut.clear();
    const TSpan S = SpanOf(AArea);
    if (!S.Filed()) return;
    for (int CY = S.Y1; CY <= S.Y2; ++CY) {
        const std::vector<std::uint32_t>* Row = &FCells[std::size_t(CY) * std::size_t(FWidth)];
        for (int CX = S.X1; CX <= S.X2; ++CX) AOut.insert(AOut.end(), Row[CX].begin(), Row[CX].end());
    }
    AOut.insert(AOut.end(), FLarge.begin(), FLarge.end());
    if (AOut.size() <= kMaxSorted) {
        std::sort(AOut.begin(), AOut.end());
        AOut.erase(std::unique(AOut.begin(), AOut.end()), AOut.end());
        return;
    }
    // A number filed in several cells comes once per cell: one bit each puts them in
    // order without a sort, reading a word per 64 numbers between the lowest and highest.
    FMarks.resize((FEntries.size() + 63) / 64);
    std::size_t Low = FMarks.size(), High = 0;
    for (std::uint32_t Slot : AOut) {
        const std::size_t W = Slot / 64;
        FMarks[W] |= std::uint64_t(1) << (Slot % 64);
        Low = std::min(Low, W);
        High = std::max(High, W);
    }
    AOut.clear();
    for (std::size_t W = Low; W <= High; ++W) {
        for (std::uint64_t Bits = FMarks[W]; Bits; Bits &= Bits - 1)
            AOut.push_back(std::uint32_t(W * 64 + std::size_t(__builtin_ctzll(Bits))));
        FMarks[W] = 0;
    }
}
