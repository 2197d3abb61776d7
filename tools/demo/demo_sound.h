#pragma once
// The demo's sounds, made in code: music with an intro and a loop area, a background sound for the
// cave, and the cursor and decide effects of the choice window.

#include "data/database.h"

#include <filesystem>

// The tones, for tests that listen for them: the music's intro plays once, then its loop area
// repeats; the tail after the loop area never plays.
constexpr double DemoMusicIntroHertz = 600.0;
constexpr double DemoMusicLoopHertz = 440.0;
constexpr double DemoMusicTailHertz = 800.0;
constexpr double DemoCaveSoundHertz = 250.0;
constexpr int32_t DemoSoundRate = 22050;

// Writes BGM/Theme.wav, BGS/Wind.wav, SE/Cursor.wav and SE/Decide.wav below the data folder.
void WriteDemoSounds(const std::filesystem::path& dataFolder);

// Fills the three sound lists (System database types 1, 2 and 3, made with the items file, volume,
// speed and loop start): music 0 the theme, background sound 0 the wind, sound effects 0 the
// cursor and 1 the decide sound.
void AddDemoSoundRecords(Database& system);
