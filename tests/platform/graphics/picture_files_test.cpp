// Files written whole or not at all, and pictures drawn through a canvas at a scale or
// as vector drawings.
#include <cerrno>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <sys/stat.h>

#include <gtest/gtest.h>
#include <QImage>

#include "vcl/PictureFiles.h"
#include "vcl/SysUtils.h"
#include "winapi/WinApi.h"

namespace {

namespace fs = std::filesystem;

// Reads in binary mode, so the bytes compare exactly as written. A file that can't be opened gives
// "", so a comparison with expected text fails for a missing file as well.
std::string ReadAll(const fs::path& APath) {
    std::ifstream In(APath, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>());
}

// Gives each test a fresh directory of its own. Names() can then be compared with the complete
// list of expected files, which is how the tests notice a temporary piece left beside the target.
class FileReplacing : public ::testing::Test {
protected:
    void SetUp() override {
        std::string Template = (fs::temp_directory_path() / "dzreplace_XXXXXX").string();
        // mkdtemp replaces the X's inside the string itself, so Dir may be taken from Template
        // only after this call.
        ASSERT_NE(mkdtemp(Template.data()), nullptr);
        Dir = Template;
    }
    void TearDown() override {
        std::error_code Ignored;
        // The overload with an error code keeps a failed clean-up from throwing out of TearDown.
        fs::remove_all(Dir, Ignored);
    }
    // Gives back 0 on success, otherwise an errno value that the tests compare directly.
    int Write(const fs::path& APath, const std::string& AText) {
        return winapi::WriteFileReplacing(APath.string(), AText.data(), AText.size());
    }
    std::vector<std::string> Names() const {
        std::vector<std::string> Result;
        for (const auto& Entry : fs::directory_iterator(Dir)) Result.push_back(Entry.path().filename().string());
        // A directory iterator promises no order, so the names are sorted. It does list names that
        // begin with a dot, so hidden pieces are seen too.
        std::sort(Result.begin(), Result.end());
        return Result;
    }
    fs::path Dir;
};

TEST_F(FileReplacing, WritesANewFileAndReplacesAnOldOneKeepingItsPermissions) {
    ASSERT_EQ(Write(Dir / "a.png", "first"), 0);
    EXPECT_EQ(ReadAll(Dir / "a.png"), "first");
    struct stat Info {};
    ASSERT_EQ(stat((Dir / "a.png").c_str(), &Info), 0);
    // The mask can be read only by setting another, so it is set to 0 and put back at once. With a
    // mask of 022 the new file must have 0666 & ~022 = 0644.
    const mode_t Mask = umask(0);
    umask(Mask);
    EXPECT_EQ(Info.st_mode & 0777, 0666 & ~Mask);

    // Under a mask of 022 a newly made file would get 0644, so finding 0640 after the second write
    // shows that the mode was carried over from the old file.
    chmod((Dir / "a.png").c_str(), 0640);
    ASSERT_EQ(Write(Dir / "a.png", "second, longer"), 0);
    EXPECT_EQ(ReadAll(Dir / "a.png"), "second, longer");
    ASSERT_EQ(stat((Dir / "a.png").c_str(), &Info), 0);
    EXPECT_EQ(Info.st_mode & 0777, 0640u);
    EXPECT_EQ(Names(), std::vector<std::string>{"a.png"});
}

TEST_F(FileReplacing, RefusesADirectoryALinkAndAMissingFolderLeavingThemAlone) {
    fs::create_directory(Dir / "folder");
    { std::ofstream(Dir / "target") << "kept"; }
    fs::create_symlink(Dir / "target", Dir / "link");
    // A write that followed this link would create "nowhere"; the check that it doesn't exist
    // catches that.
    fs::create_symlink(Dir / "nowhere", Dir / "dangling");

    EXPECT_EQ(Write(Dir / "folder", "x"), EISDIR);
    // The trailing slash makes the path name the directory itself, with no file name after it.
    EXPECT_EQ(Write(Dir.string() + "/", "x"), EISDIR);
    EXPECT_EQ(Write(Dir / "link", "x"), ELOOP);
    EXPECT_EQ(Write(Dir / "dangling", "x"), ELOOP);
    EXPECT_EQ(Write(Dir / "missing" / "a.png", "x"), ENOENT);
    // Here a regular file stands where a folder is needed, which is told apart from a folder that
    // doesn't exist (ENOENT).
    EXPECT_EQ(Write(Dir / "target" / "a.png", "x"), ENOTDIR);

    EXPECT_TRUE(fs::is_directory(Dir / "folder"));
    EXPECT_EQ(ReadAll(Dir / "target"), "kept");
    EXPECT_TRUE(fs::is_symlink(Dir / "link"));
    EXPECT_TRUE(fs::is_symlink(Dir / "dangling"));
    EXPECT_FALSE(fs::exists(Dir / "nowhere"));
    EXPECT_EQ(Names(), (std::vector<std::string>{"dangling", "folder", "link", "target"}));
}

// With ReplaceNonRegular a link or a FIFO at the name is replaced, never followed;
// RemoveStaleTemps takes the pieces of killed writes out first; a GoOn that says no
// leaves the old file and no piece.
TEST_F(FileReplacing, OptionsReplaceWhatStandsAtTheNameAndTidyTheDirectory) {
    { std::ofstream(Dir / "target") << "kept"; }
    fs::create_symlink(Dir / "target", Dir / "link");
    ASSERT_EQ(mkfifo((Dir / "fifo").c_str(), 0600), 0);
    // A process id that names no process (Linux hands out none beyond 2^22).
    const std::string Stale = ".other.dzsave-" + std::to_string((1 << 22) + 1) + "-aB3xYz";
    { std::ofstream(Dir / Stale) << "left by a killed write"; }
    winapi::TReplaceOptions Replace;
    Replace.ReplaceNonRegular = true;
    // Starts at a value other than the one expected below, so the check proves that the call set
    // it.
    winapi::TReplaceStage Stage = winapi::rsReplacing;
    // With default options the FIFO is refused while the target is examined, and stays in place
    // for the loop below.
    EXPECT_EQ(winapi::WriteFileReplacing((Dir / "fifo").string(), "x", 1, {}, &Stage), EINVAL);
    EXPECT_EQ(Stage, winapi::rsTarget);
    for (const char* Name : {"link", "fifo"}) {
        SCOPED_TRACE(Name);
        ASSERT_EQ(winapi::WriteFileReplacing((Dir / Name).string(), "new", 3, Replace), 0);
        // symlink_status looks at the name itself. Following the link would report "target", a
        // regular file, and the check would pass even if the link still stood.
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(Dir / Name)));
        EXPECT_EQ(ReadAll(Dir / Name), "new");
    }
    EXPECT_EQ(ReadAll(Dir / "target"), "kept");
    EXPECT_TRUE(fs::exists(Dir / Stale)) << "kept without RemoveStaleTemps";

    winapi::TReplaceOptions Tidy;
    Tidy.RemoveStaleTemps = true;
    Tidy.GoOn = [] { return false; };
    EXPECT_EQ(winapi::WriteFileReplacing((Dir / "target").string(), "no", 2, Tidy, &Stage), ECANCELED);
    EXPECT_EQ(Stage, winapi::rsCancelled);
    EXPECT_EQ(ReadAll(Dir / "target"), "kept");
    // The stale piece is gone although the write was cancelled: the tidying comes before GoOn
    // stops the write.
    EXPECT_EQ(Names(), (std::vector<std::string>{"fifo", "link", "target"}));
}

// A file size limit makes the write fail part-way, as a full disk does.
TEST_F(FileReplacing, AWriteThatFailsPartWayLeavesTheOldFileAndNoPiece) {
    { std::ofstream(Dir / "a.png") << "old"; }
    struct rlimit Old {};
    getrlimit(RLIMIT_FSIZE, &Old);
    // Going over the limit raises SIGXFSZ, which by default ends the process. With the signal
    // ignored, the write fails with EFBIG instead.
    const auto OldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit Small = Old;
    // Only the soft limit is lowered; with the hard limit untouched, an ordinary process may raise
    // it again afterwards.
    Small.rlim_cur = 1000;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &Small), 0);
    const std::string Big(100000, 'x');
    const int Err = Write(Dir / "a.png", Big);
    // The limit holds for the whole process, so it is lifted before the checks, whose own output
    // may go to a file.
    setrlimit(RLIMIT_FSIZE, &Old);
    std::signal(SIGXFSZ, OldHandler);

    EXPECT_EQ(Err, EFBIG);
    EXPECT_EQ(ReadAll(Dir / "a.png"), "old");
    EXPECT_EQ(Names(), std::vector<std::string>{"a.png"});
}

TEST(PictureWriter, RefusesAScaleOutOfRangeAndAnEmptySize) {
    // 0.09 and 8.01 lie just outside the accepted 0.1 to 8. NaN needs its own case because it
    // compares false with both bounds.
    for (double Scale : {0.0, 0.09, 8.01, -1.0, 100.0, std::nan("")})
        EXPECT_THROW(vcl::TPictureWriter(vcl::pkPng, 10, 10, Scale), vcl::EArgumentOutOfRangeException) << Scale;
    EXPECT_THROW(vcl::TPictureWriter(vcl::pkSvg, 0, 10), vcl::EArgumentOutOfRangeException);
    // The scale is within range, but the picture would be 800000 pixels each way, so the error is
    // about resources and not about the argument.
    EXPECT_THROW(vcl::TPictureWriter(vcl::pkPng, 100000, 100000, 8), vcl::EOutOfResources);
    for (double Scale : {0.1, 1.0, 8.0}) EXPECT_NO_THROW(vcl::TPictureWriter(vcl::pkBmp, 10, 10, Scale)) << Scale;
}

// A rectangle drawn on the canvas of a picture at a scale has its edges at the scaled
// positions (drawn at that scale: no blur on the way).
TEST(PictureWriter, ABitmapAtAScaleDrawsEdgesAtTheScaledPositions) {
    // The process id keeps test runs going on at the same time from sharing a file.
    const fs::path File = fs::temp_directory_path() / ("dzpicture_" + std::to_string(getpid()) + ".png");
    for (double Scale : {1.0, 2.0, 3.0}) {
        vcl::TPictureWriter Writer(vcl::pkPng, 40, 30, Scale);
        ASSERT_EQ(Writer.OutputWidth(), int(40 * Scale));
        vcl::TCanvas* C = Writer.Canvas();
        C->Brush()->SetColor(vcl::clRed);
        C->Pen()->SetColor(vcl::clBlack);
        // The right and bottom bounds are excluded and the pen is one unit wide. At scale 2, along
        // the row Y = 30, the left edge covers pixels 20 and 21, the fill 22 to 57 and the right
        // edge 58 and 59; pixels 19 and 60 stay transparent.
        C->Rectangle(10, 5, 30, 25);
        Writer.SaveToFile(File.string());
        QImage Image(QString::fromStdString(File.string()));
        ASSERT_EQ(Image.width(), int(40 * Scale));
        const int S = int(Scale);
        const int Y = 15 * S;
        EXPECT_EQ(qAlpha(Image.pixel(10 * S - 1, Y)), 0) << Scale;
        EXPECT_EQ(Image.pixel(10 * S, Y), 0xFF000000u) << Scale;
        EXPECT_EQ(Image.pixel(11 * S - 1, Y), 0xFF000000u) << Scale;
        EXPECT_EQ(Image.pixel(11 * S, Y), 0xFFFF0000u) << Scale;
        EXPECT_EQ(Image.pixel(29 * S - 1, Y), 0xFFFF0000u) << Scale;
        EXPECT_EQ(Image.pixel(29 * S, Y), 0xFF000000u) << Scale;
        EXPECT_EQ(Image.pixel(30 * S - 1, Y), 0xFF000000u) << Scale;
        EXPECT_EQ(qAlpha(Image.pixel(30 * S, Y)), 0) << Scale;
        // The same check down a column through the middle: the top edge takes S rows from 5 * S,
        // and the fill starts at 6 * S.
        EXPECT_EQ(Image.pixel(20 * S, 5 * S), 0xFF000000u) << Scale;
        EXPECT_EQ(Image.pixel(20 * S, 6 * S), 0xFFFF0000u) << Scale;
        EXPECT_EQ(qAlpha(Image.pixel(20 * S, 5 * S - 1)), 0) << Scale;
    }
    fs::remove(File);
}

TEST(PictureWriter, AFailedSaveRaisesNamingTheFile) {
    vcl::TPictureWriter Writer(vcl::pkSvg, 10, 10);
    Writer.Canvas()->FillRect(vcl::TRect(0, 0, 5, 5));
    try {
        Writer.SaveToFile("/nonexistent-folder/a.svg");
        FAIL() << "no error";
    } catch (const vcl::EWriteError& E) {
        // The message must carry the whole path, not just the fact that writing failed.
        EXPECT_NE(std::string(E.what()).find("/nonexistent-folder/a.svg"), std::string::npos) << E.what();
    }
}

}  // namespace
