// Start-up of the native application: a private runtime directory when the session
// names none, and one clear line instead of Qt's abort when the display cannot be
// opened.
#pragma once

namespace dzqt {

// The exit status of a program whose display cannot be opened.
constexpr int NoDisplayExitStatus = 2;

// Creates the QApplication; the caller makes sure that none exists yet. When the
// window system cannot be reached, says so in one line on standard error and ends
// the process with NoDisplayExitStatus.
void CreateApplication();

}  // namespace dzqt
