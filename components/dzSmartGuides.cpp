#include "components/dzSmartGuides.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "components/dzGrabHandles.h"
#include "components/dzInt32.h"

using vcl::TRect;
using I64 = long long;

namespace {

// A rectangle seen along one axis: 0 is horizontal (left, right), 1 vertical (top,
// bottom). Coordinates are widened to 64 bits so that no sum can overflow.
I64 Lo(const TRect& R, int A) { return A == 0 ? R.Left : R.Top; }
I64 Hi(const TRect& R, int A) { return A == 0 ? R.Right : R.Bottom; }
// The centre, rounded down (sizes are never negative here).
I64 Mid(const TRect& R, int A) { return Lo(R, A) + (Hi(R, A) - Lo(R, A)) / 2; }
bool Inverted(const TRect& R) { return R.Right < R.Left || R.Bottom < R.Top; }

using dzint32::Clamp32;

void SetLo(TRect& R, int A, I64 V) { (A == 0 ? R.Left : R.Top) = Clamp32(V); }
void SetHi(TRect& R, int A, I64 V) { (A == 0 ? R.Right : R.Bottom) = Clamp32(V); }

// The point whose coordinate on axis A is AAlong and on the other axis AAcross.
vcl::TPoint At(int A, I64 AAlong, I64 AAcross) {
    return A == 0 ? vcl::TPoint(Clamp32(AAlong), Clamp32(AAcross)) : vcl::TPoint(Clamp32(AAcross), Clamp32(AAlong));
}

// A segment on axis A from AFrom to ATo, at AAcross on the other axis.
TdzGuide Segment(TdzGuide::TKind AKind, int A, I64 AFrom, I64 ATo, I64 AAcross) {
    return {AKind, At(A, AFrom, AAcross), At(A, ATo, AAcross)};
}

bool OverlapAcross(const TRect& R, const TRect& S, int A) {
    const int B = 1 - A;
    return Lo(S, B) < Hi(R, B) && Lo(R, B) < Hi(S, B);
}

}  // namespace

// One snapping candidate on one axis: how far to move, and what it lines up with.
struct TdzSnapCandidate {
    enum TKind { ckNone, ckAlign, ckGap, ckSize };
    TKind Kind = ckNone;
    I64 Delta = 0;
    // For a gap: the two targets whose gap is matched, and the neighbour (with the
    // side it is on) whose gap to the moving rectangle becomes equal to it.
    int PairLow = -1, PairHigh = -1, Neighbour = -1;
    bool NeighbourBelow = true;

    bool Better(const TdzSnapCandidate& AOther) const {
        if (AOther.Kind == ckNone) return Kind != ckNone;
        return Kind != ckNone && std::llabs(Delta) < std::llabs(AOther.Delta);
    }
};

// The per-axis work of the guides, on the sorted lines of one axis.
struct TdzSnapAxis {
    using TLine = TdzSmartGuides::TLine;
    using TAxisIndex = TdzSmartGuides::TAxisIndex;

    // The line of ALines nearest to AValue, when within ADistance.
    static const TLine* Nearest(const std::vector<TLine>& ALines, I64 AValue, I64 ADistance) {
        auto It = std::lower_bound(ALines.begin(), ALines.end(), TLine{AValue, 0});
        const TLine* Best = nullptr;
        if (It != ALines.end() && It->Pos - AValue <= ADistance) Best = &*It;
        if (It != ALines.begin()) {
            const TLine& Before = *std::prev(It);
            if (AValue - Before.Pos <= ADistance && (!Best || AValue - Before.Pos < Best->Pos - AValue)) Best = &Before;
        }
        return Best;
    }

    static std::pair<std::vector<TLine>::const_iterator, std::vector<TLine>::const_iterator> Equal(
        const std::vector<TLine>& ALines, I64 AValue) {
        return std::equal_range(ALines.begin(), ALines.end(), TLine{AValue, 0});
    }

    static void Index(TAxisIndex& AIndex, const std::vector<TRect>& ATargets, const TRect& AArea, int A) {
        AIndex = {};
        for (int I = 0; I < int(ATargets.size()); ++I) {
            const TRect& T = ATargets[std::size_t(I)];
            AIndex.Features.push_back({Lo(T, A), I});
            AIndex.Features.push_back({Mid(T, A), I});
            AIndex.Features.push_back({Hi(T, A), I});
            AIndex.Edges.push_back({Lo(T, A), I});
            AIndex.Edges.push_back({Hi(T, A), I});
            AIndex.Sizes.push_back({Hi(T, A) - Lo(T, A), I});
        }
        if (!Inverted(AArea)) AIndex.Features.push_back({Mid(AArea, A), -1});
        for (auto* Lines : {&AIndex.Features, &AIndex.Edges, &AIndex.Sizes}) std::stable_sort(Lines->begin(), Lines->end());
    }

    // Edges and centre of the moving rectangle against every target's.
    static TdzSnapCandidate AlignMove(const TAxisIndex& AIndex, const TRect& R, int A, I64 D) {
        TdzSnapCandidate Best;
        for (I64 F : {Lo(R, A), Mid(R, A), Hi(R, A)}) {
            if (const TLine* L = Nearest(AIndex.Features, F, D)) {
                TdzSnapCandidate C;
                C.Kind = TdzSnapCandidate::ckAlign;
                C.Delta = L->Pos - F;
                if (C.Better(Best)) Best = C;
            }
        }
        return Best;
    }

    // The position that makes the gap between the moving rectangle and its nearest
    // neighbour in the same row (A = 0) or column (A = 1) equal to a gap between two
    // targets of that row.
    static TdzSnapCandidate GapMove(const std::vector<TRect>& ATargets, const TRect& R, int A, I64 D) {
        std::vector<int> Row;
        for (int I = 0; I < int(ATargets.size()); ++I)
            if (OverlapAcross(R, ATargets[std::size_t(I)], A)) Row.push_back(I);
        if (Row.size() < 2) return {};
        auto Box = [&](int I) -> const TRect& { return ATargets[std::size_t(I)]; };
        std::sort(Row.begin(), Row.end(), [&](int X, int Y) { return Lo(Box(X), A) < Lo(Box(Y), A); });

        // Each target's gap to its nearest neighbour on the high side, in the row.
        struct TGap {
            I64 Size;
            int Low, High;
        };
        std::vector<TGap> Gaps;
        for (int T : Row) {
            auto It = std::lower_bound(Row.begin(), Row.end(), Hi(Box(T), A),
                                       [&](int X, I64 V) { return Lo(Box(X), A) < V; });
            for (; It != Row.end(); ++It) {
                if (OverlapAcross(Box(T), Box(*It), A)) {
                    Gaps.push_back({Lo(Box(*It), A) - Hi(Box(T), A), T, *It});
                    break;
                }
            }
        }
        if (Gaps.empty()) return {};
        std::sort(Gaps.begin(), Gaps.end(), [](const TGap& X, const TGap& Y) { return X.Size < Y.Size; });

        // The neighbours of the moving rectangle: the nearest target ending before it
        // and the nearest starting after it (within the snapping distance of touching).
        int Below = -1, Above = -1;
        for (int T : Row) {
            if (Hi(Box(T), A) <= Lo(R, A) + D && Lo(Box(T), A) < Lo(R, A) &&
                (Below < 0 || Hi(Box(T), A) > Hi(Box(Below), A)))
                Below = T;
            if (Lo(Box(T), A) >= Hi(R, A) - D && Hi(Box(T), A) > Hi(R, A) && (Above < 0 || Lo(Box(T), A) < Lo(Box(Above), A)))
                Above = T;
        }

        TdzSnapCandidate Best;
        auto Consider = [&](int ANeighbour, bool ABelow, I64 ACurrentGap) {
            auto It = std::lower_bound(Gaps.begin(), Gaps.end(), ACurrentGap,
                                       [](const TGap& G, I64 V) { return G.Size < V; });
            for (const TGap* G : {It != Gaps.end() ? &*It : nullptr, It != Gaps.begin() ? &*std::prev(It) : nullptr}) {
                if (!G || std::llabs(G->Size - ACurrentGap) > D) continue;
                TdzSnapCandidate C;
                C.Kind = TdzSnapCandidate::ckGap;
                C.Delta = ABelow ? G->Size - ACurrentGap : ACurrentGap - G->Size;
                C.PairLow = G->Low;
                C.PairHigh = G->High;
                C.Neighbour = ANeighbour;
                C.NeighbourBelow = ABelow;
                if (C.Better(Best)) Best = C;
            }
        };
        if (Below >= 0) Consider(Below, true, Lo(R, A) - Hi(Box(Below), A));
        if (Above >= 0) Consider(Above, false, Lo(Box(Above), A) - Hi(R, A));
        return Best;
    }

    // A resize: the moving edge (the high one when AHigh) against the targets' edges,
    // and the size against the targets' sizes.
    static TdzSnapCandidate EdgeResize(const TAxisIndex& AIndex, const TRect& R, int A, bool AHigh, I64 D) {
        TdzSnapCandidate Best;
        const I64 Edge = AHigh ? Hi(R, A) : Lo(R, A);
        if (const TLine* L = Nearest(AIndex.Edges, Edge, D)) {
            Best.Kind = TdzSnapCandidate::ckAlign;
            Best.Delta = L->Pos - Edge;
        }
        const I64 Size = Hi(R, A) - Lo(R, A);
        if (const TLine* S = Nearest(AIndex.Sizes, Size, D)) {
            TdzSnapCandidate C;
            C.Kind = TdzSnapCandidate::ckSize;
            C.Delta = AHigh ? S->Pos - Size : Size - S->Pos;
            if (C.Better(Best)) Best = C;
        }
        return Best;
    }

    // Guides for the features of R that lie exactly on lines of ALines: one line on
    // axis A's coordinate, across R and every target it meets there.
    static void AlignGuides(const std::vector<TLine>& ALines, const std::vector<TRect>& ATargets, const TRect& AArea,
                            const TRect& R, int A, const std::vector<I64>& AFeatures, std::vector<TdzGuide>& AGuides) {
        const int B = 1 - A;
        I64 Last = std::numeric_limits<I64>::min();
        for (I64 F : AFeatures) {
            if (F == Last) continue;  // a rectangle of no extent has one feature, not three
            Last = F;
            auto [First, End] = Equal(ALines, F);
            if (First == End) continue;
            I64 From = Lo(R, B), To = Hi(R, B);
            for (auto It = First; It != End; ++It) {
                const TRect& T = It->Target < 0 ? AArea : ATargets[std::size_t(It->Target)];
                From = std::min(From, Lo(T, B));
                To = std::max(To, Hi(T, B));
            }
            AGuides.push_back({TdzGuide::gkAlign, At(A, F, From), At(A, F, To)});
        }
    }

    // The two gap marks of a winning gap candidate: the matched gap and the new one.
    static void GapGuides(const TdzSnapCandidate& C, const std::vector<TRect>& ATargets, const TRect& R, int A,
                          std::vector<TdzGuide>& AGuides) {
        auto Mark = [&](const TRect& ALow, const TRect& AHigh) {
            const int B = 1 - A;
            const I64 Across = (std::max(Lo(ALow, B), Lo(AHigh, B)) + std::min(Hi(ALow, B), Hi(AHigh, B))) / 2;
            AGuides.push_back(Segment(TdzGuide::gkGap, A, Hi(ALow, A), Lo(AHigh, A), Across));
        };
        Mark(ATargets[std::size_t(C.PairLow)], ATargets[std::size_t(C.PairHigh)]);
        const TRect& N = ATargets[std::size_t(C.Neighbour)];
        if (C.NeighbourBelow)
            Mark(N, R);
        else
            Mark(R, N);
    }

    // Marks of an equal size: a segment beside the resized rectangle's side and one
    // beside the first target of that size.
    static void SizeGuides(const TAxisIndex& AIndex, const std::vector<TRect>& ATargets, const TRect& R, int A,
                           std::vector<TdzGuide>& AGuides) {
        constexpr int Offset = 4;  // clear of the handles' frame
        auto [First, End] = Equal(AIndex.Sizes, Hi(R, A) - Lo(R, A));
        if (First == End) return;
        const TRect& T = ATargets[std::size_t(First->Target)];
        const int B = 1 - A;
        AGuides.push_back(Segment(TdzGuide::gkSize, A, Lo(R, A), Hi(R, A), Hi(R, B) + Offset));
        AGuides.push_back(Segment(TdzGuide::gkSize, A, Lo(T, A), Hi(T, A), Hi(T, B) + Offset));
    }
};

void TdzSmartGuides::SetTargets(const std::vector<TRect>& ATargets, const TRect& AArea) {
    FTargets.clear();
    FTargets.reserve(ATargets.size());
    for (const TRect& R : ATargets)
        if (!Inverted(R)) FTargets.push_back(R);
    FArea = AArea;
    TdzSnapAxis::Index(FX, FTargets, FArea, 0);
    TdzSnapAxis::Index(FY, FTargets, FArea, 1);
}

TdzSnapResult TdzSmartGuides::SnapMove(const TRect& ARect, int ADistance) const {
    TdzSnapResult Result;
    Result.Rect = ARect;
    if (Inverted(ARect)) return Result;
    const I64 D = std::max(0, ADistance);
    const TAxisIndex* Axes[2] = {&FX, &FY};

    TdzSnapCandidate Won[2];
    for (int A = 0; A < 2; ++A) {
        Won[A] = TdzSnapAxis::AlignMove(*Axes[A], ARect, A, D);
        const TdzSnapCandidate Gap = TdzSnapAxis::GapMove(FTargets, ARect, A, D);
        if (Gap.Better(Won[A])) Won[A] = Gap;
        if (Won[A].Kind == TdzSnapCandidate::ckNone) continue;
        SetLo(Result.Rect, A, Lo(ARect, A) + Won[A].Delta);
        SetHi(Result.Rect, A, Hi(ARect, A) + Won[A].Delta);
    }
    Result.SnappedX = Won[0].Kind != TdzSnapCandidate::ckNone;
    Result.SnappedY = Won[1].Kind != TdzSnapCandidate::ckNone;

    const TRect& R = Result.Rect;
    for (int A = 0; A < 2; ++A) {
        TdzSnapAxis::AlignGuides(Axes[A]->Features, FTargets, FArea, R, A, {Lo(R, A), Mid(R, A), Hi(R, A)},
                                 Result.Guides);
        if (Won[A].Kind == TdzSnapCandidate::ckGap) TdzSnapAxis::GapGuides(Won[A], FTargets, R, A, Result.Guides);
    }
    return Result;
}

TdzSnapResult TdzSmartGuides::SnapResize(const TRect& ARect, int AGrabIndex, int ADistance) const {
    TdzSnapResult Result;
    Result.Rect = ARect;
    if (Inverted(ARect) || !IsGrabIndex(AGrabIndex)) return Result;
    const I64 D = std::max(0, ADistance);
    const TAxisIndex* Axes[2] = {&FX, &FY};
    // Which edge the handle carries on each axis: -1 the low edge, 1 the high one, 0 none.
    const TdzGrabHandleKind& Kind = GrabHandleKind(AGrabIndex);
    const int Moving[2] = {Kind.MoveX, Kind.MoveY};

    for (int A = 0; A < 2; ++A) {
        if (Moving[A] == 0) continue;
        const bool High = Moving[A] > 0;
        const TdzSnapCandidate C = TdzSnapAxis::EdgeResize(*Axes[A], ARect, A, High, D);
        if (C.Kind == TdzSnapCandidate::ckNone) continue;
        TRect Snapped = Result.Rect;
        if (High)
            SetHi(Snapped, A, Hi(ARect, A) + C.Delta);
        else
            SetLo(Snapped, A, Lo(ARect, A) + C.Delta);
        if (Inverted(Snapped)) continue;  // never snap an edge past the opposite one
        Result.Rect = Snapped;
        (A == 0 ? Result.SnappedX : Result.SnappedY) = true;
    }

    const TRect& R = Result.Rect;
    for (int A = 0; A < 2; ++A) {
        if (Moving[A] == 0) continue;
        TdzSnapAxis::AlignGuides(Axes[A]->Edges, FTargets, FArea, R, A, {Moving[A] > 0 ? Hi(R, A) : Lo(R, A)},
                                 Result.Guides);
        TdzSnapAxis::SizeGuides(*Axes[A], FTargets, R, A, Result.Guides);
    }
    return Result;
}

TdzGuideDrag::TdzGuideDrag(const std::vector<TRect>& ATargets, const TRect& AArea, int AGrabIndex, const TRect& AInset)
    : FGrabIndex(AGrabIndex), FInset(AInset) {
    FGuides.SetTargets(ATargets, AArea);
}

TdzSnapResult TdzGuideDrag::Drag(const TRect& AProposed, int ADistance, bool ASuspend) {
    const I64 Proposed[4] = {AProposed.Left, AProposed.Top, AProposed.Right, AProposed.Bottom};
    const I64 Inset[4] = {FInset.Left, FInset.Top, FInset.Right, FInset.Bottom};
    I64 Free[4];
    for (int E = 0; E < 4; ++E) Free[E] = Proposed[E] - FOffset[E];
    auto Make = [](const I64* V, const I64* Add) {
        return TRect(Clamp32(V[0] + Add[0]), Clamp32(V[1] + Add[1]), Clamp32(V[2] + Add[2]), Clamp32(V[3] + Add[3]));
    };
    const I64 Zero[4] = {0, 0, 0, 0};

    TdzSnapResult Result;
    if (ASuspend) {
        for (I64& O : FOffset) O = 0;
        Result.Rect = Make(Free, Zero);
        return Result;
    }
    const TRect Moving = Make(Free, Inset);
    if (FSnapToTargets)
        Result = FGrabIndex < 0 ? FGuides.SnapMove(Moving, ADistance) : FGuides.SnapResize(Moving, FGrabIndex, ADistance);
    else
        Result.Rect = Moving;
    I64 Snapped[4] = {I64(Result.Rect.Left) - Inset[0], I64(Result.Rect.Top) - Inset[1],
                      I64(Result.Rect.Right) - Inset[2], I64(Result.Rect.Bottom) - Inset[3]};
    if (FGrid) {
        for (int A = 0; A < 2; ++A) {
            if (A == 0 ? Result.SnappedX : Result.SnappedY) continue;
            I64& Lo = Snapped[A];
            I64& Hi = Snapped[A + 2];
            if (FGrabIndex < 0) {
                // A move keeps the size: the leading edge goes onto the grid.
                const I64 Delta = FGrid(Lo) - Lo;
                Lo += Delta;
                Hi += Delta;
                continue;
            }
            const TdzGrabHandleKind& Kind = GrabHandleKind(FGrabIndex);
            const int Moves = A == 0 ? Kind.MoveX : Kind.MoveY;
            if (Moves < 0 && FGrid(Lo) < Hi) Lo = FGrid(Lo);
            if (Moves > 0 && FGrid(Hi) > Lo) Hi = FGrid(Hi);
        }
    }
    for (int E = 0; E < 4; ++E) FOffset[E] = Snapped[E] - Free[E];
    Result.Rect = Make(Snapped, Zero);
    return Result;
}
