#pragma once
// The demo's sounds, made in code: music with an intro and a loop area, a background sound for the
// cave, and the cursor and decide effects of the choice window.

#include "data/database.h"
#include "data/event_records.h"

#include <cstdint>
#include <filesystem>
#include <vector>

// The tones, for tests that listen for them: the music's intro plays once, then its loop area
// repeats; the tail after the loop area never plays.
constexpr double DemoMusicIntroHertz = 600.0;
constexpr double DemoMusicLoopHertz = 440.0;
constexpr double DemoMusicTailHertz = 800.0;
constexpr double DemoCaveSoundHertz = 250.0;
constexpr int32_t DemoSoundRate = 22050;
constexpr double DemoCursorSoundHertz = 1200.0;

// The sound effect entries (System database type 3).
constexpr int32_t DemoCursorSound = 0;
constexpr int32_t DemoDecideSound = 1;
constexpr int32_t DemoCancelSound = 2;

// Writes BGM/Theme.wav, BGS/Wind.wav, SE/Cursor.wav, SE/Decide.wav and SE/Cancel.wav below the
// data folder.
void WriteDemoSounds(const std::filesystem::path& dataFolder);

// Fills the three sound lists (System database types 1, 2 and 3, made with the items file, volume,
// speed and loop start): music 0 the theme, background sound 0 the wind, sound effects 0 the
// cursor, 1 the decide and 2 the cancel sound.
void AddDemoSoundRecords(Database& system);

// The variable operations that give the choice window its sounds: decide, cursor and cancel,
// through their system values.
std::vector<EventCommand> DemoChoiceSoundSettings(int8_t indent);

// A sound command that plays one sound effect entry.
EventCommand DemoPlaySoundEffect(int32_t entry, int8_t indent);
