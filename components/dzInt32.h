// The components' name for the layer's 32-bit arithmetic (vcl/Int32.h).
#pragma once

#include "vcl/Int32.h"

namespace dzint32 {

using vcl::Add32;
using vcl::Clamp32;
using vcl::Wrap32;

}  // namespace dzint32
