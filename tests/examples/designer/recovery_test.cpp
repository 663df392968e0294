// Two designers of one user share the state directory: the copy of unsaved changes that
// a running designer keeps there is its own. Another designer starting beside it does
// not offer it (answering No would delete it), and that designer's clean quit leaves it.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <gtest/gtest.h>

#include "DesignerForm.h"
#include "common/QtInput.h"
#include "vcl/Forms.h"

namespace {

namespace fs = std::filesystem;

std::string Read(const fs::path& APath) {
    std::ifstream In(APath, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(In)), std::istreambuf_iterator<char>());
}

}  // namespace

TEST(DesignerRecoveryTest, TheCopyOfADesignerStillRunningIsNeitherOfferedNorRemoved) {
    const fs::path Home = fs::temp_directory_path() / ("dz-designer-recovery-" + std::to_string(::getpid()));
    const fs::path State = Home / "state" / "dzdesign";
    fs::create_directories(State);
    setenv("XDG_CONFIG_HOME", (Home / "config").c_str(), 1);
    setenv("XDG_STATE_HOME", (Home / "state").c_str(), 1);
    // The other designer: a process that runs (the one that started this test).
    const std::string Copy = "{\"not\": \"ours\"}";
    std::ofstream(State / "autosave.json", std::ios::binary) << Copy;
    std::ofstream(State / "autosave.name", std::ios::binary) << "/elsewhere/other.json";
    std::ofstream(State / "autosave.owner", std::ios::binary) << ::getppid();

    // A question would be answered by Escape (No), which removes the copy it offers.
    bool Asked = false;
    QTimer Answer;
    QObject::connect(&Answer, &QTimer::timeout, [&Asked] {
        if (auto* Dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            Asked = true;
            Dialog->reject();
        }
    });
    Answer.start(20);

    auto* Form = new TDesignerForm(nullptr);
    Form->Show();
    for (int I = 0; I < 10; ++I) dztest::ProcessMessages();
    EXPECT_FALSE(Asked) << "another running designer's copy is not offered";
    Form->Close();
    dztest::ProcessMessages();
    vcl::Free(Form);
    dztest::ResetInput();

    EXPECT_EQ(Read(State / "autosave.json"), Copy) << "a clean quit leaves another designer's copy";
    EXPECT_EQ(Read(State / "autosave.name"), "/elsewhere/other.json");
    std::error_code Ignored;
    fs::remove_all(Home, Ignored);
}
