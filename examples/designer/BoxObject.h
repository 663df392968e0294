// A filled, framed box with a label: the simplest object one can design with.
#pragma once

#include <functional>
#include <string>

#include "components/dzBaseDragResize.h"

// Posted to the box's form by a double click on the box (WParam: the box), once the
// click has been handled: the designer edits the label then.
constexpr vcl::UINT WM_BOX_DBLCLICKED = vcl::WM_APP + 62;

class TBoxObject : public TdzBaseDragResize {
public:
    TBoxObject(vcl::TComponent* AOwner, vcl::TColor AFill, const std::string& ALabel);
    // On a canvas (the screen) and on an imaging bitmap (an export) the box is drawn
    // by the same canvas code, so that an export shows the label exactly as the screen.
    void DrawRoutine(vcl::TCanvas* ACanvas, gdiplus::TGPBitmap* AGPBitmap, int AOffsetX, int AOffsetY) override;
    void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;
    // The base's properties, then "Fill" and "Label".
    void DefineProperties(TdzPropertyFiler& AFiler) override;
    vcl::TColor Fill() const { return FFill; }
    void SetFill(vcl::TColor Value);
    const std::string& Label() const { return Caption(); }

    // Told after every change of the bounds (a drag, a resize, a nudge, an arrangement).
    std::function<void()> OnBoundsChanged;

protected:
    // Raises OnDblClick, then tells the form (WM_BOX_DBLCLICKED).
    void DblClick() override;
    // The box, then on the screen a padlock in its top-right corner while it is locked.
    void Paint() override;

private:
    // Draws the box normalised into W x H pixels at (L, T) of ACanvas.
    void DrawBox(vcl::TCanvas* ACanvas, int L, int T, int W, int H) const;
    vcl::TColor FFill;
};
