// A set of pointers, compared by address only, in one flat array (open addressing with
// linear probing). A windowed control keeps its children in one: a design surface
// has hundreds of thousands of them, and where a node-based set spends an allocation
// and several scattered memory reads on every insert and erase, this one reads one or
// two neighbouring cache lines.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "vcl/FlatTable.h"

namespace dzqt {

template <class T>
class PointerSet {
public:
    std::size_t size() const { return FTable.size(); }
    bool empty() const { return FTable.empty(); }
    std::size_t count(const T* AItem) const { return AItem && FTable.Find(AItem); }

    // True when the pointer was not in the set yet.
    bool insert(const T* AItem) { return AItem && FTable.Insert(AItem, AItem).second; }

    // The number of pointers taken out: 1 or 0.
    std::size_t erase(const T* AItem) { return AItem && FTable.Erase(AItem) ? 1 : 0; }

    // Some member, nullptr when empty. Members fill at least an eighth of the array once
    // it has grown, so the search from its start is short: draining a set by taking
    // Any() out one after another costs O(1) per member on average.
    const T* Any() const {
        if (FTable.empty()) return nullptr;
        for (const T* Item : FTable.Slots())
            if (Item) return Item;
        return nullptr;
    }

private:
    struct TPolicy {
        using TKey = const T*;
        static TKey KeyOf(const T* AItem) { return AItem; }
        static bool Empty(const T* AItem) { return AItem == nullptr; }
        static std::size_t Home(const T* AItem, int AShift) {
            const std::uint64_t Unit = std::uint64_t(reinterpret_cast<std::uintptr_t>(AItem)) >> 4;  // 16-byte units
            if (AShift >= 56) return vcl::FibonacciHome(Unit, AShift);
            // In a larger set the members of one 4 KiB page share a run of 256 places that
            // the page chooses, each at its offset in the page turned by an amount the page
            // chooses too (pages laid out alike do not pile onto the same places). Controls
            // made one after another, an object and its companions, are then taken out one
            // after another in one stretch of the array, not at places all over it: with a
            // million children the array outgrows the caches.
            const std::uint64_t Page = (Unit >> 8) * 0x9E3779B97F4A7C15ull;
            return std::size_t(((Page >> (AShift + 8)) << 8) | ((Unit + (Page >> 24)) & 255));
        }
        static constexpr std::size_t MinSize = 16;
    };
    vcl::TFlatTable<const T*, TPolicy> FTable;
};

}  // namespace dzqt
