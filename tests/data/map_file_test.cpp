/*
 * Tests map file loading: files made by the writer, or byte by byte from the layout, are read into
 * MapData and compared field by field. Damaged, truncated, failed-check or out-of-folder files
 * must fail with the expected message box. MapFileTest builds on GameFolderTest, so each test gets
 * a fresh game folder, a DataRoot below it and recorded boxes. SampleMap gives a map that uses
 * every field; ExpectedAfterLoad turns it into what the loader yields, which is the reference for
 * round trips.
 */
#include "app/context.h"
#include "catalog/catalog.h"
#include "catalog/format_text.h"
#include "data/data_file_reader.h"
#include "data/game_folder_test.h"
#include "data/map_file.h"
#include "platform/os/message_box.h"
#include "shell/text_conversion.h"
#include "writer/byte_writer.h"
#include "writer/map_file_writer.h"

#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <sys/wait.h>

namespace {

using Bytes = std::vector<uint8_t>;
using writer::MapFileContents;

// A name relative to the data root, as the loader takes it.
constexpr char kMapName[] = "MapData/Map001.mps";

class MapFileTest : public GameFolderTest {
protected:
    std::string PathOf(const std::string& name) const { return ctx().shell.DataRoot + name; }

    // The file is written under the data root but loaded by name only, so the loader resolves the
    // name itself.
    bool LoadBytes(const Bytes& file, const std::string& name = kMapName) {
        writer::WriteFileBytes(PathOf(name), file);
        return LoadMapFile(map_, name);
    }
    bool Load(const MapFileContents& contents) { return LoadBytes(writer::WriteMapFile(contents)); }

    // True only for exactly one box; its text holds the name as passed to the loader, not the full
    // path.
    bool ShowedDamagedBox(const std::string& name = kMapName) const {
        const std::string text =
            FormatText(GetCatalogText(u"エラー：マップデータ %s "
                                      u"が破損しているか、\r\nマップファイル形式ではありません。"),
                       name.c_str());
        return boxes_.size() == 1 && boxes_[0].caption == GetCatalogText(u"マップ移動エラー") &&
               boxes_[0].text == text;
    }

    // Reused by every load in a test; each load is checked on its own result.
    MapData map_;
};

using writer::Command;

// A small map with every kind of field: three events stored with ids 4, 1, 4, pages with move
// routes, a command that carries a route, texts in two scripts.
MapData SampleMap() {
    MapData map;
    map.header.name = "始まりの村";
    map.header.tileset = 2;
    map.header.width = 3;
    map.header.height = 2;
    // Must follow the width and height, which size the three 3 x 2 layers.
    AllocateMapLayers(map);
    for (int32_t layer = 0; layer < 3; ++layer) {
        for (int32_t x = 0; x < 3; ++x) {
            for (int32_t y = 0; y < 2; ++y) {
                // Each value encodes layer, x and y (layer 2, x 1, y 0 gives 2010), so a loader
                // that swaps indexes yields wrong values.
                TileAt(map, layer, x, y) = 1000 * layer + 10 * x + y;
            }
        }
    }

    MapEventData door;
    door.id = 4;
    door.name = "扉 door";
    door.x = 2;
    door.y = 1;
    door.eventBytes = {7, 8};
    EventPage& closed = door.pages[0];
    closed.graphicNumber = 12;
    closed.graphicFile = "CharaChip/扉.png";
    closed.graphicBytes = {8, 2, 128, 1};
    closed.trigger = 1;
    closed.conditionFlags = {0x11, 0x20, 0x31, 0x20};
    closed.conditionLeft = {2000000, 0, 1600000, 0};
    closed.conditionRight = {5, 0, -3, 0};
    closed.route.options = {1, 2, 3, 4, 5, 6};
    closed.route.commands = {{3, {1, 2}, "abc"}, {40, {}, ""}};
    // The final command's code 0 ends the list; after loading its first argument reads
    // EndOfCommands.
    closed.commands = {Command({101, 0}, 0, {"こんにちは\\n[1]", ""}), Command({0})};
    closed.pageBytes = {4, 5, 6, 7};
    EventPage open;
    open.commands = {Command({201, 1, -1}, 1), Command({0}, 1)};
    // A route held by a command rather than by the page.
    open.commands[0].route = {MoveRoute{{9, 8, 7, 6, 5, 4}, {{5, {}, ""}, {6, {9}, "hi"}}}};
    door.pages.push_back(open);

    MapEventData sign;
    sign.id = 1;
    sign.name = "Sign";
    sign.pages[0].commands = {Command({0})};

    // The copy keeps id 4, so two events share an id and the order of equal ids is tested.
    MapEventData secondDoor = door;
    secondDoor.name = "second 4";

    // Stored order is ids 4, 1, 4; the loader yields 1, 4 (door), 4 (second 4).
    map.events = {door, sign, secondDoor};
    return map;
}

// What the loader makes of a written map: events sorted by id, counts as read, every command list
// ending with the code -1.
MapData ExpectedAfterLoad(MapData map) {
    // A stable sort, like the loader, keeps door ahead of secondDoor.
    std::stable_sort(map.events.begin(), map.events.end(),
                     [](const MapEventData& a, const MapEventData& b) { return a.id < b.id; });
    map.header.eventCount = static_cast<int32_t>(map.events.size());
    for (MapEventData& event : map.events) {
        event.pageCount = static_cast<int32_t>(event.pages.size());
        for (EventPage& page : event.pages) {
            page.commandCount = static_cast<int32_t>(page.commands.size());
            // The loader sets the last command's first argument to EndOfCommands whatever code it
            // had; the hand-made map turns 201 into it.
            page.commands.back().arguments[0] = EndOfCommands;
        }
    }
    return map;
}

void ExpectSameMap(const MapData& loaded, const MapData& expected, const std::string& what) {
    EXPECT_EQ(loaded.header.name, expected.header.name) << what;
    EXPECT_EQ(loaded.header.tileset, expected.header.tileset) << what;
    EXPECT_EQ(loaded.header.width, expected.header.width) << what;
    EXPECT_EQ(loaded.header.height, expected.header.height) << what;
    EXPECT_EQ(loaded.header.eventCount, expected.header.eventCount) << what;
    EXPECT_EQ(loaded.layers, expected.layers) << what;
    // An assert, so the loop below never indexes past the shorter list.
    ASSERT_EQ(loaded.events.size(), expected.events.size()) << what;
    for (size_t i = 0; i < loaded.events.size(); ++i) {
        // Events are compared with ==, so a failure names only the event index.
        EXPECT_TRUE(loaded.events[i] == expected.events[i]) << what << ", event " << i;
    }
}

// The 20-byte header of a plain UTF-8 map without seeds.
void PlainMapHeader(writer::ByteWriter& file) {
    // Bytes 10 to 14 hold the five letters, byte 16 holds 'U' and every other byte is 0.
    for (int i = 0; i < 20; ++i) {
        const char* letters = "ZEFTM";
        file.Byte(i >= 10 && i < 15 ? letters[i - 10] : i == 16 ? 'U' : 0);
    }
}

// A map put together byte by byte from the file layout, independent of the writer: 2 x 2 tiles
// whose values name their layer, x and y; an event with id 7 and two pages, then one with id 3.
Bytes HandMadeMap() {
    writer::ByteWriter file;
    PlainMapHeader(file);
    file.Int32(0);
    file.Byte('f');
    file.Text("Field");
    file.Int32(3); // tileset
    file.Int32(2); // width
    file.Int32(2); // height
    file.Int32(2); // events
    // Written layer by layer, x outer and y inner, so each layer is stored x-major: layer 1 reads
    // {100, 101, 110, 111}.
    for (int32_t layer = 0; layer < 3; ++layer) {
        for (int32_t x = 0; x < 2; ++x) {
            for (int32_t y = 0; y < 2; ++y) {
                file.Int32(100 * layer + 10 * x + y);
            }
        }
    }

    file.Byte(0x6F); // event tag
    file.Int32(0);
    file.Int32(7);
    file.Text("Door");
    file.Int32(4);
    file.Int32(5);
    file.Int32(2); // pages
    // The length of the event bytes, then the two bytes themselves.
    file.Int32(2);
    file.Byte(0xAA);
    file.Byte(0xBB);
    // Page 0.
    file.Byte(0x79);
    file.Int32(12);
    file.Text("Chara.png");
    for (uint8_t b : {8, 2, 128, 1}) {
        file.Byte(b);
    }
    file.Byte(1); // trigger
    for (uint8_t b : {0x11, 0x20, 0x20, 0x20}) {
        file.Byte(b);
    }
    // Four left values of the conditions, then four right values.
    for (int32_t v : {1000000, 0, 0, 0, 5, 0, 0, -9}) {
        file.Int32(v);
    }
    // On loading, the fourth byte moves to option 0 and the first three shift up one: 10..15 load
    // as {13, 10, 11, 12, 14, 15}.
    for (uint8_t b : {10, 11, 12, 13, 14, 15}) { // options 1, 2, 3, 0, 4, 5
        file.Byte(b);
    }
    // One route command: code 3, a count byte of 2 with two integers, then a text whose length
    // byte 4 counts the terminating NUL.
    file.Int32(1);
    file.Byte(3); // code
    file.Byte(2);
    file.Int32(1);
    file.Int32(2);
    file.Byte(4);
    file.Bytes(Bytes{'a', 'b', 'c', 0});
    file.Int32(2); // commands
    // First command: a count byte of 2 with arguments 101 and 0, indent 0, one text, no route.
    file.Byte(2);
    file.Int32(101);
    file.Int32(0);
    file.Byte(0); // indent
    file.Byte(1);
    file.Text("Hello");
    file.Byte(0); // no route
    // Second command: one argument 0, indent 0, no texts, no route; on loading it ends the list.
    file.Byte(1);
    file.Int32(0);
    file.Byte(0);
    file.Byte(0);
    file.Byte(0);
    file.Int32(1); // page bytes
    // One byte read over the three default page bytes gives {9, 0, 0}.
    file.Byte(9);
    file.Byte(0x7A);
    // Page 1: one command that carries a route.
    file.Byte(0x79);
    // Graphic number -1, no graphic file, then four graphic bytes, the trigger and four condition
    // flags.
    file.Int32(-1);
    file.Text("");
    for (uint8_t b : {2, 1, 255, 0, 0, 0x20, 0x20, 0x20, 0x20}) {
        file.Byte(b);
    }
    for (int i = 0; i < 8; ++i) {
        file.Int32(0);
    }
    // Under the option reordering these bytes load as the default {0, 3, 3, 3, 3, 2}.
    for (uint8_t b : {3, 3, 3, 0, 3, 2}) {
        file.Byte(b);
    }
    file.Int32(0);
    file.Int32(1); // commands
    // Three arguments 201, 1 and 2; the loader turns 201 into EndOfCommands, as this is the page's
    // last command.
    file.Byte(3);
    file.Int32(201);
    file.Int32(1);
    file.Int32(2);
    file.Byte(1); // indent
    file.Byte(0);
    file.Byte(1); // route flag
    for (uint8_t b : {1, 1, 1, 1, 1, 1}) {
        file.Byte(b);
    }
    file.Int32(2);
    // Code 5, no integers and a text of length 1 that holds only the NUL, so it loads as "".
    file.Bytes(Bytes{5, 0, 1, 0});
    // Code 6, one integer 9 in four little-endian bytes, then "hi" with its NUL as length 3.
    file.Bytes(Bytes{6, 1, 9, 0, 0, 0, 3, 'h', 'i', 0});
    // Four page bytes replace all three defaults and add a fourth.
    file.Int32(4);
    file.Bytes(Bytes{1, 2, 3, 4});
    file.Byte(0x7A);
    file.Byte(0x70); // closing tag

    file.Byte(0x6F);
    file.Int32(0);
    file.Int32(3);
    file.Text("Sign");
    file.Int32(0);
    file.Int32(0);
    file.Int32(1);
    file.Int32(0);
    file.Byte(0x79);
    file.Int32(-1);
    file.Text("");
    for (uint8_t b : {2, 1, 255, 0, 0, 0x20, 0x20, 0x20, 0x20}) {
        file.Byte(b);
    }
    for (int i = 0; i < 8; ++i) {
        file.Int32(0);
    }
    for (uint8_t b : {3, 3, 3, 0, 3, 2}) {
        file.Byte(b);
    }
    file.Int32(0);
    file.Int32(1);
    file.Bytes(Bytes{1, 0, 0, 0, 0, 0, 0, 0}); // code 0, indent 0, no texts, no route
    file.Int32(0);
    file.Byte(0x7A);
    file.Byte(0x70);
    file.Byte(0x66); // end byte
    return file.Take();
}

// The file holds ids 7 then 3; after sorting, id 3 comes first.
TEST_F(MapFileTest, HandMadeFileLoadsEveryField) {
    ASSERT_TRUE(LoadBytes(HandMadeMap()));
    EXPECT_TRUE(boxes_.empty());
    EXPECT_EQ(map_.header.name, "Field");
    EXPECT_EQ(map_.header.tileset, 3);
    EXPECT_EQ(map_.header.width, 2);
    EXPECT_EQ(map_.header.height, 2);
    EXPECT_EQ(map_.header.eventCount, 2);
    EXPECT_EQ(TileAt(map_, 0, 1, 0), 10);
    EXPECT_EQ(TileAt(map_, 0, 0, 1), 1);
    EXPECT_EQ(TileAt(map_, 2, 1, 1), 211);
    EXPECT_EQ(map_.layers[1], (std::vector<int32_t>{100, 101, 110, 111}));

    ASSERT_EQ(map_.events.size(), 2u);
    const MapEventData& sign = map_.events[0]; // sorted by id
    EXPECT_EQ(sign.id, 3);
    EXPECT_TRUE(sign.eventBytes.empty());
    EXPECT_EQ(sign.pages[0].commands[0].arguments, (std::vector<int32_t>{EndOfCommands}));

    const MapEventData& door = map_.events[1];
    EXPECT_EQ(door.id, 7);
    EXPECT_EQ(door.name, "Door");
    EXPECT_EQ(door.x, 4);
    EXPECT_EQ(door.y, 5);
    EXPECT_EQ(door.pageCount, 2);
    EXPECT_EQ(door.eventBytes, (std::vector<uint8_t>{0xAA, 0xBB}));
    ASSERT_EQ(door.pages.size(), 2u);

    const EventPage& first = door.pages[0];
    EXPECT_EQ(first.graphicNumber, 12);
    EXPECT_EQ(first.graphicFile, "Chara.png");
    EXPECT_EQ(first.graphicBytes, (std::array<uint8_t, 4>{8, 2, 128, 1}));
    EXPECT_EQ(first.trigger, 1);
    EXPECT_EQ(first.conditionFlags, (std::array<uint8_t, 4>{0x11, 0x20, 0x20, 0x20}));
    EXPECT_EQ(first.conditionLeft, (std::array<int32_t, 4>{1000000, 0, 0, 0}));
    EXPECT_EQ(first.conditionRight, (std::array<int32_t, 4>{5, 0, 0, -9}));
    EXPECT_EQ(first.route.options, (std::array<uint8_t, 6>{13, 10, 11, 12, 14, 15}));
    ASSERT_EQ(first.route.commands.size(), 1u);
    EXPECT_EQ(first.route.commands[0], (MoveRouteCommand{3, {1, 2}, "abc"}));
    EXPECT_EQ(first.commandCount, 2);
    ASSERT_EQ(first.commands.size(), 2u);
    EXPECT_EQ(first.commands[0].arguments, (std::vector<int32_t>{101, 0}));
    EXPECT_EQ(first.commands[0].texts, (std::vector<std::string>{"Hello"}));
    EXPECT_TRUE(first.commands[0].route.empty());
    EXPECT_EQ(first.commands[1].arguments, (std::vector<int32_t>{EndOfCommands}));
    // One page byte read over the three default ones.
    EXPECT_EQ(first.pageBytes, (std::vector<uint8_t>{9, 0, 0}));

    const EventPage& second = door.pages[1];
    ASSERT_EQ(second.commands.size(), 1u);
    EXPECT_EQ(second.commands[0].arguments, (std::vector<int32_t>{EndOfCommands, 1, 2}));
    EXPECT_EQ(second.commands[0].indent, 1);
    ASSERT_EQ(second.commands[0].route.size(), 1u);
    const MoveRoute& route = second.commands[0].route[0];
    EXPECT_EQ(route.commands, (std::vector<MoveRouteCommand>{{5, {}, ""}, {6, {9}, "hi"}}));
    EXPECT_EQ(second.pageBytes, (std::vector<uint8_t>{1, 2, 3, 4}));
}

// Each case changes one aspect of the header or the text encoding; every one must load without a
// box and equal the same expected map.
TEST_F(MapFileTest, WrittenMapsOfEachKindLoadBackEqual) {
    struct Case {
        const char* what;
        std::function<void(MapFileContents&)> change;
    };
    const Case cases[] = {
        {"plain UTF-8", [](MapFileContents&) {}},
        {"format letter f", [](MapFileContents& c) { c.formatLetter = 'f'; }},
        {"scrambled and checked",
         [](MapFileContents& c) {
             c.header.seeds = {9, 201, 0};
         }},
        {"plain letters with seeds: checked only",
         [](MapFileContents& c) {
             c.header = {{0, 0, 77}, true, true, -1};
         }},
        {"no seeds, no plain letters", [](MapFileContents& c) { c.header.plain = false; }},
        {"Shift-JIS texts",
         [](MapFileContents& c) {
             c.header.utf8 = false;
             c.encoding.utf8 = false;
         }},
    };
    for (const Case& c : cases) {
        MapFileContents contents;
        contents.map = SampleMap();
        contents.header.plain = true;
        c.change(contents);
        // Cleared per case, so the empty check below covers only that case's load.
        boxes_.clear();
        ASSERT_TRUE(Load(contents)) << c.what;
        EXPECT_TRUE(boxes_.empty()) << c.what;
        ExpectSameMap(map_, ExpectedAfterLoad(SampleMap()), c.what);
    }
}

// Move-route texts are bytes, never converted, while every other text is.
TEST_F(MapFileTest, LegacyTextsAreConvertedButMoveRouteTextsAreNot) {
    // Pins the legacy bytes of the character, so the route text below is known to be unconverted
    // legacy bytes.
    const std::string sjisBytes = Utf8ToLocaleText("扉", LocaleNameTable[1]);
    ASSERT_EQ(sjisBytes, "\x94\xE0");
    MapFileContents contents;
    contents.map = SampleMap();
    // Index 1 here is the sign (id 1); after sorting the sign is index 0, which is why the check
    // below reads events[0].
    contents.map.events[1].pages[0].route.commands = {{1, {}, sjisBytes}};
    contents.header.utf8 = false;
    contents.encoding.utf8 = false;
    ASSERT_TRUE(Load(contents));
    // Index 1 after loading is door, the first event with id 4.
    const MapEventData& door = map_.events[1];
    EXPECT_EQ(door.name, "扉 door");
    EXPECT_EQ(door.pages[0].commands[0].texts[0], "こんにちは\\n[1]");
    EXPECT_EQ(map_.events[0].pages[0].route.commands[0].text, sjisBytes);
}

// Without tile data every one of the 3 x 2 = 6 cells in each layer is NoTile, and the events are
// still read.
TEST_F(MapFileTest, MapWithoutTileDataHasEveryCellEmpty) {
    MapFileContents contents;
    contents.map = SampleMap();
    contents.tileData = false;
    ASSERT_TRUE(Load(contents));
    for (const std::vector<int32_t>& layer : map_.layers) {
        EXPECT_EQ(layer, std::vector<int32_t>(6, NoTile));
    }
    EXPECT_EQ(map_.events.size(), 3u);
}

TEST_F(MapFileTest, EventsAreSortedByIdKeepingTheFileOrderOfEqualIds) {
    MapFileContents contents;
    for (auto [id, name] : {std::pair{5, "five"}, {2, "two a"}, {2, "two b"}, {9, "nine"}}) {
        MapEventData event;
        event.id = id;
        event.name = name;
        contents.map.events.push_back(event);
    }
    ASSERT_TRUE(Load(contents));
    std::vector<std::string> names;
    for (const MapEventData& event : map_.events) {
        names.push_back(event.name);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"two a", "two b", "five", "nine"}));
    // The index of the first event with that id, or -1 when no event has it.
    EXPECT_EQ(FindMapEventIndex(map_, 2), 0);
    EXPECT_EQ(FindMapEventIndex(map_, 9), 3);
    EXPECT_EQ(FindMapEventIndex(map_, 4), -1);
}

TEST_F(MapFileTest, DefaultsOfTheRecords) {
    const MapData map;
    EXPECT_EQ(map.header.name, GetCatalogText(u"なし"));
    EXPECT_EQ(map.header.width, 20);
    EXPECT_EQ(map.header.height, 15);
    // 20 x 15 gives 300 cells per layer.
    EXPECT_EQ(map.layers[2], std::vector<int32_t>(300, NoTile));
    const EventPage page;
    EXPECT_EQ(page.route.options, (std::array<uint8_t, 6>{0, 3, 3, 3, 3, 2}));
    EXPECT_EQ(page.pageBytes, (std::vector<uint8_t>{0, 0, 0}));
    ASSERT_EQ(page.commands.size(), 1u);
    EXPECT_EQ(page.commands[0].arguments, (std::vector<int32_t>{0}));
    const MapEventData event;
    EXPECT_EQ(event.id, -1);
    EXPECT_EQ(event.pageCount, 1);
    EXPECT_EQ(event.pages.size(), 1u);
}

TEST_F(MapFileTest, EmptyNameAndMissingFileShowTheirBoxes) {
    EXPECT_FALSE(LoadMapFile(map_, ""));
    EXPECT_FALSE(LoadMapFile(map_, "MapData/Nowhere.mps"));
    // Names that lead out of the game folder are not opened, even when the file exists.
    MapFileContents contents;
    // Written in the game folder itself, one level above the data root.
    writer::WriteFileBytes(folder_.Path() / "outside.mps", writer::WriteMapFile(contents));
    EXPECT_FALSE(LoadMapFile(map_, "../outside.mps"));
    EXPECT_FALSE(LoadMapFile(map_, (folder_.Path() / "outside.mps").string()));
    // Four boxes, one per load; the texts of the first three are checked.
    ASSERT_EQ(boxes_.size(), 4u);
    EXPECT_EQ(boxes_[0].caption, GetCatalogText(u"読み込みエラー"));
    EXPECT_EQ(boxes_[0].text,
              GetCatalogText(u"マップファイル名が設定されていないマップに移動しようとしました。"));
    EXPECT_EQ(boxes_[1].caption, GetCatalogText(u"読み込みエラー"));
    EXPECT_EQ(boxes_[1].text, FormatText(GetCatalogText(u"マップファイル %s がありません"),
                                         PathOf("MapData/Nowhere.mps").c_str()));
    // The refused relative name is reported as a missing file, joined to the data root.
    EXPECT_EQ(boxes_[2].text, FormatText(GetCatalogText(u"マップファイル %s がありません"),
                                         PathOf("../outside.mps").c_str()));
}

// Damage of every kind the editor never writes gets the not-a-map-file box, never a crash or a
// huge allocation.
TEST_F(MapFileTest, DamagedMapsShowTheDamagedBox) {
    struct Case {
        const char* what;
        std::function<void(MapFileContents&)> change;
    };
    const Case cases[] = {
        {"format letter g", [](MapFileContents& c) { c.formatLetter = 'g'; }},
        {"empty command list", [](MapFileContents& c) { c.map.events[0].pages[0].commands = {}; }},
        {"negative argument count (128 arguments)",
         [](MapFileContents& c) { c.map.events[0].pages[0].commands[0].arguments.assign(128, 1); }},
        {"move-route text of length 0 (255 bytes)",
         [](MapFileContents& c) {
             // Per the case name, 255 letters plus the NUL read back as a length of 0.
             c.map.events[0].pages[0].route.commands[0].text.assign(255, 'x');
         }},
        {"tile layers beyond the file",
         [](MapFileContents& c) {
             c.map.header.width = 60000;
             c.map.header.height = 60000;
         }},
        {"largest width and height",
         [](MapFileContents& c) {
             c.map.header.width = 2147483647;
             c.map.header.height = 2147483647;
         }},
        {"huge map without tile data",
         [](MapFileContents& c) {
             // A size too large for any file is refused even when no tile data needs reading.
             c.tileData = false;
             c.map.header.width = 5000;
             c.map.header.height = 5000;
         }},
        {"height past the longest side",
         [](MapFileContents& c) {
             c.tileData = false;
             c.map.header.width = 0;
             c.map.header.height = 100001;
         }},
        {"negative width",
         [](MapFileContents& c) {
             c.tileData = false;
             c.map.header.width = -1;
         }},
        {"route of 65,537 commands",
         [](MapFileContents& c) {
             // One more than MaxMoveRouteCommands, which the limit test below shows is 65536.
             c.map.events[0].pages[0].route.commands.assign(65537, MoveRouteCommand{});
         }},
    };
    for (const Case& c : cases) {
        MapFileContents contents;
        contents.map = SampleMap();
        contents.header.plain = true;
        c.change(contents);
        boxes_.clear();
        EXPECT_FALSE(Load(contents)) << c.what;
        EXPECT_TRUE(ShowedDamagedBox()) << c.what;
    }
}

// Every prefix shorter than the whole file, the empty one included, must fail and show the damaged
// box once.
TEST_F(MapFileTest, EveryTruncationIsDamaged) {
    MapFileContents contents;
    contents.map = SampleMap();
    const Bytes file = writer::WriteMapFile(contents);
    for (size_t length = 0; length < file.size(); ++length) {
        boxes_.clear();
        const Bytes prefix(file.begin(), file.begin() + static_cast<long>(length));
        // ParseMapFile takes the bytes, the name for the box and the full path directly, so no
        // file is written.
        EXPECT_FALSE(ParseMapFile(map_, prefix, kMapName, PathOf(kMapName))) << length;
        EXPECT_TRUE(ShowedDamagedBox()) << length;
    }
}

// Bytes after the end byte are outside the byte sum.
TEST_F(MapFileTest, CheckCoversTheBodyUpToTheEndByte) {
    MapFileContents contents;
    contents.map = SampleMap();
    contents.header = {{0, 0, 77}, true, true, -1};
    Bytes file = writer::WriteMapFile(contents);
    // Three bytes past the end byte; the check still passes, so the file loads.
    file.insert(file.end(), {1, 2, 3});
    EXPECT_TRUE(LoadBytes(file));
}

TEST_F(MapFileTest, MoveRouteOfExactlyTheLimitIsReadAndOneMoreRefused) {
    for (int32_t count : {MaxMoveRouteCommands, MaxMoveRouteCommands + 1}) {
        writer::ByteWriter bytes;
        // Six option bytes, then the count, then each command as code 7, no integers and a text
        // holding only its NUL.
        bytes.Bytes(Bytes{1, 2, 3, 4, 5, 6});
        bytes.Int32(count);
        for (int32_t i = 0; i < count; ++i) {
            bytes.Bytes(Bytes{7, 0, 1, 0});
        }
        SetDataFileBytes(bytes.Take());
        MoveRoute route;
        // A preset command shows that a refused route leaves the commands untouched.
        route.commands = {{1, {}, "kept"}};
        const bool read = ReadMoveRoute(route);
        EXPECT_EQ(read, count == MaxMoveRouteCommands) << count;
        // Options are set in both cases, so they are read before the count is checked; bytes 1..6
        // load as {4, 1, 2, 3, 5, 6}.
        EXPECT_EQ(route.options, (std::array<uint8_t, 6>{4, 1, 2, 3, 5, 6}));
        if (read) {
            EXPECT_EQ(route.commands.size(), 65536u);
            EXPECT_EQ(route.commands.back(), (MoveRouteCommand{7, {}, ""}));
        } else {
            EXPECT_EQ(route.commands, (std::vector<MoveRouteCommand>{{1, {}, "kept"}}));
        }
        // Releases the bytes set by SetDataFileBytes before the next count.
        FreeDataFile();
    }
}

// Seeds make the file checked, so the flipped byte fails the check.
TEST_F(MapFileTest, FailedCheckMovesTheMapAsideAndEndsTheRun) {
    MapFileContents contents;
    contents.map = SampleMap();
    contents.header.seeds = {5, 6, 7};
    Bytes file = writer::WriteMapFile(contents);
    file[2] ^= 0x01; // the check byte
    writer::WriteFileBytes(PathOf(kMapName), file);
    // EXPECT_EXIT runs the load in a child process, so its exit with code 1 does not end the test
    // run.
    EXPECT_EXIT(LoadMapFile(map_, kMapName), testing::ExitedWithCode(1), "");
    // The file is moved aside byte for byte under the name with ".broken" appended.
    EXPECT_EQ(ReadBytes(PathOf(kMapName) + ".broken"), file);
}

TEST_F(MapFileTest, DemoGameMapLoads) {
    // Runs the demo program on the game folder; paths are quoted and its error output is
    // discarded.
    const std::string command =
        std::string("'") + ZEFT_DEMO_BINARY + "' '" + folder_.Path().string() + "' 2>/dev/null";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    // The demo is expected to leave a 20 x 15 map with at least one event at this name.
    ASSERT_TRUE(LoadMapFile(map_, "MapData/Map001.mps"));
    EXPECT_EQ(map_.header.width, 20);
    EXPECT_EQ(map_.header.height, 15);
    EXPECT_FALSE(map_.events.empty());
}

} // namespace
