// The export's temporary file swapped for a link or another file right after it is
// created, as anyone who can write to a shared temporary directory could do: the export
// writes and reads its own file only, and leaves what was swapped in alone.
#include <dlfcn.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ExportFixture.h"
#include "gdiplus/GdiPlusUtil.h"

namespace exporttest {
namespace {

// Called with the name of every file the process creates with mkstemps, right after.
std::function<void(const std::string&)> AfterUniqueFileCreated;

int CreatedThen(const char* AReal, char* ATemplate, int ASuffixLength) {
    using TMkstemps = int (*)(char*, int);
    const auto Real = reinterpret_cast<TMkstemps>(dlsym(RTLD_NEXT, AReal));
    const int Fd = Real(ATemplate, ASuffixLength);
    if (Fd >= 0 && AfterUniqueFileCreated) AfterUniqueFileCreated(ATemplate);
    return Fd;
}

}  // namespace
}  // namespace exporttest

// The C library's creators of unique files, seen first by the dynamic linker here.
extern "C" int mkstemps(char* ATemplate, int ASuffixLength) {
    return exporttest::CreatedThen("mkstemps", ATemplate, ASuffixLength);
}
extern "C" int mkstemps64(char* ATemplate, int ASuffixLength) {
    return exporttest::CreatedThen("mkstemps64", ATemplate, ASuffixLength);
}

namespace exporttest {
namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& APath) {
    std::ifstream In(APath, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>());
}

std::vector<unsigned char> RowsOf(const vcl::TBitmap& ABitmap) {
    std::vector<unsigned char> Bytes;
    for (int Y = 0; Y < ABitmap.Height(); ++Y) {
        const auto* Row = static_cast<const unsigned char*>(ABitmap.ScanLine(Y));
        Bytes.insert(Bytes.end(), Row, Row + std::size_t(ABitmap.Width()) * 4);
    }
    return Bytes;
}

class TempFileSwap : public ExportTest {
protected:
    void TearDown() override {
        AfterUniqueFileCreated = nullptr;
        ExportTest::TearDown();
    }
};

TEST_F(TempFileSwap, TheExportWritesAndReadsOnlyItsOwnFile) {
    AddBlock(10, 10, 20, 10, 0xFFC04020u, true);
    AddBlock(40, 10, 10, 15, 0x80336699u, true);
    ApplyFlags();
    const std::unique_ptr<gdiplus::TGPBitmap> Reference(Panel->GPBitmapFromSelectedCtrls());
    vcl::TBitmap Expected;
    {
        // What the picture looks like in a class-library bitmap, by way of a plain file.
        gdiplus::TGUID Clsid;
        ASSERT_GE(gdiplus::GetEncoderClsid("image/bmp", Clsid), 0);
        const std::string Plain = TempDir + "_expected.bmp";
        ASSERT_EQ(Reference->Save(Plain, Clsid), gdiplus::Ok);
        Expected.LoadFromFile(Plain);
        fs::remove(Plain);
    }

    const fs::path Victim = TempDir + "_victim.bmp";
    for (bool AsLink : {true, false}) {
        SCOPED_TRACE(AsLink ? "a link to another file" : "another file");
        // Someone else's valid bitmap, which an export that follows the name would overwrite or load.
        vcl::TBitmap Decoy(7, 7);
        Decoy.SetPixelFormat(vcl::pf32bit);
        Decoy.SaveToFile(Victim.string());
        const std::string Precious = ReadAll(Victim);

        std::string Swapped;
        AfterUniqueFileCreated = [&](const std::string& APath) {
            if (APath.find("TdzResizeContainer_TempGPBitmap") == std::string::npos) return;
            Swapped = APath;
            fs::remove(APath);
            if (AsLink)
                fs::create_symlink(Victim, APath);
            else
                fs::copy_file(Victim, APath);
        };
        vcl::TBitmap Target;
        Panel->BitmapFromSelectedCtrls(&Target);
        AfterUniqueFileCreated = nullptr;

        ASSERT_FALSE(Swapped.empty()) << "the export made no temporary file";
        EXPECT_EQ(Target.Width(), 40);
        EXPECT_EQ(Target.Height(), 15);
        EXPECT_EQ(RowsOf(Target), RowsOf(Expected));
        EXPECT_TRUE(ReadAll(Victim) == Precious) << "the other file was written";
        // What was swapped in is not the export's to remove.
        EXPECT_EQ(fs::is_symlink(Swapped), AsLink);
        EXPECT_TRUE(ReadAll(Swapped) == Precious) << "what was swapped in was written or removed";
        fs::remove(Swapped);
    }
    fs::remove(Victim);
}

}  // namespace
}  // namespace exporttest
