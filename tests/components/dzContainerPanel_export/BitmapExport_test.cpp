// The selection delivered into a class-library bitmap through a temporary file:
// the same 32-bit pixels, and the temporary-file rules.
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ExportFixture.h"
#include "vcl/SysUtils.h"

namespace exporttest {
namespace {

namespace fs = std::filesystem;

const char* const FixedName = "TdzResizeContainer_TempGPBitmap.bmp";

std::string ReadAll(const fs::path& APath) {
    std::ifstream In(APath, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>());
}

void WriteAll(const fs::path& APath, const std::string& AContent) {
    std::ofstream Out(APath, std::ios::binary | std::ios::trunc);
    Out << AContent;
}

// The bitmap's rows as bytes (blue, green, red, alpha per pixel).
std::vector<unsigned char> BytesOf(const vcl::TBitmap& ABitmap) {
    std::vector<unsigned char> Bytes;
    for (int Y = 0; Y < ABitmap.Height(); ++Y) {
        const auto* Row = static_cast<const unsigned char*>(ABitmap.ScanLine(Y));
        Bytes.insert(Bytes.end(), Row, Row + std::size_t(ABitmap.Width()) * 4);
    }
    return Bytes;
}

std::vector<unsigned char> BytesOf(const gdiplus::TGPBitmap& ABitmap) {
    std::vector<unsigned char> Bytes;
    for (gdiplus::ARGB Pixel : PixelsOf(ABitmap))
        for (int Shift : {0, 8, 16, 24}) Bytes.push_back(static_cast<unsigned char>(Pixel >> Shift));
    return Bytes;
}

// A small bitmap with known content, to see that a failed export leaves it alone.
std::unique_ptr<vcl::TBitmap> KnownBitmap() {
    auto Bitmap = std::make_unique<vcl::TBitmap>(3, 2);
    Bitmap->SetPixelFormat(vcl::pf32bit);
    for (int Y = 0; Y < 2; ++Y) {
        auto* Row = static_cast<unsigned char*>(Bitmap->ScanLine(Y));
        for (int I = 0; I < 12; ++I) Row[I] = static_cast<unsigned char>(17 * (Y * 12 + I) + 3);
    }
    return Bitmap;
}

class BitmapExport : public ExportTest {
protected:
    // Opaque, half-transparent and fully transparent pixels side by side.
    void AddMixedSelection() {
        AddBlock(10, 10, 20, 10, 0xFFC04020u, true);
        AddBlock(40, 10, 10, 15, 0x80336699u, true);
        AddBlock(35, 30, 5, 5, 0x01FFFFFFu, true);
        ApplyFlags();
    }
};

TEST_F(BitmapExport, DeliversTheSame32BitPixelsAlphaIncluded) {
    AddMixedSelection();
    const std::unique_ptr<gdiplus::TGPBitmap> Reference(Panel->GPBitmapFromSelectedCtrls());
    ASSERT_EQ(Reference->GetLastStatus(), gdiplus::Ok);

    auto Target = KnownBitmap();
    Panel->BitmapFromSelectedCtrls(Target.get());
    EXPECT_EQ(Target->Width(), 40);
    EXPECT_EQ(Target->Height(), 25);
    EXPECT_EQ(Target->PixelFormat(), vcl::pf32bit);
    EXPECT_EQ(BytesOf(*Target), BytesOf(*Reference));
    EXPECT_TRUE(FilesInTemp().empty());
}

TEST_F(BitmapExport, LeavesNothingBehindWithATrailingDelimiterToo) {
    AddMixedSelection();
    setenv("TEMP", (TempDir + "/").c_str(), 1);
    vcl::TBitmap Target;
    Panel->BitmapFromSelectedCtrls(&Target);
    EXPECT_EQ(Target.Width(), 40);
    EXPECT_TRUE(FilesInTemp().empty());
}

TEST_F(BitmapExport, EmptySelectionRaisesAndChangesNothing) {
    AddBlock(0, 0, 10, 10, 0xFFFF0000u, false);
    ApplyFlags();
    auto Target = KnownBitmap();
    const std::vector<unsigned char> Before = BytesOf(*Target);
    try {
        Panel->BitmapFromSelectedCtrls(Target.get());
        FAIL() << "no error raised";
    } catch (const vcl::Exception& E) {
        EXPECT_NE(E.Message().find("no object is selected"), std::string::npos) << E.Message();
    }
    EXPECT_EQ(Target->Width(), 3);
    EXPECT_EQ(BytesOf(*Target), Before);
    EXPECT_TRUE(FilesInTemp().empty());
}

TEST_F(BitmapExport, UnusableTemporaryDirectoryRaisesAndChangesNothing) {
    AddMixedSelection();
    setenv("TEMP", (TempDir + "/missing/dir").c_str(), 1);
    auto Target = KnownBitmap();
    const std::vector<unsigned char> Before = BytesOf(*Target);
    EXPECT_THROW(Panel->BitmapFromSelectedCtrls(Target.get()), vcl::Exception);
    EXPECT_EQ(BytesOf(*Target), Before);
    EXPECT_TRUE(FilesInTemp().empty());
}

// A file or a link planted at the name an earlier version always used is neither
// loaded, nor written, nor removed, on failure and on success alike.
TEST_F(BitmapExport, PlantedFilesAtThePredictableNameAreNeverTouched) {
    const fs::path Fixed = fs::path(TempDir) / FixedName;
    const fs::path Victim = fs::path(TempDir + "_victim");
    AddBlock(0, 0, 10, 10, 0xFFFF0000u, false);
    ApplyFlags();
    for (bool AsLink : {false, true}) {
        SCOPED_TRACE(AsLink ? "link" : "file");
        fs::remove(Fixed);
        if (AsLink) {
            WriteAll(Victim, "precious");
            fs::create_symlink(Victim, Fixed);
        } else {
            // A valid bitmap, which an export that loads whatever lies there would take.
            vcl::TBitmap Decoy(7, 7);
            Decoy.SetPixelFormat(vcl::pf32bit);
            Decoy.SaveToFile(Fixed.string());
        }
        const std::string Planted = ReadAll(Fixed);

        // Nothing selected: an error, not the planted picture.
        for (TdzBaseDragResize* C : *Panel->CtrlList()) C->SetSelected(false);
        auto Target = KnownBitmap();
        EXPECT_THROW(Panel->BitmapFromSelectedCtrls(Target.get()), vcl::Exception);
        EXPECT_EQ(Target->Width(), 3);

        // A successful export.
        Panel->CtrlList()->Items(0)->SetSelected(true);
        Panel->BitmapFromSelectedCtrls(Target.get());
        EXPECT_EQ(Target->Width(), 10);

        EXPECT_EQ(fs::is_symlink(Fixed), AsLink);
        EXPECT_EQ(ReadAll(Fixed), Planted);
        EXPECT_EQ(FilesInTemp(), std::vector<std::string>{FixedName});
    }
    fs::remove(Victim);
}

// A picture past what a bitmap can hold is refused before any object draws and before a
// temporary file is made; one just within the cap is drawn (its draw raises here, which
// spares drawing 67 million pixels).
TEST_F(BitmapExport, APicturePastTheBitmapCapIsRefusedBeforeAnythingIsDrawnOrWritten) {
    struct TCase {
        int Width, Height;
        bool Refused;
    };
    for (const TCase C : {TCase{8193, 8192, true}, TCase{1 << 26, 2, true}, TCase{8192, 8192, false}}) {
        SCOPED_TRACE(std::to_string(C.Width) + " x " + std::to_string(C.Height));
        TBlockObject* Big = AddBlock(0, 0, C.Width, C.Height, 0xFFFF0000u, true);
        ApplyFlags();
        Big->Raise = true;
        auto Target = KnownBitmap();
        const std::vector<unsigned char> Before = BytesOf(*Target);
        try {
            Panel->BitmapFromSelectedCtrls(Target.get());
            ADD_FAILURE() << "no error raised";
        } catch (const vcl::EOutOfResources& E) {
            EXPECT_TRUE(C.Refused) << E.Message();
            EXPECT_NE(E.Message().find(std::to_string(C.Width) + " x " + std::to_string(C.Height)), std::string::npos)
                << E.Message();
        } catch (const std::runtime_error& E) {
            EXPECT_FALSE(C.Refused) << E.what();
        }
        EXPECT_EQ(Big->Offsets.empty(), C.Refused);
        EXPECT_EQ(BytesOf(*Target), Before);
        EXPECT_TRUE(FilesInTemp().empty());
        vcl::Free(Big);
    }
}

// Without TEMP the export still works, in the system's temporary directory, and
// leaves nothing in the root directory.
TEST_F(BitmapExport, EmptyTempNeverWritesToTheRootDirectory) {
    AddMixedSelection();
    setenv("TEMP", "", 1);
    vcl::TBitmap Target;
    Panel->BitmapFromSelectedCtrls(&Target);
    EXPECT_EQ(Target.Width(), 40);
    for (const auto& Entry : fs::directory_iterator("/"))
        EXPECT_EQ(Entry.path().filename().string().rfind("TdzResizeContainer", 0), std::string::npos)
            << Entry.path();
}

}  // namespace
}  // namespace exporttest
