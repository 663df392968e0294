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

#include "vcl/FlatTable.h"

template <class V>
class TdzAddressMap {
public:
    std::size_t size() const { return FTable.size(); }
    std::size_t count(const void* AKey) const { return Find(AKey) != nullptr; }

    // The value of AKey, or nullptr.
    V* Find(const void* AKey) {
        TSlot* S = AKey ? FTable.Find(AKey) : nullptr;
        return S ? &S->Value : nullptr;
    }
    const V* Find(const void* AKey) const { return const_cast<TdzAddressMap*>(this)->Find(AKey); }

    // The value of AKey (not null), made with V's default when there was none.
    V& operator[](const void* AKey) { return FTable.Insert(AKey, TSlot{AKey, V()}).first->Value; }

    // The number of entries taken out: 1 or 0.
    std::size_t erase(const void* AKey) { return AKey && FTable.Erase(AKey) ? 1 : 0; }

private:
    struct TSlot {
        const void* Key = nullptr;
        V Value{};
    };
    struct TPolicy {
        using TKey = const void*;
        static TKey KeyOf(const TSlot& S) { return S.Key; }
        static bool Empty(const TSlot& S) { return S.Key == nullptr; }
        static std::size_t Home(TKey AKey, int AShift) {
            return vcl::FibonacciHome(std::uint64_t(reinterpret_cast<std::uintptr_t>(AKey)), AShift);
        }
        static constexpr std::size_t MinSize = 16;
    };
    vcl::TFlatTable<TSlot, TPolicy> FTable;
};
