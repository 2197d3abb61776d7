#pragma once
// What the map asks of the floors above it: the sounds of the map and of move routes. The
// application installs them when it makes its context; until then nothing sounds.

#include <cstdint>
#include <string>

struct MapUpcalls {
    void (*playChannelSound)(int32_t channel, int32_t entry, int32_t fadeFrames,
                             int32_t startPosition, int32_t option) = nullptr;
    int32_t (*playSoundFile)(int32_t channel, int32_t fadeFrames, int32_t loopItem, int32_t volume,
                             int32_t speed, int32_t startPosition, std::string text) = nullptr;
    void (*applyListVolume)(int32_t channel, bool takeFileVolume) = nullptr;
};

void InstallMapUpcalls(const MapUpcalls& upcalls);

void PlayMapChannelSound(int32_t channel, int32_t entry, int32_t fadeFrames, int32_t startPosition,
                         int32_t option);
// Registers a file name in a spare entry of the channel's list; the entry to play, -10 when
// nothing is left to play (or nothing is installed), -1 for an empty name.
int32_t RegisterMapSoundFile(int32_t channel, int32_t fadeFrames, int32_t loopItem, int32_t volume,
                             int32_t speed, int32_t startPosition, std::string text);
// The channel's list volume becomes its volume at once (the latest file's volume first, when
// takeFileVolume).
void ApplyMapChannelVolume(int32_t channel, bool takeFileVolume);
