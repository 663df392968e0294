// The pointer confinement rectangle (screen coordinates) and the clamping of
// pointer positions to it.
#pragma once

#include <optional>

#include "vcl/Types.h"

namespace dzqt {

void SetCursorClip(const vcl::TRect* ARect);
std::optional<vcl::TRect> CursorClip();
// APoint clamped into the confinement (unchanged when there is none).
vcl::TPoint ClampToCursorClip(vcl::TPoint APoint);
// Moves the native pointer back inside the confinement when the last position the
// layer delivered lies outside it.
void WarpPointerIntoClip();
// The pointer position (screen coordinates) of the last mouse event delivered.
void NotePointerPosition(vcl::TPoint AScreen);
std::optional<vcl::TPoint> LastPointerPosition();

}  // namespace dzqt
