// The cells of a spatial index by key, in flat arrays: a lookup reads one entry of an
// open-addressing table (linear probing) and then the cell, where a node-based map
// divides by a prime and follows a chain of nodes. The index looks a cell up on every
// filing and every query, many times per object a design surface registers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "vcl/FlatTable.h"

namespace dzqt {

class CellTable {
public:
    // The slots filed in one cell, in no particular order.
    using Cell = std::vector<std::uint32_t>;

    std::size_t size() const { return FKeys.size(); }

    // The cell of AKey, or nullptr when there is none.
    Cell* Find(std::uint64_t AKey) {
        const Entry* E = FTable.Find(AKey);
        return E ? &FCells[E->Index - 1] : nullptr;
    }
    const Cell* Find(std::uint64_t AKey) const { return const_cast<CellTable*>(this)->Find(AKey); }

    // The cell of AKey, made (empty) when there was none.
    Cell& Get(std::uint64_t AKey) {
        const auto [E, Made] = FTable.Insert(AKey, Entry{AKey, std::uint32_t(FKeys.size() + 1)});
        if (Made) {
            FKeys.push_back(AKey);
            FCells.emplace_back();
        }
        return FCells[E->Index - 1];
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
        std::size_t Size = Policy::MinSize;
        while (Size < Kept * 2) Size *= 2;
        FTable.Reset(Size);
        for (std::size_t I = 0; I < FKeys.size(); ++I) FTable.Insert(FKeys[I], Entry{FKeys[I], std::uint32_t(I + 1)});
    }

private:
    struct Entry {
        std::uint64_t Key = 0;
        std::uint32_t Index = 0;  // into FKeys and FCells, plus one; 0: free
    };
    struct Policy {
        using TKey = std::uint64_t;
        static TKey KeyOf(const Entry& E) { return E.Key; }
        static bool Empty(const Entry& E) { return E.Index == 0; }
        // The high bits of the product mix both coordinates.
        static std::size_t Home(TKey AKey, int AShift) { return vcl::FibonacciHome(AKey, AShift); }
        static constexpr std::size_t MinSize = 64;
    };

    // The cells in the order they were made, and their keys.
    std::vector<std::uint64_t> FKeys;
    std::vector<Cell> FCells;
    vcl::TFlatTable<Entry, Policy> FTable;
};

}  // namespace dzqt
