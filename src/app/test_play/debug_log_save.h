#pragma once
// The debug window's save button: the log written to DebugLog.txt in the game folder and opened
// with the desktop's default application.

#include <string>

// Writes the debug log (CR LF line ends, literal backslashes restored) to DebugLog.txt through a
// temporary file, opens it and reports that it was saved. A file that cannot be written is
// reported by the writer's own message box.
void SaveDebugLog();

// Replaces what opens the saved file (by default the desktop's default application), for tests;
// null restores the default.
void SetDebugLogOpener(void (*opener)(const std::string& path));
