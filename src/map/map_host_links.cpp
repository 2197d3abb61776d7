/*
 * Forwards the map's questions and sound requests to the hooks that SetMapHostLinks last
 * installed, kept in one file-local copy that each call reads afresh. With a null hook, the
 * questions answer false and the sound calls do nothing.
 */
#include "map/map_host_links.h"

#include <utility>

namespace {
MapHostLinks installedHostLinks;
} // namespace

void SetMapHostLinks(const MapHostLinks& links) {
    installedHostLinks = links;
}

bool MainInterpreterBusy() {
    return installedHostLinks.mainInterpreterBusy != nullptr &&
           installedHostLinks.mainInterpreterBusy();
}

bool MessageOrChoiceWindowOpen() {
    return installedHostLinks.windowOpen != nullptr && installedHostLinks.windowOpen();
}

bool TransitionCaptureRequested() {
    return installedHostLinks.transitionCaptureRequested != nullptr &&
           installedHostLinks.transitionCaptureRequested();
}

void PlayMapChannelSound(int32_t channel, int32_t entry, int32_t fadeFrames, int32_t startPosition,
                         int32_t option) {
    if (installedHostLinks.playChannelSound != nullptr) {
        installedHostLinks.playChannelSound(channel, entry, fadeFrames, startPosition, option);
    }
}

int32_t RegisterMapSoundFile(int32_t channel, int32_t fadeFrames, int32_t loopItem, int32_t volume,
                             int32_t speed, int32_t startPosition, std::string text) {
    if (installedHostLinks.playSoundFile == nullptr) {
        // Without a hook, the registration reports -10; otherwise it reports the hook's own
        // result.
        return -10;
    }
    // The text, taken by value, is moved on into the hook.
    return installedHostLinks.playSoundFile(channel, fadeFrames, loopItem, volume, speed,
                                            startPosition, std::move(text));
}

void ApplyMapChannelVolume(int32_t channel, bool takeFileVolume) {
    if (installedHostLinks.applyListVolume != nullptr) {
        installedHostLinks.applyListVolume(channel, takeFileVolume);
    }
}
