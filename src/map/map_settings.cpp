/*
 * Maps a tile value to the slot of its extra image.
 */
#include "map/map_settings.h"

#include "data/map_file.h"

int32_t MapSettingSlotOfTile(int32_t value) {
    if (value < 0) {
        return -1;
    }
    // Example: 250,000 selects slot 2, and base tile 5 selects slot 38.
    return value >= NoTile ? value / NoTile : value + 33;
}
