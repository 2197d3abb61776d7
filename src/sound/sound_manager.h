#pragma once
// The sound manager: the sounds of the BGM, BGS and SE lists. There is no audio device yet, so no
// sound is loaded or played; the manager keeps its per-entry tables sized as the lists are.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

constexpr int32_t ChannelBgm = 0;
constexpr int32_t ChannelBgs = 1;
constexpr int32_t ChannelSe = 2;

struct SoundManager {
    // Sizes the per-entry tables to the System database list lengths (types 1 to 3) + 20, all
    // empty.
    void InitSoundTables();

    // Per channel: list entry -> sound handle, 0 = not loaded.
    std::array<std::vector<int32_t>, 3> handles;
    int32_t CurrentBgm = -1;
    int32_t CurrentBgs = -1;
};

// Plays or stops (entry -1 or 65,535) the sound of the channel's list entry; BGM and BGS fade the
// old sound out over fadeFrames.
void PlayChannelSound(int32_t channel, int32_t entry, int32_t fadeFrames, int32_t startPosition,
                      int32_t seOption);
// Reads a sound file of the data folder into the channel's table.
void LoadSoundFile(int32_t channel, int32_t index, const std::string& fileName);
// Deletes every cached sound that is not playing.
void FreeIdleSounds(int32_t flag);
// Stops and deletes the playing sound effects of that id, -1 for all.
void StopSoundEffects(int32_t seId);
// Once per frame: steps the BGM and BGS fades.
void UpdateSoundFades();
