#pragma once
// The demo's scribe: a map event left of the player's start tile that keeps the party's record in
// the Variable database. Spoken to, it raises the hero's level and title there, builds a message
// from the record with string operations and shows it, exports the record as a CSV file, copies
// that file with the system command and reads the copy back. While the message shows, cancel
// cannot close it; afterwards the scribe presses the right key for the player once.

#include "data/event_records.h"

#include <cstdint>

// Where the scribe stands: just left of the player's start tile (10, 8), so a tap left turns the
// player to it.
constexpr int32_t DemoScribeX = 9;
constexpr int32_t DemoScribeY = 8;

// Normal variables 4 to 6: the level read from the database, the number of the event that stands
// on the scribe's tile, and the level read back from the copied CSV file.
constexpr int32_t DemoScribeLevelVariable = 2000004;
constexpr int32_t DemoScribeEventVariable = 2000005;
constexpr int32_t DemoScribeCopiedLevelVariable = 2000006;

// The files the scribe writes, relative to the game folder.
constexpr const char* DemoScribeCsvFile = "Export/party.csv";
constexpr const char* DemoScribeCopyFile = "Export/party_copy.csv";
constexpr const char* DemoScribeMessageFile = "Export/message.txt";

// What a talk adds to the level of the party's record 0, and to its name.
constexpr int32_t DemoScribeLevelGain = 4;
constexpr const char* DemoScribeTitle = " the Brave";

// The event with the given id at the scribe's place.
MapEventData DemoScribe(int32_t id);
