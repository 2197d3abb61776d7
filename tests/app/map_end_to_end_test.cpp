// A game written by the test-data writer alone, played headless by zeft-game with scripted keys:
// the player walks up to a map event, talks to it by the action key, and the event sets a
// variable and sends the player to a second map; and runs that end for a fault of the data while
// a transfer runs.

#include "app/game_process.h"
#include "app/http_test_server.h"
#include "app/state_dump.h"
#include "data/database_builders.h"
#include "data/database_files.h"
#include "data/temp_folder.h"
#include "shell/shell_globals.h"
#include "writer/common_event_writer.h"
#include "writer/database_writer.h"
#include "writer/game_dat_writer.h"
#include "writer/image_file_writer.h"
#include "writer/map_file_writer.h"
#include "writer/scrambled_file_writer.h"
#include "writer/tileset_writer.h"

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;
using writer::Command;

constexpr int32_t kVariableOperation = 121;
constexpr int32_t kTransferCommand = 130;
constexpr int32_t kTransferThePlayer = -1;
constexpr int32_t kAssign = 0;
constexpr uint8_t kActionKeyTrigger = 0;
// Normal variables 0 and 1.
constexpr int32_t kGuideVariable = 2000000;
constexpr int32_t kBystanderVariable = 2000001;

// The player starts on tile (5, 7) of map 0, the guide stands at (7, 7) on the same row and sends
// him to tile (4, 10) of map 1; a bystander stands at (6, 8), below the tile before the guide.
constexpr int32_t kStartX = 5;
constexpr int32_t kGuideX = 7;
constexpr int32_t kRow = 7;
constexpr int32_t kTargetMap = 1;
constexpr int32_t kTargetX = 4;
constexpr int32_t kTargetY = 10;

// A 96 x 128 sheet: four directions of three 32 x 32 cells. Shown, the event blocks the way.
void WriteCharacterSheet(const fs::path& data) {
    writer::WriteFileBytes(data / "CharaChip" / "Guide.png",
                           writer::WritePng(writer::SolidImage(96, 128, 200, 60, 40), true));
}

MapEventData Talker(int32_t id, const std::string& name, int32_t x, int32_t y,
                    std::vector<EventCommand> commands) {
    MapEventData event;
    event.id = id;
    event.name = name;
    event.x = x;
    event.y = y;
    event.pages[0].graphicFile = "CharaChip/Guide.png";
    event.pages[0].trigger = kActionKeyTrigger;
    commands.push_back(Command({0}));
    event.pages[0].commands = std::move(commands);
    return event;
}

void WriteMap(const fs::path& path, const std::string& name, std::vector<MapEventData> events) {
    writer::MapFileContents contents;
    contents.map.header.name = name;
    contents.map.header.width = 20;
    contents.map.header.height = 15;
    AllocateMapLayers(contents.map);
    contents.map.header.eventCount = static_cast<int32_t>(events.size());
    contents.map.events = std::move(events);
    writer::WriteFileBytes(path, writer::WriteMapFile(contents));
}

void WriteMaps(const fs::path& data) {
    WriteMap(
        data / "MapData" / "Start.mps", "Start",
        {Talker(0, "Guide", kGuideX, kRow,
                {Command({kVariableOperation, kGuideVariable, 7, 0, kAssign}),
                 Command({kTransferCommand, kTransferThePlayer, kTargetX, kTargetY, kTargetMap})}),
         Talker(1, "Bystander", kGuideX - 1, kRow + 1,
                {Command({kVariableOperation, kBystanderVariable, 5, 0, kAssign})})});
    WriteMap(data / "MapData" / "Other.mps", "Other", {});
}

// One tileset without images whose chips all let the characters pass.
void WriteTileset(const fs::path& data) {
    Tileset tileset;
    tileset.name = "Plain";
    tileset.tags.assign(32 + 64, 0);
    tileset.attributes.assign(32 + 64, 0);
    writer::TilesetFileContents contents;
    contents.tilesets = {tileset};
    writer::WriteFileBytes(data / "BasicData" / "TileSetData.dat",
                           writer::WriteTilesetFile(contents));
}

// The System database: the map list (type 0), the start place (type 7), the add-on graphics
// (type 9), the window images (type 10) and, as type 14, the normal variables; the types between
// are empty.
Database SystemDatabase() {
    constexpr int32_t kNumber = 1;
    constexpr int32_t kText = 2;
    Database database;
    database.DatabaseKind = SystemDatabaseKind;
    // File, music, background sound, loop: music and sound keep what plays.
    AddType(database, {kText, kNumber, kNumber, kNumber}, 2);
    SetRecord(database, 0, 0, {-2, -2, 0}, {"MapData/Start.mps"});
    SetRecord(database, 0, 1, {-2, -2, 0}, {"MapData/Other.mps"});
    for (int type = 1; type <= 6; ++type) {
        AddType(database, {kText}, 0);
    }
    AddType(database, {kNumber, kNumber, kNumber}, 1);
    SetRecord(database, 7, 0, {0, kStartX, kRow}, {});
    AddType(database, {kText}, 0);
    // Add-on graphic 0, which every character names: no file.
    AddType(database, {kText}, 1);
    // The message cursor, choice window and choice cursor images: none.
    AddType(database, {kText, kNumber}, 3);
    for (int type = 11; type <= 13; ++type) {
        AddType(database, {kText}, 0);
    }
    AddType(database, {kNumber}, 10);
    AddType(database, {kNumber}, 0);
    return database;
}

void WriteGame(const fs::path& game, std::vector<CommonEvent> commonEventList = {CommonEvent()}) {
    const fs::path data = game / "Data";
    writer::GameDatContents settings =
        writer::DefaultGameDatContents("Writer Game", static_cast<int16_t>(RuntimeVersion));
    settings.settingBytes[1] = 4;  // four-direction sheets
    settings.settingBytes[3] = 0;  // no MIDI
    settings.settingBytes[20] = 1; // the runtime's messages in English
    writer::WriteFileBytes(data / "BasicData" / "Game.dat", writer::WriteGameDat(settings));

    writer::CommonEventFileContents commonEvents;
    commonEvents.events = std::move(commonEventList);
    for (size_t i = 0; i < commonEvents.events.size(); ++i) {
        commonEvents.events[i].id = static_cast<int32_t>(i);
    }
    writer::WriteFileBytes(data / "BasicData" / "CommonEvent.dat",
                           writer::WriteCommonEventFile(commonEvents));
    writer::WriteDatabaseFiles(data, SystemDatabaseStem, SystemDatabase());
    for (const std::string& stem : {UserDatabaseStem, VariableDatabaseStem}) {
        Database empty;
        AddType(empty, {1}, 1);
        writer::WriteDatabaseFiles(data, stem, empty);
    }
    WriteTileset(data);
    WriteCharacterSheet(data);
    WriteMaps(data);
}

class MapEndToEndTest : public ::testing::Test {
protected:
    // Plays the game with the keys until the input sample quitFrame, then reads the state dump.
    std::map<std::string, std::string> Play(const std::string& script, int quitFrame) {
        const GameExit exit = PlayUntilTheEnd(script, quitFrame);
        EXPECT_TRUE(exit.exited) << exit.standardError;
        EXPECT_EQ(exit.status, 0) << exit.standardError;
        return ReadStateDump(root.Path() / "state.txt");
    }

    GameExit PlayUntilTheEnd(const std::string& script, int quitFrame) {
        const fs::path scriptFile = root.Path() / "input.txt";
        writer::WriteFileBytes(scriptFile, std::vector<uint8_t>(script.begin(), script.end()));
        const fs::path stateFile = root.Path() / "state.txt";
        GameProcess game(root.Path() / "game", root.Path() / "stderr.txt",
                         {{"LANG", "C"},
                          {"LC_ALL", std::nullopt},
                          {"LC_MESSAGES", std::nullopt},
                          {"ZEFT_QUIT_AT_FRAME", std::to_string(quitFrame)},
                          {"ZEFT_INPUT_SCRIPT", scriptFile.string()},
                          {"ZEFT_STATE_DUMP", stateFile.string()},
                          {"ZEFT_STATE_VARIABLES", "2000000,2000001"}});
        EXPECT_TRUE(game.Started());
        // A reported error waits for a key: the run is then cut short at the deadline.
        const GameExit exit = game.Wait(std::chrono::seconds(60));
        standardError = exit.standardError;
        return exit;
    }

    TempFolder root;
    std::string standardError;
};

// Right until the guide blocks the way (two half-tile steps of 8 frames), then the action key
// while facing him; the bystander below is not faced and stays silent.
const std::string kWalkAndTalk = "3 right down\n"
                                 "28 right up\n"
                                 "34 enter down\n"
                                 "36 enter up\n";

TEST_F(MapEndToEndTest, TheGuideTalkedToSetsItsVariableAndSendsThePlayerToTheOtherMap) {
    WriteGame(root.Path() / "game");
    auto state = Play(kWalkAndTalk, 50);
    EXPECT_EQ(state["variable 2000000"], "7") << standardError;
    EXPECT_EQ(state["variable 2000001"], "0") << "the bystander was not faced";
    EXPECT_EQ(state["map"], std::to_string(kTargetMap));
    EXPECT_EQ(state["position"], std::to_string(2 * kTargetX) + " " + std::to_string(2 * kTargetY))
        << "in half tiles";
}

// The end of the game ends the process inside the command: the parallel common event after the
// one that ends it runs no more, so its save is never written. A save-file variable written just
// before the end is written, and the run ends through the shutdown, which writes the state dump,
// with exit status 0.
TEST_F(MapEndToEndTest, TheEndOfTheGameRunsNoLaterEventInItsFrame) {
    constexpr int32_t kWriteSaveVariable = 222;
    constexpr int32_t kSaveLoad = 220;
    constexpr int32_t kEndGame = 175;
    constexpr uint8_t kParallelAlways = 3;
    CommonEvent ender;
    ender.trigger = kParallelAlways;
    ender.commands = {Command({kWriteSaveVariable, 42, 2, kGuideVariable, 0}), Command({kEndGame}),
                      Command({0})};
    CommonEvent saver;
    saver.trigger = kParallelAlways;
    saver.commands = {Command({kSaveLoad, 0, 1}), Command({0})};
    WriteGame(root.Path() / "game", {CommonEvent(), ender, saver});

    constexpr int kQuitFrame = 120;
    const GameExit exit = PlayUntilTheEnd("", kQuitFrame);
    EXPECT_TRUE(exit.exited) << exit.standardError;
    EXPECT_EQ(exit.status, 0) << exit.standardError;
    auto state = ReadStateDump(root.Path() / "state.txt");
    ASSERT_FALSE(state["frames"].empty()) << "no state dump: the shutdown did not run";
    EXPECT_LT(std::stoi(state["frames"]), kQuitFrame) << "the game ended before the quit";
    const fs::path save = root.Path() / "game" / "Save";
    // The first write of a variable into a missing save creates it empty; the save itself is
    // written at the end of the frame or, here, by the end of the game.
    ASSERT_TRUE(fs::exists(save / "SaveData02.sav"));
    EXPECT_GT(fs::file_size(save / "SaveData02.sav"), 0u) << "the write made before the end";
    EXPECT_FALSE(fs::exists(save / "SaveData01.sav")) << "the later event saved";
}

// A transfer stalls on the server when the run ends for a fault of the game's data: the run ends
// with status 1 and stops the transfer on its way, so that neither its temporary file nor the
// folder made for it stays behind.
TEST_F(MapEndToEndTest, AnEndForAFaultOfTheDataStopsTheRunningTransfer) {
    enum class End { DamagedMap, MissingDatabase, MissingTile };
    constexpr int32_t kFileAndNetwork = 260;
    constexpr int32_t kWait = 180;
    constexpr int32_t kReturnToTitle = 174;
    constexpr uint8_t kParallelAlways = 3;
    for (const auto& [name, end] : {std::pair{"damaged map", End::DamagedMap},
                                    std::pair{"missing database", End::MissingDatabase},
                                    std::pair{"missing tile", End::MissingTile}}) {
        SCOPED_TRACE(name);
        const fs::path game = root.Path() / "game";
        fs::remove_all(game);
        // The answer's first bytes come, the rest never does.
        TestHttpServer server({.body = std::string(200000, 'z'), .holdAfter = 5000});
        // The transfer starts, and two seconds later the player goes to the other map or the game
        // back to the title.
        CommonEvent starter;
        starter.trigger = kParallelAlways;
        starter.commands = {
            Command({kFileAndNetwork, 0, 0, 0}, 0, {server.Url("/got.bin"), "Down/got.bin"}),
            Command({kWait, 120}),
            end == End::MissingDatabase
                ? Command({kReturnToTitle})
                : Command({kTransferCommand, kTransferThePlayer, 1, 1, kTargetMap}),
            Command({kWait, 100000}), Command({0})};
        WriteGame(game, {CommonEvent(), starter});
        const fs::path other = game / "Data" / "MapData" / "Other.mps";
        if (end == End::DamagedMap) {
            writer::WriteFileBytes(other, writer::MapWithWrongCheckByte(ReadBytes(other)));
        } else if (end == End::MissingTile) {
            writer::MapFileContents contents;
            contents.map.header.width = 20;
            contents.map.header.height = 15;
            AllocateMapLayers(contents.map);
            std::fill(contents.map.layers[0].begin(), contents.map.layers[0].end(), -5);
            writer::WriteFileBytes(other, writer::WriteMapFile(contents));
        }

        GameProcess process(game, root.Path() / "stderr.txt", {{"LANG", "C"}});
        ASSERT_TRUE(process.Started());
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (server.Requests().empty() || !fs::exists(game / "got.bin_tmp")) {
            ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "no transfer started";
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        if (end == End::MissingDatabase) {
            // Read again by the reset that the return to the title starts.
            fs::remove(game / "Data" / "BasicData" / "DataBase.dat");
        }
        const GameExit exit = process.Wait(std::chrono::seconds(60));
        EXPECT_TRUE(exit.exited) << "signal " << exit.signal << "\n" << exit.standardError;
        EXPECT_EQ(exit.status, 1) << exit.standardError;
        EXPECT_FALSE(exit.SanitizerReported()) << exit.standardError;
        EXPECT_FALSE(fs::exists(game / "got.bin_tmp")) << "the temporary file stays";
        EXPECT_FALSE(fs::exists(game / "Down")) << "the folder made for the transfer stays";
    }
}

} // namespace
