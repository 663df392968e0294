// Closing a window under test the way a window manager's close button does.
#pragma once

#include <string>

// Sends WM_DELETE_WINDOW to the window (an id as xdotool prints it) on $DISPLAY;
// false when the message could not be sent.
bool RequestClose(const std::string& AWindowId);
