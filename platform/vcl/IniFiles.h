// Settings files of name=value pairs in sections, and where a program keeps its own.
#pragma once

#include <memory>
#include <string>

#include "vcl/Classes.h"

class QSettings;

namespace vcl {

// An INI file: values are read from it and written to it by section and name. Writes
// reach the file at the latest when UpdateFile is called or the object goes; a file
// that cannot be read reads as empty (every Read returns its default).
class TIniFile : public TObject {
public:
    explicit TIniFile(const std::string& AFileName);
    ~TIniFile() override;
    const std::string& FileName() const { return FFileName; }
    bool ValueExists(const std::string& ASection, const std::string& AIdent) const;
    std::string ReadString(const std::string& ASection, const std::string& AIdent, const std::string& ADefault) const;
    void WriteString(const std::string& ASection, const std::string& AIdent, const std::string& AValue);
    // A value that is not a whole number in range reads as ADefault.
    int ReadInteger(const std::string& ASection, const std::string& AIdent, int ADefault) const;
    void WriteInteger(const std::string& ASection, const std::string& AIdent, int AValue);
    bool ReadBool(const std::string& ASection, const std::string& AIdent, bool ADefault) const;
    void WriteBool(const std::string& ASection, const std::string& AIdent, bool AValue);
    void DeleteKey(const std::string& ASection, const std::string& AIdent);
    void EraseSection(const std::string& ASection);
    // Writes what changed to the file now.
    void UpdateFile();

private:
    std::string FFileName;
    std::unique_ptr<QSettings> FSettings;
};

// The user's directory for the settings of programs ($XDG_CONFIG_HOME, else ~/.config)
// and for state that outlives a run but is no setting ($XDG_STATE_HOME, else
// ~/.local/state), without a trailing delimiter; neither is created.
std::string UserConfigDir();
std::string UserStateDir();

}  // namespace vcl
