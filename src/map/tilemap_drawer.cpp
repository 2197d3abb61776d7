/*
 * Draws the current map's three tile layers in passes: each pass walks the visible screen grid
 * from one row and column before the view and maps each screen cell to a wrapped map cell. For
 * each cell it queues chips into `pending`: base-sheet tiles, the four quarter chips of autotiles
 * and map-setting extra images. It then sorts the queued chips and draws them, scaled by zoom and
 * window scale. `progress` keeps, per screen cell, the highest layer already drawn this frame:
 * pass 0 resets it, and later passes continue from it. Sheets come from the running game's graphic
 * cache and reload when the map's base sheet name changes.
 */
#include "map/tilemap_drawer.h"

#include "catalog/catalog.h"
#include "catalog/format_text.h"
#include "data/run_end.h"
#include "game/running_game.h"
#include "map/map_settings.h"
#include "map/map_state.h"
#include "platform/gl/renderer.h"
#include "shell/error_reporter.h"
#include "shell/shell_state.h"

#include <algorithm>
#include <climits>

namespace {

// Values above this are never read as autotiles; they can only show an extra image.
constexpr int32_t kHighestAutotileValue = 3300000;
// The screen rows of the visible grid start one row above the view.
constexpr int32_t kFirstScreenRow = -1;
// The map-drawing cache value through which the sprite rows of the zoom modes learn that row.
constexpr size_t kFirstScreenRowCache = 1;
// Set by each DrawMapLayers call that reaches the walk; cleared only by the destructor of the
// drawer it points to.
const TilemapDrawer* currentDrawer = nullptr;

// Floored at 1 so that the many divisions and modulos by the tile size never divide by zero.
int32_t DrawerTileSize() {
    return std::max(shellState().shell.TileSize, 1);
}

// Floored at 1 for the same reason; it divides the screen size and multiplies chip corners.
int32_t ScreenScale() {
    return std::max(shellState().shell.WindowScale, 1);
}

// The value of a layer cell; NoTile outside the layer, so nothing reads past it.
int32_t LayerValue(const MapData& map, int32_t layer, int32_t x, int32_t y) {
    if (layer < 0 || layer > 2 || x < 0 || y < 0 || x >= map.header.width ||
        y >= map.header.height) {
        return NoTile;
    }
    const auto& cells = map.layers[static_cast<size_t>(layer)];
    const size_t index =
        static_cast<size_t>(x) * static_cast<size_t>(map.header.height) + static_cast<size_t>(y);
    return index < cells.size() ? cells[index] : NoTile;
}

// A chip with no entry in the table reads flag 0; since 0 is never above a pass, such chips draw
// in any pass.
int32_t FlagOf(const std::vector<uint8_t>& flags, int32_t chip) {
    return chip >= 0 && static_cast<size_t>(chip) < flags.size() ? flags[static_cast<size_t>(chip)]
                                                                 : 0;
}

// Appends the same two catalog texts to each sheet problem; the callers go on loading after it.
void ReportSheetProblem(const std::string& message) {
    ReportError(true, message, GetCatalogText(u"このままでは強制終了の可能性があります。"),
                GetCatalogText(u"「タイルセット設定」で適切なタイル用ファイルを選択してください"));
}

// A position moved by an offset from game text, held far enough inside the int range that the
// drawing's own sums cannot overflow; so far out, it is off every screen anyway.
int32_t OffsetPosition(int32_t position, int32_t offset) {
    // 2^24 is 16,777,216. For example, position 100 with offset INT_MAX yields 16,777,216, and the
    // sum is taken in 64 bits first.
    constexpr int64_t kFarOut = int64_t{1} << 24;
    return static_cast<int32_t>(std::clamp(int64_t{position} + int64_t{offset}, -kFarOut, kFarOut));
}

// The map row or column a screen line shows, wrapped into the map.
int32_t WrappedLine(int32_t size, int32_t line) {
    // Adding size * 100 first makes most negative lines non-negative; the second `+ size` then `%
    // size` fixes the rest. With size 10 and line -3: 997 % 10 = 7, then (7 + 10) % 10 = 7.
    return size > 0 ? ((size * 100 + line) % size + size) % size : 0;
}

} // namespace

uint8_t TileDrawFlag(int32_t attribute) {
    // Bit 0x10 is tested first, so a chip with both bits set gets flag 2.
    if ((attribute & 0x10) != 0) {
        return 2;
    }
    return (attribute & 0x100) != 0 ? 1 : 0;
}

int32_t AutotileQuarterShape(int32_t value, int32_t quarter) {
    // The four low decimal digits of the value within its NoTile block give one shape per quarter.
    // For a remainder of 1234, quarters 0 to 3 get shapes 1, 2, 3 and 4.
    const int32_t r = value % NoTile;
    switch (quarter) {
    case 0:
        return r / 1000;
    case 1:
        return (r % 1000) / 100;
    case 2:
        return (r % 100) / 10;
    default:
        return r % 10;
    }
}

int32_t AutotileQuarterHandle(int32_t shape, int32_t quarter, int32_t frame, int32_t frames) {
    // Each shape takes two rows of 2 * frames half-tile cells: `quarter / 2` picks the lower row,
    // the frame picks a pair of cells, and `quarter % 2` picks the right cell. The leading 1 skips
    // handle 0. Shape 1, quarter 3, frame 0, frames 3: 1 + 3 * 6 + 0 + 1 = 20.
    return 1 + (2 * shape + quarter / 2) * 2 * frames + 2 * frame + quarter % 2;
}

int32_t VisibleTileLines(int32_t viewSize, int32_t tileSize) {
    // This is ceil(viewSize / tileSize) + 1. With 480 and 32 it is 15 + 0 + 1 = 16.
    int32_t lines = viewSize / tileSize + (viewSize % tileSize > 0 ? 1 : 0) + 1;
    // One more line is added while the lines cover less than 32 pixels past the view. With 480 and
    // 32: 480 - 512 + 32 = 0, so it stays 16. With tile 16: 31 lines, 480 - 496 + 32 = 16, so it
    // becomes 32.
    if (viewSize - lines * tileSize + 32 >= 1) {
        ++lines;
    }
    return lines;
}

TilemapDrawer::TilemapDrawer() {
    // -1 marks an autotile slot without a loaded sheet, and in `progress` a cell with no layer
    // drawn yet.
    autotileEntries.fill(-1);
    progress.assign(static_cast<size_t>(TileGridSide * TileGridSide), -1);
}

TilemapDrawer::~TilemapDrawer() {
    // Only the drawer the pointer names clears it, so destroying some other drawer leaves the
    // current one in place.
    if (currentDrawer == this) {
        currentDrawer = nullptr;
    }
}

void TilemapDrawer::ReloadTilesetGraphics(platform::Renderer* renderer) {
    // The sheets load first because loading can enlarge the attribute table; the flags below are
    // then built from the enlarged table.
    LoadTilesetGraphics(renderer);
    const std::vector<int32_t>& attributes = mapState().gameMap.attributeTable;
    // The flag table only grows, so flags past the current table's end keep the values they had
    // from an earlier, larger table.
    if (drawFlags.size() < attributes.size()) {
        drawFlags.resize(attributes.size(), 0);
    }
    for (size_t chip = 0; chip < attributes.size(); ++chip) {
        drawFlags[chip] = TileDrawFlag(attributes[chip]);
    }
}

void TilemapDrawer::LoadTilesetGraphics(platform::Renderer* renderer) {
    GameMap& map = mapState().gameMap;
    const int32_t tile = DrawerTileSize();
    // The names are recorded before the renderer check, and DrawMapLayers compares the base name
    // against them to decide whether to reload.
    loadedBaseName = map.baseSheetName;
    loadedAutotileNames = map.autotileNames;
    baseEntry = -1;
    autotilePresent.fill(0);
    autotileEntries.fill(-1);
    extraImages.clear();
    if (renderer == nullptr) {
        return;
    }

    // The base sheet is cut into whole-tile cells, one handle per chip after handle 0.
    if (!loadedBaseName.empty() &&
        LoadGraphic(runningGame().graphicCache, *renderer, tile, tile, 1, loadedBaseName)) {
        baseEntry = GraphicEntryOf(runningGame().graphicCache, loadedBaseName);
        const std::vector<int32_t>& handles =
            GraphicHandlesOf(runningGame().graphicCache, baseEntry);
        int width = 0;
        int height = 0;
        if (!handles.empty()) {
            renderer->GetImageSize(handles[0], width, height);
        }
        // A width that is not 8 tiles is only reported; chips are still taken from the sheet as it
        // is.
        if (width != 8 * tile) {
            ReportSheetProblem(FormatText(
                GetCatalogText(
                    u"基本タイルセットの横サイズが%dピクセルになっていません！ => 横%dピクセル"),
                8 * tile, width));
        }
        // Eight chips per sheet row plus 32 entries before them, matching the `v + 32` flag index
        // in DrawCellLayers. A 512-pixel-high sheet with 32-pixel tiles needs 16 * 8 + 32 = 160
        // entries.
        const size_t needed = static_cast<size_t>(8 * (height / tile) + 32);
        if (map.attributeTable.size() < needed) {
            map.attributeTable.resize(needed, 0);
        }
    }

    for (size_t slot = 0; slot < loadedAutotileNames.size(); ++slot) {
        const std::string& name = loadedAutotileNames[slot];
        if (name.empty() ||
            !LoadGraphic(runningGame().graphicCache, *renderer, tile / 2, tile / 2, 1, name)) {
            continue;
        }
        autotilePresent[slot] = 1;
        autotileEntries[slot] = GraphicEntryOf(runningGame().graphicCache, name);
        const std::vector<int32_t>& handles =
            GraphicHandlesOf(runningGame().graphicCache, autotileEntries[slot]);
        int width = 0;
        int height = 0;
        if (!handles.empty()) {
            renderer->GetImageSize(handles[0], width, height);
        }
        // For example, a 96-pixel-wide sheet with 32-pixel tiles has 3 frames. A sheet narrower
        // than a tile gives 0, which the drawing code raises to 1.
        autotileFrames[slot] = width / tile;
        if (width < tile || height < 5 * tile) {
            ReportSheetProblem(FormatText(
                GetCatalogText(u"オートタイル「%s」が既定値より小さいサイズです！ => 横%d x "
                               u"縦%dピクセル(既定 %d x %d)"),
                name.c_str(), width, height, tile, 5 * tile));
        }
    }
    // Runs only with a renderer, after the sheets, so every slot's image matches the map settings
    // at this load.
    LoadExtraTileImages(*renderer);
}

void TilemapDrawer::LoadExtraTileImages(platform::Renderer& renderer) {
    const MapSettingList& settings = mapState().mapSettings;
    // Each slot starts as entry -1, and a slot keeps that entry if its image is missing or fails
    // to load.
    extraImages.assign(settings.size(), ExtraTileImage{});
    for (size_t slot = 0; slot < settings.size(); ++slot) {
        const MapSettingSlot& setting = settings[slot];
        // Pieces and steps per piece are floored at 1 because QueueExtraImage divides by both.
        const int32_t pieces = std::max(setting.pieces, 1);
        if (setting.imageName.empty() ||
            !LoadGraphic(runningGame().graphicCache, renderer, pieces, 1, 0, setting.imageName)) {
            continue;
        }
        ExtraTileImage& image = extraImages[slot];
        image.entry = GraphicEntryOf(runningGame().graphicCache, setting.imageName);
        image.offsetX = setting.offsetX;
        image.offsetY = setting.offsetY;
        image.pieces = pieces;
        image.stepsPerPiece = std::max(setting.stepsPerPiece, 1);
        const std::vector<int32_t>& handles =
            GraphicHandlesOf(runningGame().graphicCache, image.entry);
        // The whole image comes first, then the pieces.
        if (handles.size() > 1) {
            int width = 0;
            int height = 0;
            renderer.GetImageSize(handles[1], width, height);
            // The first piece gives the size used for every piece of the slot.
            image.pieceWidth = width;
            image.pieceHeight = height;
        }
    }
}

const TilemapDrawer::ExtraTileImage* TilemapDrawer::ExtraImageOf(int32_t value) const {
    // Only the tile mode that a loaded save can set reads the map-setting images; the running game
    // never sets it.
    if (runningGame().activeGameState.view.TileMode != 1) {
        return nullptr;
    }
    // Null for a slot outside the loaded list or for one whose image did not load.
    const int32_t slot = MapSettingSlotOfTile(value);
    if (slot < 0 || static_cast<size_t>(slot) >= extraImages.size()) {
        return nullptr;
    }
    const ExtraTileImage& image = extraImages[static_cast<size_t>(slot)];
    return image.entry >= 0 ? &image : nullptr;
}

void TilemapDrawer::QueueExtraImage(int32_t layer, int32_t value, int32_t x, int32_t y) {
    const ExtraTileImage* image = ExtraImageOf(value);
    if (image == nullptr) {
        return;
    }
    const int32_t counter = std::max(mapState().gameMap.animationCounter, 0);
    // The piece advances every stepsPerPiece counter steps and wraps after `pieces` of them. With
    // counter 25, 10 steps and 4 pieces: 25 / 10 = 2, and 2 % 4 = 2.
    const int32_t piece = counter / image->stepsPerPiece % image->pieces;
    const std::vector<int32_t>& handles =
        GraphicHandlesOf(runningGame().graphicCache, image->entry);
    // The +1 skips handle 0, the whole image.
    const auto index = static_cast<size_t>(piece) + 1;
    if (index >= handles.size()) {
        return;
    }
    // This sheet number sorts extra images after the base and autotile chips of the same layer.
    const int32_t sheet = 1 + AutotileSlots + MapSettingSlotOfTile(value);
    pending.push_back({layer, sheet, OffsetPosition(x, image->offsetX),
                       OffsetPosition(y, image->offsetY), image->pieceWidth, image->pieceHeight,
                       handles[index]});
}

void TilemapDrawer::DrawMapLayers(platform::Renderer* renderer, const MapDrawValues& values,
                                  int32_t pass, int32_t row) {
    if (renderer == nullptr) {
        return;
    }
    GameMap& map = mapState().gameMap;
    if (values.maskExists) {
        // Effect switch values -1 and 0 turn the mask buffer off and 1 turns it on; any other
        // value leaves it as it is.
        if (values.effectSwitch == -1 || values.effectSwitch == 0) {
            renderer->EnableMaskBuffer(false);
        } else if (values.effectSwitch == 1) {
            renderer->EnableMaskBuffer(true);
        }
    }
    // Only the base sheet name is compared, so a change to the autotile names alone does not
    // trigger a reload.
    if (loadedBaseName != map.baseSheetName) {
        ReloadTilesetGraphics(renderer);
    }
    // A zoom of 0 or less draws nothing and leaves the current drawer unchanged.
    if (map.zoom.currentPercent <= 0) {
        return;
    }
    currentDrawer = this;

    const int32_t tile = DrawerTileSize();
    // A map without rows has nothing to wrap into; it draws nothing.
    const int32_t mapPixelHeight = tile * map.Height();
    if (mapPixelHeight <= 0 || map.Width() <= 0) {
        return;
    }
    int32_t originY = scrollOriginY;
    if (pass == 0) {
        // A negative origin within one map height is wrapped into the map: with height 480, -32
        // becomes 448. The shake is subtracted afterwards, so the scene must set the origin afresh
        // each frame.
        scrollOriginY = (scrollOriginY + (scrollOriginY < 0 ? mapPixelHeight : 0)) % mapPixelHeight;
        scrollOriginX -= map.ShakeOffsetX;
        scrollOriginY -= map.ShakeOffsetY;
        originY = scrollOriginY;
        // Pass 0 starts every cell from scratch; passes 1 and 2 then draw only the layers above
        // each cell's progress.
        std::fill(progress.begin(), progress.end(), -1);
        mapState().mapFrame.MapDrawingCache[kFirstScreenRowCache] = kFirstScreenRow;
    } else {
        originY = scrollOriginY % mapPixelHeight;
    }
    // Autotile frames advance once every 20 animation counter steps.
    tick = map.animationCounter / 20;
    renderer->SetBlendMode(platform::BlendMode::None, 255);
    runningGame().activeGameState.LayerCounter = 0;

    const int32_t rows = VisibleTileLines(shellState().shell.ScreenHeight / ScreenScale(), tile);
    if (pass == 1) {
        int32_t raised = originY;
        if (originY < 0 && originY + map.ShakeOffsetY < 0) {
            raised += mapPixelHeight;
        }
        // Turns the map row into a screen row. With tile 32 and originY 64, map row 5 is screen
        // row 5 - 2 = 3.
        const int32_t r = row - raised / tile;
        if (r > rows ||
            (!map.LoopY && (originY / tile + r < 0 || originY / tile + r >= map.Height()))) {
            return;
        }
        DrawRow(pass, r, scrollOriginX, originY);
        // Each row's chips are drawn at once, so they land between the sprites of the neighbouring
        // rows.
        DrawPendingChips(*renderer, values);
        return;
    }
    // The walk includes row -1, so a partly scrolled top row is still drawn.
    for (int32_t r = kFirstScreenRow; r < rows; ++r) {
        const int32_t mapRow = originY / tile + r;
        if (!map.LoopY && (mapRow < 0 || mapRow >= map.Height())) {
            continue;
        }
        DrawRow(pass, r, scrollOriginX, originY);
    }
    // Passes 0 and 2 draw all their chips in one go at the end of the walk.
    DrawPendingChips(*renderer, values);
}

void TilemapDrawer::DrawPendingChips(platform::Renderer& renderer, const MapDrawValues& values) {
    // Cells of one row never overlap, so only the layer order within a cell matters: layer by
    // layer, the chips of one sheet go out together and the renderer sends each run in one batch.
    // Rows overlap only when the map draw switch lowers the bottom edge of zoomed tiles: the
    // rows then go out top to bottom, so that each covers the seam of the row above it.
    const int32_t zoom = mapState().gameMap.zoom.currentPercent;
    const bool rowsOverlap = values.mapSmoothing == 1 && (zoom != 100 || ScreenScale() != 1);
    // The sort is stable, so chips with equal keys keep the left-to-right order of the walk.
    std::stable_sort(pending.begin(), pending.end(),
                     [rowsOverlap](const PendingChip& a, const PendingChip& b) {
                         if (rowsOverlap && a.row != b.row) {
                             return a.row < b.row;
                         }
                         return a.layer != b.layer ? a.layer < b.layer : a.sheet < b.sheet;
                     });
    for (const PendingChip& chip : pending) {
        DrawChip(renderer, values, chip);
    }
    // Cleared so the next pass or row starts with an empty queue.
    pending.clear();
}

void TilemapDrawer::DrawRow(int32_t pass, int32_t screenRow, int32_t originX, int32_t originY) {
    // The progress grid holds rows -2 to TileGridSide - 3; rows outside that range are skipped
    // rather than indexed.
    if (screenRow + 2 < 0 || screenRow + 2 >= TileGridSide) {
        return;
    }
    const GameMap& map = mapState().gameMap;
    const int32_t tile = DrawerTileSize();
    // The cap keeps `screenColumn + 1` below TileGridSide in the progress index.
    const int32_t columns = std::min(
        VisibleTileLines(shellState().shell.ScreenWidth / ScreenScale(), tile), TileGridSide - 1);
    // The walk starts at column -1 so that a partly scrolled left column is still drawn.
    for (int32_t c = -1; c < columns; ++c) {
        const int32_t mapColumn = originX / tile + c;
        if (!map.LoopX && (mapColumn < 0 || mapColumn >= map.Width())) {
            continue;
        }
        DrawCell(pass, screenRow, c, originX, originY);
    }
}

void TilemapDrawer::DrawCell(int32_t pass, int32_t screenRow, int32_t screenColumn, int32_t originX,
                             int32_t originY) {
    GameMap& map = mapState().gameMap;
    const int32_t tile = DrawerTileSize();
    // A reference, so DrawCellLayers raises this cell's progress in place for the later passes.
    int32_t& done =
        progress[static_cast<size_t>((screenRow + 2) * TileGridSide + screenColumn + 1)];
    const int32_t column = originX / tile + screenColumn;
    const int32_t row = originY / tile + screenRow;
    const int32_t mapX = WrappedLine(map.Width(), column);
    const int32_t mapY = WrappedLine(map.Height(), row);
    // The pixel position subtracts the origin's remainder within a tile. With tile 32 and originX
    // 70, column 0 starts at x = -6.
    const int32_t x = screenColumn * tile - originX % tile;
    const int32_t y = screenRow * tile - originY % tile;

    const size_t firstChip = pending.size();
    DrawCellLayers(pass, done, mapX, mapY, column, row, x, y);
    // Only the chips this cell added get its screen row, which DrawPendingChips uses to order
    // overlapping rows.
    for (size_t i = firstChip; i < pending.size(); ++i) {
        pending[i].row = screenRow;
    }
}

void TilemapDrawer::DrawCellLayers(int32_t pass, int32_t& done, int32_t mapX, int32_t mapY,
                                   int32_t column, int32_t row, int32_t x, int32_t y) {
    const GameMap& map = mapState().gameMap;
    const int32_t tile = DrawerTileSize();
    const std::vector<int32_t>& baseHandles =
        GraphicHandlesOf(runningGame().graphicCache, baseEntry);
    // Starting above `done` keeps the layers drawn in an earlier pass from being drawn again.
    for (int32_t layer = done + 1; layer <= 2; ++layer) {
        const int32_t v = LayerValue(map.data, layer, mapX, mapY);
        if (v < 0) {
            ReportError(
                true, GetCatalogText(u"【エラー】"),
                GetCatalogText(u"存在しないタイル番号でマップを表示しています、指定箇所を今使用中"
                               u"のチップで上書きしてください"),
                FormatText(GetCatalogText(u"　=>　タイルID %d 　座標(レイヤー%d X:%d Y:%d)"), v,
                           layer + 1, column, row));
            // The map cannot be drawn: the program ends at once, with status 1.
            EndRunForFault();
        }
        const bool extra = ExtraImageOf(v) != nullptr;
        if (v < NoTile) {
            // Handle 0 is the whole sheet, so chip v is handle v + 1.
            const bool onSheet = static_cast<size_t>(v) + 1 < baseHandles.size();
            if (!onSheet && !extra) {
                continue;
            }
            // Returning rather than skipping leaves this layer, and every layer above it, to a
            // later pass, with `done` still below it.
            if (FlagOf(drawFlags, v + 32) > pass) {
                return;
            }
            done = layer;
            if (onSheet) {
                pending.push_back(
                    {layer, 0, x, y, tile, tile, baseHandles[static_cast<size_t>(v) + 1]});
            }
            QueueExtraImage(layer, v, x, y);
            continue;
        }
        // The block number selects the draw flag at index n - 1 and the autotile slot n - 2. For a
        // value of 3 * NoTile + 1234: flag index 2, slot 1, quarter shapes 1 to 4.
        const int32_t n = v / NoTile;
        if (FlagOf(drawFlags, n - 1) > pass) {
            return;
        }
        const auto slot = static_cast<size_t>(n - 2);
        // 3,300,000 itself would name a 32nd slot, which does not exist.
        if (v > kHighestAutotileValue || n == 1 || slot >= autotilePresent.size() ||
            autotilePresent[slot] == 0) {
            // A tile that is not an autotile with a loaded sheet still counts as drawn when it
            // shows an extra image.
            if (extra) {
                done = layer;
                QueueExtraImage(layer, v, x, y);
            }
            continue;
        }
        done = layer;
        // Raised to 1 so that `tick % frames` is never a modulo by zero.
        const int32_t frames = std::max(autotileFrames[slot], 1);
        const std::vector<int32_t>& handles =
            GraphicHandlesOf(runningGame().graphicCache, autotileEntries[slot]);
        const int32_t half = tile / 2;
        for (int32_t quarter = 0; quarter < 4; ++quarter) {
            const int32_t handle = AutotileQuarterHandle(AutotileQuarterShape(v, quarter), quarter,
                                                         tick % frames, frames);
            // A quarter whose handle lies past the sheet's cells is left out, while the other
            // quarters still draw.
            if (static_cast<size_t>(handle) < handles.size()) {
                pending.push_back({layer, static_cast<int32_t>(slot) + 1, x + (quarter % 2) * half,
                                   y + (quarter / 2) * half, half, half,
                                   handles[static_cast<size_t>(handle)]});
            }
        }
        QueueExtraImage(layer, v, x, y);
    }
}

namespace {

// A corner of a zoomed chip in whole pixels. A loaded zoom or centre may throw it past the range
// of int: it is then as far off the screen as the end of that range.
int ChipCorner(double q) {
    return static_cast<int>(
        std::clamp(q, static_cast<double>(INT_MIN), static_cast<double>(INT_MAX)));
}

} // namespace

void TilemapDrawer::DrawChip(platform::Renderer& renderer, const MapDrawValues& values,
                             const PendingChip& chip) const {
    const int32_t x = chip.x;
    const int32_t y = chip.y;
    const int32_t handle = chip.handle;
    const GameMap& map = mapState().gameMap;
    const int32_t zoom = map.zoom.currentPercent;
    const int32_t k = ScreenScale();
    // At 100% zoom and scale 1 the chip is drawn at its position without stretching.
    if (zoom == 100 && k == 1) {
        renderer.DrawImage(x, y, handle, true);
        return;
    }
    const double cx = static_cast<double>(map.zoom.currentX) * k;
    const double cy = static_cast<double>(map.zoom.currentY) * k;
    // Each corner is scaled by the window scale and then moved away from the scaled zoom centre by
    // the zoom factor. With zoom 200 and centre 320, a corner at 352 goes to 352 + 32 = 384.
    const double factor = (zoom - 100) / 100.0;
    const auto zoomX = [&](double q) { return q + (q - cx) * factor; };
    const auto zoomY = [&](double q) { return q + (q - cy) * factor; };
    const double x1 = zoomX(static_cast<double>(x) * k);
    const double y1 = zoomY(static_cast<double>(y) * k);
    const double x2 = zoomX(static_cast<double>(x + chip.width) * k);
    const double y2 = zoomY(static_cast<double>(y + chip.height) * k);
    if (values.mapSmoothing == 1) {
        // The bottom edge drops by half the scaled zoom in pixels, to cover the seam to the next
        // row. With scale 2 and zoom 150 that is 1.5 pixels.
        const double lowered = static_cast<double>(k) * zoom / 100.0 * 0.5;
        renderer.DrawImageStretchedF(static_cast<float>(x1), static_cast<float>(y1),
                                     static_cast<float>(x2), static_cast<float>(y2 + lowered),
                                     handle, true);
        return;
    }
    // Without smoothing, the corners are rounded to whole pixels through ChipCorner.
    renderer.DrawImageStretched(ChipCorner(x1), ChipCorner(y1), ChipCorner(x2), ChipCorner(y2),
                                handle, true);
}

int32_t TilemapDrawer::GetAutotileChip(int32_t kind, int32_t value, int32_t x, int32_t y,
                                       int32_t layer, bool quarter) const {
    const MapData& map = mapState().gameMap.data;
    // Outside the map the value reads as no tile, which no autotile query matches.
    const int32_t v = LayerValue(map, layer, x / 2, y / 2);
    const int32_t n = v / NoTile;
    const auto slot = static_cast<size_t>(n - 2);
    // Frames stay 0 for values outside the autotile slots, such as a plain chip or no tile.
    const int32_t frames = n >= 2 && n - 2 < AutotileSlots ? autotileFrames[slot] : 0;
    const int32_t q = (x % 2) + 2 * (y % 2);
    switch (kind) {
    case 0:
        // Each decimal digit is raised by 1: for a value ending in 1234, kind 0 without quarter
        // gives 2345, and with quarter 3 it gives 5.
        return quarter ? AutotileQuarterShape(v % 10000, q) + 1 : v % 10000 + 1111;
    case 1:
        // The current animation frame, counted from 1.
        return tick % std::max(frames, 1) + 1;
    case 2:
        return frames;
    case 3:
        return quarter ? AutotileQuarterHandle(AutotileQuarterShape(v, q), q,
                                               tick % std::max(frames, 1), frames)
                       : -1;
    case 4:
        // The counter steps in one full animation cycle, since a frame lasts 20 steps.
        return frames * 20;
    default:
        // Any other kind hands back the value passed in, unchanged.
        return value;
    }
}

TilemapDrawer ConstructTilemapDrawer(platform::Renderer* renderer) {
    TilemapDrawer drawer;
    // The flags are sized to the current table before the reload, which may still enlarge both.
    drawer.drawFlags.assign(mapState().gameMap.attributeTable.size(), 0);
    drawer.ReloadTilesetGraphics(renderer);
    return drawer;
}

const TilemapDrawer* CurrentTilemapDrawer() {
    return currentDrawer;
}
