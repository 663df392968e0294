// Designs saved to and opened from files: the atomic replacement, permissions, links,
// temporary files a killed save left, and files that cannot be opened.
#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <vector>
#include <string>

#include <dirent.h>
#include <fcntl.h>
#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "StreamFixture.h"

using namespace streamtest;

namespace {

// Saves and opens designs on a real file system, each test in a directory of its own that mkdtemp
// makes and TearDown removes. The tests save the fixture's panel and compare the file's bytes with
// what DesignToText gives for the same panel, so the text format itself is not examined here.
// Names() lists the directory after a save, where a leftover temporary file shows up as an extra
// name. Refused saves and opens must throw EdzDesignError and leave the old file or the panel as
// it was.
class DesignFileTest : public StreamTest {
protected:
    void SetUp() override {
        StreamTest::SetUp();
        // mkdtemp writes the name it chose over the X's, so this has to be a writable array and
        // not a pointer to a literal.
        char Template[] = "/tmp/dzdesignfile-XXXXXX";
        ASSERT_NE(mkdtemp(Template), nullptr);
        Dir = Template;
    }
    void TearDown() override {
        // One test takes write permission off the directory; rm could not remove the entries if
        // that test ended before giving it back.
        chmod(Dir.c_str(), 0700);
        std::system(("rm -rf '" + Dir + "'").c_str());
        StreamTest::TearDown();
    }
    static std::string Content(const std::string& APath) {
        std::ifstream In(APath, std::ios::binary);
        std::stringstream S;
        S << In.rdbuf();
        return S.str();
    }
    static void Write(const std::string& APath, const std::string& AText) {
        // The temporary stream closes at the end of the statement, so the text is in the file
        // before the caller's next step.
        std::ofstream(APath, std::ios::binary) << AText;
    }
    // The names in the directory, sorted, dot files included.
    std::string Names() const {
        std::vector<std::string> List;
        if (DIR* D = opendir(Dir.c_str())) {
            while (const dirent* E = readdir(D))
                if (std::string(E->d_name) != "." && std::string(E->d_name) != "..") List.push_back(E->d_name);
            closedir(D);
        }
        // readdir promises no order. Each name gets a space after it, so a directory with one file
        // gives "design.json ", as the tests expect.
        std::sort(List.begin(), List.end());
        std::string S;
        for (const std::string& N : List) S += N + " ";
        return S;
    }
    std::string Dir;
};

TEST_F(DesignFileTest, ASavedDesignOpensAsItWasAndTheFileKeepsItsPermissions) {
    AddBox("A", 10, 20, 100, 50, vcl::clRed, "a");
    AddLine("L", 1, 2, 30, 40);
    const std::string Path = Dir + "/design.json";
    Write(Path, "old");
    // 0640 is neither the 0600 nor the 0644 that new files commonly get, so finding it after the
    // save shows that it was carried over from the replaced file.
    chmod(Path.c_str(), 0640);
    SaveDesignToFile(Panel, Path);
    EXPECT_EQ(Content(Path), DesignToText(Panel));
    struct stat Info {};
    ASSERT_EQ(stat(Path.c_str(), &Info), 0);
    EXPECT_EQ(Info.st_mode & 07777, 0640u);
    EXPECT_EQ(Names(), "design.json ");

    const std::string Text = DesignToText(Panel);
    Panel->DeleteAllCtrls();
    EXPECT_EQ(LoadDesignFromFile(Panel, Path).size(), 2u);
    EXPECT_EQ(DesignToText(Panel), Text);
    // Opened again with appending on: two objects are read and join the two already there, which
    // makes 4.
    EXPECT_EQ(LoadDesignFromFile(Panel, Path, true).size(), 2u);
    EXPECT_EQ(Panel->CtrlList()->Count(), 4);
}

TEST_F(DesignFileTest, ALinkAtTheTargetIsReplacedNotFollowed) {
    AddBox("A", 10, 20, 100, 50, vcl::clRed, "a");
    const std::string Elsewhere = Dir + "/elsewhere.txt";
    Write(Elsewhere, "not yours");
    const std::string Path = Dir + "/design.json";
    ASSERT_EQ(symlink(Elsewhere.c_str(), Path.c_str()), 0);
    SaveDesignToFile(Panel, Path);
    EXPECT_EQ(Content(Elsewhere), "not yours");
    struct stat Info {};
    // lstat looks at the name itself; stat would follow a link and report a regular file even if
    // the link were still there.
    ASSERT_EQ(lstat(Path.c_str(), &Info), 0);
    EXPECT_TRUE(S_ISREG(Info.st_mode));
    EXPECT_EQ(Content(Path), DesignToText(Panel));
}

TEST_F(DesignFileTest, AFailedSaveLeavesThePreviousFileWholeAndNoTemporaryFile) {
    AddBox("A", 10, 20, 100, 50, vcl::clRed, "a");
    const std::string Path = Dir + "/design.json";
    Write(Path, "previous");
    auto ExpectRefused = [&] {
        try {
            SaveDesignToFile(Panel, Path);
            ADD_FAILURE() << "saved";
        } catch (const EdzDesignError& E) {
            EXPECT_NE(E.Message().find("Cannot save \"" + Path + "\""), std::string::npos) << E.Message();
        }
        EXPECT_EQ(Content(Path), "previous");
        EXPECT_EQ(Names(), "design.json ");
    };
    {
        SCOPED_TRACE("the disk is full halfway (a file size limit)");
        struct rlimit Old {};
        getrlimit(RLIMIT_FSIZE, &Old);
        // A write beyond the limit raises SIGXFSZ, whose default action ends the process. With the
        // signal ignored the write fails with EFBIG instead, an error the save can report.
        const auto OldHandler = signal(SIGXFSZ, SIG_IGN);
        struct rlimit Small = Old;
        // Only the soft limit goes down, so the process may raise it again afterwards. The design
        // has to be longer than 100 bytes for the save to fail.
        Small.rlim_cur = 100;
        setrlimit(RLIMIT_FSIZE, &Small);
        ExpectRefused();
        setrlimit(RLIMIT_FSIZE, &Old);
        signal(SIGXFSZ, OldHandler);
    }
    // Root is not held back by permission bits, so the save would succeed. Mode 0500 still lets
    // Content and Names read, but no file can be created.
    if (geteuid() != 0) {
        SCOPED_TRACE("a read-only directory");
        chmod(Dir.c_str(), 0500);
        ExpectRefused();
        chmod(Dir.c_str(), 0700);
    }
}

TEST_F(DesignFileTest, TemporaryFilesThatAKilledSaveLeftGoWithTheNextSave) {
    AddBox("A", 10, 20, 100, 50, vcl::clRed, "a");
    // A process id that names no process: Linux hands out none beyond 2^22 (the id of a
    // child that has just ended could be handed out again at once on a busy machine).
    const std::string Dead = std::to_string((1 << 22) + 1);
    // The parent is a running process other than this one, so a file with its id must be taken for
    // a save in progress.
    const std::string Alive = std::to_string(getppid());
    Write(Dir + "/.other.json.dzsave-" + Dead + "-aB3xYz", "left by a killed save");
    Write(Dir + "/.other.json.dzsave-" + Alive + "-aB3xYz", "a save that still runs");
    // The ending has seven characters where the names above have six, and the next name lacks the
    // leading dot: near misses that must stay.
    Write(Dir + "/.other.json.dzsave-" + Dead + "-toolong", "not our name");
    Write(Dir + "/notes.dzsave-" + Dead + "-aB3xYz", "not our name either");
    SaveDesignToFile(Panel, Dir + "/design.json");
    std::vector<std::string> Kept = {".other.json.dzsave-" + Alive + "-aB3xYz", ".other.json.dzsave-" + Dead + "-toolong",
                                     "design.json", "notes.dzsave-" + Dead + "-aB3xYz"};
    // Where the two ids sort depends on the parent's id, so the order cannot be written down in
    // advance.
    std::sort(Kept.begin(), Kept.end());
    std::string Expected;
    for (const std::string& N : Kept) Expected += N + " ";
    EXPECT_EQ(Names(), Expected);
}

TEST_F(DesignFileTest, AFileThatCannotBeOpenedIsAClearErrorAndThePanelIsUntouched) {
    AddBox("Keep", 5, 6, 70, 80, vcl::clWhite, "kept");
    const std::string Before = Snapshot();
    Write(Dir + "/huge.json", R"({"format": "dz-designer", "version": 2, "objects": [{"class": "Box", "Weight": 1e400}]})");
    Write(Dir + "/locked.json", DesignToText(Panel));
    chmod((Dir + "/locked.json").c_str(), 0);
    // A blocking open of a fifo for reading waits for a writer, and there is none here: a loader
    // that did so would hang, not fail.
    mkfifo((Dir + "/fifo").c_str(), 0600);
    struct TCase {
        std::string Name;
        const char* Says;
    };
    std::vector<TCase> Cases = {
        {"missing.json", "No such file"},
        {"", "it is a directory"},
        {"fifo", "not a regular file"},
        {"huge.json", "$.objects[0].Weight"},
    };
    if (geteuid() != 0) Cases.push_back({"locked.json", "Permission denied"});
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        // The empty name gives the directory's own path with a slash at the end, which is the
        // directory case.
        const std::string Path = Dir + "/" + Case.Name;
        try {
            LoadDesignFromFile(Panel, Path);
            ADD_FAILURE() << "opened";
        } catch (const EdzDesignError& E) {
            EXPECT_NE(E.Message().find("Cannot open \"" + Path + "\""), std::string::npos) << E.Message();
            EXPECT_NE(E.Message().find(Case.Says), std::string::npos) << E.Message();
        }
        EXPECT_EQ(Snapshot(), Before);
    }
}

}  // namespace
