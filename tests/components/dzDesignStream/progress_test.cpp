// The progress of long reads and saves: what the host is told, and a cancel at any
// point of a read or a save, which leaves the panel (or the file) as it was.
#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include <gtest/gtest.h>

#include "StreamFixture.h"

using namespace streamtest;

namespace {

class DesignProgressTest : public StreamTest {
protected:
    void SetUp() override {
        StreamTest::SetUp();
        char Template[] = "/tmp/dzdesignprogress-XXXXXX";
        ASSERT_NE(mkdtemp(Template), nullptr);
        Dir = Template;
    }
    void TearDown() override {
        std::system(("rm -rf '" + Dir + "'").c_str());
        StreamTest::TearDown();
    }
    static std::string Content(const std::string& APath) {
        std::ifstream In(APath, std::ios::binary);
        std::stringstream S;
        S << In.rdbuf();
        return S.str();
    }
    // A design of ACount boxes as text (made on the panel, then taken off it again).
    std::string DesignOf(int ACount) {
        for (int I = 0; I < ACount; ++I) {
            auto* B = new TTestBox(nullptr);
            B->SetBounds(I % 50 * 20, I / 50 * 20, 16, 16);
            B->SetParent(Panel);
        }
        dztest::ProcessMessages();
        const std::string Text = DesignToText(Panel);
        Panel->DeleteAllCtrls();
        return Text;
    }
    // What a progress function was told.
    struct TCall {
        std::size_t Done, Total;
    };
    std::string Dir;
};

TEST_F(DesignProgressTest, TheHostIsToldARisingCountUpToTheTotalAndTheResultIsTheSame) {
    const std::string Text = DesignOf(3000);
    std::vector<TCall> Calls;
    auto Record = [&](std::size_t ADone, std::size_t ATotal) {
        Calls.push_back({ADone, ATotal});
        return true;
    };
    auto CheckCalls = [&](const char* AWork) {
        SCOPED_TRACE(AWork);
        ASSERT_GE(Calls.size(), 100u) << "often enough for a bar";
        EXPECT_LE(Calls.size(), 1100u) << "not once per object";
        EXPECT_EQ(Calls.front().Done, 0u);
        EXPECT_EQ(Calls.back().Done, Calls.back().Total);
        for (std::size_t I = 1; I < Calls.size(); ++I) {
            EXPECT_GE(Calls[I].Done, Calls[I - 1].Done);
            EXPECT_EQ(Calls[I].Total, Calls.front().Total);
        }
        Calls.clear();
    };
    const std::vector<TdzBaseDragResize*> Made = DesignFromText(Panel, Text, false, Record);
    CheckCalls("read");
    EXPECT_EQ(Made.size(), 3000u);
    EXPECT_EQ(DesignToText(Panel, false, Record), Text) << "the same text with progress as without";
    CheckCalls("written");
    const std::string File = Dir + "/design.json";
    EXPECT_TRUE(SaveDesignToFile(Panel, File, Record));
    CheckCalls("saved");
    EXPECT_EQ(Content(File), Text);
}

TEST_F(DesignProgressTest, ACancelledReadReturnsNothingAndLeavesThePanelAsItWas) {
    const std::string Text = DesignOf(400);
    AddBox("Old1", 10, 10, 50, 50, vcl::clRed, "one");
    AddBox("Old2", 80, 10, 50, 50, vcl::clBlue, "two")->SetSelected(true);
    const std::string Before = Snapshot();
    const int Controls = Panel->ControlCount();
    // Where the host cancels: during the checking pass, during the making of the
    // objects, at the last word before they would replace (join) the panel's.
    struct Case {
        const char* Where;
        double Fraction;  // of the total
    };
    for (const Case& C : {Case{"checking", 0.3}, Case{"making", 0.75}, Case{"at the end", 1.0}}) {
        for (bool Append : {false, true}) {
            SCOPED_TRACE(std::string(C.Where) + (Append ? ", appending" : ", replacing"));
            auto Cancel = [&](std::size_t ADone, std::size_t ATotal) {
                // A host processes messages to show the progress: posted registrations
                // of the objects made so far are handled too.
                dztest::ProcessMessages();
                return double(ADone) < C.Fraction * double(ATotal);
            };
            EXPECT_TRUE(DesignFromText(Panel, Text, Append, Cancel).empty());
            dztest::ProcessMessages();
            EXPECT_EQ(Snapshot(), Before);
            EXPECT_EQ(Panel->ControlCount(), Controls) << "the objects made are gone";
        }
    }
    // The same read, not cancelled, replaces the design.
    EXPECT_EQ(DesignFromText(Panel, Text, false, [](std::size_t, std::size_t) { return true; }).size(), 400u);
}

// A host that processes messages while the objects are made has them enrolled behind
// the old design's: the read still leaves exactly the new design, in its order.
TEST_F(DesignProgressTest, AReadWhoseHostProcessesMessagesReplacesTheOldObjectsByTheNewInOrder) {
    const std::string Text = DesignOf(400);
    std::vector<vcl::TWeakRef<TTestBox>> Old;
    for (int I = 0; I < 300; ++I) Old.emplace_back(AddBox("Old" + std::to_string(I), I, 5, 20, 20, vcl::clRed, ""));
    std::size_t Listed = 0;
    auto Pump = [&](std::size_t, std::size_t) {
        dztest::ProcessMessages();
        Listed = std::max<std::size_t>(Listed, std::size_t(Panel->CtrlList()->Count()));
        return true;
    };
    EXPECT_EQ(DesignFromText(Panel, Text, false, Pump).size(), 400u);
    EXPECT_GT(Listed, 300u) << "new objects were enrolled beside the old ones during the read";
    EXPECT_EQ(Panel->CtrlList()->Count(), 400);
    EXPECT_EQ(DesignToText(Panel), Text);
    EXPECT_TRUE(std::none_of(Old.begin(), Old.end(), [](const auto& R) { return R.Get() != nullptr; }))
        << "every old object is freed";
}

TEST_F(DesignProgressTest, APanelFreedByTheHostDuringTheReadEndsIt) {
    const std::string Text = DesignOf(400);
    TdzContainerPanel* Doomed = Panel;
    auto FreeIt = [&](std::size_t ADone, std::size_t ATotal) {
        if (Doomed && ADone > ATotal * 3 / 4) {
            vcl::Free(Doomed);
            Doomed = nullptr;
            Panel = nullptr;
        }
        return true;
    };
    EXPECT_TRUE(DesignFromText(Panel, Text, false, FreeIt).empty());
    EXPECT_EQ(Doomed, nullptr);
}

TEST_F(DesignProgressTest, ACancelledSaveLeavesThePreviousFileAndNoTemporaryFile) {
    AddBox("A", 10, 10, 50, 50, vcl::clRed, "a");
    AddBox("B", 80, 10, 50, 50, vcl::clBlue, "b");
    const std::string File = Dir + "/design.json";
    std::ofstream(File, std::ios::binary) << "the previous design";
    // While the objects are written, and once the new file is written in full.
    for (double Fraction : {0.5, 1.0}) {
        SCOPED_TRACE(Fraction);
        auto Cancel = [&](std::size_t ADone, std::size_t ATotal) { return double(ADone) < Fraction * double(ATotal); };
        EXPECT_FALSE(SaveDesignToFile(Panel, File, Cancel));
        EXPECT_EQ(Content(File), "the previous design");
        EXPECT_EQ(std::system(("test \"$(ls -A '" + Dir + "')\" = design.json").c_str()), 0) << "no temporary file";
    }
    EXPECT_EQ(DesignToText(Panel, false, [](std::size_t, std::size_t) { return false; }), "");
}

}  // namespace
