// The class library's cursor identifiers as Qt cursor shapes.
#pragma once

#include <Qt>

#include "vcl/Types.h"

namespace dzqt {

Qt::CursorShape CursorShape(vcl::TCursor ACursor);

}  // namespace dzqt
