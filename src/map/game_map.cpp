/*
 * Loads a map from the file that the system database names for it. It builds the live events from
 * the file's definitions and applies the tileset, panorama, loop settings and sounds of the map's
 * record. UpdateGameMap runs once per frame: it serves a pending refresh, steps scroll, shake and
 * zoom, then updates each event with the event grid open. EventIndexOf keeps a cache from event
 * number to index that is rebuilt whenever data.events moves or changes size. FindEvent maps that
 * index onto the live events, which follow the file list's order.
 */
#include "map/game_map.h"

#include "data/database_access.h"
#include "data/game_data.h"
#include "interpreter/interpreter_state.h"
#include "map/map_event_update.h"
#include "map/panorama_fog.h"
#include "map/upcalls.h"
#include "shell/shell_state.h"

#include <algorithm>

namespace {

constexpr int32_t kMapListType = 0;
constexpr int32_t kAnimationCounterModulus = 2400000;

// The map file has told what it could not read; the game cannot go on without the map.
void EndRunForUnreadableMap() {
    // Game state -1 ends the run, and RunFailed marks that end as a failure.
    shellState().appState.GameState = -1;
    shellState().RunFailed = true;
}

// Size must be positive; GetTileId calls this only after checking the map's width and height.
// Value -1 with size 40 gives (40 + -1) % 40 = 39.
int32_t WrapInto(int32_t value, int32_t size) {
    return (size + value % size) % size;
}

void StartParallelCommonEvents(std::vector<ParallelCommonEntry>& entries) {
    const CommonEventList& commonEvents = gameData().commonEventList;
    for (size_t i = 0; i < commonEvents.size(); ++i) {
        const int32_t kind = TriggerKind(commonEvents[i].trigger);
        // Only parallel triggers get an entry, keyed by the position in the common event list, and
        // each entry is refreshed before it is stored.
        if (kind == ParallelWhileTrigger || kind == ParallelAlwaysTrigger) {
            ParallelCommonEntry entry;
            entry.commonEventId = static_cast<int32_t>(i);
            RefreshParallelCommonEvent(entry);
            entries.push_back(std::move(entry));
        }
    }
}

constexpr int32_t kMapSoundByFile = -3;
constexpr int32_t kMapSoundNothingToPlay = -10;
constexpr int32_t kMapSoundFade = 5;

// Registers the file that text item 5 (music) or 6 (background sound) names and plays it; false
// when type 0 has no such item. A -10 is never played: the file already plays and has taken the
// new values, and playing -10 would stop the very sound the map names.
bool PlayMapSoundFile(int32_t mapId, int32_t channel) {
    const Database& system = gameData().SystemDatabase;
    // Channel 0 reads text item 5 and channel 1 reads item 6.
    const int32_t nameItem = 5 + channel;
    // Registering needs type 0 to have that item, so an empty type list or too few item codes
    // answers false and plays nothing.
    if (system.types.empty() ||
        system.types[kMapListType].itemCodes.size() <= static_cast<size_t>(nameItem)) {
        return false;
    }
    const int32_t id = RegisterMapSoundFile(channel, kMapSoundFade, 0, 100, 100, 0,
                                            GetDatabaseText(system, kMapListType, mapId, nameItem));
    if (id != kMapSoundNothingToPlay) {
        PlayMapChannelSound(channel, id, kMapSoundFade, 0, -1);
    }
    return true;
}

// Music (channel 0) or background sound (channel 1) of the map's record: -1 or more plays that
// list entry (-1 stops), -3 the file its text names; other values keep what plays. Whatever
// happened, the channel's list volume then becomes its volume at once.
void PlayMapChannel(int32_t mapId, int32_t channel) {
    const int32_t setting =
        GetDatabaseNumber(gameData().SystemDatabase, kMapListType, mapId, channel + 1);
    bool fileRegistered = false;
    // Settings of -1 and up go to the channel as list entries and -3 goes by file; any other
    // setting starts nothing new.
    if (setting >= -1) {
        PlayMapChannelSound(channel, setting, kMapSoundFade, 0, -1);
    } else if (setting == kMapSoundByFile) {
        fileRegistered = PlayMapSoundFile(mapId, channel);
    }
    // The volume is applied in every case and is told whether a file was registered.
    ApplyMapChannelVolume(channel, fileRegistered);
}

} // namespace

int32_t GameMap::GetTileId(int32_t x, int32_t y, int32_t layer) const {
    const int32_t width = Width();
    const int32_t height = Height();
    if (width <= 0 || height <= 0 || layer < 0 || layer > 2) {
        return -1;
    }
    // Wrapping over half-tile cells and then halving gives the tile: x = -1 on a 20-wide map wraps
    // to 39 and lands on column 19.
    const int32_t column = WrapInto(x, 2 * width) / 2;
    const int32_t row = WrapInto(y, 2 * height) / 2;
    const std::vector<int32_t>& cells = data.layers[static_cast<size_t>(layer)];
    // The layers are stored column by column, with height cells to each column.
    const size_t index =
        static_cast<size_t>(column) * static_cast<size_t>(height) + static_cast<size_t>(row);
    if (index >= cells.size()) {
        return -1;
    }
    const int32_t value = cells[index];
    // Values below NoTile are raised by 32, and others are divided by NoTile and lowered by one,
    // so 2 * NoTile gives chip 1.
    return value < NoTile ? value + 32 : value / NoTile - 1;
}

void GameMap::ApplyTileset(int32_t tilesetNumber) {
    const TilesetList& tilesets = gameData().tilesetList;
    // The number is kept even when it is out of range, while the tileset falls back to a default
    // record.
    currentTilesetNumber = tilesetNumber;
    if (tilesetNumber >= 0 && tilesetNumber < static_cast<int32_t>(tilesets.size())) {
        currentTileset = tilesets[static_cast<size_t>(tilesetNumber)];
    } else {
        currentTileset = Tileset();
    }
    // Image 0 is the base sheet, and images 1 to 31 fill the 31 autotile names.
    baseSheetName = currentTileset.imageFiles[0];
    for (size_t i = 0; i < autotileNames.size(); ++i) {
        autotileNames[i] = currentTileset.imageFiles[i + 1];
    }
    attributeTable = currentTileset.attributes;
    // A copy of the attribute table as loaded, kept beside the working one.
    loadedAttributeTable = attributeTable;
    tagTable = currentTileset.tags;
}

bool GameMap::ChangeTileset(int32_t tilesetNumber) {
    if (tilesetNumber < 0 || tilesetNumber >= static_cast<int32_t>(gameData().tilesetList.size())) {
        return false;
    }
    ApplyTileset(tilesetNumber);
    return true;
}

void GameMap::ApplyMapSettings() {
    const int32_t loop =
        GetDatabaseNumber(gameData().SystemDatabase, kMapListType, CurrentMapId, 3);
    // Setting 1 loops across, 2 loops down and 3 loops both ways; any other value loops neither
    // way.
    LoopX = loop == 1 || loop == 3;
    LoopY = loop == 2 || loop == 3;
    eventNameIndex.clear();
    for (const MapEventData& event : data.events) {
        eventNameIndex[event.name] = event.id;
    }
}

void GameMap::LoadMap(int32_t mapId) {
    // The map number is set before the file is read, so it stays set even when the load fails.
    CurrentMapId = mapId;
    const std::string fileName = GetDatabaseText(gameData().SystemDatabase, kMapListType, mapId, 0);
    // On failure the tileset, events and view of the previous map are left as they were.
    if (!LoadMapFile(data, fileName)) {
        EndRunForUnreadableMap();
        return;
    }
    ApplyTileset(data.header.tileset);
    CameraX = 0;
    CameraY = 0;
    EventRefreshRequest = false;
    // The old events and their running contexts go before the new ones are built.
    RemoveEvents();
    // Reserving first lets every event be built in place without the vector growing part way
    // through.
    events.reserve(data.events.size());
    for (const MapEventData& definition : data.events) {
        events.emplace_back(mapId, definition);
    }
    // Entries are created only when none exist, so they carry over from one map to the next.
    if (parallelCommonEvents.empty()) {
        StartParallelCommonEvents(parallelCommonEvents);
    }
    ScrollDirectionX = ScrollDirectionY = 0;
    ScrollRemainingX = ScrollRemainingY = 0;
    ScrollStepX = ScrollStepY = 4;
    ApplyMapPanorama(mapId);
    // Runs last because it reads the loop setting of CurrentMapId and the names in the freshly
    // loaded data.events.
    ApplyMapSettings();
}

void GameMap::RemoveEvents() {
    // Each event's parallel contexts are taken down while their events still exist.
    for (Game_Event& event : events) {
        for (EventInterpreter& context : event.parallelInterpreters) {
            DestroyEventInterpreter(context);
        }
    }
    // Closing before the clear keeps the grid from serving a list whose events are gone.
    eventGrid.Close();
    events.clear();
}

void GameMap::RemoveParallelCommonEntries() {
    for (ParallelCommonEntry& entry : parallelCommonEvents) {
        for (EventInterpreter& context : entry.contexts) {
            DestroyEventInterpreter(context);
        }
    }
    parallelCommonEvents.clear();
}

void GameMap::LoadMapTiles(int32_t mapId) {
    CurrentMapId = mapId;
    const std::string fileName = GetDatabaseText(gameData().SystemDatabase, kMapListType, mapId, 0);
    // Reading into a separate record changes only the layers of data, and on failure leaves data
    // wholly as it was.
    MapData fresh;
    if (!LoadMapFile(fresh, fileName)) {
        EndRunForUnreadableMap();
        return;
    }
    data.layers = std::move(fresh.layers);
}

void GameMap::PlayMapSound() {
    if (CurrentMapId < 0) {
        return;
    }
    PlayMapChannel(CurrentMapId, 0);
    PlayMapChannel(CurrentMapId, 1);
}

void GameMap::RefreshMapEvents() {
    // Pages are re-chosen only while a map is loaded, but the request is cleared either way.
    if (CurrentMapId >= 0) {
        for (Game_Event& event : events) {
            event.RefreshPage(0);
        }
        for (ParallelCommonEntry& entry : parallelCommonEvents) {
            RefreshParallelCommonEvent(entry);
        }
    }
    EventRefreshRequest = false;
}

int32_t GameMap::EventIndexOf(int32_t eventId) {
    EventNumberIndex& index = eventNumberIndex;
    const std::vector<MapEventData>& list = data.events;
    // The cache is rebuilt when the file's list has moved or changed size since the cache was
    // built.
    if (index.builtFrom != list.data() || index.builtCount != list.size()) {
        index.indexOf.clear();
        for (size_t i = 0; i < list.size(); ++i) {
            // try_emplace keeps the first index for a number that appears more than once.
            index.indexOf.try_emplace(list[i].id, static_cast<int32_t>(i));
        }
        index.builtFrom = list.data();
        index.builtCount = list.size();
    }
    const auto found = index.indexOf.find(eventId);
    // An entry counts only if that index still holds the number.
    if (found != index.indexOf.end() && list[static_cast<size_t>(found->second)].id == eventId) {
        return found->second;
    }
    // An unknown number, or numbers changed in place since the index was built: the list decides.
    const int32_t scanned = FindMapEventIndex(data, eventId);
    if (scanned >= 0) {
        // A hit that the cache missed means the cache is stale, so clearing builtFrom forces a
        // rebuild on the next call; a miss leaves the cache alone, so an unknown number does not
        // rebuild it every time.
        index.builtFrom = nullptr;
    }
    return scanned;
}

Game_Event* GameMap::FindEvent(int32_t eventId) {
    const int32_t index = EventIndexOf(eventId);
    // The index comes from the file's list, so it is checked against the live events before use.
    return index >= 0 && index < static_cast<int32_t>(events.size())
               ? &events[static_cast<size_t>(index)]
               : nullptr;
}

void GameMap::UpdateGameMap() {
    InterpreterRun& run = interpreterState().interpreterRun;
    run.CommandCount = 0;
    if (EventRefreshRequest) {
        RefreshMapEvents();
    }
    StepScroll();
    StepMapShake();
    const int32_t tileSize = gameData().basicSettings.TileSize();
    // Computed in 64 bits so that tile size times position cannot overflow: tile size 16 and
    // position 1024 give 16 * 1024 / 2048 = 8 pixels.
    ShakeOffsetX = static_cast<int32_t>(int64_t{tileSize} * horizontalShake.position / 2048);
    ShakeOffsetY = static_cast<int32_t>(int64_t{tileSize} * verticalShake.position / 2048);
    StepZoom();
    // A save loaded by an event replaces the list: the loop stops at once then.
    eventGrid.Open(*this);
    // events.size() is read again on each pass.
    for (size_t i = 0; i < events.size(); ++i) {
        UpdateMapEvent(events[i]);
        if (run.GameLoadedThisFrame) {
            eventGrid.Close();
            return;
        }
    }
    // The counter advances only on a frame that ran every event, and it wraps back to 0 at the
    // modulus.
    eventGrid.Close();
    animationCounter = (animationCounter + 1) % kAnimationCounterModulus;
}
