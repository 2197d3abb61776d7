#pragma once
// The sound floor's part of the long-lived state: the sound manager, the sound values that the
// application state keeps, and the kit and MIDI player it plays through. The sound values saved
// with the game are not here: the live active game state holds them, reached through
// savedSoundState().

#include "platform/audio/audio_output.h"
#include "platform/audio/midi_synth.h"
#include "platform/audio/sound_kit.h"
#include "shell/live_record.h"
#include "shell/saved_sound_state.h"
#include "sound/sound_manager.h"

#include <array>
#include <map>
#include <string>

// The sound values that the application state keeps for the game being played: every reset pass
// starts them afresh, as it does the application state.
struct SoundAppState {
    // The list volume in percent of the current BGM and BGS (0 until a channel starts a sound),
    // and of the latest play by file name.
    int32_t bgmListVolume = 0;
    int32_t bgsListVolume = 0;
    int32_t lastFileVolume = 100;
    bool midiPaused = false;
    // BGM, BGS and SE list sizes without their 10 spare records, and which spare entry of each
    // list the next play by file name uses: 0..9 in turn. Putting back a loaded game's sound
    // played by file name adds one without wrapping, so 10 and more name records after the
    // spares. RememberSoundListSizes sets both.
    std::array<int32_t, 3> SoundListSizes{};
    std::array<int32_t, 3> spareSoundCursors{};
};

struct SoundState : SoundAppState {
    SoundManager soundManager;
    // Not part of the manager: assigning a manager leaves them. [0] BGM and BGS, [1] SE; keyed by
    // the data folder name followed by the file name.
    std::array<std::map<std::string, int32_t>, 2> fileNameCaches;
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

// The live active game state's sound values. The application installs the live state's record
// here when it makes its context; a program built from lower floors alone gets one of its own.
inline LiveRecord<SavedSoundState> liveSavedSoundState;
inline SavedSoundState& savedSoundState() {
    return liveSavedSoundState.Get();
}
