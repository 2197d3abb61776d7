#pragma once
// The tile-layer drawer. Tileset images are not loaded yet, so it draws no tiles.

#include <cstdint>

class TilemapDrawer {
public:
    // pass 0: the lower layer of all visible rows; 1: the upper tiles of one map row; 2: the
    // remaining upper tiles.
    void DrawMapLayers(int32_t pass, int32_t row);
    void ReloadTilesetGraphics();
    // The base tileset, autotile and map-setting images (map-zoom mode B).
    void LoadTilesetGraphics();
};

// Builds a drawer and loads the tileset images of the current map.
TilemapDrawer ConstructTilemapDrawer();
