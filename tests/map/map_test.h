#pragma once
// A fixture for the map: the interpreter's fixture (fresh context and game folder, variables)
// plus a map list in System database type 0 (file name, BGM, BGS, loop, panorama), registered
// places in type 7, a tileset of 32 + 64 chips with every attribute 0, tile size 32, half-tile
// steps, 8 move directions, 4-direction chips with 3 patterns, data format 330. Maps are built in
// the test and written with the test-data writer.

#include "data/database_builders.h"
#include "interpreter/interpreter_test.h"
#include "map/map_state.h"
#include "shell/input_state.h"
#include "writer/map_file_writer.h"

#include <string>

constexpr int32_t kMapRecords = 10;
constexpr int32_t kChipCount = 32 + 64;

// A base-sheet tile value whose chip index is chip.
constexpr int32_t BaseTile(int32_t chip) {
    return chip - 32;
}

class MapTest : public InterpreterTest {
protected:
    void SetUp() override {
        InterpreterTest::SetUp();
        Context& c = ctx();
        c.shell.DataRoot = folder_.WithSlash() + "Data/";
        c.shell.TileSize = 32;
        c.shell.ScreenWidth = 640;
        c.shell.ScreenHeight = 480;
        GameBasicSettings& settings = c.basicSettings;
        settings.settingBytes[0] = 32;
        settings.settingBytes[1] = 4;
        settings.settingBytes[2] = 8;
        settings.settingBytes[7] = 3;
        settings.settingBytes[8] = 0;
        settings.settingBytes[9] = 0;
        settings.shorts[15] = 330;
        for (int32_t level = 0; level < 7; ++level) {
            settings.shorts[static_cast<size_t>(1 + 2 * level)] = static_cast<int16_t>(1 << level);
            settings.shorts[static_cast<size_t>(2 + 2 * level)] = static_cast<int16_t>(1 << level);
        }
        ReplaceSystemType(0, {2, 1, 1, 1, 1}, kMapRecords);
        ReplaceSystemType(7, {1, 1, 1}, 4);
        ReplaceSystemType(8, {2}, 4);
        Tileset tileset;
        tileset.tags.assign(kChipCount, 0);
        tileset.attributes.assign(kChipCount, 0);
        c.tilesetList = {tileset};
        ResetInputPermissions();
        c.player = Game_Player();
        c.gameMap = GameMap();
        c.gameMap.events.reserve(64);
    }

    static void ReplaceSystemType(size_t type, const std::vector<int32_t>& kinds, int32_t records) {
        Database fresh;
        AddType(fresh, kinds, records);
        ctx().SystemDatabase.types.at(type) = fresh.types[0];
        ctx().SystemDatabase.definitions.at(type) = fresh.definitions[0];
    }

    // A map of width x height tiles, every layer empty.
    static MapData EmptyMap(int32_t width, int32_t height) {
        MapData map;
        map.header.width = width;
        map.header.height = height;
        AllocateMapLayers(map);
        return map;
    }

    // An event at tile (x, y) with one page of the given commands and trigger.
    static MapEventData EventAt(int32_t id, int32_t x, int32_t y,
                                std::vector<EventCommand> commands = CommandList({}),
                                uint8_t trigger = 0, const std::string& graphic = "npc.png") {
        MapEventData event;
        event.id = id;
        event.name = "event" + std::to_string(id);
        event.x = x;
        event.y = y;
        EventPage& page = event.pages.front();
        page.graphicFile = graphic;
        page.commands = std::move(commands);
        page.trigger = trigger;
        // Fixed movement, no animation flags beyond walking, nothing passes through.
        page.route.options = {0, 3, 3, 3, 0x02, 2};
        event.pageCount = 1;
        return event;
    }

    // Writes the map as map `id` of the map list (loop: 0 none, 1 x, 2 y, 3 both).
    void WriteMap(int32_t id, MapData map, int32_t loop = 0) {
        const std::string name = "MapData/Map" + std::to_string(id) + ".mps";
        map.header.eventCount = static_cast<int32_t>(map.events.size());
        writer::MapFileContents contents;
        contents.map = std::move(map);
        writer::WriteFileBytes(ctx().shell.DataRoot + name, writer::WriteMapFile(contents));
        SetTextCell(ctx().SystemDatabase, 0, static_cast<size_t>(id), 0, name);
        NumberCell(ctx().SystemDatabase, 0, static_cast<size_t>(id), 2) = loop;
    }

    // Writes and loads the map, puts the player on the half-tile cell (x, y).
    void LoadMap(int32_t id, MapData map, int32_t loop = 0, int32_t playerX = 0,
                 int32_t playerY = 0) {
        WriteMap(id, std::move(map), loop);
        ctx().gameMap.LoadMap(id);
        ASSERT_EQ(ctx().gameMap.CurrentMapId, id);
        ASSERT_EQ(ctx().appState.GameState, 1);
        ctx().player.PlaceCharacter(playerX, playerY, 1);
    }

    static GameMap& Map() { return ctx().gameMap; }
    static Game_Player& Player() { return ctx().player; }
    static void SetAttribute(int32_t chip, int32_t attributes) {
        Map().attributeTable.at(static_cast<size_t>(chip)) = attributes;
    }
};
