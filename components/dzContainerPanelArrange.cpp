// Arrangements beyond alignment: even distribution, vertical centring and same size.
// The geometry comes from dzArrangeGeometry; this places the objects and groups there.
#include <cstdint>
#include <vector>

#include "components/dzContainerPanel.h"
#include "components/dzArrangeGeometry.h"
#include "components/dzArrangedItems.h"
#include "components/dzContainerPanelHelpers.h"
#include "components/dzDesignGroup.h"
#include "components/dzGroupFrame.h"
#include "components/dzInt32.h"

namespace {

using I64 = std::int64_t;

using dzint32::Clamp32;
using dzpanel::TPanelOperation;

// Whether the object of P is still listed, or its group still stands: a handler run
// by an earlier move may have freed or deleted it (compared by address only).
bool Listed(const TdzCtrlList* AList, const TdzArrangedItem& P) { return !ArrangedItemGone(P, AList); }

// Moves P along one axis to where ATo puts it. At 100 % an object moves through its
// Left or Top setter by the distance from where it was measured; at the base the item
// takes ATo as its design.
void PlaceOnAxis(const TdzCtrlList* AList, const TdzArrangedItem& P, bool AVert, const vcl::TRect& ATo,
                 TdzArrangeUnits AUnits) {
    if (!Listed(AList, P)) return;
    if (AUnits.AtBase()) {
        PlaceArrangedItemAtBase(P, ATo);
        return;
    }
    const I64 Shift = AVert ? I64(ATo.Top) - P.Box.Bounds.Top : I64(ATo.Left) - P.Box.Bounds.Left;
    if (P.IsGroup)
        MoveArrangedItem(P, AVert ? 0 : Shift, AVert ? Shift : 0);
    else if (AVert)
        P.Ctrl->SetTop(Clamp32(P.Ctrl->Top() + Shift));
    else
        P.Ctrl->SetLeft(Clamp32(P.Ctrl->Left() + Shift));
}

}  // namespace

void TdzContainerPanel::DistributeSelectedCtrls(TdzDistributeKind AKind) {
    const TPanelOperation Operation(this, FRecorder, FCtrlList, "Distribute");
    if (FRecorder) FRecorder->RecordFiledProperties();  // a SetBounds override may change them
    const TdzArrangeUnits Units = TdzArrangeUnits::OfPanel(FZoomValue, FViewZoom);
    const std::vector<TdzArrangedItem> Items = SelectedArrangedItems(FCtrlList, Units);
    if (Items.size() < 3) return;
    const bool Vert = AKind == dkVertSpacing || AKind == dkVertCentres;
    const std::vector<vcl::TRect> To = dzarrange::Distributed(ArrangeBoxes(Items), AKind);
    for (std::size_t I = 0; I < Items.size(); ++I)
        if (To[I] != Items[I].Box.Bounds) PlaceOnAxis(FCtrlList, Items[I], Vert, To[I], Units);
}

void TdzContainerPanel::CentreSelectedCtrlsVertically() {
    const TPanelOperation Operation(this, FRecorder, FCtrlList, "Centre");
    if (FRecorder) FRecorder->RecordFiledProperties();  // a SetBounds override may change them
    const TdzArrangeUnits Units = TdzArrangeUnits::OfPanel(FZoomValue, FViewZoom);
    const vcl::TRect S = Units.AtBase() ? SelectedRectIn(FCtrlList, Units) : SelectedCtrlsRect();
    for (const TdzArrangedItem& P : SelectedArrangedItems(FCtrlList, Units))
        PlaceOnAxis(FCtrlList, P, true, dzarrange::CentredVertically(P.Box, S), Units);
}

void TdzContainerPanel::MakeSelectedCtrlsSameSize(bool AWidth, bool AHeight) {
    const TPanelOperation Operation(this, FRecorder, FCtrlList, "Same Size");
    if (FRecorder) FRecorder->RecordFiledProperties();  // a SetBounds override may change them
    if (!AWidth && !AHeight) return;
    const TdzArrangeUnits Units = TdzArrangeUnits::OfPanel(FZoomValue, FViewZoom);
    const std::vector<TdzArrangedItem> Items = SelectedArrangedItems(FCtrlList, Units);
    const std::vector<vcl::TRect> To = dzarrange::SameSized(ArrangeBoxes(Items), AWidth, AHeight);
    for (std::size_t I = 0; I < Items.size(); ++I) {
        const TdzArrangedItem& P = Items[I];
        if (!Listed(FCtrlList, P)) continue;
        if (Units.AtBase()) {
            PlaceArrangedItemAtBase(P, To[I]);
        } else if (P.IsGroup) {
            // A group is scaled to the size, its left and top kept.
            if (To[I] != P.Box.Bounds) ScaleGroup(P.Group.Get(), P.Box.Bounds, To[I]);
        } else {
            // The bounds grow by what the extent lacks, so a line's drawn pixels reach the size.
            TdzBaseDragResize* C = P.Ctrl;
            const int NewW = dzarrange::WidthOf(To[I]), NewH = dzarrange::HeightOf(To[I]);
            if (NewW != C->Width() || NewH != C->Height()) C->SetBounds(C->Left(), C->Top(), NewW, NewH);
        }
    }
}
