#pragma once
// What the map asks of the floors above it: whether the main interpreter runs an event, whether a
// message or choice window is open, and the sounds of the map and of move routes. The application
// installs them when it makes its context; until then nothing runs, no window is open and nothing
// sounds.

#include <cstdint>

struct MapHostLinks {
    bool (*mainInterpreterBusy)() = nullptr;
    bool (*windowOpen)() = nullptr;
    void (*playChannelSound)(int32_t channel, int32_t entry, int32_t fadeFrames,
                             int32_t startPosition, int32_t option) = nullptr;
};

void SetMapHostLinks(const MapHostLinks& links);
bool MainInterpreterBusy();
bool MessageOrChoiceWindowOpen();
void PlayMapChannelSound(int32_t channel, int32_t entry, int32_t fadeFrames, int32_t startPosition,
                         int32_t option);
