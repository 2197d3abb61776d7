#include "maps_and_events.h"

#include "demo_commands.h"
#include "demo_cut_in.h"
#include "demo_images.h"
#include "demo_menu.h"
#include "demo_message.h"
#include "demo_scribe.h"
#include "demo_sound.h"
#include "demo_title.h"
#include "writer/common_event_writer.h"
#include "writer/map_file_writer.h"
#include "writer/tileset_writer.h"

#include <string>
#include <utility>
#include <vector>

namespace {

constexpr int32_t kCommentCommand = 103;
// A base sheet of 8 x 8 chips after the 32 autotile entries.
constexpr size_t kTileCount = 32 + 64;
// Attribute bits: blocked on all four sides, drawn above the characters, bush.
constexpr int32_t kBlocked = 0xF;
constexpr int32_t kAbove = 0x10;
constexpr int32_t kBush = 0x40;
// The water autotile (slot 0) is autotile number 2, chip 1.
constexpr int32_t kWater = 2;

using writer::Command;

void WriteTilesets(const std::filesystem::path& dataFolder) {
    Tileset tileset;
    tileset.name = "Demo Field";
    tileset.imageFiles[0] = "MapChip/DemoBase.png";
    tileset.imageFiles[1] = "MapChip/DemoWater.png";
    tileset.tags.assign(kTileCount, 0);
    tileset.attributes.assign(kTileCount, 0);
    tileset.attributes[kWater - 1] = kBlocked;
    tileset.attributes[32 + DemoWall] = kBlocked;
    tileset.attributes[32 + DemoWallTop] = kBlocked | kAbove;
    tileset.attributes[32 + DemoTrunk] = kBlocked;
    tileset.attributes[32 + DemoTreeTop] = kAbove;
    tileset.attributes[32 + DemoBush] = kBush;
    writer::TilesetFileContents contents;
    contents.tilesets = {tileset};
    writer::WriteFileBytes(dataFolder / "BasicData" / "TileSetData.dat",
                           writer::WriteTilesetFile(contents));
}

constexpr int32_t kTransferCommand = 130;
// Normal variable 0 counts the doors the player went through.
constexpr int32_t kDoorsPassedVariable = 2000000;
constexpr int32_t kTransferToPlayer = -1;
constexpr uint8_t kPlayerTouchTrigger = 3;
constexpr uint8_t kRandomMovement = 2;

// A map of 20 x 15 tiles, every layer empty.
MapData EmptyMap(const std::string& name) {
    MapData map;
    map.header.name = name;
    map.header.width = 20;
    map.header.height = 15;
    AllocateMapLayers(map);
    return map;
}

void Fill(MapData& map, int32_t layer, int32_t x, int32_t y, int32_t w, int32_t h, int32_t value) {
    for (int32_t i = x; i < x + w; ++i) {
        for (int32_t j = y; j < y + h; ++j) {
            TileAt(map, layer, i, j) = value;
        }
    }
}

bool IsWater(MapData& map, int32_t x, int32_t y) {
    if (x < 0 || y < 0 || x >= map.header.width || y >= map.header.height) {
        return true;
    }
    return TileAt(map, 0, x, y) / NoTile == kWater;
}

// The shape digit of one quarter from its vertical, horizontal and diagonal neighbours, as the
// editor paints autotiles.
int32_t QuarterShape(bool vertical, bool horizontal, bool diagonal) {
    if (vertical && horizontal) {
        return diagonal ? 4 : 3;
    }
    return vertical ? 1 : horizontal ? 2 : 0;
}

// A pond of the water autotile in layer 0, each cell shaped by its neighbours.
void Pond(MapData& map, int32_t x, int32_t y, int32_t w, int32_t h) {
    Fill(map, 0, x, y, w, h, kWater * NoTile);
    for (int32_t i = x; i < x + w; ++i) {
        for (int32_t j = y; j < y + h; ++j) {
            const auto at = [&](int32_t dx, int32_t dy) { return IsWater(map, i + dx, j + dy); };
            TileAt(map, 0, i, j) = kWater * NoTile +
                                   1000 * QuarterShape(at(0, -1), at(-1, 0), at(-1, -1)) +
                                   100 * QuarterShape(at(0, -1), at(1, 0), at(1, -1)) +
                                   10 * QuarterShape(at(0, 1), at(-1, 0), at(-1, 1)) +
                                   QuarterShape(at(0, 1), at(1, 0), at(1, 1));
        }
    }
}

// A tree: its trunk blocks the tile, its crown covers the characters behind it.
void Tree(MapData& map, int32_t x, int32_t y) {
    TileAt(map, 1, x, y) = DemoTrunk;
    TileAt(map, 2, x, y - 1) = DemoTreeTop;
}

// The field: grass with a path across, a wall along the top, a pond, trees, bushes and flowers.
MapData FieldOf(const std::string& name) {
    MapData map = EmptyMap(name);
    Fill(map, 0, 0, 0, 20, 15, DemoGrass);
    Fill(map, 0, 0, 7, 20, 2, DemoPath);
    Fill(map, 0, 0, 0, 20, 1, DemoWallTop);
    Fill(map, 0, 0, 1, 20, 1, DemoWall);
    Pond(map, 2, 3, 5, 3);
    Pond(map, 15, 11, 3, 2);
    Fill(map, 0, 8, 11, 5, 3, DemoBush);
    const std::pair<int32_t, int32_t> trees[] = {{14, 4}, {17, 5}, {3, 11}, {6, 13}, {13, 12}};
    for (const auto& [x, y] : trees) {
        Tree(map, x, y);
    }
    const std::pair<int32_t, int32_t> flowers[] = {{7, 10}, {12, 3}, {9, 4}, {18, 10}, {1, 12}};
    for (const auto& [x, y] : flowers) {
        TileAt(map, 1, x, y) = DemoFlowers;
    }
    return map;
}

// The cave: a floor ringed by walls, with a corridor from edge to edge; around it nothing, so the
// night-sky panorama shows.
MapData CaveOf(const std::string& name) {
    MapData map = EmptyMap(name);
    Fill(map, 0, 1, 3, 18, 1, DemoWallTop);
    Fill(map, 0, 1, 4, 18, 1, DemoWall);
    Fill(map, 0, 1, 5, 18, 6, DemoCaveFloor);
    Fill(map, 0, 0, 7, 20, 1, DemoCaveFloor);
    Fill(map, 0, 1, 11, 18, 1, DemoWall);
    return map;
}

// A map event that walks about at random with a character sheet.
MapEventData Walker(int32_t id, const std::string& name, int32_t x, int32_t y,
                    const std::string& graphic, const std::string& line) {
    MapEventData walker;
    walker.id = id;
    walker.name = name;
    walker.x = x;
    walker.y = y;
    walker.pages[0].graphicFile = graphic;
    walker.pages[0].route.options[0] = kRandomMovement;
    walker.pages[0].commands = DemoFramedMessage(line, 0);
    walker.pages[0].commands.push_back(Command({0}));
    return walker;
}

// An event without graphic that the player steps on to go to the tile (x, y) of another map: the
// door sounds, the passage is counted and the screen fades across. Through the field's door the
// first time, a short movie plays in a cut-in first.
MapEventData DoorTo(int32_t id, int32_t x, int32_t y, int32_t mapId, int32_t targetX,
                    int32_t targetY, bool withCutIn) {
    MapEventData door;
    door.id = id;
    door.name = "Door";
    door.x = x;
    door.y = y;
    door.pages[0].trigger = kPlayerTouchTrigger;
    std::vector<EventCommand>& c = door.pages[0].commands;
    if (withCutIn) {
        c = DemoDoorCutIn();
    }
    c.push_back(DemoPlaySoundEffect(DemoDoorSound, 0));
    c.push_back(DemoAddToVariable(kDoorsPassedVariable, 1, 0));
    c.push_back(
        Command({kTransferCommand, kTransferToPlayer, targetX, targetY, mapId, DemoTransferFade}));
    c.push_back(Command({0}));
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
    sign.pages[0].commands = DemoFramedMessage("Welcome to the Zeft demo.", 0);
    sign.pages[0].commands.push_back(Command({0}));
    sign.pages[0].graphicFile = "CharaChip/Guard.png";
    map.events = {sign, DoorTo(1, 19, 7, 1, 1, 7, true),
                  Walker(2, "Villager", 4, 12, "CharaChip/Villager.png", "Nice weather today."),
                  Walker(3, "Villager", 16, 2, "CharaChip/Villager.png", "The trees here are old."),
                  Walker(4, "Guard", 11, 5, "CharaChip/Guard.png", "All quiet here.")};
    // Just below the player's start tile: one step down and the player faces it.
    map.events.push_back(DemoFortuneTeller(5, 10, 9));
    map.events.push_back(DemoScribe(6));
    WriteMapFile(dataFolder / "MapData" / "Map001.mps", std::move(map));
}

// Map 1, the cave: a door on its left edge back to the field and a wanderer.
void WriteCave(const std::filesystem::path& dataFolder) {
    MapData map = CaveOf("Demo Cave");
    MapEventData wanderer;
    wanderer.id = 1;
    wanderer.name = "Wanderer";
    wanderer.x = 10;
    wanderer.y = 5;
    wanderer.pages[0].route.options[0] = kRandomMovement;
    wanderer.pages[0].graphicFile = "CharaChip/Villager.png";
    wanderer.pages[0].commands = DemoFramedMessage("The cave is quiet.", 0);
    wanderer.pages[0].commands.push_back(Command({0}));
    map.events = {DoorTo(0, 0, 7, 0, 18, 7, false), wanderer};
    WriteMapFile(dataFolder / "MapData" / "Map002.mps", std::move(map));
}

// Map 2, the title's: empty, under the title's pictures; its music is the title's.
void WriteTitleMap(const std::filesystem::path& dataFolder) {
    WriteMapFile(dataFolder / "MapData" / "Map003.mps", EmptyMap("Demo Title"));
}

void WriteCommonEvents(const std::filesystem::path& dataFolder, bool withTitle) {
    writer::CommonEventFileContents contents;
    contents.events.resize(3);
    contents.events[0].name = "Greeting";
    contents.events[0].commands = DemoFramedMessage("Hello from a common event.", 0);
    contents.events[0].commands.push_back(Command({0}));
    contents.events[1].name = "Notes";
    contents.events[1].commands = {Command({kCommentCommand}, 0, {"A comment."}), Command({0})};
    contents.events[2].name = "Empty";
    if (withTitle) {
        contents.events.push_back(DemoTitleEvent());
        contents.events.push_back(DemoMenuKeyEvent());
        contents.events.push_back(DemoMenuEvent());
    }
    for (size_t i = 0; i < contents.events.size(); ++i) {
        contents.events[i].id = static_cast<int32_t>(i);
    }
    writer::WriteFileBytes(dataFolder / "BasicData" / "CommonEvent.dat",
                           writer::WriteCommonEventFile(contents));
}

} // namespace

void WriteDemoMapsAndEvents(const std::filesystem::path& dataFolder, bool withTitle) {
    WriteDemoImages(dataFolder);
    WriteDemoTitleImages(dataFolder);
    WriteDemoWindowImages(dataFolder);
    WriteDemoCutInMovie(dataFolder);
    WriteTilesets(dataFolder);
    WriteField(dataFolder);
    WriteCave(dataFolder);
    WriteTitleMap(dataFolder);
    WriteCommonEvents(dataFolder, withTitle);
}
