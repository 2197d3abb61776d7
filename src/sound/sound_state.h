#pragma once
// The sound floor's part of the long-lived state: the sound manager, the sound values that the
// game's saved state and the application state keep, and the kit and MIDI player it plays
// through.

#include "platform/audio_output.h"
#include "platform/midi_synth.h"
#include "platform/sound_kit.h"
#include "shell/live_record.h"
#include "sound/sound_manager.h"

#include <array>
#include <map>
#include <string>

// The sound values saved with the game.
struct SavedSoundState {
    int32_t currentBgmId = -1;
    int32_t currentBgsId = -1;
    int32_t bgmMasterVolume = 100;
    int32_t bgsMasterVolume = 100;
    int32_t seMasterVolume = 100;
    std::string bgmFileName;
    std::string bgsFileName;
    int32_t savedBgmVolume = 0;
    int32_t savedBgmSpeed = 0;
    int32_t savedBgmLoopItem = 0;
    int32_t savedBgsVolume = 0;
    int32_t savedBgsSpeed = 0;
    int32_t savedBgsLoopItem = 0;
};

struct SoundState {
    SoundManager soundManager;
    // Not part of the manager: assigning a manager leaves them. [0] BGM and BGS, [1] SE; keyed by
    // the data folder name followed by the file name.
    std::array<std::map<std::string, int32_t>, 2> fileNameCaches;
    SavedSoundState saved;
    // The list volume in percent of the current BGM and BGS, and of the latest play by file name.
    int32_t bgmListVolume = 100;
    int32_t bgsListVolume = 100;
    int32_t lastFileVolume = 100;
    bool midiPaused = false;
    // Which spare entry (0..9) of each list the next play by file name uses.
    std::array<int32_t, 3> spareSoundCursors{};
    // 1 while MIDI music can play; start-up sets 0 when the MIDI library is missing.
    int32_t MidiAvailable = 1;
    platform::SoundKit* kit = &platform::GameMixer();
    // The MIDI player; null while it is missing, and every MIDI call is then skipped.
    platform::MidiSynth* midi = nullptr;
};

inline LiveRecord<SoundState> liveSoundState;
inline SoundState& soundState() {
    return liveSoundState.Get();
}
