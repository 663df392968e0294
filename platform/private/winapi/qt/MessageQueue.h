// Posted window messages and the pump that dispatches them with the rest of Qt's events.
#pragma once

#include "winapi/WinApi.h"

namespace dzqt {

// Queues the message; false (nothing queued) when the handle is unknown.
bool PostWindowMessage(winapi::HWND AWnd, winapi::UINT AMsg, winapi::WPARAM AWParam, winapi::LPARAM ALParam);
// Dispatches posted messages, repaint requests and native events until none is
// pending. May be called again from a handler it dispatches.
void ProcessPendingEvents();
// Work the layer posted to itself that ProcessPendingEvents waits for.
void AddPendingWork();
void RemovePendingWork();

}  // namespace dzqt
