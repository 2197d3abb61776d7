#include "map/map_host_links.h"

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

void PlayMapChannelSound(int32_t channel, int32_t entry, int32_t fadeFrames, int32_t startPosition,
                         int32_t option) {
    if (installedHostLinks.playChannelSound != nullptr) {
        installedHostLinks.playChannelSound(channel, entry, fadeFrames, startPosition, option);
    }
}
