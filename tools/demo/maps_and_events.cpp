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

// A field of 20 x 15 tiles of the first base chip with a sign in its middle.
void WriteMap(const std::filesystem::path& dataFolder) {
    writer::MapFileContents contents;
    MapData& map = contents.map;
    map.header.name = "Demo Field";
    map.header.width = 20;
    map.header.height = 15;
    AllocateMapLayers(map);
    map.layers[0].assign(map.layers[0].size(), 0);

    MapEventData sign;
    sign.id = 0;
    sign.name = "Sign";
    sign.x = 10;
    sign.y = 7;
    sign.pages[0].commands = {Command({kMessageCommand}, 0, {"Welcome to the Zeft demo."}),
                              Command({0})};
    map.events = {sign};
    writer::WriteFileBytes(dataFolder / "MapData" / "Map001.mps", writer::WriteMapFile(contents));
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
    WriteMap(dataFolder);
    WriteCommonEvents(dataFolder);
}
