/*
 * Reads and writes settings in an INI file through a QSettings object, and works out the user's
 * configuration and state directories. Values are addressed by a section and a name joined into
 * one key. Booleans are stored as the integers 1 and 0 and read back through the integer path, so
 * both share its checks. Written values are held by QSettings; UpdateFile and the destructor both
 * sync them with the file.
 */
#include "vcl/IniFiles.h"

#include <QDir>
#include <QSettings>
#include <QStandardPaths>
#include <climits>
#include <cstdlib>

namespace vcl {

namespace {

// QSettings takes the part before the first slash as the INI section: "View" and "Zoom" give
// "View/Zoom", the entry Zoom under [View].
QString Key(const std::string& ASection, const std::string& AIdent) {
    return QString::fromStdString(ASection) + "/" + QString::fromStdString(AIdent);
}

}  // namespace

TIniFile::TIniFile(const std::string& AFileName)
    : FFileName(AFileName), FSettings(std::make_unique<QSettings>(QString::fromStdString(AFileName), QSettings::IniFormat)) {}

TIniFile::~TIniFile() { FSettings->sync(); }

bool TIniFile::ValueExists(const std::string& ASection, const std::string& AIdent) const {
    return FSettings->contains(Key(ASection, AIdent));
}

std::string TIniFile::ReadString(const std::string& ASection, const std::string& AIdent,
                                 const std::string& ADefault) const {
    // Only a missing entry is invalid, so one that is present but empty reads as "" and not as
    // ADefault.
    const QVariant Value = FSettings->value(Key(ASection, AIdent));
    return Value.isValid() ? Value.toString().toStdString() : ADefault;
}

void TIniFile::WriteString(const std::string& ASection, const std::string& AIdent, const std::string& AValue) {
    FSettings->setValue(Key(ASection, AIdent), QString::fromStdString(AValue));
}

int TIniFile::ReadInteger(const std::string& ASection, const std::string& AIdent, int ADefault) const {
    bool Ok = false;
    // Parsed in 64 bits so that the range test can see what an int cannot hold: "3000000000"
    // parses, fails against INT_MAX and gives ADefault. A missing entry is empty text, which does
    // not parse.
    const qlonglong Value = FSettings->value(Key(ASection, AIdent)).toString().trimmed().toLongLong(&Ok);
    return Ok && Value >= INT_MIN && Value <= INT_MAX ? int(Value) : ADefault;
}

void TIniFile::WriteInteger(const std::string& ASection, const std::string& AIdent, int AValue) {
    FSettings->setValue(Key(ASection, AIdent), AValue);
}

bool TIniFile::ReadBool(const std::string& ASection, const std::string& AIdent, bool ADefault) const {
    // Any number but 0 is true; text such as "yes" is no number and gives ADefault.
    return ReadInteger(ASection, AIdent, ADefault ? 1 : 0) != 0;
}

void TIniFile::WriteBool(const std::string& ASection, const std::string& AIdent, bool AValue) {
    WriteInteger(ASection, AIdent, AValue ? 1 : 0);
}

void TIniFile::DeleteKey(const std::string& ASection, const std::string& AIdent) {
    FSettings->remove(Key(ASection, AIdent));
}

void TIniFile::EraseSection(const std::string& ASection) { FSettings->remove(QString::fromStdString(ASection)); }

void TIniFile::UpdateFile() { FSettings->sync(); }

std::string UserConfigDir() {
    return QDir::cleanPath(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)).toStdString();
}

std::string UserStateDir() {
    const char* State = std::getenv("XDG_STATE_HOME");
    // A relative or empty value falls through to the home directory. cleanPath drops a trailing
    // slash: "/var/st/" gives "/var/st".
    if (State && State[0] == '/') return QDir::cleanPath(QString::fromLocal8Bit(State)).toStdString();
    return QDir::cleanPath(QDir::homePath() + "/.local/state").toStdString();
}

}  // namespace vcl
