#pragma once
// The sound manager: every sound the game plays, on three channels: 0 BGM and 1 BGS (one sound
// each, with cross-fades) and 2 SE (any number of plays). A sound is named by its id in the
// channel's list (System database type channel + 1) or by a file name put into one of the list's
// spare entries. Handles are the kit's (platform/audio/sound_kit.h); 0 means none. Main
// thread only.

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

constexpr int32_t ChannelBgm = 0;
constexpr int32_t ChannelBgs = 1;
constexpr int32_t ChannelSe = 2;

struct SoundManager {
    // Per channel: list id -> handle of the cached sound; looking an id up creates a 0 entry.
    std::array<std::map<int32_t, int32_t>, 3> soundHandles;
    // Handle -> the sound's own rate in Hz (0 once released), loop point and loop end in samples
    // from the file's text tags (present only when not 0).
    std::map<int32_t, int32_t> baseFrequencies;
    std::map<int32_t, int32_t> loopStarts;
    std::map<int32_t, int32_t> loopEnds;
    int32_t fadingBgmHandle = 0;
    int32_t bgmHandle = 0;
    int32_t fadingBgsHandle = 0;
    int32_t bgsHandle = 0;
    // Ticks left in a fade, -1 none; total ticks (fade frames + 1).
    int32_t bgmFadeRemaining = -1;
    int32_t bgsFadeRemaining = -1;
    int32_t bgmFadeLength = -1;
    int32_t bgsFadeLength = -1;
    // Target volume (0..100 after the master volume) and speed in percent.
    int32_t bgmVolume = 100;
    int32_t bgsVolume = 100;
    int32_t bgmSpeed = 100;
    int32_t bgsSpeed = 100;
    int32_t bgmFadeOutFrom = 0;
    int32_t bgsFadeOutFrom = 0;
    int32_t bgmFadeInFrom = 0;
    int32_t bgsFadeInFrom = 0;
    // Sound-effect plays, one entry of each per play: handle (-1 a deferred stop), delay (0 due,
    // -1 started) and tag.
    std::vector<int32_t> sePlayHandles;
    std::vector<int32_t> sePlayDelays;
    std::vector<int32_t> sePlayTags;
    // Per BGM entry: 0 not MIDI, 1 MIDI (song id + 1 in the MIDI player), -1 MIDI file missing.
    std::vector<int32_t> bgmMidiFlags;
    bool bgmIsMidi = false;
    bool fadingBgmIsMidi = false;
    bool firstUseDone = false;
    int32_t midiMusicId = 0;
    // Sound-effect handles of a spare entry given a new file while they still played.
    std::vector<int32_t> keptSeHandles;
    double volumeScale = 2.5;

    // Sizes bgmMidiFlags to the BGM list's record count + 20, all 0, and sets volumeScale to its
    // construction value; returns 1.
    int32_t InitSoundTables();
};

// Lengthens bgmMidiFlags, zeros added, to the BGM list's record count + 20 when the list has grown
// past them (a play by file name adds a record after a run of loads); never shortens them.
void GrowMidiFlagsWithBgmList(SoundManager& manager);
// Deletes every cached sound and brings the manager back to its construction values (the MIDI
// fade flag, fade-from volumes, MIDI music id and volume scale stay); returns 1.
int32_t ResetSoundTables();
// The reset pass's renewal: every kit sound deleted, a fresh manager in place of the live one,
// the file-name caches emptied.
void RenewSoundManager();

// Loading (a defined entry, the MIDI music of the BGM list, a file named directly) and freeing.
bool LoadSound(int32_t channel, int32_t id);
void PrepareSoundsOnFirstUse();
void LoadSoundFile(int32_t channel, int32_t spareId, const std::string& fileName);
// Enters the handle that the file-name cache holds for the file (0 when it did not load) under the
// list entry, as a play by file name registers it; for the entry that a loaded game's sound
// played by file name gets back.
void EnterSoundFileHandle(int32_t channel, int32_t id, const std::string& fileName);
bool FreeIdleSounds(int32_t all);

// Playing and stopping.
void PlayChannelSound(int32_t channel, int32_t id, int32_t fade, int32_t start, int32_t tag);
int32_t PlaySoundFile(int32_t channel, int32_t fade, int32_t loopItem, int32_t volume,
                      int32_t speed, int32_t start, std::string text);
// The map's volume step after it started the BGM or BGS: the channel's list volume (first set to
// that of the latest play by file name when takeFileVolume) times the master volume becomes the
// target volume with no fade left, and the saved current volume. Other channels: nothing.
void ApplyListVolume(int32_t channel, bool takeFileVolume);
void PlaySoundEffect(int32_t id);
void StopSoundEffects(int32_t tag);
bool ReleaseSound(int32_t channel, int32_t id);
void DiscardSoundHandle(int32_t channel, int32_t handle);

// Once per frame: the BGM and BGS fades and the sound-effect plays.
void UpdateSoundFades();

// The number of loaded sounds, for the status line.
int32_t LoadedSoundCount();
