#include "map/tilemap_drawer.h"

void TilemapDrawer::DrawMapLayers(int32_t /*pass*/, int32_t /*row*/) {}

void TilemapDrawer::ReloadTilesetGraphics() {}

void TilemapDrawer::LoadTilesetGraphics() {}

TilemapDrawer ConstructTilemapDrawer() {
    return TilemapDrawer();
}
