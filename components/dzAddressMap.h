// A map from addresses to small values in one flat array (open addressing with linear
// probing), compared by address only: the pointers are never dereferenced. The control
// list keeps its bookkeeping per object in one; with a hundred thousand objects a
// node-based map spends several scattered memory reads on every lookup and erase, and
// an allocation on every insert, where this one reads one or two neighbouring lines.
//
// A pointer to a value stays valid until the next insert or erase.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

template <class V>
class TdzAddressMap {
public:
    std::size_t size() const { return FSize; }
    std::size_t count(const void* AKey) const { return Find(AKey) != nullptr; }

    // The value of AKey, or nullptr.
    V* Find(const void* AKey) {
        if (!AKey || FSlots.empty()) return nullptr;
        TSlot& S = FSlots[Place(AKey)];
        return S.Key == AKey ? &S.Value : nullptr;
    }
    const V* Find(const void* AKey) const { return const_cast<TdzAddressMap*>(this)->Find(AKey); }

    // The value of AKey (not null), made with V's default when there was none.
    V& operator[](const void* AKey) {
        if (V* Found = Find(AKey)) return *Found;
        // At most half full, so that a probe stays short.
        if ((FSize + 1) * 2 > FSlots.size()) Rehash(FSlots.empty() ? 16 : FSlots.size() * 2);
        TSlot& S = FSlots[Place(AKey)];
        S.Key = AKey;
        S.Value = V();
        ++FSize;
        return S.Value;
    }

    // The number of entries taken out: 1 or 0.
    std::size_t erase(const void* AKey) {
        if (!Find(AKey)) return 0;
        std::size_t I = Place(AKey);
        // Backward shift: later members of the run that may sit in the freed place move
        // into it, so that no search ever stops short at a hole it should have passed.
        const std::size_t Mask = FSlots.size() - 1;
        for (std::size_t J = (I + 1) & Mask; FSlots[J].Key; J = (J + 1) & Mask) {
            const std::size_t Home = HomeOf(FSlots[J].Key);
            // Whether Home lies cyclically in (I, J]: then J's member stays where it is.
            if (I <= J ? (I < Home && Home <= J) : (I < Home || Home <= J)) continue;
            FSlots[I] = FSlots[J];
            I = J;
        }
        FSlots[I] = TSlot();
        --FSize;
        // Gives the memory back as the map empties (an eighth full: half a grow away).
        if (FSlots.size() > 16 && FSize * 8 < FSlots.size()) Rehash(FSlots.size() / 2);
        return 1;
    }

private:
    struct TSlot {
        const void* Key = nullptr;
        V Value{};
    };

    std::size_t HomeOf(const void* AKey) const {
        // Fibonacci hashing: the high bits of the product mix all bits of the address.
        return std::size_t((std::uint64_t(reinterpret_cast<std::uintptr_t>(AKey)) * 0x9E3779B97F4A7C15ull) >> FShift);
    }
    // The place of AKey, or the empty place where it would go.
    std::size_t Place(const void* AKey) const {
        const std::size_t Mask = FSlots.size() - 1;
        std::size_t I = HomeOf(AKey);
        while (FSlots[I].Key && FSlots[I].Key != AKey) I = (I + 1) & Mask;
        return I;
    }
    void Rehash(std::size_t ASize) {
        std::vector<TSlot> Old(ASize);
        Old.swap(FSlots);
        FShift = 64;
        for (std::size_t N = ASize; N > 1; N /= 2) --FShift;
        for (const TSlot& S : Old)
            if (S.Key) FSlots[Place(S.Key)] = S;
    }

    std::vector<TSlot> FSlots;  // a power of two in size, or empty
    std::size_t FSize = 0;
    int FShift = 64;
};
