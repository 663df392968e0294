// The designer's file format and its safe file writing: exact round trips, and every
// kind of broken or hostile file refused with a reason.
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "DesignDocument.h"
#include "DesignFile.h"

namespace {

namespace fs = std::filesystem;

// A design with values that are easy to lose in a file: a negative position, a label with a
// non-ASCII letter, quotes and a line break, and a line with its own pen and direction.
TDesign Sample() {
    TDesign D;
    TDesignObject Box;
    Box.Left = -5;
    Box.Top = 7;
    Box.Width = 120;
    Box.Height = 70;
    Box.Fill = vcl::RGB(1, 2, 3);
    Box.Label = "Caf\xC3\xA9 \"quoted\"\n";
    TDesignObject Line;
    Line.Kind = TDesignObject::Line;
    Line.Left = 10;
    Line.Top = 20;
    Line.Width = 300;
    Line.Height = 1;
    Line.Pen = vcl::clNavy;
    Line.PenWidth = 3;
    Line.Rising = true;
    // The same box appears twice, so a round trip must keep duplicates and their order.
    D.Objects = {Box, Line, Box};
    return D;
}

// Puts AObject unescaped into an otherwise valid file, so only the object can be at fault. The
// text may also be several objects separated by commas.
std::string WithObject(const std::string& AObject) {
    return "{\"format\": \"dz-designer\", \"version\": 1, \"objects\": [" + AObject + "]}";
}

const std::string GoodBox =
    "{\"kind\": \"box\", \"left\": 0, \"top\": 0, \"width\": 10, \"height\": 10, \"fill\": \"#ff0000\", \"label\": \"a\"}";

class TempDir : public ::testing::Test {
protected:
    void SetUp() override {
        // The folder carries the test's name, so tests of this fixture do not meet in one folder.
        Dir = fs::temp_directory_path() /
              ("dz-document-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // Clears what an interrupted earlier run may have left, since the tests count the files in
        // the folder.
        fs::remove_all(Dir);
        fs::create_directories(Dir);
    }
    void TearDown() override { fs::remove_all(Dir); }
    // Reads in binary mode, so the bytes arrive without line-end translation. A file that cannot
    // be opened gives an empty string, so a match with non-empty text also shows that the file is
    // there.
    static std::string Read(const fs::path& P) {
        std::ifstream In(P, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>());
    }
    fs::path Dir;
};

}  // namespace

TEST(DesignDocumentTest, RoundTripIsExactAndTheTextIsStable) {
    const TDesign D = Sample();
    const std::string Text = DesignToJson(D);
    EXPECT_EQ(DesignFromJson(Text), D);
    // Saving a loaded design again must give the same bytes, which equality of the designs alone
    // would not show.
    EXPECT_EQ(DesignToJson(DesignFromJson(Text)), Text);
    // Position 0 means that the text starts with this header, line breaks and indentation
    // included.
    EXPECT_EQ(Text.find("{\n  \"format\": \"dz-designer\",\n  \"version\": 1,"), 0u) << Text;
    EXPECT_EQ(DesignFromJson(DesignToJson(TDesign())), TDesign());
}

TEST(DesignDocumentTest, BrokenAndHostileFilesAreRefusedWithTheReason) {
    struct TCase { std::string Text, Reason; };
    const std::string Big = std::to_string(DesignLimits::MaxExtent + 1);
    std::string ManyObjects;
    // The loop includes MaxObjects itself, so the list has one entry too many. The entries are
    // plain zeros, not objects, so the expected reason comes only if the count is checked before
    // the entries.
    for (std::size_t I = 0; I <= DesignLimits::MaxObjects; ++I) ManyObjects += (I ? "," : "") + std::string("0");
    // Each Reason is a fragment that the message must contain. Many objects stop right after the
    // field under test, so the cases rely on fields being checked in the order left, top, width,
    // height, then the rest: with "left" wrong and "top" absent, the complaint must be about
    // "left". The two huge "left" values are 2^64 - 1 and -2^63; cut to 32 bits they would become
    // -1 and 0, so they must be compared before any narrowing.
    const TCase Cases[] = {
        {"", "empty"},
        {"   \n", "empty"},
        {"{\"format\": \"dz-designer\", \"version\": 1, \"objects\": [", "not a valid design file"},
        {"\xFF\xFE{}", "not a valid design file"},
        {"[1, 2]", "no JSON object"},
        {"{\"format\": \"other\", \"version\": 1, \"objects\": []}", "\"format\""},
        {"{\"format\": \"dz-designer\", \"objects\": []}", "no format version"},
        {"{\"format\": \"dz-designer\", \"version\": \"1\", \"objects\": []}", "no format version"},
        {"{\"format\": \"dz-designer\", \"version\": 2, \"objects\": []}", "format version 2"},
        {"{\"format\": \"dz-designer\", \"version\": 1}", "\"objects\" is missing"},
        {"{\"format\": \"dz-designer\", \"version\": 1, \"objects\": {}}", "must be a list"},
        {WithObject(ManyObjects), "at most"},
        {WithObject("7"), "object 1: must be a JSON object"},
        {WithObject(GoodBox + ", {\"kind\": \"circle\"}"), "object 2: \"kind\""},
        {WithObject("{\"kind\": \"box\", \"left\": 0.5}"), "\"left\" must be a whole number"},
        {WithObject("{\"kind\": \"box\", \"left\": \"0\"}"), "\"left\" must be a whole number"},
        {WithObject("{\"kind\": \"box\", \"left\": 18446744073709551615}"), "\"left\" must lie between"},
        {WithObject("{\"kind\": \"box\", \"left\": -9223372036854775808}"), "\"left\" must lie between"},
        {WithObject("{\"kind\": \"box\", \"left\": 0, \"top\": 0, \"width\": " + Big + "}"), "\"width\" must lie between"},
        {WithObject("{\"kind\": \"box\", \"left\": 0, \"top\": 0, \"width\": 0}"), "\"width\" must lie between"},
        {WithObject("{\"kind\": \"box\", \"left\": 0, \"top\": 0, \"width\": 1, \"height\": 1}"), "\"fill\" is missing"},
        {WithObject("{\"kind\": \"box\", \"left\": 0, \"top\": 0, \"width\": 1, \"height\": 1, \"fill\": \"red\"}"),
         "\"fill\" must be a colour"},
        {WithObject("{\"kind\": \"box\", \"left\": 0, \"top\": 0, \"width\": 1, \"height\": 1, \"fill\": \"#000000\", "
                    "\"label\": \"" + std::string(DesignLimits::MaxLabelBytes + 1, 'x') + "\"}"),
         "\"label\" is longer"},
        {WithObject("{\"kind\": \"box\", \"left\": 0, \"top\": 0, \"width\": 1, \"height\": 1, \"fill\": \"#000000\", "
                    "\"label\": 5}"),
         "\"label\" must be a text"},
        {WithObject("{\"kind\": \"line\", \"left\": 0, \"top\": 0, \"width\": 1, \"height\": 1, \"pen\": \"#000000\", "
                    "\"penWidth\": 1000, \"direction\": \"up\"}"),
         "\"penWidth\" must lie between"},
        {WithObject("{\"kind\": \"line\", \"left\": 0, \"top\": 0, \"width\": 1, \"height\": 1, \"pen\": \"#000000\", "
                    "\"penWidth\": 2, \"direction\": \"sideways\"}"),
         "\"direction\""},
        {std::string(DesignLimits::MaxFileBytes + 1, ' '), "too large"},
    };
    for (const TCase& C : Cases) {
        try {
            DesignFromJson(C.Text);
            // Only the start of the text is shown, because one case is longer than the file limit.
            ADD_FAILURE() << "accepted: " << C.Text.substr(0, 120);
        } catch (const EDesignError& E) {
            EXPECT_NE(E.Message().find(C.Reason), std::string::npos)
                << "for " << C.Text.substr(0, 120) << "\nthe reason was: " << E.Message();
        }
    }
    // Deep nesting is refused as a wrong type, not by running out of stack.
    EXPECT_THROW(DesignFromJson(WithObject(std::string(100000, '[') + std::string(100000, ']'))), EDesignError);
}

TEST_F(TempDir, AFailedSaveLeavesThePreviousFileAndNoTemporaryOne) {
    const fs::path Target = Dir / "design.json";
    // The unnamed stream closes at the end of the statement, so the text is in the file before the
    // next line runs.
    std::ofstream(Target) << "old";
    // Group read without read for others is a distinctive set, so the later check can tell kept
    // permissions from freshly chosen ones.
    fs::permissions(Target, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    // The writer fails after part of the content is written. Its own exception must reach the
    // caller, and the half-written text must not reach the target.
    EXPECT_THROW(ReplaceFileAtomically(Target.string(),
                                       [](int ADescriptor, const std::string&) {
                                           WriteAll(ADescriptor, "half");
                                           throw vcl::EWriteError("the disk is full");
                                       }),
                 vcl::EWriteError);
    EXPECT_EQ(Read(Target), "old");
    // One entry in the folder means that just the target is left.
    EXPECT_EQ(std::distance(fs::directory_iterator(Dir), fs::directory_iterator()), 1) << "a temporary file stayed";

    ReplaceFileAtomically(Target.string(), [](int ADescriptor, const std::string&) { WriteAll(ADescriptor, "new"); });
    EXPECT_EQ(Read(Target), "new");
    EXPECT_EQ(fs::status(Target).permissions(), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read)
        << "the replaced file keeps its permissions";
    EXPECT_EQ(std::distance(fs::directory_iterator(Dir), fs::directory_iterator()), 1);

    try {
        // The folder does not exist, so the save must fail although the writer itself does
        // nothing, and the message must name the file.
        ReplaceFileAtomically((Dir / "missing" / "x.json").string(), [](int, const std::string&) {});
        ADD_FAILURE() << "saved into a missing folder";
    } catch (const vcl::EWriteError& E) {
        EXPECT_NE(E.Message().find("x.json"), std::string::npos) << E.Message();
    }
}

TEST_F(TempDir, ReadingRefusesWhatIsNotASmallRegularFile) {
    EXPECT_THROW(ReadWholeFile((Dir / "none.json").string(), 100), EDesignError);
    // A folder exists but is not a regular file, so it is refused like a missing one.
    EXPECT_THROW(ReadWholeFile(Dir.string(), 100), EDesignError);
    // One byte over the limit of 100 passed below.
    std::ofstream(Dir / "big.json") << std::string(101, 'x');
    try {
        ReadWholeFile((Dir / "big.json").string(), 100);
        ADD_FAILURE() << "read a file over the limit";
    } catch (const EDesignError& E) {
        EXPECT_NE(E.Message().find("larger"), std::string::npos) << E.Message();
    }
    std::ofstream(Dir / "ok.json") << "hello";
    EXPECT_EQ(ReadWholeFile((Dir / "ok.json").string(), 100), "hello");
}
