// A unit of the OS services' floor that includes the class library's glue. The glue of
// a floor above is not on the floor's include path, so it must fail to compile.
#include "qt/HandleTable.h"

bool KnownFromBelow(winapi::HWND AHandle) { return dzqt::FindControl(AHandle) != nullptr; }
