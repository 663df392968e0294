// The generic list with its notification hook.
#pragma once

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "vcl/Classes.h"
#include "vcl/SysUtils.h"

namespace vcl {

enum TCollectionNotification { cnAdded = 0, cnRemoved = 1, cnExtracted = 2 };
// Which end a search of a list starts from.
enum TDirection { FromBeginning = 0, FromEnd = 1 };

// An ordered list of T. Every addition, removal and extraction runs the virtual
// Notify after the list itself has changed. A descendant whose Notify must run when
// the list is destroyed empties the list in its own destructor (a base destructor
// cannot reach the descendant's override).
template <class T>
class TList : public TObject {
public:
    using TCollectionNotifyEvent = std::function<void(TObject* Sender, const T& Item, TCollectionNotification Action)>;

    TCollectionNotifyEvent OnNotify;

    TList() = default;
    ~TList() override { SetCount(0); }

    int Count() const { return int(FItems.size()); }
    // Shrinking removes the tail at once, then notifies cnRemoved for each removed
    // item in its former order; growing appends default items without notification.
    void SetCount(int AValue) {
        if (AValue < 0) throw EArgumentOutOfRangeException("List count out of range: " + std::to_string(AValue));
        if (AValue >= Count()) {
            FItems.resize(std::size_t(AValue));
            return;
        }
        std::vector<T> Removed(FItems.begin() + AValue, FItems.end());
        FItems.resize(std::size_t(AValue));
        for (const T& Item : Removed) Notify(Item, cnRemoved);
    }
    int Capacity() const { return int(FItems.capacity()); }
    // A capacity below the count cuts the list down to it first (as SetCount does).
    void SetCapacity(int AValue) {
        if (AValue < 0) throw EArgumentOutOfRangeException("List capacity out of range: " + std::to_string(AValue));
        if (AValue < Count()) SetCount(AValue);
        if (AValue == 0) {
            std::vector<T>().swap(FItems);
        } else if (std::size_t(AValue) > FItems.capacity()) {
            FItems.reserve(std::size_t(AValue));
        } else {
            std::vector<T> Copy;
            Copy.reserve(std::size_t(AValue));
            Copy.assign(FItems.begin(), FItems.end());
            FItems.swap(Copy);
        }
    }

    T Items(int AIndex) const { Check(AIndex); return FItems[std::size_t(AIndex)]; }
    void SetItems(int AIndex, const T& AValue) {
        Check(AIndex);
        T Old = FItems[std::size_t(AIndex)];
        // Writing the entry that is already there changes nothing; notifying its
        // removal would make an owning list free the object it goes on holding.
        if (Old == AValue) return;
        FItems[std::size_t(AIndex)] = AValue;
        Notify(Old, cnRemoved);
        NotifyAdded(AValue, AIndex);
    }
    T operator[](int AIndex) const { return Items(AIndex); }
    T First() const { return Items(0); }
    T Last() const { return Items(Count() - 1); }

    int Add(const T& AValue) {
        FItems.push_back(AValue);
        NotifyAdded(AValue, Count() - 1);
        return Count() - 1;
    }
    void Insert(int AIndex, const T& AValue) {
        if (AIndex < 0 || AIndex > Count()) throw EArgumentOutOfRangeException("List index out of range: " + std::to_string(AIndex));
        FItems.insert(FItems.begin() + AIndex, AValue);
        NotifyAdded(AValue, AIndex);
    }
    void Delete(int AIndex) {
        Check(AIndex);
        T Item = FItems[std::size_t(AIndex)];
        FItems.erase(FItems.begin() + AIndex);
        Notify(Item, cnRemoved);
    }
    // Removes the first occurrence (searching from index 0) and notifies cnRemoved.
    int Remove(const T& AValue) {
        int Index = IndexOf(AValue);
        if (Index >= 0) Delete(Index);
        return Index;
    }
    // Removes the first occurrence without freeing semantics: notifies cnExtracted.
    T Extract(const T& AValue) { return ExtractItem(AValue, FromBeginning); }
    // Extract of the first occurrence met searching from ADirection's end: FromEnd
    // finds a recently added item at once.
    T ExtractItem(const T& AValue, TDirection ADirection) {
        int Index = ADirection == FromEnd ? LastIndexOf(AValue) : IndexOf(AValue);
        if (Index < 0) return T{};
        T Item = FItems[std::size_t(Index)];
        FItems.erase(FItems.begin() + Index);
        Notify(Item, cnExtracted);
        return Item;
    }
    void Clear() {
        SetCount(0);
        SetCapacity(0);
    }
    // Takes the item out of ACurIndex and puts it at ANewIndex; no notification.
    void Move(int ACurIndex, int ANewIndex) {
        if (ACurIndex == ANewIndex) return;
        Check(ACurIndex);
        Check(ANewIndex);
        auto Begin = FItems.begin();
        if (ACurIndex < ANewIndex)
            std::rotate(Begin + ACurIndex, Begin + ACurIndex + 1, Begin + ANewIndex + 1);
        else
            std::rotate(Begin + ANewIndex, Begin + ACurIndex, Begin + ACurIndex + 1);
    }
    void Exchange(int AIndex1, int AIndex2) {
        Check(AIndex1);
        Check(AIndex2);
        std::swap(FItems[std::size_t(AIndex1)], FItems[std::size_t(AIndex2)]);
    }
    int IndexOf(const T& AValue) const {
        auto It = std::find(FItems.begin(), FItems.end(), AValue);
        return It == FItems.end() ? -1 : int(It - FItems.begin());
    }
    int LastIndexOf(const T& AValue) const {
        for (int I = Count() - 1; I >= 0; --I)
            if (FItems[std::size_t(I)] == AValue) return I;
        return -1;
    }
    bool Contains(const T& AValue) const { return IndexOf(AValue) >= 0; }

    typename std::vector<T>::const_iterator begin() const { return FItems.begin(); }
    typename std::vector<T>::const_iterator end() const { return FItems.end(); }

protected:
    virtual void Notify(const T& AItem, TCollectionNotification AAction) {
        if (OnNotify) OnNotify(this, AItem, AAction);
    }
    // While a cnAdded notification runs: the index at which the new entry was put
    // (the last for Add, the given one for Insert and SetItems); -1 otherwise.
    int AddedIndex() const { return FAddedIndex; }
    // Takes every entry for which APred holds out of the list in one pass, without
    // notification; returns them in their former order. The caller notifies.
    template <class TPred>
    std::vector<T> TakeOutIf(TPred APred) {
        std::vector<T> Kept, Taken;
        Kept.reserve(FItems.size());
        for (const T& Item : FItems) (APred(Item) ? Taken : Kept).push_back(Item);
        if (!Taken.empty()) FItems.swap(Kept);
        return Taken;
    }

private:
    void NotifyAdded(const T& AItem, int AIndex) {
        const int Outer = FAddedIndex;
        FAddedIndex = AIndex;
        try {
            Notify(AItem, cnAdded);
        } catch (...) {
            FAddedIndex = Outer;
            throw;
        }
        FAddedIndex = Outer;
    }
    int FAddedIndex = -1;
    void Check(int AIndex) const {
        if (AIndex < 0 || AIndex >= Count())
            throw EArgumentOutOfRangeException("List index out of range: " + std::to_string(AIndex));
    }
    std::vector<T> FItems;
};

}  // namespace vcl
