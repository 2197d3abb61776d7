#pragma once
// The one reader of save files. It reads the whole file into the save stream, descrambles it,
// checks its markers, the game it belongs to and its format version, and reads the body into the
// file's cached record; game mode then reads it again into the live game, only once the whole
// file has passed its checks. Damaged files are moved aside under ".broken", files of another
// game or a newer format under ".anotherGame" (one "x" more while the name is taken), and
// reported; a file that fails leaves the running game as it was. A game-mode load of a save that
// passed every check but holds no Variable database ends the program. Main thread only.

#include "save/save_record.h"

#include <cstdint>
#include <string>

// Cache mode (both flags false) answers from the `loaded` and `missing` flags without touching the
// disk. True when the file was read and passed every check.
bool LoadSaveFile(int32_t slot, bool loadIntoGame, bool startReplay, const std::string& baseName);

// With the stream after the start marker: reads the title and version, sets `formatVersion`, and
// gives true when the save belongs to this game and is not newer than this runtime; otherwise
// moves the file (fullName, found letter case ignored) aside, reports it and gives false.
bool CheckSaveHeader(const std::string& fullName);

// A larger file is refused as damaged without being read: far above the largest saves this
// runtime writes (a game with a Variable database of 10 MB and 100,000 variables saves 17 MB).
inline constexpr int64_t MostSaveFileBytes = int64_t{256} * 1024 * 1024;

// How many further names moving a file aside tries before it gives up.
inline constexpr int32_t MostMoveAsideAttempts = 64;
