// The panel's side of the smart guides: which objects a drag lines up with, and the
// overlay that shows the guides while the drag runs.
#include <algorithm>
#include <cstdint>
#include <limits>
#include <vector>

#include "components/dzContainerPanel.h"
#include "components/dzDesignGroup.h"
#include "components/dzGroupFrame.h"
#include "components/dzGuideOverlay.h"
#include "components/dzInt32.h"

namespace {

using dzint32::Clamp32;

// The 64-bit offsets make each sum 64-bit, so an edge near the integer limits is clamped rather
// than wrapped.
vcl::TRect Offset(const vcl::TRect& R, std::int64_t DX, std::int64_t DY) {
    return vcl::TRect(Clamp32(R.Left + DX), Clamp32(R.Top + DY), Clamp32(R.Right + DX), Clamp32(R.Bottom + DY));
}

}  // namespace

void TdzContainerPanel::SetSnapToObjects(bool Value) {
    if (Value == FSnapToObjects) return;
    FSnapToObjects = Value;
    // Switching off in mid-drag also drops the running guide state, so no guide line stays on the
    // screen.
    if (!Value) EndGuides();
}

vcl::TRect TdzContainerPanel::GuideDrag(TdzBaseDragResize* AMover, const vcl::TRect& AProposed, int AGrabIndex,
                                        vcl::TShiftState AShift) {
    const bool SameDrag = FGuideDrag && FGuideDrag->GrabIndex() == AGrabIndex && FGuideMover == AMover &&
                          (!AMover || FGuideMoverAlive);
    if (!SameDrag) {
        // Targets are taken once a drag: the other visible objects stay where they are
        // while it runs. A resize that mirrors the object changes its handle and starts
        // afresh from there.
        // The grid alone needs no targets.
        const bool Objects = FSnapToObjects;
        std::vector<vcl::TRect> Targets;
        if (Objects) Targets.reserve(std::size_t(FCtrlList->Count()));
        // A group's frame moves its selected members with it.
        const bool MoverIsGroup = AMover && dynamic_cast<TdzGroupFrame*>(AMover);
        for (TdzBaseDragResize* Ctrl : *FCtrlList) {
            if (!Objects) break;
            if (!Ctrl->Visible() || (AMover && !MoverIsGroup ? Ctrl == AMover : Ctrl->Selected())) continue;
            Targets.push_back(Ctrl->Extent());
        }
        // Other objects line up with a group's bounds too.
        for (int I = 0; Objects && I < ComponentCount(); ++I) {
            auto* Group = dynamic_cast<TdzDesignGroup*>(Components(I));
            const bool HoldsMover = AMover && AMover->Group() && AMover->Group()->Outermost() == Group;
            if (Group && !Group->Group() && !Group->AllSelected() && !HoldsMover && Group->Count() > 0)
                Targets.push_back(Group->BoundsRect());
        }
        // An object whose extent is not its bounds (a line's drawn pixels) lines up by
        // edges that lie inside the bounds dragged.
        vcl::TRect Inset(0, 0, 0, 0);
        const vcl::TRect E = AMover ? AMover->Extent() : Inset;
        if (AMover && E != AMover->TdzBaseDragResize::Extent()) {
            using I64 = std::int64_t;
            Inset = vcl::TRect(Clamp32(I64(E.Left) - AMover->Left()), Clamp32(I64(E.Top) - AMover->Top()),
                               Clamp32(I64(E.Right) - AMover->Left() - AMover->Width()),
                               Clamp32(I64(E.Bottom) - AMover->Top() - AMover->Height()));
        }
        // The panel's area in the objects' units (its centre is a target).
        const vcl::TRect Area = FViewZoom ? ChildScale().RectToDesign(ClientRect()) : ClientRect();
        FGuideDrag = std::make_unique<TdzGuideDrag>(Targets, Area, AGrabIndex, Inset);
        FGuideDrag->SetSnapToTargets(FSnapToObjects);
        if (FSnapToGrid) FGuideDrag->SetGrid([this](long long V) { return GridLineNear(V); });
        FGuideMover = AMover;
        FGuideMoverAlive = vcl::TWeakRef<const TdzBaseDragResize>(AMover);
    }
    // The snapping distance is in screen pixels.
    const TdzSnapResult Result =
        FGuideDrag->Drag(AProposed, DesignLength(FSnapDistance), AShift.Contains(vcl::ssAlt));
    if (!Result.Guides.empty() && !FGuideOverlay) {
        FGuideOverlay = new TdzGuideOverlay(this);
        FGuideOverlay->SetParent(this);
    }
    if (FGuideOverlay) {
        // The overlay draws in screen pixels, so that guide lines stay one pixel wide.
        std::vector<TdzGuide> Guides = Result.Guides;
        const vcl::TViewScale& Scale = ChildScale();
        for (TdzGuide& G : Guides) {
            G.From = Scale.PointToScreen(G.From);
            G.To = Scale.PointToScreen(G.To);
        }
        FGuideOverlay->SetGuides(Guides);
    }
    return Result.Rect;
}

vcl::TPoint TdzContainerPanel::GroupGuideDrag(int DX, int DY, vcl::TShiftState AShift) {
    // The selection is measured only when a group drag starts; later moves continue from the
    // rectangle applied last.
    if (!FGuideDrag || FGuideMover) {
        FGuideGroupRect = SelectedCtrlsRect();
        if (FGuideGroupRect.Right < FGuideGroupRect.Left) return vcl::TPoint(DX, DY);  // nothing selected
    }
    const vcl::TRect Snapped = GuideDrag(nullptr, Offset(FGuideGroupRect, DX, DY), -1, AShift);
    const vcl::TPoint Applied(Clamp32(std::int64_t(Snapped.Left) - FGuideGroupRect.Left),
                              Clamp32(std::int64_t(Snapped.Top) - FGuideGroupRect.Top));
    // DX and DY count from the last applied position: with Left at 100, a DX of 7 proposes 107; if
    // that snaps to 110, 10 is returned and the next move starts at 110.
    FGuideGroupRect = Snapped;
    return Applied;
}

void TdzContainerPanel::EndGuidesOf(const TdzBaseDragResize* AMover) {
    if (FGuideDrag && FGuideMover == AMover) EndGuides();
}

void TdzContainerPanel::EndGuides() {
    FGuideDrag.reset();
    FGuideMover = nullptr;
    FGuideMoverAlive.Reset();
    if (FGuideOverlay) FGuideOverlay->SetGuides({});
}
