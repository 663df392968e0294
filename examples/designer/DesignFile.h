// Reading and writing the designer's files safely.
#pragma once

#include <functional>
#include <string>

// The whole content of the regular file APath, refused (EDesignError with the reason)
// when it cannot be read or is larger than AMaxBytes; the size is checked before
// anything is read.
std::string ReadWholeFile(const std::string& APath, std::size_t AMaxBytes);

// Writes APath through a temporary file created exclusively beside it, which
// AWrite fills (through the descriptor, or by its path), and which is then flushed
// to disk and renamed over APath. Whatever fails, APath keeps its previous content
// and the temporary file is removed; the failure raises vcl::EWriteError naming the
// file and the reason. A file that is replaced keeps its permissions.
void ReplaceFileAtomically(const std::string& APath,
                           const std::function<void(int ADescriptor, const std::string& ATempPath)>& AWrite);

// Writes all of AData to ADescriptor; false (errno set) when the writing fails.
bool WriteAll(int ADescriptor, const std::string& AData);
