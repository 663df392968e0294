// Common dialogs and message boxes.
#pragma once

#include <string>

#include "vcl/Classes.h"
#include "vcl/Types.h"

namespace vcl {

class TCommonDialog : public TComponent {
public:
    explicit TCommonDialog(TComponent* AOwner) : TComponent(AOwner) {}
    // Shows the dialog modally; false when the user cancels.
    virtual bool Execute() = 0;
};

class TColorDialog : public TCommonDialog {
public:
    explicit TColorDialog(TComponent* AOwner);
    ~TColorDialog() override;
    bool Execute() override;
    // The chosen colour (and the one the dialog starts with).
    TColor Color() const { return FColor; }
    void SetColor(TColor AValue) { FColor = AValue; }
private:
    TColor FColor = clBlack;
};

enum TOpenOption { ofOverwritePrompt, ofFileMustExist, ofPathMustExist };

// A set of TOpenOption, written as in the class library: `TOpenOptions() << ofOverwritePrompt`.
class TOpenOptions {
public:
    constexpr TOpenOptions() = default;
    constexpr bool Contains(TOpenOption AItem) const { return (FBits & (1u << unsigned(AItem))) != 0; }
    constexpr TOpenOptions& operator<<(TOpenOption AItem) { FBits |= 1u << unsigned(AItem); return *this; }
    constexpr TOpenOptions& operator>>(TOpenOption AItem) { FBits &= ~(1u << unsigned(AItem)); return *this; }
private:
    unsigned FBits = 0;
};

// The file dialog that picks a file to open (TSaveDialog: a file to write). Qt's own
// dialog rather than the desktop's, so that it behaves alike everywhere.
class TOpenDialog : public TCommonDialog {
public:
    explicit TOpenDialog(TComponent* AOwner);
    ~TOpenDialog() override;
    // Shows the dialog modally; true with FileName (absolute) and FilterIndex set when
    // the user picks a file.
    bool Execute() override;
    // The chosen file, and the one the dialog proposes.
    const std::string& FileName() const { return FFileName; }
    void SetFileName(const std::string& AValue) { FFileName = AValue; }
    // "Designs (*.json)|*.json|All files (*)|*": description and patterns in pairs,
    // several patterns separated by ";".
    const std::string& Filter() const { return FFilter; }
    void SetFilter(const std::string& AValue) { FFilter = AValue; }
    // 1 for the first pair of Filter.
    int FilterIndex() const { return FFilterIndex; }
    void SetFilterIndex(int AValue) { FFilterIndex = AValue; }
    // Appended (with a dot) to a name typed without an extension; the chosen filter's
    // own extension takes its place when it has one.
    const std::string& DefaultExt() const { return FDefaultExt; }
    void SetDefaultExt(const std::string& AValue) { FDefaultExt = AValue; }
    const std::string& InitialDir() const { return FInitialDir; }
    void SetInitialDir(const std::string& AValue) { FInitialDir = AValue; }
    const std::string& Title() const { return FTitle; }
    void SetTitle(const std::string& AValue) { FTitle = AValue; }
    TOpenOptions Options() const { return FOptions; }
    void SetOptions(TOpenOptions AValue) { FOptions = AValue; }

protected:
    virtual bool ForSaving() const { return false; }

private:
    std::string FFileName;
    std::string FFilter;
    int FFilterIndex = 1;
    std::string FDefaultExt;
    std::string FInitialDir;
    std::string FTitle;
    TOpenOptions FOptions;
};

class TSaveDialog : public TOpenDialog {
public:
    explicit TSaveDialog(TComponent* AOwner) : TOpenDialog(AOwner) {}

protected:
    bool ForSaving() const override { return true; }
};

// Shows AMessage in a message box that does not block the caller.
void ShowMessage(const std::string& AMessage);

enum TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };
enum TMsgDlgBtn { mbYes, mbNo, mbOK, mbCancel, mbAbort, mbRetry, mbIgnore };

// A set of TMsgDlgBtn: `TMsgDlgButtons() << mbYes << mbNo << mbCancel`.
class TMsgDlgButtons {
public:
    constexpr TMsgDlgButtons() = default;
    constexpr bool Contains(TMsgDlgBtn AItem) const { return (FBits & (1u << unsigned(AItem))) != 0; }
    constexpr TMsgDlgButtons& operator<<(TMsgDlgBtn AItem) { FBits |= 1u << unsigned(AItem); return *this; }
    constexpr bool Empty() const { return FBits == 0; }
private:
    unsigned FBits = 0;
};

// What a modal dialog answers.
constexpr int mrNone = 0;
constexpr int mrOk = 1;
constexpr int mrCancel = 2;
constexpr int mrAbort = 3;
constexpr int mrRetry = 4;
constexpr int mrIgnore = 5;
constexpr int mrYes = 6;
constexpr int mrNo = 7;

// Shows AMessage in a modal message box with the buttons (OK when none) and returns the
// button pressed: mrYes for mbYes and so on. Escape or closing the box answers mrCancel
// when there is a Cancel button, else mrNo, else mrOk. The first button is the default.
int MessageDlg(const std::string& AMessage, TMsgDlgType ADlgType, TMsgDlgButtons AButtons, int AHelpCtx = 0);

}  // namespace vcl
