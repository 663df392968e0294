// The rectangle by which an object lines up with others: a line object's drawn
// pixels (its measured extent), any other object's bounds.
#pragma once

#include <cstdint>

#include "components/dzGPResizeLine.h"

inline vcl::TRect CtrlExtent(TdzBaseDragResize* ACtrl) {
    if (auto* Line = dynamic_cast<TdzGPResizeLine*>(ACtrl)) return Line->GetOpaqueRect();
    const std::int64_t R = std::int64_t(ACtrl->Left()) + ACtrl->Width();
    const std::int64_t B = std::int64_t(ACtrl->Top()) + ACtrl->Height();
    return vcl::TRect(ACtrl->Left(), ACtrl->Top(), static_cast<std::int32_t>(R), static_cast<std::int32_t>(B));
}
