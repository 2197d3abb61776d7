/*
 * Builds and reads back each frame's character draw order. BuildSpriteRows sizes three layers of
 * rows from the tile size, map height, view height and zoom, resets the read cursor, and drops
 * each event, party member and the player into the row of its foot line. NextSpriteRowItem then
 * walks the layers row by row, and in layer 1 it inserts a map-row code once per tile of rows.
 */
#include "app/frame/sprite_rows.h"

#include "app/context.h"

#include <algorithm>

namespace {

// Events keep a negative row quotient, while party members and the player are clamped to 0 first;
// only the player escapes the distance cull.
enum class Placed { Event, PartyMember, Player };

struct RowGeometry {
    int32_t tileSize = 32;
    int32_t rowHeight = 4;
    int32_t rowsPerTile = 8;
    int32_t totalRows = 0;
    int32_t visibleRows = 0;
    bool cullFarCharacters = true;
};

int32_t ViewHeight() {
    const ShellGlobals& shell = ctx().shell;
    return shell.ScreenHeight / std::max(shell.WindowScale, 1);
}

// Zoom B lowers the map-drawing cache value to -1 at most and derives the row offset from it.
int32_t LowerDrawingCacheValue() {
    // The clamp is written back into the shared map-frame state, not only returned.
    int32_t& value = ctx().mapFrame.MapDrawingCache[1];
    value = std::min(value, -1);
    return value;
}

void Place(SpriteRowTable& table, const RowGeometry& geometry, int32_t layer, int32_t code,
           const Game_Character& character, Placed kind) {
    // Foot line to row: a base y of 100 with 4-pixel rows is row 25, which is then wrapped by
    // totalRows and shifted by rowOffset.
    int32_t quotient = character.GetCharacterBaseY() / geometry.rowHeight;
    if (kind != Placed::Event) {
        quotient = std::max(quotient, 0);
    }
    const int32_t r = geometry.totalRows > 0 ? quotient % geometry.totalRows : 0;
    const int32_t row = r + table.rowOffset;
    if (kind == Placed::Event && row <= -1) {
        return;
    }
    if (kind == Placed::PartyMember && row < -1) {
        return;
    }
    if (kind != Placed::Player && geometry.cullFarCharacters) {
        // With 32-pixel tiles, a 64-pixel chip and 17 visible rows, reach is (2 + 17) * 8 = 152; r
        // is tested before the offset is added.
        const int32_t reach = (character.chipHeight / geometry.tileSize + geometry.visibleRows) *
                              geometry.rowsPerTile;
        if (r > reach) {
            return;
        }
    }
    auto& rows = table.layers[static_cast<size_t>(layer)];
    if (row < 0 || static_cast<size_t>(row) >= rows.size()) {
        return;
    }
    rows[static_cast<size_t>(row)].push_back(code);
}

int32_t PlayerLayer(const Game_Player& player) {
    int32_t layer = 1;
    if (player.belowPlayer) {
        layer = 0;
    }
    if (player.abovePlayer) {
        layer = 2;
    }
    return layer;
}

} // namespace

// 48-pixel tiles get 8-pixel rows, 6 per tile; other sizes get an eighth of the tile, at least 1,
// so 32 gives 4.
int32_t SpriteRowHeight(int32_t tileSize) {
    return tileSize == 48 ? 8 : std::max(tileSize / 8, 1);
}

void BuildSpriteRows(SpriteRowTable& table) {
    const Context& context = ctx();
    const ActiveGameState& state = context.activeGameState;
    const GameMap& map = context.gameMap;

    RowGeometry geometry;
    geometry.tileSize = std::max(context.shell.TileSize, 1);
    geometry.rowHeight = SpriteRowHeight(geometry.tileSize);
    table.rowHeight = geometry.rowHeight;
    const int32_t viewHeight = ViewHeight();
    const int32_t screenRows = viewHeight / geometry.tileSize;
    geometry.visibleRows = screenRows + 2;
    table.layer = 0;
    table.row = 0;
    table.item = 0;
    table.rowOffset = 0;
    geometry.rowsPerTile = geometry.tileSize / geometry.rowHeight;
    // One tile of rows beyond the map height: a 15-tile map at 32 pixels gives 8 * 16 = 128 rows.
    geometry.totalRows = geometry.rowsPerTile * (map.Height() + 1);

    // Zoom percentages below 1 would divide by zero; they count as 1.
    const int32_t zoom = std::max(state.view.ZoomPercent, 1);
    // A cache value of -1 at 32-pixel tiles gives an offset of 8 rows. Zoomed visible rows for a
    // 480-pixel view at 50 percent are 960 / 32 + 200 / 50 = 34. Mode A keeps the larger count,
    // while mode B, applied after it, replaces both the offset and the count.
    if (state.view.MapZoomModeA != 0) {
        const int32_t value = LowerDrawingCacheValue();
        table.rowOffset = std::max(0, -(value * geometry.tileSize / geometry.rowHeight));
        geometry.visibleRows = std::max(geometry.visibleRows,
                                        (viewHeight * 100 / zoom) / geometry.tileSize + 200 / zoom);
    }
    if (state.view.MapZoomModeB != 0) {
        const int32_t value = LowerDrawingCacheValue();
        table.rowOffset = -(value * geometry.tileSize / geometry.rowHeight);
        geometry.visibleRows = (viewHeight * 100 / zoom) / geometry.tileSize + 200 / zoom;
    }
    if (map.Height() <= screenRows) {
        geometry.totalRows += 2 * geometry.rowsPerTile;
    }
    for (auto& rows : table.layers) {
        rows.assign(static_cast<size_t>(std::max(geometry.totalRows + 1 + table.rowOffset, 0)), {});
    }
    // Culling is off only in mode A zoom away from 100 percent on a map that does not loop
    // vertically.
    geometry.cullFarCharacters =
        !(state.view.MapZoomModeA != 0 && state.view.ZoomPercent != 100 && !map.LoopY);

    // Insertion order is the draw order within a row: the player follows its party (members 4 down
    // to 0) and any events already placed in its layer, and when the player's layer is 2 the
    // above-player events follow it.
    const auto& events = map.events;
    for (size_t i = 0; i < events.size(); ++i) {
        if (events[i].belowPlayer && !events[i].abovePlayer) {
            Place(table, geometry, 0, static_cast<int32_t>(i), events[i], Placed::Event);
        }
    }
    for (size_t i = 0; i < events.size(); ++i) {
        if (!events[i].belowPlayer && !events[i].abovePlayer) {
            Place(table, geometry, 1, static_cast<int32_t>(i), events[i], Placed::Event);
        }
    }
    const Game_Player& player = context.player;
    const int32_t playerLayer = PlayerLayer(player);
    for (int32_t k = 4; k >= 0; --k) {
        Place(table, geometry, playerLayer, PartyDrawCode - k,
              player.partyMembers[static_cast<size_t>(k)], Placed::PartyMember);
    }
    Place(table, geometry, playerLayer, PlayerDrawCode, player, Placed::Player);
    for (size_t i = 0; i < events.size(); ++i) {
        if (events[i].abovePlayer) {
            Place(table, geometry, 2, static_cast<int32_t>(i), events[i], Placed::Event);
        }
    }
}

int32_t NextSpriteRowItem(SpriteRowTable& table, int32_t startY) {
    const Context& context = ctx();
    const ActiveGameState& state = context.activeGameState;
    const int32_t tileSize = std::max(context.shell.TileSize, 1);
    const int32_t rowHeight = std::max(table.rowHeight, 1);
    const int32_t viewHeight = ViewHeight();

    // Scan depth: a 480-pixel view at 32-pixel tiles scans 15 + 30 = 45 tiles, so limit becomes
    // 360 rows at 4-pixel rows.
    table.scanRows = viewHeight / tileSize + 30;
    if (state.view.MapZoomModeA != 0) {
        const int32_t zoom = std::max(state.view.ZoomPercent, 1);
        table.scanRows =
            std::max(table.scanRows, (viewHeight * 100 / zoom) / tileSize + 3000 / zoom);
    }
    const int32_t limit = table.scanRows * tileSize / rowHeight;
    const int32_t rowsPerTile = std::max(tileSize / rowHeight, 1);
    // phase aligns map-row codes with the camera: startY 100 is row 25, and 25 % 8 = 1 gives phase
    // 7; startY 0 gives phase 0.
    const int32_t phase = (rowsPerTile - (startY / rowHeight) % rowsPerTile) % rowsPerTile;

    while (true) {
        const auto& rows = table.layers[static_cast<size_t>(table.layer)];
        const int32_t n = std::min(limit, static_cast<int32_t>(rows.size()));
        if (table.row >= n) {
            if (table.layer == 2) {
                return EndDrawCode;
            }
            ++table.layer;
            table.row = 0;
            table.item = 0;
            continue;
        }
        const auto& items = rows[static_cast<size_t>(table.row)];
        if (static_cast<size_t>(table.item) < items.size()) {
            return items[static_cast<size_t>(table.item++)];
        }
        // The cursor moves on before a map-row code returns, so the next call resumes at the
        // following row with its first item.
        const int32_t i = table.row;
        table.row = i + 1;
        table.item = 0;
        if (table.layer == 1 && i + 1 <= n && i % rowsPerTile == phase) {
            int32_t a = 0;
            if (startY >= 0 && startY < rowHeight) {
                a = (startY - rowHeight) / tileSize - 1;
            } else if (i < table.rowOffset) {
                a = startY / tileSize - 1;
            } else {
                a = (startY - rowHeight) / tileSize;
            }
            // With startY 100, 32-pixel tiles, no offset and i = 7: a = 96 / 32 = 3 and t = 0 + 3
            // = 3, returned as -1003.
            int32_t t = (i - table.rowOffset) / rowsPerTile + a;
            const int32_t mapHeight = context.gameMap.Height();
            // Negative rows wrap by whole map heights on a vertically looping map; any row still
            // below -1 becomes -2.
            if (context.gameMap.LoopY && mapHeight > 0) {
                while (t < 0) {
                    t += mapHeight;
                }
            }
            if (t < -1) {
                t = -2;
            }
            return MapRowDrawCode - t;
        }
    }
}
