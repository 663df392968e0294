// A form with a container panel, objects that paint a solid block and record where
// they were asked to draw, and a private temporary directory, for the export tests.
#pragma once

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "components/dzContainerPanel.h"
#include "components/dzGPResizeLine.h"
#include "gdiplus/GdiPlus.h"
#include "vcl/Forms.h"
#include "winapi/WinApi.h"

namespace exporttest {

// Fills its whole drawing rectangle with one colour, pixel by pixel (no blending, so
// the expected pixels are exact), and records the offsets of each bitmap draw.
class TBlockObject : public TdzBaseDragResize {
public:
    explicit TBlockObject(vcl::TComponent* AOwner) : TdzBaseDragResize(AOwner) {}
    gdiplus::ARGB Colour = 0xFF000000u;
    bool Raise = false;
    std::vector<vcl::TPoint> Offsets;

    void DrawRoutine(vcl::TCanvas* ACanvas, gdiplus::TGPBitmap* AGPBitmap, int AOffsetX, int AOffsetY) override {
        TdzBaseDragResize::DrawRoutine(ACanvas, AGPBitmap, AOffsetX, AOffsetY);
        if (AGPBitmap == nullptr) return;
        Offsets.push_back({AOffsetX, AOffsetY});
        if (Raise) throw std::runtime_error("drawing failed");
        const int W = int(AGPBitmap->GetWidth()), H = int(AGPBitmap->GetHeight());
        for (int Y = std::max(0, DrawTop()); Y < std::min(H, DrawBottom()); ++Y)
            for (int X = std::max(0, DrawLeft()); X < std::min(W, DrawRight()); ++X)
                AGPBitmap->SetPixel(X, Y, gdiplus::TGPColor(Colour));
    }
};

// A line object that draws a 5 x 5 block at (10, 20) of its own rectangle instead of
// a line, so that its measured extent differs from its bounds.
class TBlockLine : public TdzGPResizeLine {
public:
    explicit TBlockLine(vcl::TComponent* AOwner) : TdzGPResizeLine(AOwner) {}
    std::vector<vcl::TPoint> Offsets;

    void DrawRoutine(vcl::TCanvas* ACanvas, gdiplus::TGPBitmap* AGPBitmap, int AOffsetX, int AOffsetY) override {
        TdzBaseDragResize::DrawRoutine(ACanvas, AGPBitmap, AOffsetX, AOffsetY);
        if (AGPBitmap == nullptr) return;
        if (Drawing()) Offsets.push_back({AOffsetX, AOffsetY});  // exports only, not measurements
        for (int Y = 20; Y < 25; ++Y)
            for (int X = 10; X < 15; ++X)
                AGPBitmap->SetPixel(DrawLeft() + X, DrawTop() + Y, gdiplus::TGPColor(0xFF00FF00u));
    }
};

// The pixels of a bitmap, ARGB, row by row.
inline std::vector<gdiplus::ARGB> PixelsOf(const gdiplus::TGPBitmap& ABitmap) {
    std::vector<gdiplus::ARGB> Pixels;
    for (int Y = 0; Y < int(ABitmap.GetHeight()); ++Y)
        for (int X = 0; X < int(ABitmap.GetWidth()); ++X) {
            gdiplus::TGPColor C;
            ABitmap.GetPixel(X, Y, &C);
            Pixels.push_back(C.GetValue());
        }
    return Pixels;
}

class ExportTest : public ::testing::Test {
protected:
    void SetUp() override {
        Form = new vcl::TForm(nullptr);
        Form->SetBounds(0, 0, 800, 600);
        Panel = new TdzContainerPanel(Form);
        Panel->SetParent(Form);
        Panel->SetBounds(0, 0, 640, 480);

        // A fresh temporary directory of this test's own, as TEMP.
        const char* OldTemp = std::getenv("TEMP");
        HadTemp = OldTemp != nullptr;
        if (HadTemp) OldTempValue = OldTemp;
        std::string Template = (std::filesystem::temp_directory_path() / "dzexport_XXXXXX").string();
        ASSERT_NE(mkdtemp(Template.data()), nullptr);
        TempDir = Template;
        setenv("TEMP", TempDir.c_str(), 1);
    }
    void TearDown() override {
        vcl::Free(Form);
        if (HadTemp)
            setenv("TEMP", OldTempValue.c_str(), 1);
        else
            unsetenv("TEMP");
        std::error_code Ignored;
        std::filesystem::remove_all(TempDir, Ignored);
    }

    // An object parented on the panel and registered through the message loop. The
    // last one registered is the only selected one; tests set the selection after.
    template <class T = TBlockObject>
    T* Add(int L, int T_, int W, int H) {
        auto* O = new T(nullptr);
        O->SetBounds(L, T_, W, H);
        O->SetParent(Panel);
        vcl::Application->ProcessMessages();
        return O;
    }
    TBlockObject* AddBlock(int L, int T, int W, int H, gdiplus::ARGB AColour, bool ASelected, bool AVisible = true,
                           bool ADispOnly = false) {
        TBlockObject* O = Add<TBlockObject>(L, T, W, H);
        O->Colour = AColour;
        Pending.push_back({O, ASelected, AVisible, ADispOnly});
        return O;
    }
    // Applies the selection, visibility and display-only flags given to AddBlock
    // (display-only first: writing it true deselects).
    void ApplyFlags() {
        for (const TFlags& F : Pending) {
            F.Object->SetDispOnly(F.DispOnly);
            F.Object->SetSelected(F.Selected);
            F.Object->SetVisible(F.Visible);
        }
        Pending.clear();
    }

    std::vector<std::string> FilesInTemp() const {
        std::vector<std::string> Names;
        for (const auto& Entry : std::filesystem::directory_iterator(TempDir))
            Names.push_back(Entry.path().filename().string());
        return Names;
    }

    struct TFlags {
        TBlockObject* Object;
        bool Selected, Visible, DispOnly;
    };
    std::vector<TFlags> Pending;
    vcl::TForm* Form = nullptr;
    TdzContainerPanel* Panel = nullptr;
    std::string TempDir;
    bool HadTemp = false;
    std::string OldTempValue;
};

}  // namespace exporttest
