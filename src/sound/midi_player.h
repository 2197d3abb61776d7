#pragma once
// The MIDI player. No MIDI synthesiser is built yet, so the MIDI library counts as missing.

#include <cstdint>

// 1 when the MIDI library is missing (the game then runs without MIDI), 0 when it is loaded.
int32_t LoadMidiLibrary();
// Opens the MIDI output device; its status (15 when the library's entry is missing).
int32_t OpenMidiDevice(int32_t device, int32_t flag);
// Releases the player's song list at shutdown when the library is loaded.
void ClearMidiList();
