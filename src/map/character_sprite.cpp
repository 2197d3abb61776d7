/*
 * Loads a character's images through the graphic cache and draws them on the map.
 * DrawCharacterSprite first calls LoadCharacterSprite, which reloads only what changed: the sheet
 * (a chip sheet or the map's base sheet for a tile graphic), the add-on graphic and the overlays.
 * ChooseCell then turns layout, direction, pattern and movement into a cell number. The draw
 * places the sprite with shake and zoom, skips it when off screen, and draws the add-on first. It
 * then draws the sheet and its overlays, split at half a tile on bushes, and adds a second
 * additive pass for flash and blink. The sprite's fields carry the last load and draw, and
 * loadFailed stops every later load and draw.
 */
#include "map/character_sprite.h"

#include "catalog/catalog.h"
#include "catalog/format_text.h"
#include "data/database_access.h"
#include "data/game_data.h"
#include "game/running_game.h"
#include "map/map_state.h"
#include "map/tile_passability.h"
#include "platform/gl/renderer.h"
#include "shell/error_reporter.h"
#include "shell/shell_state.h"
#include "shell/wrapping_arithmetic.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <optional>

namespace {

// The system database type whose texts name the add-on graphics; LoadAddon reads it with the
// add-on number as the row.
constexpr int32_t kAddonListType = 9;

// Clamped to 1 because half tiles, culling margins and tile-sized cells are derived from it.
int32_t SpriteTileSize() {
    return std::max(shellState().shell.TileSize, 1);
}

// At least 1 because the screen size is divided by it and every stretched draw multiplies by it.
int32_t ScreenScale() {
    return std::max(shellState().shell.WindowScale, 1);
}

int32_t PatternCount() {
    return std::max(gameData().basicSettings.AnimationPatternCount(), 1);
}

// Add-ons load and draw only when this setting byte is exactly 1.
bool AddonsEnabled() {
    return gameData().basicSettings.settingBytes[5] == 1;
}

// Row of a direction: the four main directions on rows 0 to 3, the diagonals likewise on the right
// half of an 8-direction sheet.
int32_t DirectionRow(int32_t direction) {
    // Keypad directions: 2, 4, 6, 8 give rows 0 to 3, and 1, 3, 7, 9 also give rows 0 to 3. Any
    // other value is clamped, so 5 gives (5-2)/2 = 1 and 0 gives -1, which becomes 0.
    switch (direction) {
    case 1:
    case 3:
        return (direction - 1) / 2;
    case 7:
    case 9:
        return (direction - 3) / 2;
    default:
        return std::clamp((direction - 2) / 2, 0, 3);
    }
}

bool IsDiagonal(int32_t direction) {
    return direction == 1 || direction == 3 || direction == 7 || direction == 9;
}

// Red, green and blue of a packed effect colour, each stored + 100.
std::array<int32_t, 3> Channels(int32_t packed) {
    return {(packed >> 16) & 0xFF, (packed >> 8) & 0xFF, packed & 0xFF};
}

} // namespace

// Events set the flash and blink counters to any value: their arithmetic wraps as the game's
// integers do.
std::optional<std::array<int32_t, 3>> ColourEffect(const Game_Character& c) {
    // Returns nothing unless the flash still runs or a blink period is set.
    if (c.flashLeft <= 0 && c.blinkPeriod <= 0) {
        return std::nullopt;
    }
    // Share of the flash left, in thousandths; for example flashLeft 15 of duration 30 gives 500.
    // A duration of 0 or less is treated as 1.
    const int32_t f = wrapping::Product(c.flashLeft, 1000) / std::max(c.flashDuration, 1);
    // For blink modes other than 0 and 1, the blink colour fades with the flash share.
    int32_t b = f;
    if (c.blinkMode == 0) {
        // Mode 0 uses the distance from the period: period 20 with counter 5 gives 15*1000/20 =
        // 750, and counter 20 gives 0. The negation goes through wrapping, so even the most
        // negative difference gives a defined distance.
        const int32_t difference = wrapping::Difference(c.blinkCounter, c.blinkPeriod);
        const int32_t distance = difference < 0 ? wrapping::Difference(0, difference) : difference;
        b = wrapping::Product(distance, 1000) / std::max(c.blinkPeriod, 1);
    } else if (c.blinkMode == 1) {
        // Mode 1 falls linearly: period 20 with counter 5 gives 750, and counter 15 gives 250.
        b = wrapping::Product(wrapping::Difference(c.blinkPeriod, c.blinkCounter), 1000) /
            std::max(c.blinkPeriod, 1);
    }
    const auto blink = Channels(c.blinkColour);
    const auto flash = Channels(c.flashColour);
    std::array<int32_t, 3> effect{};
    for (size_t i = 0; i < 3; ++i) {
        // The integer division comes before the 2.55 scale. For example flash red stored 200 with
        // f 500 gives 100*500/1000 = 50, then 127.5, truncated to 127.
        const double flashPart = std::trunc(wrapping::Product(flash[i] - 100, f) / 1000 * 2.55);
        // The blink part is not truncated on its own; the sum is truncated once. For example blink
        // red 150 with b 750 gives 37*2.55 = 94.35, plus 127, which becomes 221.
        effect[i] =
            static_cast<int32_t>(wrapping::Product(blink[i] - 100, b) / 1000 * 2.55 + flashPart);
    }
    return effect;
}

namespace {

// The kit blend of a character's blend mode; nothing for modes that leave the blend as it is.
std::optional<platform::BlendMode> KitBlend(int32_t blendMode, bool plain) {
    // Mode 0 turns blending off only for a plain draw, meaning full opacity and no bush; otherwise
    // it uses alpha. Modes other than 0 to 3 leave the current blend unchanged.
    switch (blendMode) {
    case 0:
        return plain ? platform::BlendMode::None : platform::BlendMode::Alpha;
    case 1:
        return platform::BlendMode::Add;
    case 2:
        return platform::BlendMode::Subtract;
    case 3:
        return platform::BlendMode::WeightedMultiply;
    default:
        return std::nullopt;
    }
}

// A negative chip id, or a map with no attribute table, reads as no flags. Ids past the table's
// end read its last entry.
int32_t ChipAttribute(const GameMap& map, int32_t x, int32_t y, int32_t layer) {
    const int32_t chip = map.GetTileId(x, y, layer);
    const std::vector<int32_t>& table = map.attributeTable;
    if (chip < 0 || table.empty()) {
        return 0;
    }
    return table[std::min(static_cast<size_t>(chip), table.size() - 1)];
}

// One image drawn by the sprite: the sheet or an overlay, with its anchors after zoom.
struct Layer {
    // Graphic cache entry; below 0 the layer draws nothing.
    int32_t entry = -1;
    int32_t anchorX = 0;
    int32_t anchorY = 0;
    int32_t cellWidth = 0;
    int32_t cellHeight = 0;
};

// The positions of one draw after zoom, and what the passes need.
struct Placement {
    // Screen position of the anchor point, after zoom.
    int32_t x = 0;
    int32_t y = 0;
    int32_t zoom = 100;
    int32_t scale = 1;
    // Index into the cached handles. DrawCellRows treats handle 0 as the whole sheet and cuts cell
    // (cell - 1) from it, so cell 1 is the first cut.
    int32_t cell = 0;
    int32_t columns = 1;
    bool bushy = false;
};

// The drawing's positions and sizes come from loaded cameras, zooms and positions of any size:
// like the game's integers, they wrap.
int32_t Zoomed(int32_t value, int32_t zoom) {
    // Truncates toward zero: 48 at 150 percent gives 72, and 33 at 50 gives 16.
    return wrapping::Product(value, zoom) / 100;
}

// A point moved away from the zoom centre by the zoom percent.
int32_t ZoomedAbout(int32_t value, int32_t centre, int32_t zoom) {
    // value + (value - centre) * (zoom - 100) / 100. For example value 200, centre 160, zoom 150
    // gives 200 + 20 = 220; at zoom 100 the value is unchanged.
    return wrapping::Sum(
        value, Zoomed(wrapping::Difference(value, centre), wrapping::Difference(zoom, 100)));
}

int32_t Scaled(int32_t value, int32_t scale) {
    // The window scale applies after zoom, so each stretched rectangle is in window pixels.
    return wrapping::Product(value, scale);
}

void DrawWhole(platform::Renderer& renderer, const Layer& layer, const Placement& p) {
    const std::vector<int32_t>& handles = GraphicHandlesOf(runningGame().graphicCache, layer.entry);
    // A cell past the cached handles draws nothing.
    if (layer.entry < 0 || static_cast<size_t>(p.cell) >= handles.size()) {
        return;
    }
    const int32_t handle = handles[static_cast<size_t>(p.cell)];
    const int32_t ax = Zoomed(layer.anchorX, p.zoom);
    const int32_t ay = Zoomed(layer.anchorY, p.zoom);
    // Unzoomed and unscaled, the cell draws at its native size with its anchor on (x, y).
    if (p.zoom == 100 && p.scale == 1) {
        renderer.DrawImage(wrapping::Difference(p.x, ax), wrapping::Difference(p.y, ay), handle,
                           true);
        return;
    }
    const int32_t k = p.scale;
    // Stretches into the zoomed cell rectangle. anchorX is half the width and anchorY the full
    // height, so the rectangle runs from x - ax to x + ax and from y - ay down to y.
    renderer.DrawImageStretched(Scaled(wrapping::Difference(p.x, ax), k),
                                Scaled(wrapping::Difference(p.y, ay), k),
                                Scaled(wrapping::Sum(p.x, ax), k), Scaled(p.y, k), handle, true);
}

// The part of the cell from row `top` (cell pixels) down `rows` rows, drawn with its top-left at
// (x, y) and, when zoomed, stretched to `drawnRows` high.
void DrawCellRows(platform::Renderer& renderer, const Layer& layer, const Placement& p, int32_t top,
                  int32_t rows, int32_t y, int32_t drawnRows) {
    const std::vector<int32_t>& handles = GraphicHandlesOf(runningGame().graphicCache, layer.entry);
    if (layer.entry < 0 || handles.empty() || rows <= 0 || p.columns <= 0) {
        return;
    }
    // Row-major position of the cell on the sheet. Cell 8 with 6 columns of 32x48 gives sourceX (7
    // % 6) * 32 = 32 and sourceY (7 / 6) * 48 + top = 48 + top.
    const int32_t sourceX = ((p.cell - 1) % p.columns) * layer.cellWidth;
    const int32_t sourceY = ((p.cell - 1) / p.columns) * layer.cellHeight + top;
    const int32_t ax = Zoomed(layer.anchorX, p.zoom);
    if (p.zoom == 100 && p.scale == 1) {
        renderer.DrawImagePart(wrapping::Difference(p.x, ax), y, sourceX, sourceY, layer.cellWidth,
                               rows, handles[0], true);
        return;
    }
    // A temporary sub-image is needed only for the stretched draw, and it is deleted right after,
    // so each call frees its own handle.
    const int32_t part =
        renderer.CreateSubImage(sourceX, sourceY, layer.cellWidth, rows, handles[0]);
    const int32_t k = p.scale;
    renderer.DrawImageStretched(Scaled(wrapping::Difference(p.x, ax), k), Scaled(y, k),
                                Scaled(wrapping::Sum(p.x, ax), k),
                                Scaled(wrapping::Sum(y, drawnRows), k), part, true);
    renderer.DeleteHandle(part);
}

// The cell cut in two: the bottom half tile (translucent on a bush) and the rest above it.
void DrawLowerPart(platform::Renderer& renderer, const Layer& layer, const Placement& p) {
    // Cuts the bottom half tile of the cell and places it so that it ends at p.y. Zoomed, it is
    // tile * zoom / 200 high: a 32 tile at zoom 150 draws 24 rows, from y - 24 to y.
    const int32_t half = SpriteTileSize() / 2;
    const int32_t drawn =
        p.zoom == 100 && p.scale == 1 ? half : wrapping::Product(SpriteTileSize(), p.zoom) / 200;
    DrawCellRows(renderer, layer, p, layer.cellHeight - half, half,
                 wrapping::Difference(p.y, drawn), drawn);
}

void DrawUpperPart(platform::Renderer& renderer, const Layer& layer, const Placement& p) {
    // Draws rows 0 to cellHeight - half, from the top of the sprite down to where the lower part
    // begins, so the two parts meet without a gap. With cellHeight 48, tile 32 and no zoom, it
    // draws 32 rows from y - 48 to y - 16.
    const int32_t half = SpriteTileSize() / 2;
    const int32_t lowerDrawn =
        p.zoom == 100 && p.scale == 1 ? half : wrapping::Product(SpriteTileSize(), p.zoom) / 200;
    const int32_t top = wrapping::Difference(p.y, Zoomed(layer.anchorY, p.zoom));
    DrawCellRows(renderer, layer, p, 0, layer.cellHeight - half, top,
                 wrapping::Difference(wrapping::Difference(p.y, lowerDrawn), top));
}

// The cell of base tile `tile` in the sheet cut into tiles. Map files and saves may give any tile:
// past the last one the sum wraps to a negative cell, which draws nothing like any cell beyond the
// sheet.
int32_t TileCell(int32_t tile) {
    // Tile 0 is cell 1, because handle 0 is the whole sheet.
    return wrapping::Sum(tile, 1);
}

// Puts the blend back to none at 255 when the draw ends, whichever way it returns.
struct PlainBlendOnReturn {
    platform::Renderer& renderer;
    // Built before the first SetBlendMode in DrawCharacterSprite, so the culling returns and the
    // out-of-range-cell return also reset the blend.
    ~PlainBlendOnReturn() { renderer.SetBlendMode(platform::BlendMode::None, 255); }
};

} // namespace

int32_t ChipSheetColumns(int32_t layout, int32_t patterns, bool eightDirections) {
    // With 3 patterns, layout 0 gives 6 columns (3 for four directions), layout 1 gives 8 (4), and
    // layout 2 gives 12 (6). Layouts above 2 count as 0, and a negative layout is one cell.
    int32_t columns = 2 * patterns;
    if (layout < 0) {
        return 1;
    }
    if (layout == 1) {
        columns = 2 * patterns + 2;
    } else if (layout == 2) {
        columns = 4 * patterns;
    }
    return eightDirections ? columns : columns / 2;
}

int32_t ChipSheetCell(const SpriteCellInput& in) {
    const int32_t K = in.columns;
    const bool diagonal = in.eightDirections && IsDiagonal(in.direction);
    // On an 8-direction sheet the diagonals sit on the right half of each row, so they start half
    // a row in.
    const int32_t h = diagonal ? K / 2 : 0;
    const int32_t rowStart = DirectionRow(in.direction) * K + h;
    if (in.layout == 1) {
        // Layout 1 shows cell 1 of its row when standing and skips that standing cell when moving.
        // For example direction 4 with 4 columns, moving, pattern 1 gives 4 + 3 = 7.
        return rowStart + (in.moving ? in.pattern + 2 : 1);
    }
    if (in.layout == 2) {
        int32_t w = 0;
        if (in.moving) {
            // When moving, layout 2 skips the standing block. That block is half a row for four
            // directions, the patterns for a main direction, and a quarter row for a diagonal. For
            // example 8 directions, 3 patterns, K 12, direction 7, pattern 1 gives 24 + 6 + 3 + 2
            // = 35.
            w = !in.eightDirections ? K / 2 : (diagonal ? K / 4 : in.patterns);
        }
        return rowStart + w + in.pattern + 1;
    }
    return rowStart + in.pattern + 1;
}

bool CharacterSprite::LoadSheet(platform::Renderer& renderer) {
    Game_Character& c = *character;
    // Recorded before loading, so that LoadCharacterSprite's keep test compares against what this
    // pass tried.
    loadedTile = c.tileGraphic;
    loadedFile = c.graphicFile;
    const int32_t tile = SpriteTileSize();
    if (c.tileGraphic >= 0) {
        const std::string& sheet = mapState().gameMap.baseSheetName;
        if (!LoadGraphic(runningGame().graphicCache, renderer, tile, tile, 1, sheet)) {
            // A failed load stops every later load and draw of this sprite; LoadCharacterSprite
            // and DrawCharacterSprite both check this flag.
            loadFailed = true;
            return false;
        }
        imageEntry = GraphicEntryOf(runningGame().graphicCache, sheet);
        cell = TileCell(c.tileGraphic);
        // A tile graphic is a square tile anchored at its bottom centre.
        cellWidth = cellHeight = anchorY = tile;
        anchorX = tile / 2;
        columns = 8;
        return true;
    }
    const int32_t patterns = PatternCount();
    const bool eight = c.eightDirectionChips != 0;
    layout = 0;
    // Without a file, layout 0 values are still set so ChooseCell has columns to work with.
    // imageEntry -1 then makes the draw return before drawing.
    columns = ChipSheetColumns(0, patterns, true);
    if (c.graphicFile.empty()) {
        imageEntry = -1;
        addonEntry = -1;
        return true;
    }
    layout = c.chipLayout;
    columns = ChipSheetColumns(layout, patterns, eight);
    // A negative layout is a single image, so it has one row.
    const int32_t rows = layout < 0 ? 1 : 4;
    if (!LoadGraphic(runningGame().graphicCache, renderer, columns, rows, 0, c.graphicFile)) {
        loadFailed = true;
        return false;
    }
    imageEntry = GraphicEntryOf(runningGame().graphicCache, c.graphicFile);
    const std::vector<int32_t>& handles = GraphicHandlesOf(runningGame().graphicCache, imageEntry);
    int width = 0;
    int height = 0;
    if (!handles.empty()) {
        renderer.GetImageSize(handles[0], width, height);
    }
    // The cell size comes from the image size; when no handle is cached, both are 0.
    cellWidth = width / columns;
    cellHeight = height / rows;
    anchorX = cellWidth / 2;
    anchorY = cellHeight;
    return true;
}

void CharacterSprite::LoadAddon(platform::Renderer& renderer, bool sheetReloaded) {
    Game_Character& c = *character;
    // A tile graphic has no add-on. Setting -1 forces a reload when the character goes back to a
    // chip sheet.
    if (c.tileGraphic >= 0) {
        addonEntry = -1;
        c.loadedAddonGraphic = -1;
        return;
    }
    const int32_t wanted = c.addonBytes.empty() ? 0 : c.addonBytes[0];
    // Reloads when the sheet was reloaded or the wanted number changed, but not for a character
    // without a graphic file.
    if (!sheetReloaded && (c.loadedAddonGraphic == wanted || c.graphicFile.empty())) {
        return;
    }
    // Stored before loading, so an empty name or a failed load is not retried every frame.
    c.loadedAddonGraphic = static_cast<int16_t>(wanted);
    addonColumns = ChipSheetColumns(0, PatternCount(), c.eightDirectionChips != 0);
    addonEntry = -1;
    // The number 255, or add-ons turned off, leaves no add-on. Add-on failures here never set
    // loadFailed.
    if (wanted == 255 || !AddonsEnabled()) {
        return;
    }
    const std::string name = GetDatabaseText(gameData().SystemDatabase, kAddonListType, wanted, 0);
    if (name.empty() ||
        !LoadGraphic(runningGame().graphicCache, renderer, addonColumns, 4, 0, name)) {
        return;
    }
    addonEntry = GraphicEntryOf(runningGame().graphicCache, name);
    const std::vector<int32_t>& handles = GraphicHandlesOf(runningGame().graphicCache, addonEntry);
    int width = 0;
    int height = 0;
    if (!handles.empty()) {
        renderer.GetImageSize(handles[0], width, height);
    }
    // The anchor is half a cell wide, and the height is a quarter of the image because the sheet
    // has 4 rows.
    addonAnchorX = width / std::max(addonColumns, 1) / 2;
    addonHeight = height / 4;
}

bool CharacterSprite::LoadOverlay(platform::Renderer& renderer, size_t index) {
    Game_Character& c = *character;
    if (c.tileGraphic >= 0) {
        // Clearing the character's name makes the empty check below end the load without an image.
        ReportError(true, GetCatalogText(u"タイル画像には重ねキャラチップは使えません！"), "",
                    FormatEventLocation());
        c.overlayFiles[index].clear();
    }
    // The sprite keeps its own copy of the name, which LoadOverlays compares against the
    // character's to find changes.
    overlayFiles[index] = c.overlayFiles[index];
    overlayEntries[index] = -1;
    const std::string& file = overlayFiles[index];
    if (file.empty()) {
        return true;
    }
    const int32_t rows = layout < 0 ? 1 : 4;
    const int32_t across = layout < 0 ? 1 : columns;
    if (!LoadGraphic(runningGame().graphicCache, renderer, across, rows, 0, file)) {
        loadFailed = true;
        return false;
    }
    const int32_t entry = GraphicEntryOf(runningGame().graphicCache, file);
    const std::vector<int32_t>& handles = GraphicHandlesOf(runningGame().graphicCache, entry);
    int width = 0;
    int height = 0;
    if (!handles.empty()) {
        renderer.GetImageSize(handles[0], width, height);
    }
    // An overlay must have the same total size as the base sheet; 6 columns of 32x48 in 4 rows
    // need 192x192. A mismatch clears the name and returns true, so it is reported rather than
    // treated as a load failure.
    if (width != cellWidth * across || height != cellHeight * rows) {
        ReportError(true,
                    FormatText(GetCatalogText(u"重ねキャラチップのサイズがベースと異なります！ > "
                                              u"横%d 縦%d (ベース %d x %d)"),
                               width, height, cellWidth * across, cellHeight * rows),
                    file, FormatEventLocation());
        c.overlayFiles[index].clear();
        return true;
    }
    overlayEntries[index] = entry;
    overlayCellWidth[index] = width / across;
    overlayCellHeight[index] = height / rows;
    overlayAnchorX[index] = overlayCellWidth[index] / 2;
    overlayAnchorY[index] = overlayCellHeight[index];
    return true;
}

void CharacterSprite::LoadOverlays(platform::Renderer& renderer) {
    Game_Character& c = *character;
    // Overlays load only when the character flags a change.
    if (c.overlaysChanged == 0) {
        return;
    }
    // After a tileset change every overlay loads again: a tile graphic refuses them all.
    const bool all = layout != c.chipLayout || mapState().mapFrame.CharacterGraphicsChanged != 0 ||
                     overlayFiles.size() != c.overlayFiles.size();
    // Resizes every parallel overlay vector to the character's count, so that each index refers to
    // the same overlay in all of them.
    if (all) {
        const size_t count = c.overlayFiles.size();
        overlayEntries.assign(count, -1);
        overlayFiles.assign(count, std::string());
        overlayAnchorX.assign(count, 0);
        overlayAnchorY.assign(count, 0);
        overlayCellWidth.assign(count, 0);
        overlayCellHeight.assign(count, 0);
    }
    for (size_t i = 0; i < c.overlayFiles.size(); ++i) {
        // Loads only the changed overlays. A failed load stops here with the flag still set, and
        // loadFailed then blocks any retry.
        if ((all || overlayFiles[i] != c.overlayFiles[i]) && !LoadOverlay(renderer, i)) {
            return;
        }
    }
    // Cleared only after every overlay loaded.
    c.overlaysChanged = 0;
}

void CharacterSprite::LoadCharacterSprite(platform::Renderer* renderer) {
    if (character == nullptr || renderer == nullptr || loadFailed) {
        return;
    }
    Game_Character& c = *character;
    // After a tileset change the sheets load again: a tile graphic names a chip of the new one.
    const bool keep = mapState().mapFrame.CharacterGraphicsChanged == 0 &&
                      loadedTile == c.tileGraphic && loadedFile == c.graphicFile &&
                      (c.tileGraphic >= 0 || c.graphicFile.empty() || layout == c.chipLayout);
    // For chip sheets the layout also has to match; a tile graphic or an empty file ignores it.
    if (!keep && !LoadSheet(*renderer)) {
        return;
    }
    // Copied back on every call, including when the sheet is kept.
    c.chipHeight = cellHeight;
    c.chipWidth = cellWidth;
    c.chipColumns = columns;
    // A reloaded sheet always reloads the add-on, because the add-on depends on the tile-or-chip
    // choice and on the direction count.
    LoadAddon(*renderer, !keep);
    LoadOverlays(*renderer);
}

void CharacterSprite::ChooseCell() {
    const Game_Character& c = *character;
    if (loadedTile >= 0) {
        cell = TileCell(loadedTile);
        return;
    }
    if (layout < 0) {
        cell = 1;
        return;
    }
    // Counts as moving while any of these movement flags is set, or while it animates in place.
    const bool moving =
        c.wasMoving != 0 || c.moving != 0 || c.movingTwoFramesAgo != 0 || c.animateInPlace == 1;
    SpriteCellInput input;
    input.layout = layout;
    input.direction = c.direction;
    input.pattern = c.pattern;
    input.moving = moving;
    input.columns = columns;
    input.patterns = PatternCount();
    input.eightDirections = c.eightDirectionChips != 0;
    cell = ChipSheetCell(input);
    // The add-on picks its cell with the same direction and pattern, but on its own layout 0
    // sheet.
    input.columns = addonColumns;
    input.layout = 0;
    addonCell = ChipSheetCell(input);
    const auto handleCount =
        static_cast<int32_t>(GraphicHandlesOf(runningGame().graphicCache, imageEntry).size());
    // A fixed frame replaces the chosen cell only while it names a cached cut, from 1 up to the
    // last handle.
    if (c.fixedFrame >= 1 && c.fixedFrame < handleCount) {
        cell = c.fixedFrame;
    }
}

bool CharacterSprite::Bushy() const {
    const Game_Character& c = *character;
    // A jumping or lifted character never counts as in a bush.
    if (c.jumpFramesLeft != 0 || c.heightOffset >= 1) {
        return false;
    }
    const GameMap& map = mapState().gameMap;
    // Needs the bush bit on the row below cellY at both cellX and cellX + 1, on the same layer;
    // any one of layers 2, 1 or 0 is enough.
    for (int32_t layer = 2; layer >= 0; --layer) {
        const int32_t feetRow = wrapping::Sum(c.cellY, 1);
        if ((ChipAttribute(map, c.cellX, feetRow, layer) & TileBush) != 0 &&
            (ChipAttribute(map, wrapping::Sum(c.cellX, 1), feetRow, layer) & TileBush) != 0) {
            return true;
        }
    }
    return false;
}

void CharacterSprite::DrawCharacterSprite(platform::Renderer* renderer,
                                          const MapDrawValues& values) {
    const GameMap& map = mapState().gameMap;
    // Nothing draws while no map is loaded.
    if (character == nullptr || renderer == nullptr || map.CurrentMapId == -1) {
        return;
    }
    LoadCharacterSprite(renderer);
    if (loadFailed) {
        return;
    }
    const Game_Character& c = *character;
    if (values.maskExists) {
        // Only mask modes 0 and 1 change the mask buffer; other values leave it as the previous
        // draw set it.
        if (c.maskMode == 0) {
            renderer->EnableMaskBuffer(false);
        } else if (c.maskMode == 1) {
            renderer->EnableMaskBuffer(true);
        }
    }
    ChooseCell();

    screenX = wrapping::Sum(c.GetCharacterScreenX(true), map.ShakeOffsetX);
    screenY = wrapping::Sum(c.GetCharacterScreenY(true), map.ShakeOffsetY);
    baseY = wrapping::Sum(c.GetCharacterBaseY(), map.ShakeOffsetY);
    drawPriority = c.drawOnTop != 0 ? 999 : 0;
    // In soft mode the cap is 254, so KitBlend never gets a plain draw and mode 0 always blends
    // with alpha. The opacity shift is added after the cap.
    const int32_t ceiling = shellState().gameIni.SoftModeFlag == 1 ? 254 : 255;
    drawnOpacity = wrapping::Sum(std::min<int32_t>(c.opacity, ceiling), OpacityShiftNow(c));
    blend = c.blendMode;
    // The screen values above stay stored even when nothing is drawn.
    if (drawnOpacity <= 0) {
        return;
    }
    const bool bushy = Bushy();
    // On a bush the first blend uses a third of the opacity, for example 255 gives 85. In the
    // split draw, that opacity applies to the lower half-tile only.
    const int32_t q = bushy ? drawnOpacity / 3 : drawnOpacity;
    const auto kitBlend = KitBlend(c.blendMode, drawnOpacity == 255 && !bushy);
    const PlainBlendOnReturn restoreBlend{*renderer};
    if (kitBlend) {
        renderer->SetBlendMode(*kitBlend, *kitBlend == platform::BlendMode::None ? 255 : q);
    }

    const std::vector<int32_t>& handles = GraphicHandlesOf(runningGame().graphicCache, imageEntry);
    // A missing image or an out-of-range cell draws nothing; the guard still restores the blend.
    if (imageEntry == -1 || cell < 0 || static_cast<size_t>(cell) >= handles.size()) {
        return;
    }

    const int32_t zoom = map.zoom.currentPercent;
    const int32_t x = ZoomedAbout(screenX, map.zoom.currentX, zoom);
    int32_t y = ZoomedAbout(screenY, map.zoom.currentY, zoom);
    int32_t b = ZoomedAbout(baseY, map.zoom.currentY, zoom);
    const int32_t widthZoomed = Zoomed(cellWidth, zoom);
    const int32_t heightZoomed = Zoomed(cellHeight, zoom);
    const ShellGlobals& shell = shellState().shell;
    const int32_t viewWidth = shell.ScreenWidth / ScreenScale();
    const int32_t viewHeight = shell.ScreenHeight / ScreenScale();
    const int32_t tile = SpriteTileSize();
    // Skips the sprite when it lies more than a tile past either side, its top is below the view
    // by more than a tile, or its base is more than 4 tiles above it. The view is in unscaled
    // pixels.
    if (wrapping::Sum(x, widthZoomed) < -tile ||
        wrapping::Difference(x, widthZoomed) > viewWidth + tile || b < -4 * tile ||
        wrapping::Difference(y, heightZoomed) > viewHeight + tile) {
        return;
    }
    // Added after culling, so the cull ignores this offset.
    y = wrapping::Sum(y, values.spriteValue);
    b = wrapping::Sum(b, values.spriteValue);

    // Columns of at least 1 keep DrawCellRows' division and modulo defined.
    Placement place{x, y, zoom, ScreenScale(), cell, std::max(columns, 1), bushy};
    if (addonEntry != -1) {
        const std::vector<int32_t>& addonHandles =
            GraphicHandlesOf(runningGame().graphicCache, addonEntry);
        const auto last = static_cast<int32_t>(addonHandles.size()) - 1;
        // When only handle 0 exists, the clamp gives 1, which is past the last handle, so no
        // add-on draws.
        addonCell = std::clamp(addonCell, 1, std::max(last, 1));
        if (AddonsEnabled() && addonCell <= last) {
            const int32_t lift = std::max(c.heightOffset, 0);
            const int32_t ax = Zoomed(addonAnchorX, zoom);
            const int32_t height = Zoomed(addonHeight, zoom);
            // Lift narrows and lowers the add-on, which is anchored at the base line rather than
            // at y. For example lift 16 and ax 16 give insets 4 and 2, so it draws from x - 12 to
            // x + 12 and from b - height + 2 to b - 2.
            const int32_t insetX = std::min(lift / 4, wrapping::Product(ax, 4) / 5);
            const int32_t insetY = std::min(lift / 8, ax / 2);
            const int32_t k = place.scale;
            const int32_t left = wrapping::Sum(wrapping::Difference(x, ax), insetX);
            const int32_t right = wrapping::Difference(wrapping::Sum(x, ax), insetX);
            const int32_t top = wrapping::Sum(wrapping::Difference(b, height), insetY);
            renderer->DrawImageStretched(Scaled(left, k), Scaled(top, k), Scaled(right, k),
                                         Scaled(wrapping::Difference(b, insetY), k),
                                         addonHandles[static_cast<size_t>(addonCell)], true);
        }
    }

    // The base sheet comes first and the overlays follow in order, so later overlays draw over
    // earlier ones. The add-on drew before all of them.
    std::vector<Layer> layers{{imageEntry, anchorX, anchorY, cellWidth, cellHeight}};
    for (size_t i = 0; i < overlayEntries.size(); ++i) {
        if (overlayEntries[i] != -1) {
            layers.push_back({overlayEntries[i], overlayAnchorX[i], overlayAnchorY[i],
                              overlayCellWidth[i], overlayCellHeight[i]});
        }
    }
    const auto effect = ColourEffect(c);
    if (effect) {
        // In the normal pass a negative effect darkens the sprite; a positive one is capped at 255
        // and leaves it unchanged.
        renderer->SetDrawBrightness(std::min(255 + (*effect)[0], 255),
                                    std::min(255 + (*effect)[1], 255),
                                    std::min(255 + (*effect)[2], 255));
    }
    // For modes 0 to 3, the upper part switches to the blend whose enum value is the mode plus
    // one, at full drawn opacity. Other modes keep whatever blend is set.
    const auto upperBlend = KitBlend(c.blendMode, false).has_value()
                                ? std::optional(static_cast<platform::BlendMode>(c.blendMode + 1))
                                : std::nullopt;
    const auto drawAll = [&](bool colourPass) {
        if (!bushy) {
            for (const Layer& layer : layers) {
                DrawWhole(*renderer, layer, place);
            }
            return;
        }
        // All lower parts are drawn before the blend changes, so each layer's lower half-tile
        // keeps the reduced bush opacity.
        for (const Layer& layer : layers) {
            DrawLowerPart(*renderer, layer, place);
        }
        if (colourPass) {
            renderer->SetBlendMode(platform::BlendMode::Add, drawnOpacity);
        } else if (upperBlend) {
            renderer->SetBlendMode(*upperBlend, drawnOpacity);
        }
        for (const Layer& layer : layers) {
            DrawUpperPart(*renderer, layer, place);
        }
    };
    drawAll(false);
    if (effect) {
        // The second pass adds the effect colour on top of the first. Afterwards the brightness
        // goes back to the map tone, which is touched only when an effect ran.
        renderer->SetBlendMode(platform::BlendMode::Add, 255);
        renderer->SetDrawBrightness(std::min((*effect)[0], 255), std::min((*effect)[1], 255),
                                    std::min((*effect)[2], 255));
        drawAll(true);
        renderer->SetDrawBrightness(values.toneBrightness[0], values.toneBrightness[1],
                                    values.toneBrightness[2]);
    }
}

void LoadSpriteOfCharacter(const Game_Character& character, platform::Renderer* renderer) {
    // Only the first sprite bound to this character by address is loaded.
    for (CharacterSprite* sprite : mapState().sceneSprites) {
        if (sprite->character == &character) {
            sprite->LoadCharacterSprite(renderer);
            return;
        }
    }
}

CharacterSprite ConstructCharacterSprite(Game_Character* character, platform::Renderer* renderer,
                                         const MapDrawValues& values) {
    CharacterSprite sprite;
    sprite.character = character;
    // Drawing once loads the images; a null character returns at once and leaves a sprite with no
    // images.
    sprite.DrawCharacterSprite(renderer, values);
    return sprite;
}
