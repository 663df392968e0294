// File > Open Recent: the designs last opened or saved, newest first, kept in the
// designer's settings. A file that is no longer there is said so and leaves the list.
#include <algorithm>
#include <filesystem>
#include <system_error>

#include "DesignerForm.h"
#include "vcl/IniFiles.h"

namespace {

namespace fs = std::filesystem;

constexpr std::size_t MaxRecentFiles = 8;
constexpr const char* RecentSection = "Recent";

std::string RecentKey(std::size_t AIndex) { return "File" + std::to_string(AIndex + 1); }

// The same file however it was named: absolute, without "." and "..".
std::string NormalPath(const std::string& APath) {
    std::error_code Error;
    const fs::path Absolute = fs::absolute(APath, Error);
    return (Error ? fs::path(APath) : Absolute).lexically_normal().string();
}

// A menu shows "&" as the mark of the access key; a path shows it as it is.
std::string MenuText(const std::string& AText) {
    std::string Text;
    for (char C : AText) {
        if (C == '&') Text += '&';
        Text += C;
    }
    return Text;
}

}  // namespace

void TDesignerForm::BuildRecentMenu(vcl::TMenuItem* AFileMenu) {
    FRecentMenu = AddMenuItem(AFileMenu, "Open &Recent", 0, nullptr);
    // A fixed set of items, shown as the list needs them: an item is never freed while
    // its own click runs.
    for (std::size_t I = 0; I < MaxRecentFiles; ++I)
        FRecentItems.push_back(AddMenuItem(FRecentMenu, "", 0, Command([this, I] { OpenRecentFile(I); })));
    FNoRecentItem = AddMenuItem(FRecentMenu, "No recent files", 0, nullptr);
    FNoRecentItem->SetEnabled(false);

    const vcl::TIniFile Settings(SettingsFileName());
    for (std::size_t I = 0; I < MaxRecentFiles; ++I) {
        const std::string Path = Settings.ReadString(RecentSection, RecentKey(I), "");
        if (!Path.empty() && std::find(FRecentFiles.begin(), FRecentFiles.end(), Path) == FRecentFiles.end())
            FRecentFiles.push_back(Path);
    }
    ShowRecentFiles();
}

void TDesignerForm::ShowRecentFiles() {
    for (std::size_t I = 0; I < FRecentItems.size(); ++I) {
        const bool Used = I < FRecentFiles.size();
        FRecentItems[I]->SetVisible(Used);
        if (Used) FRecentItems[I]->SetCaption("&" + std::to_string(I + 1) + "  " + MenuText(FRecentFiles[I]));
    }
    FNoRecentItem->SetVisible(FRecentFiles.empty());
}

void TDesignerForm::WriteRecentFiles() const {
    vcl::TIniFile Settings(SettingsFileName());
    Settings.EraseSection(RecentSection);
    for (std::size_t I = 0; I < FRecentFiles.size(); ++I) Settings.WriteString(RecentSection, RecentKey(I), FRecentFiles[I]);
    Settings.UpdateFile();
}

void TDesignerForm::RememberRecentFile(const std::string& APath) {
    const std::string Path = NormalPath(APath);
    std::erase(FRecentFiles, Path);
    FRecentFiles.insert(FRecentFiles.begin(), Path);
    if (FRecentFiles.size() > MaxRecentFiles) FRecentFiles.resize(MaxRecentFiles);
    WriteRecentFiles();
    ShowRecentFiles();
}

void TDesignerForm::OpenRecentFile(std::size_t AIndex) {
    if (AIndex >= FRecentFiles.size()) return;
    const std::string Path = FRecentFiles[AIndex];
    std::error_code Error;
    if (!fs::is_regular_file(Path, Error)) {
        FRecentFiles.erase(FRecentFiles.begin() + std::ptrdiff_t(AIndex));
        WriteRecentFiles();
        ShowRecentFiles();
        ShowError("\"" + Path + "\" is no longer there; it is taken off the recent files.");
        return;
    }
    if (!ConfirmDiscard()) return;
    OpenFile(Path);
}
