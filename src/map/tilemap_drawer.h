#pragma once
// The tile-layer drawer: the three tile layers of the current map, plain tiles from the base
// tileset sheet and animated autotiles assembled from four quarter chips, in three passes that the
// map scene interleaves with the character sprites (pass 0 before them, pass 1 once per map row in
// their draw order, pass 2 after them). A tile whose draw flag is above the pass ends its cell's
// drawing until a later pass, so flagged tiles cover the characters of the rows above them (flag
// 1) or all characters (flag 2).
//
// Over the tiles of each layer go the extra tile images of the map settings (map_settings.h),
// loaded with the sheets: a tile that selects a slot with an image shows one of its pieces.
//
// The sheets belong to the graphic cache (the running game floor's); the drawer keeps
// their entries. The scene owns one drawer and rebuilds it with its sprites. Drawing receives the
// renderer; without one nothing loads or draws. Main thread only.

#include "map/map_draw_values.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace platform {
class Renderer;
}

constexpr int32_t AutotileSlots = 31;
// The progress grid's side: at most 197 screen rows and 199 columns fit.
constexpr int32_t TileGridSide = 200;

// The draw flag of a chip's attribute word: 2 above all characters (0x10), 1 with the row of
// characters it stands in (0x100), else 0.
uint8_t TileDrawFlag(int32_t attribute);
// The shape (0..4) of quarter 0 top-left, 1 top-right, 2 bottom-left, 3 bottom-right of an
// autotile value.
int32_t AutotileQuarterShape(int32_t value, int32_t quarter);
// The handle index, in an autotile sheet of frames tiles across cut into half-tile cells, of the
// quarter of a shape in an animation frame.
int32_t AutotileQuarterHandle(int32_t shape, int32_t quarter, int32_t frame, int32_t frames);
// The screen rows (or columns) from 0 that a view of viewSize pixels walks; the walk also takes
// row -1.
int32_t VisibleTileLines(int32_t viewSize, int32_t tileSize);

class TilemapDrawer {
public:
    TilemapDrawer();
    // A drawer that goes away stops being the current one for the map-position query.
    ~TilemapDrawer();
    TilemapDrawer(const TilemapDrawer&) = default;
    TilemapDrawer(TilemapDrawer&&) = default;
    TilemapDrawer& operator=(const TilemapDrawer&) = default;
    TilemapDrawer& operator=(TilemapDrawer&&) = default;

    // pass 0: every visible cell up to its first flagged tile; 1: map row `row` up to its first
    // tile of flag 2; 2: the rest.
    void DrawMapLayers(platform::Renderer* renderer, const MapDrawValues& values, int32_t pass,
                       int32_t row);
    // Loads the sheets, then rebuilds the draw flags from the map's attribute table.
    void ReloadTilesetGraphics(platform::Renderer* renderer);
    // Loads and checks the sheets the map names; reports a base sheet not 8 tiles wide and
    // autotile sheets below 1 x 5 tiles, and goes on with them.
    void LoadTilesetGraphics(platform::Renderer* renderer);
    // The autotile queries of the map-position variable command (kinds 0 to 5), for the tile
    // (x / 2, y / 2) of a layer, read without wrapping.
    int32_t GetAutotileChip(int32_t kind, int32_t value, int32_t x, int32_t y, int32_t layer,
                            bool quarter) const;

    std::string loadedBaseName;
    std::array<std::string, AutotileSlots> loadedAutotileNames;
    int32_t baseEntry = -1;
    std::array<int32_t, AutotileSlots> autotileEntries{};
    // Animation frames of each slot: sheet width / tile size.
    std::array<int32_t, AutotileSlots> autotileFrames{};
    // One per chip index.
    std::vector<uint8_t> drawFlags;
    std::array<uint8_t, AutotileSlots> autotilePresent{};
    // An extra tile image as loaded: the cache entry (-1 none, the slot draws nothing) and the
    // slot's values at the time.
    struct ExtraTileImage {
        int32_t entry = -1;
        int32_t offsetX = 0;
        int32_t offsetY = 0;
        int32_t pieces = 1;
        int32_t stepsPerPiece = 1;
        int32_t pieceWidth = 0;
        int32_t pieceHeight = 0;
    };
    // By slot, as the map settings held them at the last load.
    std::vector<ExtraTileImage> extraImages;
    // Animation counter / 20, taken at each draw.
    int32_t tick = 0;
    // Per visible cell, the highest layer drawn this frame; -1 none.
    std::vector<int32_t> progress;
    // The view's top-left in map pixels; the scene sets it every frame from the camera.
    int32_t scrollOriginX = 0;
    int32_t scrollOriginY = 0;

private:
    // A chip found by the walk, drawn when the pass (or the row of pass 1) ends. sheet: 0 the base
    // sheet, 1 + slot an autotile sheet, 1 + AutotileSlots + slot an extra tile image.
    struct PendingChip {
        int32_t layer = 0;
        int32_t sheet = 0;
        int32_t x = 0;
        int32_t y = 0;
        int32_t width = 0;
        int32_t height = 0;
        int32_t handle = 0;
        // The screen row of the cell.
        int32_t row = 0;
    };
    std::vector<PendingChip> pending;

    void DrawPendingChips(platform::Renderer& renderer, const MapDrawValues& values);
    void DrawRow(int32_t pass, int32_t screenRow, int32_t originX, int32_t originY);
    void DrawCell(int32_t pass, int32_t screenRow, int32_t screenColumn, int32_t originX,
                  int32_t originY);
    // Queues the layers of one cell above `done` (its progress, raised as layers are drawn)
    // until a tile flagged above the pass.
    void DrawCellLayers(int32_t pass, int32_t& done, int32_t mapX, int32_t mapY, int32_t column,
                        int32_t row, int32_t x, int32_t y);
    void DrawChip(platform::Renderer& renderer, const MapDrawValues& values,
                  const PendingChip& chip) const;
    void LoadExtraTileImages(platform::Renderer& renderer);
    // The extra tile image of the slot the tile value selects, null when it has none.
    const ExtraTileImage* ExtraImageOf(int32_t value) const;
    // Queues the piece of the value's extra image that the animation counter shows, with the
    // tile's corner at (x, y).
    void QueueExtraImage(int32_t layer, int32_t value, int32_t x, int32_t y);
};

// A drawer with the current map's sheets loaded.
TilemapDrawer ConstructTilemapDrawer(platform::Renderer* renderer);

// The drawer that drew last, for the map-position query; null before any draw and after that
// drawer is gone.
const TilemapDrawer* CurrentTilemapDrawer();
