// A private runtime directory for a process started without XDG_RUNTIME_DIR.
#pragma once

namespace dzqt {

// Without XDG_RUNTIME_DIR Qt warns at every start and falls back to a directory
// shared under /tmp. When the variable is unset or empty, this makes a directory of
// the process's own in the temporary folder (mode 0700, as Qt requires), points the
// variable at it and removes it at exit. Directories that earlier processes of the
// same user left behind (ended by a signal, say) are removed on the way.
void EnsurePrivateRuntimeDir();

// Removes this process's directory now (for an exit that skips the exit handlers).
void RemovePrivateRuntimeDir();

}  // namespace dzqt
