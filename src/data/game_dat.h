#pragma once
// Loading Game.dat into the one GameBasicSettings object (ctx().basicSettings).

#include <cstdint>
#include <string>
#include <vector>

// Reads the Game.dat at the full path into the settings, sets TextCodeIndex and UiLanguage from it
// and adjusts the values. Returns 1 on success, 0 when the file is missing (a message box when warn
// is set), damaged or ends with a wrong end byte (reported through ReportError; while that is
// silent, a message box when warn is set). warn also enables the warning about data from a newer
// editor. The settings are not reset first: a second call
// overwrites only what the file holds. Main thread only.
int32_t LoadGameDat(const std::string& path, bool warn);

// The same load on the bytes of a file already in memory (the file-less half of LoadGameDat).
int32_t ParseGameDat(std::vector<uint8_t> fileBytes, bool warn);
