/*
 * Keeps one installed set of map upcalls in file-local state and forwards map sound requests to
 * it. Each forwarder does nothing while its function is unset. InstallMapUpcalls copies the whole
 * set and replaces any earlier one, so calls made before it have no effect.
 */
#include "map/upcalls.h"

#include <utility>

namespace {

MapUpcalls installedMapUpcalls;

} // namespace

void InstallMapUpcalls(const MapUpcalls& upcalls) {
    installedMapUpcalls = upcalls;
}

void PlayMapChannelSound(int32_t channel, int32_t entry, int32_t fadeFrames, int32_t startPosition,
                         int32_t option) {
    if (installedMapUpcalls.playChannelSound != nullptr) {
        installedMapUpcalls.playChannelSound(channel, entry, fadeFrames, startPosition, option);
    }
}

int32_t RegisterMapSoundFile(int32_t channel, int32_t fadeFrames, int32_t loopItem, int32_t volume,
                             int32_t speed, int32_t startPosition, std::string text) {
    if (installedMapUpcalls.playSoundFile == nullptr) {
        // Without an installed function, callers get -10 in place of a result.
        return -10;
    }
    return installedMapUpcalls.playSoundFile(channel, fadeFrames, loopItem, volume, speed,
                                             startPosition, std::move(text));
}

void ApplyMapChannelVolume(int32_t channel, bool takeFileVolume) {
    if (installedMapUpcalls.applyListVolume != nullptr) {
        installedMapUpcalls.applyListVolume(channel, takeFileVolume);
    }
}
