#include "map/map_cell_autotile.h"

#include "map/map_state.h"
#include "map/tilemap_drawer.h"

namespace {

constexpr int32_t kFirstAutotileChip = 1;
constexpr int32_t kLastAutotileChip = 31;

// Before the scene has drawn, no drawer knows frames or tick: a drawer without sheets answers.
const TilemapDrawer& QueryDrawer() {
    if (const TilemapDrawer* drawer = CurrentTilemapDrawer()) {
        return *drawer;
    }
    static const TilemapDrawer unloaded;
    return unloaded;
}

} // namespace

int32_t MapCellAutotileInfo(int32_t kind, int32_t x, int32_t y, bool halfTiles) {
    const GameMap& map = mapState().gameMap;
    // In 64 bits: positions come from variables, and doubling may not overflow.
    const int64_t halfX = halfTiles ? x : int64_t{x} * 2;
    const int64_t halfY = halfTiles ? y : int64_t{y} * 2;
    if (halfX < 0 || halfY < 0 || halfX >= int64_t{map.Width()} * 2 ||
        halfY >= int64_t{map.Height()} * 2) {
        return -1;
    }
    const auto hx = static_cast<int32_t>(halfX);
    const auto hy = static_cast<int32_t>(halfY);
    for (int32_t layer = 2; layer >= 0; --layer) {
        const int32_t chip = map.GetTileId(hx, hy, layer);
        if (chip >= kFirstAutotileChip && chip <= kLastAutotileChip) {
            return QueryDrawer().GetAutotileChip(kind, chip, hx, hy, layer, halfTiles);
        }
    }
    return -1;
}
