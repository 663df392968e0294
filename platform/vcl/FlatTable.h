// The flat hash table family of the layer and the components: slots in one array of a
// power-of-two size, found by linear probing from a home place that a policy computes,
// at most half full, taken out by backward shift (no tombstones) and shrunk when an
// eighth full. A node-based table spends an allocation and several scattered memory
// reads per operation; these read one or two neighbouring cache lines. Keys are compared
// by value only: a pointer key is never dereferenced.
//
// A policy says what a slot holds:
//     using TKey = ...;                                  // what slots are found by
//     static TKey KeyOf(const TSlot&);
//     static bool Empty(const TSlot&);                   // a value-initialised slot is empty
//     static std::size_t Home(TKey AKey, int AShift);    // in [0, 2^(64 - AShift))
//     static constexpr std::size_t MinSize = 16;         // the first array's size
//
// A pointer to a slot stays valid until the next insert or erase.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace vcl {

// Fibonacci hashing: the high bits of the product mix all bits of the key.
inline std::size_t FibonacciHome(std::uint64_t AKey, int AShift) {
    return std::size_t((AKey * 0x9E3779B97F4A7C15ull) >> AShift);
}

template <class TSlot, class TPolicy>
class TFlatTable {
public:
    using TKey = typename TPolicy::TKey;

    std::size_t size() const { return FSize; }
    bool empty() const { return FSize == 0; }
    // Every place of the array, empty ones included, in no particular order.
    const std::vector<TSlot>& Slots() const { return FSlots; }

    // The slot of AKey, or nullptr.
    TSlot* Find(TKey AKey) {
        if (FSlots.empty()) return nullptr;
        TSlot& S = FSlots[Place(AKey)];
        return TPolicy::Empty(S) ? nullptr : &S;
    }
    const TSlot* Find(TKey AKey) const { return const_cast<TFlatTable*>(this)->Find(AKey); }

    // The slot of AKey and true when it was made now (as AMade, whose key is AKey), or
    // the slot that was there and false.
    std::pair<TSlot*, bool> Insert(TKey AKey, const TSlot& AMade) {
        if (TSlot* Found = Find(AKey)) return {Found, false};
        if ((FSize + 1) * 2 > FSlots.size()) Rehash(FSlots.empty() ? TPolicy::MinSize : FSlots.size() * 2);
        TSlot& S = FSlots[Place(AKey)];
        S = AMade;
        ++FSize;
        return {&S, true};
    }

    // Whether AKey was there (and is taken out now).
    bool Erase(TKey AKey) {
        if (!Find(AKey)) return false;
        std::size_t I = Place(AKey);
        // Backward shift: later members of the run that may sit in the freed place move
        // into it, so that no search ever stops short at a hole it should have passed.
        const std::size_t Mask = FSlots.size() - 1;
        for (std::size_t J = (I + 1) & Mask; !TPolicy::Empty(FSlots[J]); J = (J + 1) & Mask) {
            const std::size_t Home = TPolicy::Home(TPolicy::KeyOf(FSlots[J]), FShift);
            // Whether Home lies cyclically in (I, J]: then J's member stays where it is.
            if (I <= J ? (I < Home && Home <= J) : (I < Home || Home <= J)) continue;
            FSlots[I] = FSlots[J];
            I = J;
        }
        FSlots[I] = TSlot();
        --FSize;
        // Gives the memory back as the table empties (an eighth full: half a grow away).
        if (FSlots.size() > TPolicy::MinSize && FSize * 8 < FSlots.size()) Rehash(FSlots.size() / 2);
        return true;
    }

    // Empties the table into an array of ASize places (a power of two, or 0).
    void Reset(std::size_t ASize) {
        FSlots.assign(ASize, TSlot());
        FSize = 0;
        SetShift(ASize);
    }

private:
    // The place of AKey, or the empty place where it would go.
    std::size_t Place(TKey AKey) const {
        const std::size_t Mask = FSlots.size() - 1;
        std::size_t I = TPolicy::Home(AKey, FShift);
        while (!TPolicy::Empty(FSlots[I]) && !(TPolicy::KeyOf(FSlots[I]) == AKey)) I = (I + 1) & Mask;
        return I;
    }
    void SetShift(std::size_t ASize) {
        FShift = 64;
        for (std::size_t N = ASize; N > 1; N /= 2) --FShift;
    }
    void Rehash(std::size_t ASize) {
        std::vector<TSlot> Old(ASize);
        Old.swap(FSlots);
        SetShift(ASize);
        for (const TSlot& S : Old)
            if (!TPolicy::Empty(S)) FSlots[Place(TPolicy::KeyOf(S))] = S;
    }

    std::vector<TSlot> FSlots;  // a power of two in size, or empty
    std::size_t FSize = 0;
    int FShift = 64;
};

}  // namespace vcl
