// The small padlock the designer draws on a locked object, on the screen only (an
// export or a print shows the design, not the designer's marks): a locked object
// looks like any other, and clicks pass it by, so without a mark the user cannot tell
// why it will not select.
#pragma once

#include "vcl/Graphics.h"
#include "vcl/ViewScale.h"

// Draws the padlock with its top-left corner at (AX, AY) of ACanvas, in the canvas's
// units; AScale is how its parent shows it, so that the mark keeps its screen size
// (LockMarkSize pixels square) up to 200 %, and grows with the zoom beyond.
void DrawLockMark(vcl::TCanvas* ACanvas, int AX, int AY, const vcl::TViewScale& AScale);
constexpr int LockMarkSize = 12;
// The mark's side, and the gap it keeps from an edge, in the canvas's units.
int LockMarkExtent(const vcl::TViewScale& AScale);
int LockMarkInset(const vcl::TViewScale& AScale);
