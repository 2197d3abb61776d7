#include "map/map_host_links.h"

namespace {
MapHostLinks installed;
} // namespace

void SetMapHostLinks(const MapHostLinks& links) {
    installed = links;
}

bool MainInterpreterBusy() {
    return installed.mainInterpreterBusy != nullptr && installed.mainInterpreterBusy();
}

bool MessageOrChoiceWindowOpen() {
    return installed.windowOpen != nullptr && installed.windowOpen();
}

void PlayMapChannelSound(int32_t channel, int32_t entry, int32_t fadeFrames, int32_t startPosition,
                         int32_t option) {
    if (installed.playChannelSound != nullptr) {
        installed.playChannelSound(channel, entry, fadeFrames, startPosition, option);
    }
}
