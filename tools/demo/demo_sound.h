#pragma once
// The demo's sounds, made in code: music with an intro and a loop area for the title and the
// field (Ogg Vorbis with loop comments), a MIDI song for the cave, background sounds for the water
// and the cave, and the sound effects of the cursor, the choices and the doors.

#include "data/database.h"
#include "data/event_records.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <vector>

// The tones, for tests that listen for them: each theme's intro plays once, then its loop area
// repeats; the tail after the loop area never plays.
constexpr double DemoMusicIntroHertz = 600.0;
constexpr double DemoMusicLoopHertz = 440.0;
constexpr double DemoMusicTailHertz = 800.0;
constexpr double DemoTitleMusicIntroHertz = 660.0;
constexpr double DemoTitleMusicLoopHertz = 330.0;
constexpr double DemoCaveSoundHertz = 250.0;
constexpr double DemoWaterSoundHertz = 150.0;
constexpr int32_t DemoSoundRate = 22050;
constexpr double DemoCursorSoundHertz = 1200.0;
constexpr double DemoDoorSoundHertz = 1500.0;

// The cave's song: one quarter note per key on the flute, 0.3 s each, over and over.
constexpr std::array<uint8_t, 4> DemoCaveSongKeys = {72, 76, 79, 76};
constexpr uint8_t DemoCaveSongProgram = 73;
constexpr uint32_t DemoCaveSongMicrosPerQuarter = 300000;

// The music entries (System database type 1).
constexpr int32_t DemoFieldMusic = 0;
constexpr int32_t DemoTitleMusic = 1;
constexpr int32_t DemoCaveMusic = 2;
// The background sound entries (type 2).
constexpr int32_t DemoCaveSound = 0;
constexpr int32_t DemoWaterSound = 1;
// The sound effect entries (type 3).
constexpr int32_t DemoCursorSound = 0;
constexpr int32_t DemoDecideSound = 1;
constexpr int32_t DemoCancelSound = 2;
constexpr int32_t DemoDoorSound = 3;
constexpr int32_t DemoBuzzerSound = 4;

// Writes BGM/Theme.ogg, BGM/Title.ogg, BGM/Cave.mid, BGS/Wind.wav, BGS/Water.wav and the sound
// effects SE/Cursor.wav, SE/Decide.wav, SE/Cancel.wav, SE/Door.wav and SE/Buzzer.wav below the
// data folder.
void WriteDemoSounds(const std::filesystem::path& dataFolder);

// Fills the three sound lists (System database types 1, 2 and 3, made with the items file,
// volume, speed and loop start) with the entries above.
void AddDemoSoundRecords(Database& system);

// The variable operations that give the choice window its sounds: decide, cursor and cancel,
// through their system values.
std::vector<EventCommand> DemoChoiceSoundSettings(int8_t indent);

// A sound command that plays one sound effect entry.
EventCommand DemoPlaySoundEffect(int32_t entry, int8_t indent);

// A sound command that plays one music entry, fading in over the frames; -1 stops the music,
// fading out over them.
EventCommand DemoPlayMusic(int32_t entry, int32_t fadeFrames, int8_t indent);
