// A filled, framed box with a caption: the simplest object one can design with.
#pragma once

#include <string>

#include "components/dzBaseDragResize.h"

class TBoxObject : public TdzBaseDragResize {
public:
    TBoxObject(vcl::TComponent* AOwner, vcl::TColor AFill, const std::string& ALabel);
    void DrawRoutine(vcl::TCanvas* ACanvas, gdiplus::TGPBitmap* AGPBitmap, int AOffsetX, int AOffsetY) override;

private:
    vcl::TColor FFill;
};
