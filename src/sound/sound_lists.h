#pragma once
// The sound floor's view of what lies outside it: the channels' lists in the System database,
// the sound switch of Game.ini, the data folder, and safe integer steps for values that come from
// game data and variables.

#include <cstdint>
#include <string>

// Item n of entry id of the channel's list (System database type channel + 1).
int32_t SoundItemNumber(int32_t channel, int32_t id, int32_t item);
std::string SoundFileName(int32_t channel, int32_t id);
// The record count of the channel's list, 0 when the type is missing.
int32_t SoundListCount(int32_t channel);
// The entries of the list that the game defines (the count without its 10 spares).
int32_t DefinedSoundCount(int32_t channel);
// Stores in the sound state the sizes of the System database's sound lists (types 1 to 3) without
// the 10 spare records that LoadDatabases added (-11 for a missing list), and sets the spare
// cursors to the first spare entry.
void RememberSoundListSizes();

// The sound switch: BGM and BGS play at 2 or 3, SE at 1 or 3.
bool ChannelEnabled(int32_t channel);

// The data folder name ("Data/" by default) and its full path below the game folder.
std::string DataFolderName();
std::string DataFolderPath();

// a x b / c with the result wrapped to 32 bits, as the game's integers are; 0 when c is 0.
int32_t MulDiv(int64_t a, int64_t b, int64_t c);
// a + b, wrapped.
int32_t AddWrapping(int32_t a, int32_t b);
// A double truncated toward zero into the int range (NaN gives 0).
int32_t TruncToInt(double value);
