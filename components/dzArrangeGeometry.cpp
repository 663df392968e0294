/*
 * Computes new rectangles for items and group members without touching any object: each function
 * works from its arguments alone and keeps no state. An item is lined up by its extent but placed
 * by its bounds, so most functions work out how far the extent must go and shift or resize the
 * bounds by that much. Intermediate sums are held in 64 bits and brought back to 32 at the end, by
 * wrapping in some functions and by clamping in others. Results that come as a list have one
 * rectangle per item, in the order of the input.
 */
#include "components/dzArrangeGeometry.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <numeric>

#include "components/dzInt32.h"

namespace dzarrange {

namespace {

using I64 = std::int64_t;
using dzint32::Add32;
using dzint32::Clamp32;
using dzint32::RoundDiv;
using dzint32::Wrap32;
using vcl::TRect;

// The low edge and the size of an extent along one axis (the size in 64 bits, as the
// difference of the edges).
I64 Lo(const TRect& R, bool AVert) { return AVert ? R.Top : R.Left; }
// One operand is widened before the subtraction, because edges far apart on both sides of zero can
// differ by more than 32 bits hold.
I64 Size(const TRect& R, bool AVert) { return AVert ? I64(R.Bottom) - R.Top : I64(R.Right) - R.Left; }

// ARect with its Left and Top at (ALeft, ATop), its width and height kept.
TRect MovedTo(const TRect& ARect, int ALeft, int ATop) {
    return TRect(ALeft, ATop, Add32(ALeft, WidthOf(ARect)), Add32(ATop, HeightOf(ARect)));
}

// The item moved along one axis so that its extent's low edge is at ALo.
TRect ExtentAt(const TItem& AItem, bool AVert, I64 ALo) {
    // The shift is measured on the extent and applied to the bounds, so the inset between them
    // stays. With bounds at 10, an extent at 12 and ALo 20, the shift is 8 and the bounds go to
    // 18.
    const I64 Shift = ALo - Lo(AItem.Extent, AVert);
    const TRect& B = AItem.Bounds;
    return AVert ? MovedTo(B, B.Left, Clamp32(B.Top + Shift)) : MovedTo(B, Clamp32(B.Left + Shift), B.Top);
}

// The I-th share (0-based) of ATotal split into ACount parts, the leftover of an uneven
// division going to the first parts.
I64 Share(I64 ATotal, I64 ACount, I64 AI) {
    // The shares add up to ATotal exactly: 11 in 3 parts gives 4, 4, 3, and -11 gives -4, -4, -3.
    // ACount must not be zero; Distributed passes at least 2.
    const I64 Base = ATotal / ACount, Rest = ATotal % ACount;
    return Base + (AI < (Rest < 0 ? -Rest : Rest) ? (Rest < 0 ? -1 : 1) : 0);
}

}  // namespace

int WidthOf(const TRect& ARect) { return Wrap32(I64(ARect.Right) - ARect.Left); }
int HeightOf(const TRect& ARect) { return Wrap32(I64(ARect.Bottom) - ARect.Top); }

TRect Enclose(const TRect& ASoFar, const TRect& AExtent) {
    return TRect(std::min(ASoFar.Left, AExtent.Left), std::min(ASoFar.Top, AExtent.Top),
                 std::max(ASoFar.Right, AExtent.Right), std::max(ASoFar.Bottom, AExtent.Bottom));
}

vcl::TPoint Reach(const vcl::TPoint& ASoFar, const TRect& AExtent) {
    return vcl::TPoint(std::max(ASoFar.X, AExtent.Right), std::max(ASoFar.Y, AExtent.Bottom));
}

// For the four edges the bounds keep their offset from the extent: with S.Left 0, bounds at 10 and
// an extent at 12, alLeft puts the bounds at -2 and so the extent at 0.
TRect Aligned(const TItem& AItem, vcl::TAlign AType, const TRect& S) {
    const TRect& B = AItem.Bounds;
    const TRect& E = AItem.Extent;
    switch (AType) {
    case vcl::alTop: return MovedTo(B, B.Left, Wrap32(I64(S.Top) + (I64(B.Top) - E.Top)));
    case vcl::alBottom: return MovedTo(B, B.Left, Wrap32(I64(B.Top) + (I64(S.Bottom) - E.Bottom)));
    case vcl::alLeft: return MovedTo(B, Wrap32(I64(S.Left) + (I64(B.Left) - E.Left)), B.Top);
    case vcl::alRight: return MovedTo(B, Wrap32(I64(B.Left) + (I64(S.Right) - E.Right)), B.Top);
    // Here the bounds' own Left is placed, without the inset of the extent, unlike in
    // CentredVertically. An extent wider than S gives a negative half: widths 100 and 103 give -3
    // / 2 = -1.
    case vcl::alCustom: {
        const int W = WidthOf(S);
        return MovedTo(B, Wrap32(I64(S.Left) + Wrap32(I64(W) - WidthOf(E)) / 2), B.Top);
    }
    default: return B;
    }
}

TRect CentredVertically(const TItem& AItem, const TRect& S) {
    return ExtentAt(AItem, true, S.Top + (Size(S, true) - Size(AItem.Extent, true)) / 2);
}

std::vector<TRect> Distributed(const std::vector<TItem>& AItems, TdzDistributeKind AKind) {
    std::vector<TRect> To;
    To.reserve(AItems.size());
    for (const TItem& Item : AItems) To.push_back(Item.Bounds);
    // With fewer than three there is nothing between the outermost items. The return also keeps an
    // empty list from reaching Item(0) below.
    if (AItems.size() < 3) return To;
    const bool Vert = AKind == dkVertSpacing || AKind == dkVertCentres;
    // The items' indexes in the order of their low edges.
    std::vector<std::size_t> Order(AItems.size());
    std::iota(Order.begin(), Order.end(), std::size_t(0));
    // Only the indexes are sorted, so each result can be written back to its item's place in the
    // list.
    std::stable_sort(Order.begin(), Order.end(), [&](std::size_t A, std::size_t B) {
        return Lo(AItems[A].Extent, Vert) < Lo(AItems[B].Extent, Vert);
    });
    auto Item = [&](I64 I) -> const TItem& { return AItems[Order[std::size_t(I)]]; };
    const I64 N = I64(AItems.size());
    const TRect& First = Item(0).Extent;
    // The last item is the one with the highest low edge; an earlier, larger one may reach
    // further.
    const TRect& Last = Item(N - 1).Extent;

    if (AKind == dkHorzSpacing || AKind == dkVertSpacing) {
        I64 Inner = 0;  // the sizes of the items between the outermost
        for (I64 I = 1; I < N - 1; ++I) Inner += Size(Item(I).Extent, Vert);
        const I64 FirstEnd = Lo(First, Vert) + Size(First, Vert);
        // Negative when the items overlap; the overlap is then shared out evenly. Extents 0..10,
        // 15..25 and 50..60 leave 50 - 10 - 10 = 30, two gaps of 15, so the middle one goes to 25.
        const I64 Gaps = Lo(Last, Vert) - FirstEnd - Inner;
        I64 Pos = FirstEnd;
        for (I64 I = 1; I < N - 1; ++I) {
            // N items have N - 1 gaps. The last gap is never added, as the last item stays, but
            // the shares before it leave it the right size.
            Pos += Share(Gaps, N - 1, I - 1);
            To[Order[std::size_t(I)]] = ExtentAt(Item(I), Vert, Pos);
            Pos += Size(Item(I).Extent, Vert);
        }
        return To;
    }

    auto Centre = [Vert](const TRect& R) { return Lo(R, Vert) + Size(R, Vert) / 2; };
    const I64 From = Centre(First);
    const I64 Span = Centre(Last) - From;
    I64 C = From;
    for (I64 I = 1; I < N - 1; ++I) {
        // Sums the shares from the first centre: centres 5 and 55 with four items split 50 into
        // 17, 17 and 16, which puts the inner centres at 22 and 39.
        C += Share(Span, N - 1, I - 1);
        // Takes off the same truncated half that Centre adds, so an odd size causes no drift.
        To[Order[std::size_t(I)]] = ExtentAt(Item(I), Vert, C - Size(Item(I).Extent, Vert) / 2);
    }
    return To;
}

std::vector<TRect> SameSized(const std::vector<TItem>& AItems, bool AWidth, bool AHeight) {
    I64 W = std::numeric_limits<I64>::min(), H = W;
    for (const TItem& Item : AItems) {
        W = std::max(W, Size(Item.Extent, false));
        H = std::max(H, Size(Item.Extent, true));
    }
    std::vector<TRect> To;
    To.reserve(AItems.size());
    for (const TItem& Item : AItems) {
        const TRect& B = Item.Bounds;
        // The bounds change by the extent's shortfall, not to the largest width itself: bounds of
        // 20 around an extent of 16, with 30 the largest, become 34.
        const int NewW = AWidth ? Clamp32(WidthOf(B) + (W - Size(Item.Extent, false))) : WidthOf(B);
        const int NewH = AHeight ? Clamp32(HeightOf(B) + (H - Size(Item.Extent, true))) : HeightOf(B);
        To.push_back(TRect(B.Left, B.Top, Add32(B.Left, NewW), Add32(B.Top, NewH)));
    }
    return To;
}

std::vector<TRect> Cascaded(const std::vector<TItem>& AItems, int AStep) {
    std::vector<TRect> To;
    To.reserve(AItems.size());
    for (std::size_t K = 0; K < AItems.size(); ++K) {
        const int Offset = Wrap32(I64(K) * AStep);
        To.push_back(MovedTo(AItems[K].Bounds, Offset, Offset));
    }
    return To;
}

// Maps both edges and derives the size from them, so members that share an edge still share it
// after rounding. A span 30..50 in a group from 10 over 100, going to 0 over 50, becomes 10..20.
// With ASize -50 the edges land on -10 and -20, and taking the smaller gives low edge -20, size
// 10.
void MapSpan(I64 AFrom, I64 AFromSize, I64 ATo, I64 ASize, I64 ALo, I64 AHi, int& ANewLo, int& ANewSize) {
    I64 A, B;
    // Also keeps the division below from a zero divisor; ASize plays no part here, and the member
    // keeps its size.
    if (AFromSize <= 0) {  // nothing to scale by: moved only
        A = ATo + (ALo - AFrom);
        B = A + (AHi - ALo);
    } else {
        A = ATo + RoundDiv((ALo - AFrom) * ASize, AFromSize);
        B = ATo + RoundDiv((AHi - AFrom) * ASize, AFromSize);
    }
    ANewLo = Clamp32(std::min(A, B));
    ANewSize = Clamp32(A < B ? B - A : A - B);
}

// The target's sizes are passed with their sign, which is how MapSpan learns that an axis is
// mirrored.
TRect Rescaled(const TRect& AMember, const TRect& AFrom, const TRect& ATo) {
    int L, T, W, H;
    MapSpan(AFrom.Left, I64(AFrom.Right) - AFrom.Left, ATo.Left, I64(ATo.Right) - ATo.Left, AMember.Left,
            AMember.Right, L, W);
    MapSpan(AFrom.Top, I64(AFrom.Bottom) - AFrom.Top, ATo.Top, I64(ATo.Bottom) - ATo.Top, AMember.Top,
            AMember.Bottom, T, H);
    return TRect(L, T, Add32(L, W), Add32(T, H));
}

TRect ExtentAtBase(const TItem& AShown, const TRect& ABaseBounds, int AZoom) {
    // An inset of 0 stays 0 at every zoom, which keeps an extent equal to its bounds exact. A zoom
    // of zero or less leaves the inset unscaled instead of dividing by it.
    auto Back = [AZoom](I64 AInset) { return AZoom == 100 || AZoom <= 0 ? AInset : RoundDiv(AInset * 100, AZoom); };
    const TRect& B = AShown.Bounds;
    const TRect& E = AShown.Extent;
    // Insets are measured inwards, so they are added at the left and top and subtracted at the
    // right and bottom. At 200 percent, bounds 0..200 with an extent of 4..196 and base bounds
    // 0..100 give 2..98.
    return TRect(Clamp32(ABaseBounds.Left + Back(I64(E.Left) - B.Left)),
                 Clamp32(ABaseBounds.Top + Back(I64(E.Top) - B.Top)),
                 Clamp32(ABaseBounds.Right - Back(I64(B.Right) - E.Right)),
                 Clamp32(ABaseBounds.Bottom - Back(I64(B.Bottom) - E.Bottom)));
}

int LengthAtBase(int AScreen, int AZoom) {
    if (AZoom == 100 || AZoom <= 0) return AScreen;
    // Widened before multiplying by 100, which could overflow 32 bits; 30 pixels at 150 percent
    // give 3000 / 150 = 20.
    return Clamp32(RoundDiv(I64(AScreen) * 100, AZoom));
}

}  // namespace dzarrange
