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

namespace dzqt {

template <class T>
class PointerSet {
public:
    std::size_t size() const { return FSize; }
    bool empty() const { return FSize == 0; }
    std::size_t count(const T* AItem) const { return AItem && !FSlots.empty() && FSlots[Find(AItem)] == AItem; }

    // True when the pointer was not in the set yet.
    bool insert(const T* AItem) {
        if (!AItem) return false;
        // At most half full, so that a probe stays short.
        if ((FSize + 1) * 2 > FSlots.size()) Rehash(FSlots.empty() ? 16 : FSlots.size() * 2);
        const std::size_t I = Find(AItem);
        if (FSlots[I] == AItem) return false;
        FSlots[I] = AItem;
        ++FSize;
        return true;
    }

    // The number of pointers taken out: 1 or 0.
    std::size_t erase(const T* AItem) {
        if (!AItem || FSlots.empty()) return 0;
        std::size_t I = Find(AItem);
        if (FSlots[I] != AItem) return 0;
        // Backward shift: later members of the run that may sit in the freed place move
        // into it, so that no search ever stops short at a hole it should have passed.
        const std::size_t Mask = FSlots.size() - 1;
        for (std::size_t J = (I + 1) & Mask; FSlots[J]; J = (J + 1) & Mask) {
            const std::size_t Home = HomeOf(FSlots[J]);
            // Whether Home lies cyclically in (I, J]: then J's member stays where it is.
            if (I <= J ? (I < Home && Home <= J) : (I < Home || Home <= J)) continue;
            FSlots[I] = FSlots[J];
            I = J;
        }
        FSlots[I] = nullptr;
        --FSize;
        // Gives the memory back as the set empties (an eighth full: half a grow away).
        if (FSlots.size() > 16 && FSize * 8 < FSlots.size()) Rehash(FSlots.size() / 2);
        return 1;
    }

    // Some member, nullptr when empty. Members fill at least an eighth of the array once
    // it has grown, so the search from its start is short: draining a set by taking
    // Any() out one after another costs O(1) per member on average.
    const T* Any() const {
        if (FSize == 0) return nullptr;
        for (const T* Item : FSlots)
            if (Item) return Item;
        return nullptr;
    }

private:
    std::size_t HomeOf(const T* AItem) const {
        const std::uint64_t Unit = std::uint64_t(reinterpret_cast<std::uintptr_t>(AItem)) >> 4;  // 16-byte units
        // Fibonacci hashing: the high bits of the product mix all bits of its factor.
        if (FShift >= 56) return std::size_t((Unit * 0x9E3779B97F4A7C15ull) >> FShift);
        // In a larger set the members of one 4 KiB page share a run of 256 places that
        // the page chooses, each at its offset in the page turned by an amount the page
        // chooses too (pages laid out alike do not pile onto the same places). Controls
        // made one after another, an object and its companions, are then taken out one
        // after another in one stretch of the array, not at places all over it: with a
        // million children the array outgrows the caches.
        const std::uint64_t Page = (Unit >> 8) * 0x9E3779B97F4A7C15ull;
        return std::size_t(((Page >> (FShift + 8)) << 8) | ((Unit + (Page >> 24)) & 255));
    }
    // The place of AItem, or the empty place where it would go.
    std::size_t Find(const T* AItem) const {
        const std::size_t Mask = FSlots.size() - 1;
        std::size_t I = HomeOf(AItem);
        while (FSlots[I] && FSlots[I] != AItem) I = (I + 1) & Mask;
        return I;
    }
    void Rehash(std::size_t ASize) {
        std::vector<const T*> Old(ASize, nullptr);
        Old.swap(FSlots);
        FShift = 64;
        for (std::size_t N = ASize; N > 1; N /= 2) --FShift;
        for (const T* Item : Old)
            if (Item) FSlots[Find(Item)] = Item;
    }

    std::vector<const T*> FSlots;  // a power of two in size, or empty
    std::size_t FSize = 0;
    int FShift = 64;
};

}  // namespace dzqt
