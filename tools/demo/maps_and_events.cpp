#include "maps_and_events.h"

#include "writer/common_event_writer.h"
#include "writer/map_file_writer.h"
#include "writer/tileset_writer.h"

#include <string>
#include <vector>

namespace {

constexpr int32_t kMessageCommand = 101;
constexpr int32_t kCommentCommand = 103;
// A base sheet of 8 x 8 chips after the 32 autotile entries.
constexpr size_t kTileCount = 32 + 64;

using writer::Command;

void WriteTilesets(const std::filesystem::path& dataFolder) {
    Tileset tileset;
    tileset.name = "Demo Field";
    tileset.imageFiles[0] = "MapChip/DemoBase.png";
    tileset.tags.assign(kTileCount, 0);
    tileset.attributes.assign(kTileCount, 0);
    writer::TilesetFileContents contents;
    contents.tilesets = {tileset};
    writer::WriteFileBytes(dataFolder / "BasicData" / "TileSetData.dat",
                           writer::WriteTilesetFile(contents));
}

constexpr int32_t kTransferCommand = 130;
constexpr int32_t kVariableOperation = 121;
// Normal variable 0 counts the doors the player went through.
constexpr int32_t kDoorsPassedVariable = 2000000;
constexpr int32_t kAddAssignment = 1 << 8;
constexpr int32_t kTransferToPlayer = -1;
constexpr uint8_t kPlayerTouchTrigger = 3;
constexpr uint8_t kRandomMovement = 2;

// A map of 20 x 15 tiles of the first base chip.
MapData FieldOf(const std::string& name) {
    MapData map;
    map.header.name = name;
    map.header.width = 20;
    map.header.height = 15;
    AllocateMapLayers(map);
    map.layers[0].assign(map.layers[0].size(), 0);
    return map;
}

// An event without graphic that the player steps on to go to the tile (x, y) of another map; it
// counts the passage.
MapEventData DoorTo(int32_t id, int32_t x, int32_t y, int32_t mapId, int32_t targetX,
                    int32_t targetY) {
    MapEventData door;
    door.id = id;
    door.name = "Door";
    door.x = x;
    door.y = y;
    door.pages[0].trigger = kPlayerTouchTrigger;
    door.pages[0].commands = {
        Command({kVariableOperation, kDoorsPassedVariable, 1, 0, kAddAssignment}),
        Command({kTransferCommand, kTransferToPlayer, targetX, targetY, mapId}), Command({0})};
    return door;
}

void WriteMapFile(const std::filesystem::path& path, MapData map) {
    writer::MapFileContents contents;
    map.header.eventCount = static_cast<int32_t>(map.events.size());
    contents.map = std::move(map);
    writer::WriteFileBytes(path, writer::WriteMapFile(contents));
}

// Map 0, the field: a sign in its middle and a door on its right edge to the cave.
void WriteField(const std::filesystem::path& dataFolder) {
    MapData map = FieldOf("Demo Field");
    MapEventData sign;
    sign.id = 0;
    sign.name = "Sign";
    sign.x = 10;
    sign.y = 7;
    sign.pages[0].commands = {Command({kMessageCommand}, 0, {"Welcome to the Zeft demo."}),
                              Command({0})};
    map.events = {sign, DoorTo(1, 19, 7, 1, 1, 7)};
    WriteMapFile(dataFolder / "MapData" / "Map001.mps", std::move(map));
}

// Map 1, the cave: a door on its left edge back to the field and a wanderer.
void WriteCave(const std::filesystem::path& dataFolder) {
    MapData map = FieldOf("Demo Cave");
    MapEventData wanderer;
    wanderer.id = 1;
    wanderer.name = "Wanderer";
    wanderer.x = 10;
    wanderer.y = 5;
    wanderer.pages[0].route.options[0] = kRandomMovement;
    wanderer.pages[0].commands = {Command({kMessageCommand}, 0, {"The cave is quiet."}),
                                  Command({0})};
    map.events = {DoorTo(0, 0, 7, 0, 18, 7), wanderer};
    WriteMapFile(dataFolder / "MapData" / "Map002.mps", std::move(map));
}

void WriteCommonEvents(const std::filesystem::path& dataFolder) {
    writer::CommonEventFileContents contents;
    contents.events.resize(3);
    contents.events[0].name = "Greeting";
    contents.events[0].commands = {Command({kMessageCommand}, 0, {"Hello from a common event."}),
                                   Command({0})};
    contents.events[1].name = "Notes";
    contents.events[1].commands = {Command({kCommentCommand}, 0, {"A comment."}), Command({0})};
    contents.events[2].name = "Empty";
    for (size_t i = 0; i < contents.events.size(); ++i) {
        contents.events[i].id = static_cast<int32_t>(i);
    }
    writer::WriteFileBytes(dataFolder / "BasicData" / "CommonEvent.dat",
                           writer::WriteCommonEventFile(contents));
}

} // namespace

void WriteDemoMapsAndEvents(const std::filesystem::path& dataFolder) {
    WriteTilesets(dataFolder);
    WriteField(dataFolder);
    WriteCave(dataFolder);
    WriteCommonEvents(dataFolder);
}
