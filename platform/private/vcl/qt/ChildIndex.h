// A spatial index of a windowed control's graphic children, so that a paint visits
// only the visible children that meet the damaged area and a hit test only those
// under the point, however many children there are.
//
// A uniform grid of 64-pixel cells, kept in a hash map so that any coordinate fits.
// While the children stand at a zoom that changes their bounds, the cells have the
// zoom's size, so that a zoom step leaves nearly every child in its cells.
// The children of a design surface are many, small and of similar size (objects,
// their frames and grab handles), and they move a lot: a grid files a small child
// in one to four cells, and a move that stays inside its cells costs no filing at
// all, where a tree would rebalance. The few children that span many cells (a
// background, the rubber-band frame of a selection) stay in a short list of their
// own that every query reads.
//
// A change is filed when it happens, while the control's memory is still at hand: a
// move that stays inside the same cells is a comparison. Hidden children are not
// filed, so they cost nothing in a query. While the control batches an update
// (Hold), a filed child's change is only marked, and the marks are filed when the
// batch ends or a query comes first; so is a child's leaving. When most children
// changed or left, the cells are filled again from scratch, which costs less than
// taking each out and in again.
#pragma once

#include <QRegion>
#include <cstdint>
#include <vector>

#include "qt/CellTable.h"
#include "vcl/Types.h"
#include "vcl/ViewScale.h"

namespace vcl {
class TControl;
class TGraphicControl;
}

namespace dzqt {

class ChildIndex {
public:
    ChildIndex() = default;
    ChildIndex(const ChildIndex&) = delete;
    ChildIndex& operator=(const ChildIndex&) = delete;

    // The stacking of the control list: a child comes in at the front or the back of
    // its tier (AOnTop: the tier that stays above the other), and leaves before it is
    // restacked or removed.
    void Insert(vcl::TControl* AControl, bool AFront, bool AOnTop = false);
    void Erase(vcl::TControl* AControl);
    // A child's bounds or visibility changed.
    void Changed(vcl::TControl* AControl);
    // A visible child moved or resized, ABounds being its normalised bounds now (the
    // caller has them at hand: a group move calls this for thousands of children).
    void Moved(vcl::TControl* AControl, const vcl::TRect& ABounds);
    // A batched update of the control begins or ends (nestable).
    void Hold() { ++FHolds; }
    void Release();
    // The control shows its children at another scale. Children are filed in their own
    // (design) units, so only the few in screen space (csScreenSpace), filed by the
    // design area they cover, are filed again.
    void SetScale(const vcl::TViewScale& AScale);
    // The children are about to be placed at APercent of the size they have at 100 % (a
    // zoom that changes their bounds). The cells become APercent of their size at 100 %,
    // so that a child placed at the zoom mostly lies in the cells it had: it is filed
    // again only where rounding takes an edge over a cell's border. Children filed in
    // the cells of the old size stay there, marked, until they change or a query comes.
    void SetCellScale(int APercent);

    // The visible children whose filed rectangle meets ARegion (design units), back to front.
    void Meeting(const QRegion& ARegion, std::vector<std::uint32_t>& AOut);
    // The visible children whose filed rectangle holds APoint (design units), front to back.
    void Holding(vcl::TPoint APoint, std::vector<std::uint32_t>& AOut);
    // The child a query returned, or nullptr once it left the index since (freed,
    // moved to another parent, restacked or hidden).
    vcl::TControl* At(std::uint32_t ASlot) const { return FEntries[ASlot].Control; }
    // The same child as a graphic control, or nullptr when it is none (or gone).
    vcl::TGraphicControl* GraphicAt(std::uint32_t ASlot) const { return FEntries[ASlot].Graphic; }

    // Held while the caller walks over returned slots and runs handlers in between:
    // the slots of children that leave are not given to others until it ends.
    class Walk {
    public:
        explicit Walk(ChildIndex& AIndex) : FIndex(AIndex) { ++FIndex.FWalks; }
        ~Walk() { FIndex.EndWalk(); }
        Walk(const Walk&) = delete;
        Walk& operator=(const Walk&) = delete;

    private:
        ChildIndex& FIndex;
    };

private:
    // A filed rectangle, edges inclusive; a child of zero extent is filed as its
    // top-left pixel, where it still gets its paint.
    struct Area {
        int X1, Y1, X2, Y2;
    };
    // A child in more cells than this is searched for in the others when it leaves.
    static constexpr int kKeptPositions = 4;
    struct Entry {
        vcl::TControl* Control = nullptr;
        vcl::TGraphicControl* Graphic = nullptr;
        std::int64_t Key = 0;  // stacking: larger is nearer the front
        Area Filed{};
        bool Large = false;
        // Filed by the design area its screen rectangle covers (csScreenSpace), at
        // ScreenPos in FScreenSpace (so that leaving costs no search: a design's frames
        // and handles are all in screen space).
        bool ScreenSpace = false;
        std::uint32_t ScreenPos = 0;
        // Changed or left (Control null) during a batch, not filed again yet: the
        // cells still hold the slot where Filed says.
        bool Pending = false;
        // The cell size the slot is filed at: FCellGen (the present one) or the one
        // before it (FOldCellFactor).
        std::uint8_t CellGen = 0;
        // Where the slot stands in its first cells (row by row over its cells), so
        // that taking it out costs no search there; a small child has no others.
        std::uint32_t CellPos[kKeptPositions] = {};
    };

    Area AreaOf(vcl::TControl* AControl) const;
    // The same for the child's normalised bounds ABounds.
    Area AreaOf(const vcl::TControl* AControl, vcl::TRect ABounds) const;
    // The cells an area lies in, at a cell size.
    struct Cells {
        int X1, Y1, X2, Y2;
        friend bool operator==(const Cells&, const Cells&) = default;
    };
    static Cells CellsOf(const Area& A, std::int64_t AFactor) {
        // A monotonic map of coordinates to cells (the arithmetic shift rounds down), the
        // same for a query as for a filing: any factor is correct, and the one of the
        // children's zoom keeps them in their cells.
        auto Cell = [AFactor](int V) { return int((std::int64_t(V) * AFactor) >> kCellFactorShift); };
        return Cells{Cell(A.X1), Cell(A.Y1), Cell(A.X2), Cell(A.Y2)};
    }
    // Whether a child in these cells is kept in the list of large children.
    static bool SpansMany(const Cells& C);
    // The cells of the query or the filing of A now.
    Cells CellsNow(const Area& A) const { return CellsOf(A, FCellFactor); }
    // The cells the slot is filed in.
    Cells FiledCells(const Entry& E) const {
        return CellsOf(E.Filed, E.CellGen == FCellGen ? FCellFactor : FOldCellFactor);
    }
    // Files again the slots still filed at the old cell size.
    void FileOldCells();
    // The slot is filed at the present cell size (or out of the cells).
    void MarkCurrent(Entry& E) {
        if (E.CellGen == FCellGen) return;
        E.CellGen = FCellGen;
        --FOldCellCount;
    }
    // Whether A lies in the cells the slot is filed in. At 100 %: no coordinate differs
    // from the filed one's in a bit above the cell's.
    bool InFiledCells(const Entry& E, const Area& A) const {
        if (E.CellGen == FCellGen && FCellFactor == kCellFactorAt100) {
            const auto Differ =
                std::uint32_t((A.X1 ^ E.Filed.X1) | (A.Y1 ^ E.Filed.Y1) | (A.X2 ^ E.Filed.X2) | (A.Y2 ^ E.Filed.Y2));
            return (Differ >> kCellShiftAt100) == 0;
        }
        return FiledCells(E) == CellsNow(A);
    }
    void File(vcl::TControl* AControl);
    // Files a visible child at A, its area now.
    void FileVisible(vcl::TControl* AControl, const Area& A);
    // Files the marked changes: one by one, or all cells afresh when most changed.
    void FilePending();
    void Refill();
    void Unfile(vcl::TControl* AControl);
    // A slot out of the cells becomes free, after the running walks if there are any.
    void ReleaseSlot(std::uint32_t ASlot);
    void TrimSlots();
    void AddToCells(std::uint32_t ASlot);
    void RemoveFromCells(std::uint32_t ASlot);
    // The place of ASlot's position in cell (ACX, ACY) among its kept ones, or -1.
    int PositionIndex(std::uint32_t ASlot, int ACX, int ACY) const;
    void Collect(const Area& AArea, std::vector<std::uint32_t>& AOut) const;
    void SortByKey(std::vector<std::uint32_t>& ASlots, bool AFrontFirst) const;
    void EndWalk();

    // Slot 0 is never used: a control's slot 0 means "not filed".
    std::vector<Entry> FEntries{Entry()};
    std::vector<std::uint32_t> FFree;
    // Slots freed during a walk, given back when the last walk ends.
    std::vector<std::uint32_t> FFreedInWalk;
    int FWalks = 0;
    CellTable FCells;
    // Cells in the map that hold nothing.
    std::size_t FEmptyCells = 0;
    std::vector<std::uint32_t> FLarge;
    // The slots of screen-space children, and the scale their areas are filed at.
    std::vector<std::uint32_t> FScreenSpace;
    vcl::TViewScale FScale;
    std::vector<std::uint32_t> FPending;
    int FHolds = 0;
    std::int64_t FFrontKey = 0;
    std::int64_t FBackKey = 0;
    // The keys of the tier on top start far above any key of the other.
    static constexpr std::int64_t kOnTopBase = std::int64_t(1) << 62;
    std::int64_t FOnTopFrontKey = kOnTopBase;
    std::int64_t FOnTopBackKey = kOnTopBase;
    // A cell coordinate is (X * FCellFactor) >> kCellFactorShift: 64-pixel cells at 100 %.
    static constexpr int kCellFactorShift = 22;
    static constexpr int kCellShiftAt100 = 6;
    static constexpr std::int64_t kCellFactorAt100 = std::int64_t(1) << (kCellFactorShift - kCellShiftAt100);
    std::int64_t FCellFactor = kCellFactorAt100;
    std::int64_t FOldCellFactor = kCellFactorAt100;
    std::uint8_t FCellGen = 0;
    // Slots still filed at FOldCellFactor.
    std::size_t FOldCellCount = 0;
};

}  // namespace dzqt
