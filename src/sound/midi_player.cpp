/*
 * Wraps one process-wide MIDI synthesiser behind free functions that the sound code calls by song
 * id. LoadMidiLibrary stores an opened synthesiser in LoadedSynth and publishes its raw pointer in
 * soundState().midi. Every play call reads that pointer through Player() and does nothing while it
 * is null. UnloadMidiLibrary clears the pointer only when it is the one held here, then destroys
 * the synthesiser.
 */
#include "sound/midi_player.h"

#include "platform/audio/audio_output.h"
#include "platform/audio/midi_synth.h"
#include "shell/shell_state.h"
#include "sound/sound_state.h"

#include <memory>

namespace {

// Process-wide, as the library it stands for; never destroyed at exit.
std::unique_ptr<platform::MidiSynth>& LoadedSynth() {
    static auto* synth = new std::unique_ptr<platform::MidiSynth>();
    return *synth;
}

platform::MidiSynth* Player() {
    return soundState().midi;
}

} // namespace

int32_t LoadMidiLibrary() {
    if (soundState().midi != nullptr) {
        return 0;
    }
    // Opens the synthesiser on the calling thread; the check above keeps a loaded one from being
    // opened a second time.
    return LoadMidiLibrary(OpenGameMidiSynth());
}

std::unique_ptr<platform::MidiSynth> OpenGameMidiSynth() {
    const std::string soundFont = platform::FindSoundFont(shellState().shell.ExecutableFolder);
    return platform::OpenMidiSynth(platform::GameMixer(), soundFont);
}

int32_t LoadMidiLibrary(std::unique_ptr<platform::MidiSynth> opened) {
    if (soundState().midi != nullptr) {
        // The loaded synthesiser stays; the other leaves the mixer as it goes, so the loaded one is
        // mixed again.
        if (opened != nullptr) {
            opened.reset();
            platform::GameMixer().SetMixSource(
                dynamic_cast<platform::MixSource*>(soundState().midi));
        }
        return 0;
    }
    LoadedSynth() = std::move(opened);
    soundState().midi = LoadedSynth().get();
    // A null synthesiser (no SoundFont) leaves midi null, so the result is 1 and every later call
    // is skipped.
    return soundState().midi == nullptr ? 1 : 0;
}

int32_t OpenMidiDevice(int32_t /*device*/, int32_t /*flag*/) {
    // Device and flag are ignored; only whether a player exists decides between 15 and 0.
    return Player() == nullptr ? 15 : 0;
}

void ClearMidiList() {
    if (Player() != nullptr) {
        Player()->ClearSongs();
    }
}

void UnloadMidiLibrary() {
    // A synthesiser set into soundState().midi from elsewhere is left in place; only the one held
    // here is unhooked before it is destroyed.
    if (soundState().midi == LoadedSynth().get()) {
        soundState().midi = nullptr;
    }
    LoadedSynth().reset();
}

void MidiAddListFromMemory(const std::vector<uint8_t>& bytes, int32_t songId) {
    if (Player() != nullptr) {
        Player()->AddSong(songId, bytes);
    }
}

void MidiDeleteListItem(int32_t songId) {
    if (Player() != nullptr) {
        Player()->DeleteSong(songId);
    }
}

void MidiPlay(int32_t songId, int32_t startMs, int32_t keyShift) {
    if (Player() != nullptr) {
        Player()->Play(songId, startMs, keyShift);
    }
}

void MidiStop() {
    if (Player() != nullptr) {
        Player()->Stop();
    }
}

void MidiPause() {
    if (Player() != nullptr) {
        Player()->Pause();
    }
}

void MidiRestart() {
    if (Player() != nullptr) {
        Player()->Restart();
    }
}

void MidiSetMasterTempo(float factor) {
    if (Player() != nullptr) {
        Player()->SetMasterTempo(factor);
    }
}

void MidiSetMasterVolume(int32_t volume) {
    if (Player() != nullptr) {
        Player()->SetMasterVolume(volume);
    }
}

int32_t MidiPlayPositionMs() {
    return Player() == nullptr ? 0 : Player()->PositionMs();
}

int32_t MidiSongLengthMs(int32_t songId) {
    return Player() == nullptr ? 0 : Player()->LengthMs(songId);
}
