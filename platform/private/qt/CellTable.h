// The cells of a spatial index by key, in flat arrays: a lookup reads one entry of an
// open-addressing table (linear probing) and then the cell, where a node-based map
// divides by a prime and follows a chain of nodes. The index looks a cell up on every
// filing and every query, many times per object a design surface registers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace dzqt {

class CellTable {
public:
    // The slots filed in one cell, in no particular order.
    using Cell = std::vector<std::uint32_t>;

    std::size_t size() const { return FKeys.size(); }

    // The cell of AKey, or nullptr when there is none.
    Cell* Find(std::uint64_t AKey) {
        if (FTable.empty()) return nullptr;
        const std::size_t Mask = FTable.size() - 1;
        for (std::size_t I = HomeOf(AKey); FTable[I].Index; I = (I + 1) & Mask)
            if (FTable[I].Key == AKey) return &FCells[FTable[I].Index - 1];
        return nullptr;
    }
    const Cell* Find(std::uint64_t AKey) const { return const_cast<CellTable*>(this)->Find(AKey); }

    // The cell of AKey, made (empty) when there was none.
    Cell& Get(std::uint64_t AKey) {
        if (Cell* Found = Find(AKey)) return *Found;
        // At most half full, so that a probe stays short.
        if ((FKeys.size() + 1) * 2 > FTable.size()) Rehash(FTable.empty() ? 64 : FTable.size() * 2);
        FKeys.push_back(AKey);
        FCells.emplace_back();
        Place(AKey, std::uint32_t(FKeys.size()));
        return FCells.back();
    }

    // Calls AVisit(key, cell) for each cell.
    template <class F>
    void ForEach(F&& AVisit) {
        for (std::size_t I = 0; I < FKeys.size(); ++I) AVisit(FKeys[I], FCells[I]);
    }
    template <class F>
    void ForEach(F&& AVisit) const {
        for (std::size_t I = 0; I < FKeys.size(); ++I) AVisit(FKeys[I], static_cast<const Cell&>(FCells[I]));
    }

    // Drops the cells that hold nothing.
    void EraseEmpty() {
        std::size_t Kept = 0;
        for (std::size_t I = 0; I < FKeys.size(); ++I) {
            if (FCells[I].empty()) continue;
            if (Kept != I) {
                FKeys[Kept] = FKeys[I];
                FCells[Kept].swap(FCells[I]);
            }
            ++Kept;
        }
        FKeys.resize(Kept);
        FCells.resize(Kept);
        std::size_t Size = 64;
        while (Size < Kept * 2) Size *= 2;
        Rehash(Size);
    }

private:
    struct Entry {
        std::uint64_t Key = 0;
        std::uint32_t Index = 0;  // into FKeys and FCells, plus one; 0: free
    };

    std::size_t HomeOf(std::uint64_t AKey) const {
        // Fibonacci hashing: the high bits of the product mix both coordinates.
        return std::size_t((AKey * 0x9E3779B97F4A7C15ull) >> FShift);
    }
    void Place(std::uint64_t AKey, std::uint32_t AIndex) {
        const std::size_t Mask = FTable.size() - 1;
        std::size_t I = HomeOf(AKey);
        while (FTable[I].Index) I = (I + 1) & Mask;
        FTable[I] = Entry{AKey, AIndex};
    }
    void Rehash(std::size_t ASize) {
        FTable.assign(ASize, Entry());
        FShift = 64;
        for (std::size_t N = ASize; N > 1; N /= 2) --FShift;
        for (std::size_t I = 0; I < FKeys.size(); ++I) Place(FKeys[I], std::uint32_t(I + 1));
    }

    // The cells in the order they were made, and their keys.
    std::vector<std::uint64_t> FKeys;
    std::vector<Cell> FCells;
    std::vector<Entry> FTable;  // a power of two in size, or empty
    int FShift = 64;
};

}  // namespace dzqt
