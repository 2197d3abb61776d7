/*
 * Forwards map drawing's requests to the hooks that SetMapDrawLinks last installed, kept in one
 * file-local copy. Each forwarder checks its own hook and, while that hook is null, answers
 * neutrally: no load, entry -1, an empty handle list, default draw values and parallax settings
 * with null pointers.
 */
#include "map/map_draw_links.h"

namespace {
MapDrawLinks installed;
// A static empty list, so MapGraphicHandles can return a reference that stays valid when no hook
// or no list is there.
const std::vector<int32_t> noHandles;
} // namespace

void SetMapDrawLinks(const MapDrawLinks& links) {
    installed = links;
}

bool LoadMapGraphic(platform::Renderer& renderer, int32_t columns, int32_t rows, int32_t mode,
                    const std::string& name) {
    return installed.loadGraphic != nullptr &&
           installed.loadGraphic(renderer, columns, rows, mode, name);
}

int32_t MapGraphicEntry(const std::string& name) {
    return installed.graphicEntryOf != nullptr ? installed.graphicEntryOf(name) : -1;
}

const std::vector<int32_t>& MapGraphicHandles(int32_t entry) {
    const std::vector<int32_t>* handles =
        installed.graphicHandlesOf != nullptr ? installed.graphicHandlesOf(entry) : nullptr;
    return handles != nullptr ? *handles : noHandles;
}

MapDrawValues CurrentMapDrawValues() {
    return installed.drawValues != nullptr ? installed.drawValues() : MapDrawValues{};
}

ParallaxSettings PanoramaSettings() {
    return installed.panoramaSettings != nullptr ? installed.panoramaSettings()
                                                 : ParallaxSettings{};
}

ParallaxSettings FogSettings() {
    return installed.fogSettings != nullptr ? installed.fogSettings() : ParallaxSettings{};
}
