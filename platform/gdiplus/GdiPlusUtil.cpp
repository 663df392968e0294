#include "gdiplus/GdiPlusUtil.h"

#include <vector>

namespace gdiplus {

namespace {

// Exact comparison of UTF-8 text with wide text; MIME types are ASCII, so any other
// byte never matches.
bool SameText(const std::string& ANarrow, const wchar_t* AWide) {
    if (AWide == nullptr) return false;
    std::size_t I = 0;
    for (; I < ANarrow.size(); ++I) {
        const unsigned char C = static_cast<unsigned char>(ANarrow[I]);
        if (C >= 0x80 || AWide[I] == L'\0' || AWide[I] != wchar_t(C)) return false;
    }
    return AWide[I] == L'\0';
}

}  // namespace

// The index of the encoder whose MIME type AMatches accepts, with its class id in
// AClsid when given; -1 when there is none.
template <class TMatch>
int FindEncoder(TMatch AMatches, TGUID* AClsid) {
    UINT Count = 0;
    UINT Size = 0;
    if (GetImageEncodersSize(&Count, &Size) != Ok || Size == 0) return -1;
    std::vector<ImageCodecInfo> Codecs(Count);
    if (GetImageEncoders(Count, Size, Codecs.data()) != Ok) return -1;
    for (UINT I = 0; I < Count; ++I) {
        if (Codecs[I].MimeType != nullptr && AMatches(Codecs[I].MimeType)) {
            if (AClsid != nullptr) *AClsid = Codecs[I].Clsid;
            return int(I);
        }
    }
    return -1;
}

int GetEncoderClsid(const std::string& AFormat, TGUID* AClsid) {
    return FindEncoder([&](const wchar_t* AMime) { return SameText(AFormat, AMime); }, AClsid);
}

int GetEncoderClsid(const std::wstring& AFormat, TGUID* AClsid) {
    return FindEncoder([&](const wchar_t* AMime) { return AFormat == AMime; }, AClsid);
}

int GetEncoderClsid(const std::string& AFormat, TGUID& AClsid) { return GetEncoderClsid(AFormat, &AClsid); }

int GetEncoderClsid(const std::wstring& AFormat, TGUID& AClsid) { return GetEncoderClsid(AFormat, &AClsid); }

}  // namespace gdiplus
