// Helpers over the imaging API.
#pragma once

#include <string>

#include "gdiplus/GdiPlus.h"

namespace gdiplus {

// The index of the installed encoder whose MIME type equals AFormat exactly, with
// its class id in AClsid; -1 when there is none.
int GetEncoderClsid(const std::string& AFormat, TGUID& AClsid);
// The same with wide text and a class id by pointer (nullptr: only the index).
int GetEncoderClsid(const std::wstring& AFormat, TGUID& AClsid);
int GetEncoderClsid(const std::string& AFormat, TGUID* AClsid);
int GetEncoderClsid(const std::wstring& AFormat, TGUID* AClsid);

}  // namespace gdiplus
