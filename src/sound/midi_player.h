#pragma once
// The MIDI player library: the synthesiser behind MIDI music, loaded at start-up. Every call below
// is skipped while the player is missing (no SoundFont, or MIDI off in the game settings).

#include "platform/audio/midi_synth.h"

#include <cstdint>
#include <memory>
#include <vector>

// 1 when the MIDI library is missing (the game then runs without MIDI), 0 when it is loaded
// (also when it was loaded already).
int32_t LoadMidiLibrary();
// The synthesiser with the game's SoundFont, mixed into the game mixer once the audio output is
// open; null when there is no SoundFont. Loading a SoundFont takes long, so start-up calls this on
// a thread of its own and hands the result to LoadMidiLibrary below.
std::unique_ptr<platform::MidiSynth> OpenGameMidiSynth();
// LoadMidiLibrary with the synthesiser that OpenGameMidiSynth opened ahead.
int32_t LoadMidiLibrary(std::unique_ptr<platform::MidiSynth> opened);
// Opens the MIDI output device; 15 when the library is missing. Our synthesiser is its own
// device, so any device number serves.
int32_t OpenMidiDevice(int32_t device, int32_t flag);
// Releases the player's song list at shutdown.
void ClearMidiList();
// Forgets the loaded library (tests).
void UnloadMidiLibrary();

// The player's song list and playing, by song id (a BGM list id + 1).
void MidiAddListFromMemory(const std::vector<uint8_t>& bytes, int32_t songId);
void MidiDeleteListItem(int32_t songId);
void MidiPlay(int32_t songId, int32_t startMs, int32_t keyShift);
void MidiStop();
void MidiPause();
void MidiRestart();
void MidiSetMasterTempo(float factor);
void MidiSetMasterVolume(int32_t volume);
// The play position of the playing song and the length of a song, in milliseconds; 0 without a
// player.
int32_t MidiPlayPositionMs();
int32_t MidiSongLengthMs(int32_t songId);
