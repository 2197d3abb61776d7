#pragma once
// The one reporter of every problem that the game survives.

#include <string>

// Appends the report to Game_ErrorLog.txt and keeps it in ErrorText. Silent while the game state is
// 0 or less or a scene refresh is pending. flushSaves asks for the cached save records to be
// written first. Main thread only.
void ReportError(bool flushSaves, std::string message, std::string detail, std::string location);

// Appends one entry and its CR LF line end to Game_ErrorLog.txt in the game folder; true when the
// first attempt to open the file succeeded.
bool AppendErrorLog(const std::string& text);

// The location text of the command now running.
std::string FormatEventLocation();
