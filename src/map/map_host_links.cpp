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
