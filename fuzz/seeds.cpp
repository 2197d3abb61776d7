// zeft-fuzz-seeds DIR: writes the seed corpus of the data-file fuzz target into DIR.

#include "writer/byte_writer.h"
#include "writer/common_event_writer.h"
#include "writer/database_writer.h"
#include "writer/game_dat_writer.h"
#include "writer/map_file_writer.h"
#include "writer/save_file_writer.h"
#include "writer/scrambled_file_writer.h"
#include "writer/tileset_writer.h"

#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace {

void WriteGameDatSeeds(const std::filesystem::path& folder) {
    // Every other variant copies this one and changes only a few fields, so differences in
    // coverage between the seeds trace back to those changes.
    writer::GameDatContents plain = writer::DefaultGameDatContents("Seed", 326);
    plain.scatteredText = "scattered";
    writer::WriteFileBytes(folder / "game_dat_plain", writer::WriteGameDat(plain));

    writer::GameDatContents scrambled = plain;
    // The same header values as the scrambled database options below.
    scrambled.header = {{17, 99, 201}, false, true, -1};
    writer::WriteFileBytes(folder / "game_dat_scrambled", writer::WriteGameDat(scrambled));

    writer::GameDatContents legacy = plain;
    // Turns UTF-8 off while setting a title that is not ASCII, so the text bytes of this file
    // differ from those of the plain variant.
    legacy.header.utf8 = false;
    legacy.texts[0] = "ゲーム";
    legacy.shorts[15] = 228;
    writer::WriteFileBytes(folder / "game_dat_legacy", writer::WriteGameDat(legacy));

    writer::GameDatContents shortened = plain;
    // Cuts the setting bytes to 18, the texts to 3 and the shorts to 19, which gives a file with
    // fewer fields than the default contents.
    shortened.settingBytes.resize(18);
    shortened.texts.resize(3);
    shortened.shorts.resize(19);
    writer::WriteFileBytes(folder / "game_dat_short", writer::WriteGameDat(shortened));
}

// Field scripts after a header: 0 int32, 1 int16, 2 byte, 3 text, 5 count.
void WriteFieldSeeds(const std::filesystem::path& folder) {
    writer::ByteWriter body;
    body.Byte(1); // text code index
    body.Byte(0);
    // Each field is a script byte followed by its value: 0 with the int32 7, 3 with "text", then 1
    // with the int16 -2.
    body.Int32(7);
    body.Byte(3);
    body.Text("text");
    body.Byte(1);
    body.Int16(-2);
    body.Byte(5);
    body.Byte(3);
    body.Int32(2);
    writer::ScrambleOptions options;
    options.seeds = {3, 0, 5}; // seed byte 0 also picks the header kind
    // One file for each of the five header kinds; seed byte 0 runs from 5 to 9, and UTF-8 is on
    // for kinds 0, 2 and 4.
    for (int kind = 0; kind < 5; ++kind) {
        options.seeds[0] = static_cast<uint8_t>(kind + 5);
        options.utf8 = kind % 2 == 0;
        const auto file = writer::WriteScrambledFile(static_cast<ScrambledHeaderKind>(kind),
                                                     body.Data(), options);
        writer::WriteFileBytes(folder / ("fields_" + std::to_string(kind)), file);
    }
}

// Database files of every layout, and CSV texts after the CSV target's two parameter bytes.
void WriteDatabaseSeeds(const std::filesystem::path& folder) {
    Database database;
    database.types.resize(2);
    database.definitions.resize(2);
    DatabaseTypeData& items = database.types[0];
    // The codes run number, text, number, in the same order as the item names N1, T, N2, while
    // each record stores two numbers and one text.
    items.itemCodes = {1000, 2000, 1001};
    items.dataIdMode = 20001;
    items.records = DatabaseRecords(0, 2, 1);
    items.records.Append(std::vector<int32_t>{5, -1}, std::vector<std::string>{"abc"});
    items.records.Append(std::vector<int32_t>{7, 8}, std::vector<std::string>{"名前"});
    // Type 1 differs from the default only in its format code, so it holds no items and no
    // records.
    database.types[1].formatCode = -1;
    DatabaseTypeDefinition& definition = database.definitions[0];
    definition.typeName = "Items";
    definition.itemNames = {"N1", "T", "N2"};
    definition.dataNames = {"first", "second"};
    // Every per-item list has three entries, one for each item code.
    definition.itemSettingTexts = {"s", "", ""};
    definition.itemTextLists = {{"a"}, {}, {}};
    definition.itemNumberLists = {{1, 2}, {}, {}};
    definition.itemDefaults = {10, 0, 20};

    writer::DatabaseFileOptions plain;
    writer::DatabaseFileOptions scrambled;
    scrambled.header = {{17, 99, 201}, false, true, -1};
    // Legacy copies the scrambled options, then turns UTF-8 off and sets version byte 0xC1.
    writer::DatabaseFileOptions legacy = scrambled;
    legacy.header.utf8 = false;
    legacy.versionByte = 0xC1;
    writer::DatabaseFileOptions oldest;
    // 0xC0 is also one of the two versions at which the database target parses definitions, and
    // type 0 is written in the older layout.
    oldest.versionByte = 0xC0;
    oldest.olderLayoutTypes = {0};
    const std::pair<const char*, writer::DatabaseFileOptions> variants[] = {
        {"plain", plain}, {"scrambled", scrambled}, {"legacy", legacy}, {"oldest", oldest}};
    // Each variant gives a _dat file and a _project file, e.g. database_plain_dat and
    // database_plain_project: eight files in all.
    for (const auto& [name, options] : variants) {
        const std::string base = std::string("database_") + name;
        writer::WriteFileBytes(folder / (base + "_dat"),
                               writer::WriteDatabaseDat(database, options));
        writer::WriteFileBytes(folder / (base + "_project"),
                               writer::WriteDatabaseProject(database, options));
    }

    // The first text starts with a UTF-8 byte-order mark, uses CRLF line ends, and has a quoted
    // field containing a comma, doubled quotes and a line break; the second uses bare LF, control
    // bytes, a quote closed in the middle of a field, and no final line end.
    const std::string csvTexts[] = {
        "\xEF\xBB\xBF\"N1\",\"T\",\"N2\",\r\n5,\"abc\",-1,\r\n7,\"a,\"\"b\"\"\r\nc\",8,\r\n",
        "\"N1\"\n1,\x01\x04,\"\n,2\n3,\"q\"x,4",
    };
    for (size_t i = 0; i < std::size(csvTexts); ++i) {
        // The explicit length of 2 keeps exactly the bytes 2 and 5 in front of the text, as the
        // target's parameter bytes.
        const std::string seed = std::string("\x02\x05", 2) + csvTexts[i];
        writer::WriteFileBytes(folder / ("csv_" + std::to_string(i)),
                               std::vector<uint8_t>(seed.begin(), seed.end()));
    }
}

// Maps, common events and tilesets with zero seeds, since their targets zero the seed bytes.
EventCommand SeedCommand(std::vector<int32_t> arguments, std::vector<std::string> texts) {
    // Only the arguments and texts are set; every other field of the command keeps its default.
    EventCommand command;
    command.arguments = std::move(arguments);
    command.texts = std::move(texts);
    return command;
}

std::vector<EventCommand> SeedCommands() {
    std::vector<EventCommand> commands = {SeedCommand({101, 0}, {"こんにちは", ""}),
                                          SeedCommand({201, 1, 2}, {}), SeedCommand({0}, {})};
    // Only the second command is indented and carries a move route, so the two command shapes sit
    // side by side in one list.
    commands[1].indent = 1;
    // Six route options and two route commands: code 3 with arguments 1 and 2 and the text "abc",
    // then a bare code 9.
    commands[1].route = {MoveRoute{{1, 2, 3, 4, 5, 6}, {{3, {1, 2}, "abc"}, {9, {}, ""}}}};
    return commands;
}

void WriteMapSeeds(const std::filesystem::path& folder) {
    writer::MapFileContents contents;
    MapData& map = contents.map;
    map.header.name = "Seed";
    // The size is set before AllocateMapLayers, which sizes the layers from it.
    map.header.width = 3;
    map.header.height = 2;
    AllocateMapLayers(map);
    MapEventData event;
    event.id = 3;
    event.eventBytes = {1, 2};
    event.pages[0].commands = SeedCommands();
    event.pages[0].route.commands = {{1, {7}, "r"}};
    // The second page is a copy of the first, so the event has two pages holding the same
    // commands.
    event.pages.push_back(event.pages[0]);
    // Event ids 3 and 1 are stored in that order, so the list is not sorted by id.
    map.events = {event, MapEventData()};
    map.events[1].id = 1;
    contents.header.plain = true;
    writer::WriteFileBytes(folder / "map_plain", writer::WriteMapFile(contents));

    contents.tileData = false;
    contents.formatLetter = 'f';
    // Resetting the header also drops the plain flag set above, and UTF-8 is then turned off in
    // both the header and the text encoding.
    contents.header = {};
    contents.header.utf8 = false;
    contents.encoding.utf8 = false;
    writer::WriteFileBytes(folder / "map_legacy_no_tiles", writer::WriteMapFile(contents));
}

void WriteCommonEventSeeds(const std::filesystem::path& folder) {
    CommonEvent event;
    event.name = "Seed";
    event.commands = SeedCommands();
    event.settingBytes = {1, 2};
    event.argumentNames = {"a"};
    event.argumentChoiceTexts = {{"x", "y"}};
    event.argumentChoiceValues = {{1, 2}};
    event.selfVariableNames[0] = "self";
    writer::CommonEventFileContents contents;
    // A fully filled event followed by a default one.
    contents.events = {event, CommonEvent()};
    contents.header.plain = true;
    writer::WriteFileBytes(folder / "common_events_plain", writer::WriteCommonEventFile(contents));

    contents.blocks = 1;
    // The legacy file uses one block, version 0x8F and end byte 0x8F, with UTF-8 off.
    contents.version = 0x8F;
    contents.endByte = 0x8F;
    contents.header = {};
    contents.header.utf8 = false;
    contents.encoding.utf8 = false;
    writer::WriteFileBytes(folder / "common_events_legacy", writer::WriteCommonEventFile(contents));
    // A set file holding only the filled event.
    writer::WriteFileBytes(folder / "common_set", writer::WriteCommonEventSet({event}, 4, {}));
}

void WriteTilesetSeeds(const std::filesystem::path& folder) {
    Tileset tileset;
    tileset.name = "Seed";
    tileset.imageFiles[0] = "base.png";
    tileset.attributes[9] = 0x110;
    // One file for each of formats 1, 3 and 4, each with the filled tileset and a default one;
    // only format 4 gets a plain header.
    for (int32_t format : {1, 3, 4}) {
        writer::TilesetFileContents contents;
        contents.format = format;
        contents.tilesets = {tileset, Tileset()};
        contents.header.plain = format == 4;
        writer::WriteFileBytes(folder / ("tileset_format_" + std::to_string(format)),
                               writer::WriteTilesetFile(contents));
    }
}

// Save files of the game titled "ABC": a plain one with a variable part, one with legacy texts
// and a replay, and one of another game.
void WriteSaveSeeds(const std::filesystem::path& folder) {
    auto body = [](std::string_view title, bool replay) {
        // The title goes into the head, so the "ABC" bodies match the save target's game and
        // "Other" does not.
        std::vector<uint8_t> bytes = writer::SaveBodyHead(title, 142);
        writer::ByteWriter rest;
        rest.Int32(1234); // random state
        rest.Int32(1);    // one map with one event of two values
        rest.Int32(1);
        rest.Byte(2);
        rest.Int32(5);
        rest.Int32(-5);
        rest.Int32(1); // one group of one value
        rest.Int32(1);
        rest.Int32(9);
        rest.Int32(1); // one string
        rest.Text("s");
        rest.Int32(1); // common numbers and texts
        rest.Byte(1);
        rest.Int32(3);
        rest.Int32(1);
        rest.Byte(1);
        rest.Text("t");
        rest.UInt16(0);
        rest.Byte(0x6F);
        rest.Int32(0);
        // The replay branch puts a 1 before its entries, while the other branch writes a single 0
        // in the same place.
        if (replay) {
            rest.Byte(1);
            rest.Int32(2);
            rest.Byte(1);
            rest.Byte(0);
            rest.Byte(250);
            rest.Int32(77);
        } else {
            rest.Byte(0);
        }
        rest.Byte(0x19);
        bytes.insert(bytes.end(), rest.Data().begin(), rest.Data().end());
        return bytes;
    };
    writer::SaveFileOptions plain;
    // Zero seeds match the target, which clears its seed bytes before loading.
    plain.seeds = {0, 0, 0};
    writer::SaveFileOptions legacy = plain;
    // A copy of the plain options with the texts byte set to 0.
    legacy.textsByte = 0;
    writer::WriteFileBytes(folder / "save_plain",
                           writer::WriteSaveFileBytes(body("ABC", false), plain));
    writer::WriteFileBytes(folder / "save_legacy_replay",
                           writer::WriteSaveFileBytes(body("ABC", true), legacy));
    writer::WriteFileBytes(folder / "save_other_game",
                           writer::WriteSaveFileBytes(body("Other", false), plain));
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: zeft-fuzz-seeds DIR\n");
        return 2;
    }
    try {
        // The writers run in order; if one throws, the seeds already written stay in DIR and main
        // returns 1.
        WriteGameDatSeeds(argv[1]);
        WriteFieldSeeds(argv[1]);
        WriteDatabaseSeeds(argv[1]);
        WriteMapSeeds(argv[1]);
        WriteCommonEventSeeds(argv[1]);
        WriteTilesetSeeds(argv[1]);
        WriteSaveSeeds(argv[1]);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "zeft-fuzz-seeds: %s\n", error.what());
        return 1;
    }
    return 0;
}
