#pragma once
// The runtime's own log file, "Log.txt": progress lines written while a game is test-played.

#include <string>

namespace platform {

// The folder that holds "Log.txt" (with or without a trailing '/'); empty means the current folder.
void SetLogFolder(const std::string& folder);

// The log is off until enabled. The first line written after enabling starts the file anew, so
// that it holds one run.
void EnableLogFile(bool enabled);

// Appends the text, every LF written as CR LF. True when the log is off or the text was written;
// false when the file could not be written. Any thread.
bool LogWrite(const std::string& text);

} // namespace platform
