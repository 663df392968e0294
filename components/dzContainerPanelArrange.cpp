// Arrangements beyond alignment: even distribution, vertical centring and same size.
#include <algorithm>
#include <cstdint>
#include <limits>
#include <vector>

#include "components/dzContainerPanel.h"
#include "components/dzArrangedItems.h"
#include "components/dzContainerPanelHelpers.h"
#include "components/dzDesignGroup.h"
#include "components/dzGroupFrame.h"
#include "components/dzInt32.h"

namespace {

using I64 = std::int64_t;

using dzint32::Clamp32;
using dzpanel::TPanelOperation;

// An object of the arrangement (or a group selected as a whole) with the extent it
// lines up by.
using TPlaced = TdzArrangedItem;

// The selected visible objects, in list order.
std::vector<TPlaced> SelectedVisible(const TdzCtrlList* AList) { return SelectedArrangedItems(AList); }

I64 Lo(const vcl::TRect& R, bool AVert) { return AVert ? R.Top : R.Left; }
I64 Size(const vcl::TRect& R, bool AVert) { return AVert ? I64(R.Bottom) - R.Top : I64(R.Right) - R.Left; }

// Whether the object of P is still listed: a handler run by an earlier move may have
// freed or deleted it (compared by address only; a group's members move as the group).
bool Listed(const TdzCtrlList* AList, const TPlaced& P) { return P.Group || AList->Holds(P.Ctrl); }

// Moves the object so that its extent starts at ALo on the axis.
void PlaceAt(const TdzCtrlList* AList, const TPlaced& P, bool AVert, I64 ALo) {
    if (!Listed(AList, P)) return;
    const I64 Shift = ALo - Lo(P.Extent, AVert);
    if (P.Group)
        MoveArrangedItem(P, AVert ? 0 : Shift, AVert ? Shift : 0);
    else if (AVert)
        P.Ctrl->SetTop(Clamp32(P.Ctrl->Top() + Shift));
    else
        P.Ctrl->SetLeft(Clamp32(P.Ctrl->Left() + Shift));
}

// The I-th share (0-based) of ATotal split into ACount parts, the leftover of an
// uneven division going to the first parts.
I64 Share(I64 ATotal, I64 ACount, I64 AI) {
    const I64 Base = ATotal / ACount, Rest = ATotal % ACount;
    return Base + (AI < (Rest < 0 ? -Rest : Rest) ? (Rest < 0 ? -1 : 1) : 0);
}

}  // namespace

void TdzContainerPanel::DistributeSelectedCtrls(TdzDistributeKind AKind) {
    const TPanelOperation Operation(this, FRecorder, FCtrlList, "Distribute");
    std::vector<TPlaced> Items = SelectedVisible(FCtrlList);
    if (Items.size() < 3) return;
    const bool Vert = AKind == dkVertSpacing || AKind == dkVertCentres;
    std::stable_sort(Items.begin(), Items.end(),
                     [Vert](const TPlaced& A, const TPlaced& B) { return Lo(A.Extent, Vert) < Lo(B.Extent, Vert); });
    const I64 N = I64(Items.size());
    const TPlaced& First = Items.front();
    const TPlaced& Last = Items.back();

    if (AKind == dkHorzSpacing || AKind == dkVertSpacing) {
        I64 Inner = 0;  // the sizes of the objects between the outermost
        for (I64 I = 1; I < N - 1; ++I) Inner += Size(Items[std::size_t(I)].Extent, Vert);
        const I64 FirstEnd = Lo(First.Extent, Vert) + Size(First.Extent, Vert);
        const I64 Gaps = Lo(Last.Extent, Vert) - FirstEnd - Inner;
        I64 Pos = FirstEnd;
        for (I64 I = 1; I < N - 1; ++I) {
            Pos += Share(Gaps, N - 1, I - 1);
            PlaceAt(FCtrlList, Items[std::size_t(I)], Vert, Pos);
            Pos += Size(Items[std::size_t(I)].Extent, Vert);
        }
        return;
    }

    auto Centre = [Vert](const vcl::TRect& R) { return Lo(R, Vert) + Size(R, Vert) / 2; };
    const I64 From = Centre(First.Extent);
    const I64 Span = Centre(Last.Extent) - From;
    I64 C = From;
    for (I64 I = 1; I < N - 1; ++I) {
        C += Share(Span, N - 1, I - 1);
        const TPlaced& P = Items[std::size_t(I)];
        PlaceAt(FCtrlList, P, Vert, C - Size(P.Extent, Vert) / 2);
    }
}

void TdzContainerPanel::CentreSelectedCtrlsVertically() {
    const TPanelOperation Operation(this, FRecorder, FCtrlList, "Centre");
    const vcl::TRect S = SelectedCtrlsRect();
    const I64 H = I64(S.Bottom) - S.Top;
    for (const TPlaced& P : SelectedVisible(FCtrlList))
        PlaceAt(FCtrlList, P, true, S.Top + (H - Size(P.Extent, true)) / 2);
}

void TdzContainerPanel::MakeSelectedCtrlsSameSize(bool AWidth, bool AHeight) {
    const TPanelOperation Operation(this, FRecorder, FCtrlList, "Same Size");
    if (!AWidth && !AHeight) return;
    const std::vector<TPlaced> Items = SelectedVisible(FCtrlList);
    I64 W = std::numeric_limits<I64>::min(), H = W;
    for (const TPlaced& P : Items) {
        W = std::max(W, Size(P.Extent, false));
        H = std::max(H, Size(P.Extent, true));
    }
    for (const TPlaced& P : Items) {
        if (P.Group) {
            // A group is scaled to the size, its left and top kept.
            const vcl::TRect B = P.Group->BoundsRect();
            const vcl::TRect To(B.Left, B.Top, Clamp32(B.Right + (AWidth ? W - Size(P.Extent, false) : 0)),
                                Clamp32(B.Bottom + (AHeight ? H - Size(P.Extent, true) : 0)));
            if (To != B) ScaleGroup(P.Group, B, To);
            continue;
        }
        // The bounds grow by what the extent lacks, so a line's drawn pixels reach the size.
        if (!Listed(FCtrlList, P)) continue;
        TdzBaseDragResize* C = P.Ctrl;
        const int NewW = AWidth ? Clamp32(C->Width() + (W - Size(P.Extent, false))) : C->Width();
        const int NewH = AHeight ? Clamp32(C->Height() + (H - Size(P.Extent, true))) : C->Height();
        if (NewW != C->Width() || NewH != C->Height()) C->SetBounds(C->Left(), C->Top(), NewW, NewH);
    }
}
