#include "qt/ChildIndex.h"

#include <algorithm>

#include "qt/ControlAccess.h"

namespace dzqt {

namespace {

using vcl::detail::ControlAccess;

// A child spanning more cells than this is kept in the list of large children.
constexpr std::int64_t kMaxCells = 64;

std::uint64_t CellKey(int ACellX, int ACellY) {
    return (std::uint64_t(std::uint32_t(ACellX)) << 32) | std::uint32_t(ACellY);
}

}  // namespace

void ChildIndex::Insert(vcl::TControl* AControl, bool AFront, bool AOnTop) {
    if (AOnTop)
        ControlAccess::StackKey(AControl) = AFront ? ++FOnTopFrontKey : --FOnTopBackKey;
    else
        ControlAccess::StackKey(AControl) = AFront ? ++FFrontKey : --FBackKey;
    ControlAccess::IndexSlot(AControl) = 0;
    File(AControl);
}

void ChildIndex::Erase(vcl::TControl* AControl) {
    std::uint32_t& Slot = ControlAccess::IndexSlot(AControl);
    if (Slot == 0) return;
    if (FHolds == 0) {
        Unfile(AControl);
        return;
    }
    // In a batch the child only leaves its slot, which reads as gone from now on; the
    // slot leaves the cells with the other marks, all cells afresh when most children
    // left or changed (a parent emptied in one batch costs no search in its cells).
    Entry& E = FEntries[Slot];
    E.Control = nullptr;
    E.Graphic = nullptr;
    if (!E.Pending) {
        E.Pending = true;
        FPending.push_back(Slot);
    }
    Slot = 0;
}

ChildIndex::Area ChildIndex::AreaOf(vcl::TControl* AControl) const {
    return AreaOf(AControl, ControlAccess::NormalisedBounds(AControl));
}

ChildIndex::Area ChildIndex::AreaOf(const vcl::TControl* AControl, vcl::TRect R) const {
    if (!FScale.IsIdentity() && (AControl->ControlStyle() & vcl::csScreenSpace)) R = FScale.RectToDesign(R);
    // The edges are ordered, so Right - 1 cannot overflow once the extent is not zero.
    const bool Zero = R.Right == R.Left || R.Bottom == R.Top;
    return Zero ? Area{R.Left, R.Top, R.Left, R.Top} : Area{R.Left, R.Top, R.Right - 1, R.Bottom - 1};
}


void ChildIndex::Changed(vcl::TControl* AControl) {
    if (AControl->Visible()) {
        Moved(AControl, ControlAccess::NormalisedBounds(AControl));
        return;
    }
    const std::uint32_t Slot = ControlAccess::IndexSlot(AControl);
    if (FHolds == 0 || Slot == 0) {
        File(AControl);
        return;
    }
    Entry& E = FEntries[Slot];
    if (E.Pending) return;
    E.Pending = true;
    FPending.push_back(Slot);
}

void ChildIndex::Moved(vcl::TControl* AControl, const vcl::TRect& ABounds) {
    const Area A = AreaOf(AControl, ABounds);
    const std::uint32_t Slot = ControlAccess::IndexSlot(AControl);
    if (FHolds == 0 || Slot == 0) {
        FileVisible(AControl, A);
        return;
    }
    Entry& E = FEntries[Slot];
    if (E.Pending) return;
    // A move inside the same cells is filed at once, as outside a batch.
    if (InFiledCells(E, A)) {
        E.Filed = A;
        MarkCurrent(E);
        return;
    }
    E.Pending = true;
    FPending.push_back(Slot);
}

void ChildIndex::SetScale(const vcl::TViewScale& AScale) {
    FilePending();
    FScale = AScale;
    const std::vector<std::uint32_t> Slots = FScreenSpace;
    for (std::uint32_t Slot : Slots)
        if (vcl::TControl* Control = FEntries[Slot].Control) File(Control);
}

bool ChildIndex::SpansMany(const Cells& C) {
    return (std::int64_t(C.X2) - C.X1 + 1) * (std::int64_t(C.Y2) - C.Y1 + 1) > kMaxCells;
}

void ChildIndex::SetCellScale(int APercent) {
    if (APercent <= 0) return;
    const std::int64_t Factor = std::max<std::int64_t>(1, (kCellFactorAt100 * 100 + APercent / 2) / APercent);
    if (Factor == FCellFactor) return;
    // Only two cell sizes are told apart: the slots of the one before go first.
    FilePending();
    if (FOldCellCount > 0) FileOldCells();
    FOldCellFactor = FCellFactor;
    FCellFactor = Factor;
    ++FCellGen;
    FOldCellCount = FEntries.size() - 1 - FFree.size() - FFreedInWalk.size();
    // The few children in no cell (the large ones) at once, so that a step that places
    // all the others leaves no slot to look for at the next query.
    for (std::size_t I = 0; I < FLarge.size();) {
        const std::uint32_t Slot = FLarge[I];
        Entry& E = FEntries[Slot];
        MarkCurrent(E);
        if (SpansMany(CellsNow(E.Filed))) {
            ++I;
            continue;
        }
        FLarge[I] = FLarge.back();
        FLarge.pop_back();
        AddToCells(Slot);
    }
}

void ChildIndex::FileOldCells() {
    for (std::uint32_t Slot = 1; Slot < FEntries.size(); ++Slot) {
        Entry& E = FEntries[Slot];
        if (!E.Control || E.CellGen == FCellGen) continue;
        if (FiledCells(E) == CellsNow(E.Filed)) {
            MarkCurrent(E);
            continue;
        }
        RemoveFromCells(Slot);
        AddToCells(Slot);
    }
    FOldCellCount = 0;
}

void ChildIndex::Release() {
    if (FHolds == 0 || --FHolds > 0) return;
    FilePending();
}

void ChildIndex::FilePending() {
    if (FPending.empty()) return;
    const std::size_t Filed = FEntries.size() - 1 - FFree.size() - FFreedInWalk.size();
    if (FPending.size() * 2 > Filed) {
        Refill();
        return;
    }
    std::vector<std::uint32_t> Pending;
    Pending.swap(FPending);
    // The marks of a group move lie all over memory: the entries and controls a few
    // marks ahead are asked for while this one is filed (a hint that reads nothing).
    constexpr std::size_t kAhead = 4;
    for (std::size_t I = 0; I < Pending.size(); ++I) {
        if (I + 2 * kAhead < Pending.size()) __builtin_prefetch(&FEntries[Pending[I + 2 * kAhead]]);
        if (I + kAhead < Pending.size()) {
            const char* Control = reinterpret_cast<const char*>(FEntries[Pending[I + kAhead]].Control);
            __builtin_prefetch(Control);
            __builtin_prefetch(Control + 64);
        }
        const std::uint32_t Slot = Pending[I];
        Entry& E = FEntries[Slot];
        if (!E.Pending) continue;  // marked twice
        E.Pending = false;
        if (E.Control) {
            File(E.Control);
        } else {  // left during the batch
            RemoveFromCells(Slot);
            ReleaseSlot(Slot);
        }
    }
}

void ChildIndex::Refill() {
    // Every cell is emptied; AddToCells counts the ones that fill again.
    FCells.ForEach([](std::uint64_t, CellTable::Cell& ACell) { ACell.clear(); });
    FEmptyCells = FCells.size();
    FLarge.clear();
    FPending.clear();
    FOldCellCount = 0;  // every slot is filed at the present cell size
    for (std::uint32_t Slot = 1; Slot < FEntries.size(); ++Slot) {
        Entry& E = FEntries[Slot];
        if (E.Pending) {
            E.Pending = false;
            if (!E.Control) {  // left during the batch
                ReleaseSlot(Slot);
                continue;
            }
            if (!E.Control->Visible()) {
                // Out of the cells already: only the slot goes.
                ControlAccess::IndexSlot(E.Control) = 0;
                E.Control = nullptr;
                E.Graphic = nullptr;
                ReleaseSlot(Slot);
                continue;
            }
            E.Filed = AreaOf(E.Control);
        }
        if (E.Control) AddToCells(Slot);
    }
    if (FWalks == 0) TrimSlots();
    if (FEmptyCells > 1024 && FEmptyCells * 2 > FCells.size()) {
        FCells.EraseEmpty();
        FEmptyCells = 0;
    }
}

void ChildIndex::File(vcl::TControl* AControl) {
    if (!AControl->Visible()) {
        if (ControlAccess::IndexSlot(AControl)) Unfile(AControl);
        return;
    }
    FileVisible(AControl, AreaOf(AControl));
}

void ChildIndex::FileVisible(vcl::TControl* AControl, const Area& A) {
    std::uint32_t& Slot = ControlAccess::IndexSlot(AControl);
    if (Slot) {
        Entry& E = FEntries[Slot];
        if (InFiledCells(E, A)) {
            E.Filed = A;
            MarkCurrent(E);
            return;
        }
        RemoveFromCells(Slot);
        E.Filed = A;
        AddToCells(Slot);
        return;
    }
    if (FFree.empty()) {
        Slot = std::uint32_t(FEntries.size());
        FEntries.emplace_back();
    } else {
        Slot = FFree.back();
        FFree.pop_back();
    }
    Entry& E = FEntries[Slot];
    E.Control = AControl;
    E.Graphic = dynamic_cast<vcl::TGraphicControl*>(AControl);
    E.Key = ControlAccess::StackKey(AControl);
    E.Filed = A;
    E.ScreenSpace = (AControl->ControlStyle() & vcl::csScreenSpace) != 0;
    if (E.ScreenSpace) {
        E.ScreenPos = std::uint32_t(FScreenSpace.size());
        FScreenSpace.push_back(Slot);
    }
    AddToCells(Slot);
}

void ChildIndex::Unfile(vcl::TControl* AControl) {
    std::uint32_t& Slot = ControlAccess::IndexSlot(AControl);
    RemoveFromCells(Slot);
    FEntries[Slot].Control = nullptr;
    FEntries[Slot].Graphic = nullptr;
    FEntries[Slot].Pending = false;
    ReleaseSlot(Slot);
    Slot = 0;
}

void ChildIndex::ReleaseSlot(std::uint32_t ASlot) {
    Entry& E = FEntries[ASlot];
    if (E.ScreenSpace) {
        E.ScreenSpace = false;
        const std::uint32_t Last = FScreenSpace.back();
        FScreenSpace[E.ScreenPos] = Last;
        FEntries[Last].ScreenPos = E.ScreenPos;
        FScreenSpace.pop_back();
    }
    (FWalks > 0 ? FFreedInWalk : FFree).push_back(ASlot);
}

void ChildIndex::TrimSlots() {
    // With no walk running every free slot is in FFree: the free ones at the end go,
    // and the rest are handed out lowest first. Only an index emptied altogether (its
    // control cleared in one batch) gives its memory back: one that keeps children
    // is likely to grow again soon (a selection hidden and shown again).
    while (FEntries.size() > 1 && !FEntries.back().Control) FEntries.pop_back();
    FFree.clear();
    if (FEntries.size() == 1) {
        std::vector<Entry>(FEntries.begin(), FEntries.end()).swap(FEntries);
        std::vector<std::uint32_t>().swap(FFree);
        return;
    }
    for (std::uint32_t Slot = std::uint32_t(FEntries.size()) - 1; Slot >= 1; --Slot)
        if (!FEntries[Slot].Control) FFree.push_back(Slot);
}

void ChildIndex::AddToCells(std::uint32_t ASlot) {
    Entry& E = FEntries[ASlot];
    const Cells C = CellsNow(E.Filed);
    const auto [CX1, CY1, CX2, CY2] = C;
    E.CellGen = FCellGen;
    E.Large = SpansMany(C);
    if (E.Large) {
        FLarge.push_back(ASlot);
        return;
    }
    int Next = 0;  // the cell's place among the child's cells, row by row
    for (int CY = CY1;; ++CY) {
        for (int CX = CX1;; ++CX) {
            const int K = Next++;
            CellTable::Cell& Cell = FCells.Get(CellKey(CX, CY));
            if (Cell.empty() && Cell.capacity() > 0) --FEmptyCells;
            if (K < kKeptPositions) E.CellPos[K] = std::uint32_t(Cell.size());
            Cell.push_back(ASlot);
            if (CX == CX2) break;
        }
        if (CY == CY2) break;
    }
}

int ChildIndex::PositionIndex(std::uint32_t ASlot, int ACX, int ACY) const {
    // The cell lies in the child's filed cells, which number at most kMaxCells.
    const Cells F = FiledCells(FEntries[ASlot]);
    const std::int64_t Width = std::int64_t(F.X2) - F.X1 + 1;
    const std::int64_t K = (std::int64_t(ACY) - F.Y1) * Width + (std::int64_t(ACX) - F.X1);
    return K < kKeptPositions ? int(K) : -1;
}

void ChildIndex::RemoveFromCells(std::uint32_t ASlot) {
    Entry& E = FEntries[ASlot];
    if (E.Large) {
        const auto It = std::find(FLarge.begin(), FLarge.end(), ASlot);
        if (It != FLarge.end()) {
            *It = FLarge.back();
            FLarge.pop_back();
        }
        MarkCurrent(E);
        return;
    }
    const auto [CX1, CY1, CX2, CY2] = FiledCells(E);
    // The last slot of each cell takes the place of the one leaving, and learns it.
    // Emptied cells stay in the map for a while: a child moving to and fro over a cell
    // edge would otherwise create and destroy one on every step. Once they are many
    // (children wandering far), they are swept out.
    int Next = 0;
    for (int CY = CY1;; ++CY) {
        for (int CX = CX1;; ++CX) {
            const int K = Next++;
            CellTable::Cell& Cell = *FCells.Find(CellKey(CX, CY));
            const std::size_t Pos = K < kKeptPositions
                                        ? E.CellPos[K]
                                        : std::size_t(std::find(Cell.begin(), Cell.end(), ASlot) - Cell.begin());
            const std::uint32_t Last = Cell.back();
            Cell[Pos] = Last;
            Cell.pop_back();
            if (Last != ASlot) {
                const int LastK = PositionIndex(Last, CX, CY);
                if (LastK >= 0) FEntries[Last].CellPos[LastK] = std::uint32_t(Pos);
            }
            if (Cell.empty()) ++FEmptyCells;
            if (CX == CX2) break;
        }
        if (CY == CY2) break;
    }
    // Out of the cells: the next filing is at the present size.
    MarkCurrent(E);
    if (FEmptyCells > 1024 && FEmptyCells * 2 > FCells.size()) {
        FCells.EraseEmpty();
        FEmptyCells = 0;
    }
}

void ChildIndex::Collect(const Area& AArea, std::vector<std::uint32_t>& AOut) const {
    auto Meets = [&AArea](const Area& A) {
        return A.X1 <= AArea.X2 && AArea.X1 <= A.X2 && A.Y1 <= AArea.Y2 && AArea.Y1 <= A.Y2;
    };
    const Cells Q = CellsNow(AArea);
    const int CX1 = Q.X1, CY1 = Q.Y1, CX2 = Q.X2, CY2 = Q.Y2;
    const std::int64_t Span = (std::int64_t(CX2) - CX1 + 1) * (std::int64_t(CY2) - CY1 + 1);
    auto Take = [&](const std::vector<std::uint32_t>& ACell) {
        for (std::uint32_t Slot : ACell)
            if (Meets(FEntries[Slot].Filed)) AOut.push_back(Slot);
    };
    if (Span > std::int64_t(FCells.size())) {
        // A query wider than the filed cells reads the cells, not the query's span.
        FCells.ForEach([&](std::uint64_t AKey, const CellTable::Cell& ACell) {
            const int CX = int(std::int32_t(std::uint32_t(AKey >> 32))), CY = int(std::int32_t(std::uint32_t(AKey)));
            if (CX >= CX1 && CX <= CX2 && CY >= CY1 && CY <= CY2) Take(ACell);
        });
    } else {
        for (int CY = CY1;; ++CY) {
            for (int CX = CX1;; ++CX) {
                if (const CellTable::Cell* Cell = FCells.Find(CellKey(CX, CY))) Take(*Cell);
                if (CX == CX2) break;
            }
            if (CY == CY2) break;
        }
    }
    Take(FLarge);
}

void ChildIndex::SortByKey(std::vector<std::uint32_t>& ASlots, bool AFrontFirst) const {
    // A child filed in several cells is collected once per cell: same slot, same key.
    auto Less = [this, AFrontFirst](std::uint32_t A, std::uint32_t B) {
        return AFrontFirst ? FEntries[A].Key > FEntries[B].Key : FEntries[A].Key < FEntries[B].Key;
    };
    std::sort(ASlots.begin(), ASlots.end(), Less);
    ASlots.erase(std::unique(ASlots.begin(), ASlots.end()), ASlots.end());
}

void ChildIndex::Meeting(const QRegion& ARegion, std::vector<std::uint32_t>& AOut) {
    FilePending();
    if (FOldCellCount > 0) FileOldCells();
    AOut.clear();
    for (const QRect& R : ARegion) {
        if (R.isEmpty()) continue;
        Collect(Area{R.left(), R.top(), R.right(), R.bottom()}, AOut);
    }
    SortByKey(AOut, false);
}

void ChildIndex::Holding(vcl::TPoint APoint, std::vector<std::uint32_t>& AOut) {
    FilePending();
    if (FOldCellCount > 0) FileOldCells();
    AOut.clear();
    Collect(Area{APoint.X, APoint.Y, APoint.X, APoint.Y}, AOut);
    SortByKey(AOut, true);
}

void ChildIndex::EndWalk() {
    if (--FWalks > 0) return;
    FFree.insert(FFree.end(), FFreedInWalk.begin(), FFreedInWalk.end());
    FFreedInWalk.clear();
}

}  // namespace dzqt
