/*
 * Writes the map element field by field in the current layout, and reads it back in the layout of
 * the stream's format version, checking each size or count against the bytes left before anything
 * grows. The reader goes in order: map number (and, into the live game, a fresh load of that map),
 * camera, layers from version 105, sheet names, attribute table, events, zoom from 114 and the
 * reserved list. For saves before 115 it then takes the tileset from the loaded map. Each event
 * goes through the character element's reader and writer, so their layouts must match this
 * element's event count.
 */
#include "save/game_map_save.h"

#include "catalog/catalog.h"
#include "data/game_data.h"
#include "game/running_game.h"
#include "map/game_map.h"
#include "save/character_save.h"
#include "save/save_stream.h"
#include "shell/error_reporter.h"
#include "shell/shell_state.h"

#include <string>

namespace {

// Length-field width for the base sheet name and the autotile names.
constexpr int32_t kMapTextLengthWidth = 4;
// Written instead of the layers while the map save switch is 1. The reader finds it where the
// first tile would be.
constexpr int32_t kLayersOmitted = -1;
// Saves before this version numbered chips with 16 autotile slots instead of 32.
constexpr int16_t kThirtyTwoAutotilesVersion = 138;
// Old attribute tables gain this many zero entries, inserted after their first this many.
constexpr size_t kOldAutotileSlots = 16;
// The character element of an old version, with an empty name and routes without commands.
constexpr int64_t kSmallestCharacterBytes = 73;
// A map without stored layers may be at most as large as one whose file holds none.
constexpr int64_t kMostCellsWithoutLayers = MaxMapCellsWithoutTileData;

// Refuses the count at countPosition as damage: the stream goes back to it and flags an underrun.
bool RefuseMapCount(SaveStream& stream, int32_t countPosition) {
    stream.position = countPosition;
    stream.underrun = true;
    return false;
}

// Reads into each pointer in order and stops at the first short read, leaving later targets
// untouched.
bool GetMapI32s(SaveStream& stream, std::initializer_list<int32_t*> values) {
    for (int32_t* value : values) {
        if (!stream.GetI32(*value)) {
            return false;
        }
    }
    return true;
}

// Gives how many autotile names follow the base sheet name in a save of this version. The reader
// takes only this many, while the writer writes every entry of autotileNames.
size_t AutotileNamesOfVersion(int16_t version) {
    if (version < 115) {
        return 7;
    }
    return version < kThirtyTwoAutotilesVersion ? 15 : 31;
}

void WriteLayers(SaveStream& stream, const GameMap& map) {
    // Only the live game's switch is checked, whatever map is passed.
    if (runningGame().activeGameState.MapSaveSwitch == 1) {
        stream.PutI32(kLayersOmitted);
        return;
    }
    // No width or height here: WriteGameMapToSave writes them just before, and the reader needs
    // them to size each layer.
    for (const std::vector<int32_t>& layer : map.data.layers) {
        for (int32_t tile : layer) {
            stream.PutI32(tile);
        }
    }
}

// Width, height and the layers (or the mark that they were left out).
bool ReadLayers(SaveStream& stream, GameMap& map, SaveReadTarget target) {
    MapHeader& header = map.data.header;
    // Refusals rewind to the width, so the size pair as a whole counts as damaged.
    const int32_t sizePosition = stream.position;
    if (!GetMapI32s(stream, {&header.width, &header.height})) {
        return false;
    }
    if (header.width < 0 || header.height < 0 || header.width > MaxMapSide ||
        header.height > MaxMapSide) {
        return RefuseMapCount(stream, sizePosition);
    }
    // At most MaxMapSide squared, computed in 64 bits.
    const int64_t cells = static_cast<int64_t>(header.width) * header.height;
    const int32_t markPosition = stream.position;
    int32_t mark = 0;
    if (!stream.GetI32(mark)) {
        return false;
    }
    const bool omitted = mark == kLayersOmitted;
    // A save without layers is accepted only for a map no larger than one whose file holds no tile
    // data.
    if (omitted ? cells > kMostCellsWithoutLayers : false) {
        return RefuseMapCount(stream, sizePosition);
    }
    if (!omitted) {
        // The mark was tile data, so the stream goes back to read it as the first tile. Example:
        // 100 by 100 cells need 120,000 bytes left.
        stream.position = markPosition;
        // Divided rather than multiplied: width x height x 12 may pass 64 bits.
        if (cells > stream.Remaining() / (3 * 4)) {
            return RefuseMapCount(stream, sizePosition);
        }
    }
    for (std::vector<int32_t>& layer : map.data.layers) {
        // Each layer is resized to the cell count and zeroed, so omitted layers stay zero and a
        // short read leaves the rest at 0.
        layer.assign(static_cast<size_t>(cells), 0);
    }
    if (target != SaveReadTarget::CheckedRecord) {
        // A checked record leaves the shell's map frame alone. Other loads set the reload request
        // when the layers were omitted, and clear it when they were stored.
        mapState().mapFrame.MapTilesReloadRequest = omitted ? 1 : 0;
    }
    if (omitted) {
        return true;
    }
    for (std::vector<int32_t>& layer : map.data.layers) {
        for (int32_t& tile : layer) {
            if (!stream.GetI32(tile)) {
                return false;
            }
        }
    }
    return true;
}

bool ReadSheetNames(SaveStream& stream, GameMap& map) {
    if (!stream.GetText(kMapTextLengthWidth, map.baseSheetName)) {
        return false;
    }
    // The count follows the file's version, so names beyond it keep their values.
    const size_t count = AutotileNamesOfVersion(stream.formatVersion);
    for (size_t i = 0; i < count; ++i) {
        if (!stream.GetText(kMapTextLengthWidth, map.autotileNames[i])) {
            return false;
        }
    }
    return true;
}

bool ReadAttributeTable(SaveStream& stream, GameMap& map) {
    const int32_t countPosition = stream.position;
    int32_t count = 0;
    if (!stream.GetI32(count)) {
        return false;
    }
    // Saves before 100 store one byte per entry, later ones an int32; the count check uses the
    // same entry size.
    const bool bytes = stream.formatVersion < 100;
    if (count < 0 || !stream.CountFits(count, bytes ? 1 : 4)) {
        return RefuseMapCount(stream, countPosition);
    }
    map.attributeTable.assign(static_cast<size_t>(count), 0);
    for (int32_t& word : map.attributeTable) {
        if (bytes) {
            uint8_t value = 0;
            if (!stream.GetU8(value)) {
                return false;
            }
            word = value;
        } else if (!stream.GetI32(word)) {
            return false;
        }
    }
    // Example: a 40-entry table from a save before 138 gets 16 zeros at index 16 and grows to 56
    // entries. The later entries thus move to the 32-slot numbering.
    if (stream.formatVersion < kThirtyTwoAutotilesVersion && map.attributeTable.size() > 16) {
        map.attributeTable.insert(map.attributeTable.begin() + kOldAutotileSlots, kOldAutotileSlots,
                                  0);
    }
    return true;
}

void ReportFewerEvents() {
    ReportError(true,
                GetCatalogText(u"【警告】エディットにより、これから表示しようとしているマップのイベ"
                               u"ント数が、セーブ時より少なくなっています！"),
                GetCatalogText(u"安全のため、この後、マップを再移動するなどして、マップの再読み込"
                               u"みを行ってください。"),
                GetCatalogText(u"このままイベントを起動させると、IDズレや強制終了エラーが発生する可"
                               u"能性があります"));
}

bool ReadEvents(SaveStream& stream, GameMap& map, bool reload) {
    const int32_t countPosition = stream.position;
    int32_t count = 0;
    if (!stream.GetI32(count)) {
        return false;
    }
    // kSmallestCharacterBytes is the least one event can take, so a count the bytes left cannot
    // hold is refused before the list grows.
    if (count < 0 || !stream.CountFits(count, kSmallestCharacterBytes)) {
        return RefuseMapCount(stream, countPosition);
    }
    // The list only grows. A map that loaded with more events keeps the extra ones, and one with
    // fewer gets default events appended. The warning shows only on a live reload, where the map
    // file just supplied the event list.
    if (map.events.size() < static_cast<size_t>(count)) {
        map.events.resize(static_cast<size_t>(count));
        if (reload) {
            ReportFewerEvents();
        }
    }
    // Each saved event is read over the event at the same index, so saved state lies over what the
    // map load set up.
    for (int32_t i = 0; i < count; ++i) {
        if (!ReadCharacterFromSave(stream, map.events[static_cast<size_t>(i)])) {
            return false;
        }
    }
    return true;
}

bool ReadZoom(SaveStream& stream, GameMap::Zoom& zoom) {
    // The order must match the value list in WriteGameMapToSave.
    return GetMapI32s(stream,
                      {&zoom.targetX, &zoom.startX, &zoom.targetY, &zoom.startY,
                       &zoom.targetPercent, &zoom.startPercent, &zoom.duration, &zoom.remaining,
                       &zoom.currentX, &zoom.currentY, &zoom.currentPercent});
}

bool ReadReservedValues(SaveStream& stream, GameMap& map) {
    const int32_t countPosition = stream.position;
    int32_t count = 0;
    if (!stream.GetI32(count)) {
        return false;
    }
    // Entries are int32, so 4 bytes each must remain.
    if (count < 0 || !stream.CountFits(count, 4)) {
        return RefuseMapCount(stream, countPosition);
    }
    map.reservedValues.assign(static_cast<size_t>(count), 0);
    for (int32_t& value : map.reservedValues) {
        if (!stream.GetI32(value)) {
            return false;
        }
    }
    return true;
}

// Saves before 115 kept no tileset of their own: the map's tileset gives it.
void TakeTilesetOfMap(GameMap& map) {
    const TilesetList& tilesets = gameData().tilesetList;
    const int32_t number = map.data.header.tileset;
    // An out-of-range tileset number keeps the current tileset, whose attributes are still copied.
    if (number >= 0 && number < static_cast<int32_t>(tilesets.size())) {
        map.currentTileset = tilesets[static_cast<size_t>(number)];
        map.currentTilesetNumber = number;
    }
    // Replaces the attribute table just read from the save.
    map.attributeTable = map.currentTileset.attributes;
}

} // namespace

void WriteGameMapToSave(SaveStream& stream, const GameMap& map) {
    // The newest layout is always written; RestoreGameMapFromSave reads these fields in this
    // order.
    stream.PutI32(map.CurrentMapId);
    stream.PutI32(map.CameraX);
    stream.PutI32(map.CameraY);
    stream.PutI32(map.Width());
    stream.PutI32(map.Height());
    WriteLayers(stream, map);
    stream.PutText(map.baseSheetName, kMapTextLengthWidth);
    for (const std::string& name : map.autotileNames) {
        stream.PutText(name, kMapTextLengthWidth);
    }
    stream.PutI32(static_cast<int32_t>(map.attributeTable.size()));
    for (int32_t word : map.attributeTable) {
        stream.PutI32(word);
    }
    stream.PutI32(static_cast<int32_t>(map.events.size()));
    for (const Game_Event& event : map.events) {
        WriteCharacterToSave(stream, event);
    }
    const GameMap::Zoom& zoom = map.zoom;
    for (int32_t value : {zoom.targetX, zoom.startX, zoom.targetY, zoom.startY, zoom.targetPercent,
                          zoom.startPercent, zoom.duration, zoom.remaining, zoom.currentX,
                          zoom.currentY, zoom.currentPercent}) {
        stream.PutI32(value);
    }
    // The reserved list is always written empty.
    stream.PutI32(0);
}

bool RestoreGameMapFromSave(SaveStream& stream, GameMap& map, SaveReadTarget target) {
    // Only a live load reloads the map and reports an event shortfall.
    const bool reload = target == SaveReadTarget::LiveGame;
    if (!stream.GetI32(map.CurrentMapId)) {
        return false;
    }
    if (reload) {
        // Loaded before the rest is read, so every saved field below overwrites the fresh load,
        // and fields the save lacks keep the map's own.
        map.LoadMap(map.CurrentMapId);
    }
    if (!GetMapI32s(stream, {&map.CameraX, &map.CameraY})) {
        return false;
    }
    const int16_t version = stream.formatVersion;
    // Before 105 neither size nor layers are stored, and the map keeps what it held.
    if (version >= 105 && !ReadLayers(stream, map, target)) {
        return false;
    }
    if (!ReadSheetNames(stream, map) || !ReadAttributeTable(stream, map) ||
        !ReadEvents(stream, map, reload)) {
        return false;
    }
    if (version >= 114 && !ReadZoom(stream, map.zoom)) {
        return false;
    }
    if (!ReadReservedValues(stream, map)) {
        return false;
    }
    // Runs after the attribute table was read, and replaces it.
    if (version < 115) {
        TakeTilesetOfMap(map);
    }
    return true;
}
