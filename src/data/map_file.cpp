#include "data/map_file.h"

#include "catalog/catalog.h"
#include "catalog/format_text.h"
#include "data/data_file_reader.h"
#include "data/game_data.h"
#include "data/helpers.h"
#include "platform/os/message_box.h"
#include "shell/shell_state.h"

#include <algorithm>

namespace {

constexpr int32_t kNoTileData = -1;
// The fewest bytes of an event: its tags, five numbers, an empty name and an empty byte list.
constexpr int32_t kMinEventBytes = 2 + 5 * 4 + 5 + 4;

void ShowReadErrorBox(const std::string& text) {
    platform::ShowMessageBox(GetCatalogText(u"読み込みエラー"), text);
}

void ShowMissingFileBox(const std::string& path) {
    ShowReadErrorBox(FormatText(GetCatalogText(u"マップファイル %s がありません"), path.c_str()));
}

void ShowDamagedMapBox(const std::string& name) {
    const std::string text = FormatText(
        GetCatalogText(
            u"エラー：マップデータ %s が破損しているか、\r\nマップファイル形式ではありません。"),
        name.c_str());
    platform::ShowMessageBox(GetCatalogText(u"マップ移動エラー"), text);
}

void ResetMapData(MapData& map) {
    map.reserved.fill(0);
    map.header = MapHeader();
    for (std::vector<int32_t>& layer : map.layers) {
        layer.clear();
    }
    map.events.clear();
}

// Tile data takes 3 x width x height int32; a map without it is allocated from the header alone,
// so its size is bounded separately.
void RequireLayersFit(const MapHeader& header, bool hasTileData) {
    if (header.width < 0 || header.height < 0) {
        throw DataFileError("negative map size");
    }
    if (header.width > MaxMapSide || header.height > MaxMapSide) {
        throw DataFileError("map side too long");
    }
    const int64_t cells = static_cast<int64_t>(header.width) * header.height;
    const bool fits = hasTileData ? cells <= RemainingDataFileBytes() / (3 * 4)
                                  : cells <= MaxMapCellsWithoutTileData;
    if (!fits) {
        throw DataFileError("map layers do not fit");
    }
}

void ReadTileLayers(MapData& map) {
    const int32_t position = gameData().dataFileCursor.position;
    const bool hasTileData = ReadInt32() != kNoTileData;
    if (hasTileData) {
        SeekDataFile(position);
    }
    RequireLayersFit(map.header, hasTileData);
    AllocateMapLayers(map);
    if (!hasTileData) {
        return;
    }
    // Layer, then x, then y: the order of the cells in each layer.
    for (std::vector<int32_t>& layer : map.layers) {
        ReadInt32Array(layer);
    }
}

void ReadMapEvent(MapEventData& event) {
    ReadByte(); // event tag
    ReadMapEventData(event);
    if (event.pageCount < 0) {
        throw DataFileError("negative page count");
    }
    for (int32_t p = 0; p < event.pageCount; ++p) {
        if (p >= 1) {
            event.pages.emplace_back();
        }
        ReadEventPage(event.pages[static_cast<size_t>(p)]);
    }
    ReadByte(); // closing tag
}

void ReadMapEvents(MapData& map) {
    if (map.header.eventCount < 0) {
        throw DataFileError("negative event count");
    }
    // Room for the events that the rest of the file can hold at all.
    const int32_t eventsThatFit = RemainingDataFileBytes() / kMinEventBytes;
    map.events.reserve(static_cast<size_t>(std::min(map.header.eventCount, eventsThatFit)));
    for (int32_t i = 0; i < map.header.eventCount; ++i) {
        map.events.emplace_back();
        ReadMapEvent(map.events.back());
    }
    const auto byId = [](const MapEventData& a, const MapEventData& b) { return a.id < b.id; };
    // The editor writes events in order; sorting them anyway would move every event.
    if (!std::is_sorted(map.events.begin(), map.events.end(), byId)) {
        std::stable_sort(map.events.begin(), map.events.end(), byId);
    }
}

// False when the format letter is wrong.
bool ReadMapBody(MapData& map, const std::string& path) {
    const ScrambledHeader header = BeginScrambledBody(ScrambledHeaderKind::Map, path);
    ReadInt32(); // not used
    const uint8_t formatLetter = ReadByte();
    if (formatLetter != 'e' && formatLetter != 'f') {
        return false;
    }
    ReadMapHeader(map.header);
    ReadTileLayers(map);
    ReadMapEvents(map);
    ReadByte(); // end byte
    CheckScrambledBody(header, path);
    return true;
}

// Parses the file in the cursor's buffer and frees it.
bool ParseMapFileInCursor(MapData& map, const std::string& name, const std::string& path) {
    ResetMapData(map);
    bool read = false;
    try {
        read = ReadMapBody(map, path);
    } catch (const DataFileError&) {
        // A count or length the editor never writes: damaged, like a wrong format letter.
        read = false;
    }
    FreeDataFile();
    if (!read) {
        ShowDamagedMapBox(name);
    }
    return read;
}

} // namespace

MapHeader::MapHeader() : name(GetCatalogText(u"なし")) {}

MapData::MapData() {
    AllocateMapLayers(*this);
}

void AllocateMapLayers(MapData& map) {
    const size_t width = static_cast<size_t>(std::max(map.header.width, 0));
    const size_t height = static_cast<size_t>(std::max(map.header.height, 0));
    for (std::vector<int32_t>& layer : map.layers) {
        layer.assign(width * height, NoTile);
    }
}

int32_t FindMapEventIndex(const MapData& map, int32_t id) {
    for (size_t i = 0; i < map.events.size(); ++i) {
        if (map.events[i].id == id) {
            return static_cast<int32_t>(i);
        }
    }
    return -1;
}

void ReadMapHeader(MapHeader& header) {
    header.name = ReadText();
    header.tileset = ReadInt32();
    header.width = ReadInt32();
    header.height = ReadInt32();
    header.eventCount = ReadInt32();
}

bool ParseMapFile(MapData& map, std::vector<uint8_t> fileBytes, const std::string& name,
                  const std::string& path) {
    try {
        SetDataFileBytes(std::move(fileBytes));
    } catch (const DataFileError&) {
        ShowDamagedMapBox(name);
        return false;
    }
    return ParseMapFileInCursor(map, name, path);
}

bool LoadMapFile(MapData& map, const std::string& name) {
    if (name.empty()) {
        ShowReadErrorBox(
            GetCatalogText(u"マップファイル名が設定されていないマップに移動しようとしました。"));
        return false;
    }
    const std::string path = shellState().shell.DataRoot + name;
    // A name that leads out of the game folder is treated as a file that is not there.
    if (!IsSafeRelativePath(name, true)) {
        ShowMissingFileBox(path);
        return false;
    }
    bool opened = false;
    try {
        opened = ReadDataFile(path);
    } catch (const DataFileError&) {
        FreeDataFile();
        ShowDamagedMapBox(name);
        return false;
    }
    if (!opened) {
        ShowMissingFileBox(path);
        return false;
    }
    return ParseMapFileInCursor(map, name, path);
}
