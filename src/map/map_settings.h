#pragma once
// The map settings of extra tile images: per slot, an image that the tile drawer draws over every
// map tile that selects the slot. Events set and clear them (the system command); they last for
// the whole run, across returns to the title, and no save holds them. The drawer reads them when
// it loads the tileset images.

#include <cstdint>
#include <string>
#include <vector>

struct MapSettingSlot {
    // Empty: the slot draws nothing.
    std::string imageName;
    // Pixels right and down from the tile's corner at which the image is drawn.
    int32_t offsetX = 0;
    int32_t offsetY = 0;
    // Animation frames side by side in the image (at least 1 once set).
    int32_t pieces = 0;
    // Animation-counter steps each frame is shown (at least 1 once set).
    int32_t stepsPerPiece = 0;
};

// Indexed by slot; grown on demand, new slots empty.
using MapSettingList = std::vector<MapSettingSlot>;

// The slot a map tile value selects: value / 100,000 from 100,000 up (autotiles; 100,000 to
// 199,999 select slot 1, which no setting fills), value + 33 below (base tiles); -1 for negative
// values.
int32_t MapSettingSlotOfTile(int32_t value);
