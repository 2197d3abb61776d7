#pragma once
// The MIDI player: songs registered by id from file bytes, one played at a time through a General
// MIDI synthesiser (FluidSynth) whose output is mixed into the game mixer. Main thread calls; the
// mixer's thread renders.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform {

class AudioMixer;

class MidiSynth {
public:
    virtual ~MidiSynth() = default;
    // False when the bytes are not a MIDI file that the synthesiser can play.
    virtual bool AddSong(int32_t id, const std::vector<uint8_t>& bytes) = 0;
    virtual void DeleteSong(int32_t id) = 0;
    virtual void ClearSongs() = 0;
    // Starts a song from a position in milliseconds, its notes shifted by keyShift semitones; it
    // loops until stopped.
    virtual void Play(int32_t id, int32_t startMs, int32_t keyShift) = 0;
    virtual void Stop() = 0;
    virtual void Pause() = 0;
    virtual void Restart() = 0;
    // Tempo as a factor of the song's own (1.0).
    virtual void SetMasterTempo(float factor) = 0;
    // Master volume in decibels, 0 full, -127 or less silent.
    virtual void SetMasterVolume(int32_t decibels) = 0;
    // The position of the playing song and the length of a song, in milliseconds of the song's
    // own tempo; 0 when none.
    virtual int32_t PositionMs() = 0;
    virtual int32_t LengthMs(int32_t id) = 0;
};

// The SoundFont the synthesiser uses: a ".sf2" file in the game folder first (the first by name),
// else the system's default General MIDI SoundFont; empty when there is none.
std::string FindSoundFont(const std::string& gameFolder);

// Loads the synthesiser's library (at most once) without making a synthesiser, so that a caller can
// choose when the dynamic loader is busy with it; false when it cannot be loaded.
bool LoadMidiSynthLibrary();

// A synthesiser with the SoundFont, mixed into the mixer; null when the SoundFont cannot be
// loaded (the MIDI library then counts as missing).
std::unique_ptr<MidiSynth> OpenMidiSynth(AudioMixer& mixer, const std::string& soundFont);

} // namespace platform
