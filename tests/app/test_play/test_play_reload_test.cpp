// F11 in test play: the map, tileset, databases and common events that the editor changed on disk
// while the game runs are read again between two frames; the running variables stay.

#include "app/context.h"
#include "data/database_access.h"
#include "data/database_files.h"
#include "data/message_box_records.h"
#include "map/map_test.h"
#include "normal_variables.h"
#include "platform/input/scripted_text_entry.h"
#include "platform/os/message_box.h"
#include "shell/error_reporter.h"
#include "shell/hotkeys.h"
#include "text/text_state.h"
#include "writer/common_event_writer.h"
#include "writer/database_writer.h"
#include "writer/tileset_writer.h"

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;

constexpr int32_t kMap = 2;
// Number item 0 of record 1 in type 0 of the User and Variable databases.
constexpr size_t kCellRecord = 1;

class TestPlayReloadTest : public MapTest {
protected:
    fs::path DataFolder() const { return folder_.Path() / "Data"; }

    // What the editor would save: the databases, common events and tilesets as the context holds
    // them now.
    void WriteEditedFiles() {
        Context& c = ctx();
        writer::WriteDatabaseFiles(DataFolder(), SystemDatabaseStem, c.SystemDatabase);
        writer::WriteDatabaseFiles(DataFolder(), UserDatabaseStem, c.UserDatabase);
        writer::WriteDatabaseFiles(DataFolder(), VariableDatabaseStem, c.VariableDatabase);
        writer::CommonEventFileContents events;
        events.events.assign(c.commonEventList.begin(), c.commonEventList.end());
        writer::WriteFileBytes(DataFolder() / "BasicData" / "CommonEvent.dat",
                               writer::WriteCommonEventFile(events));
        writer::TilesetFileContents tilesets;
        tilesets.tilesets = c.tilesetList;
        writer::WriteFileBytes(DataFolder() / "BasicData" / "TileSetData.dat",
                               writer::WriteTilesetFile(tilesets));
    }

    static void PressF11(bool testPlay) {
        ShellState& shell = shellState();
        shell.shell.TestPlayMode = testPlay;
        shell.input = InputState();
        shell.input.f11New = true;
        HandleHotkeys();
    }
};

TEST_F(TestPlayReloadTest, F11ReadsTheEditedMapTilesetDatabasesAndCommonEventsAgain) {
    Context& c = ctx();
    for (CommonEvent& event : c.commonEventList) {
        event.commands = CommandList({});
    }
    MapData map = EmptyMap(20, 15);
    map.events.push_back(EventAt(1, 1, 1));
    WriteMap(kMap, map);
    // Panorama item -2: the map leaves the panorama as the reload sets it.
    NumberCell(c.SystemDatabase, 0, kMap, 3) = -2;
    WriteEditedFiles();
    LoadMap(kMap, map);
    ASSERT_EQ(Map().events.size(), 1u);
    Map().CameraX = 120;
    Map().CameraY = 44;
    c.activeGameState.parallax.PanoramaNumber = 3;
    NumberCell(c.VariableDatabase, 0, kCellRecord, 0) = 77;
    textState().missingInlineImages.insert("face.png");

    // The author adds an event on another tileset, renames a common event and changes a cell of
    // each database; the Variable database on disk is not the running one.
    Tileset edited;
    edited.tags.assign(kChipCount, 0);
    edited.attributes.assign(kChipCount, 9);
    c.tilesetList.push_back(edited);
    c.commonEventList[1].name = "Edited";
    NumberCell(c.UserDatabase, 0, kCellRecord, 0) = 31;
    NumberCell(c.VariableDatabase, 0, kCellRecord, 0) = 5;
    WriteEditedFiles();
    map.header.tileset = 1;
    map.events.push_back(EventAt(2, 5, 5));
    WriteMap(kMap, map);
    c.tilesetList.resize(1);
    c.commonEventList[1].name.clear();
    NumberCell(c.UserDatabase, 0, kCellRecord, 0) = 0;
    NumberCell(c.VariableDatabase, 0, kCellRecord, 0) = 77;

    PressF11(false);
    EXPECT_EQ(Map().events.size(), 1u) << "outside test play F11 only switches the screen mode";

    PressF11(true);
    const GameMap& reloaded = Map();
    EXPECT_EQ(c.appState.GameState, 1) << ErrorLog();
    EXPECT_EQ(reloaded.CurrentMapId, kMap);
    ASSERT_EQ(reloaded.events.size(), 2u);
    EXPECT_EQ(reloaded.events[1].definition.id, 2);
    EXPECT_EQ(reloaded.attributeTable.at(40), 9) << "the map's new tileset";
    EXPECT_EQ(c.tilesetList.size(), 2u);
    EXPECT_EQ(c.interpreter.CommonEventNameIndex.at("Edited"), 1);
    EXPECT_EQ(NumberCell(c.UserDatabase, 0, kCellRecord, 0), 31);
    EXPECT_EQ(NumberCell(c.VariableDatabase, 0, kCellRecord, 0), 77)
        << "the Variable database keeps its running values";
    EXPECT_EQ(reloaded.CameraX, 120);
    EXPECT_EQ(reloaded.CameraY, 44);
    EXPECT_EQ(c.activeGameState.parallax.PanoramaNumber, -1);
    EXPECT_TRUE(c.appState.SceneRefreshPending);
    EXPECT_EQ(c.appState.ClearScreenAfterRefresh, 1);
    EXPECT_TRUE(textState().missingInlineImages.empty()) << "a missing image is looked for again";
}

// F11 while an event waits in a name entry into a database cell: closing the entry writes its text
// into that cell, so it closes before the databases are read again, and the reloaded cell holds
// what its file holds. No field is left open to take the player's typing.
TEST_F(TestPlayReloadTest, F11ClosesTheNameEntriesThatEventsWaitInBeforeReadingTheDatabases) {
    Context& c = ctx();
    for (CommonEvent& event : c.commonEventList) {
        event.commands = CommandList({});
    }
    // Text item 1 of record 1 in User DB type 0; item 0 of record 1 in System DB type 8.
    SetTextCell(c.UserDatabase, 0, 1, 0, "Hero");
    SetTextCell(c.SystemDatabase, 8, 1, 0, "Hero");
    const auto userCell = [] { return GetDatabaseText(ctx().UserDatabase, 0, 1, 1); };
    const auto systemCell = [] { return GetDatabaseText(ctx().SystemDatabase, 8, 1, 0); };
    MapData map = EmptyMap(20, 15);
    map.events.push_back(EventAt(1, 1, 1));
    LoadMap(kMap, map);
    WriteEditedFiles();
    platform::ScriptedTextEntryKit kit;
    c.textEntryKit = &kit;

    struct Case {
        const char* name;
        EventInterpreter& (*context)();
        int32_t cell;
        std::string (*read)();
    };
    const Case cases[] = {
        {"a map event's parallel page",
         []() -> EventInterpreter& {
             return Map().events.at(0).parallelInterpreters.emplace_back();
         },
         1000000101, +userCell},
        {"a parallel common event",
         []() -> EventInterpreter& {
             return Map().parallelCommonEvents.emplace_back().contexts.emplace_back();
         },
         1308000100, +systemCell},
        {"the main context", []() -> EventInterpreter& { return ctx().MainInterpreter; },
         1000000101, +userCell},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        // The frame after a reload has refreshed the scene, so commands run again.
        c.appState.SceneRefreshPending = false;
        // Code 122: a name entry of up to 10 characters into the cell, which it empties.
        std::vector<EventCommand> list = CommandList({Command(122, {test.cell, 3, 10})});
        EventInterpreter& waiting = test.context();
        waiting = ContextRunning(list);
        waiting.IsMain = &waiting == &c.MainInterpreter;
        RunEventInterpreter(waiting);
        const int field = waiting.TextEntry;
        EXPECT_NE(field, 0);
        EXPECT_EQ(test.read(), "");

        PressF11(true);
        EXPECT_EQ(c.appState.GameState, 1) << ErrorLog();
        EXPECT_EQ(test.read(), "Hero");
        EXPECT_EQ(kit.Field(field), nullptr);
        EXPECT_EQ(kit.ActiveHandle(), 0);
    }
    c.textEntryKit = nullptr;
}

// The parallel common events start over after a reload; a window that one of them waits in must
// let go of its context first.
TEST_F(TestPlayReloadTest, TheParallelCommonContextsAreTakenDownBeforeTheyGo) {
    for (CommonEvent& event : ctx().commonEventList) {
        event.commands = CommandList({});
    }
    LoadMap(kMap, EmptyMap(20, 15));
    WriteEditedFiles();
    EventInterpreter& waiting = Map().parallelCommonEvents.emplace_back().contexts.emplace_back();
    ctx().messages.message.MessageWaiter = &waiting;
    ctx().messages.choices.ChoiceWaiter = &waiting;

    PressF11(true);
    EXPECT_EQ(ctx().appState.GameState, 1) << ErrorLog();
    EXPECT_EQ(ctx().messages.message.MessageWaiter, nullptr);
    EXPECT_EQ(ctx().messages.choices.ChoiceWaiter, nullptr);
}

// F11 pressed while a report waits inside a command of a called event: the reload would take the
// callee down under its running command, so it waits for the frame's own hotkeys and comes once.
TEST_F(TestPlayReloadTest, F11DuringAReportInACalledEventReloadsOnceTheCommandsHaveReturned) {
    Context& c = ctx();
    c.shell.TestPlayMode = true;
    for (CommonEvent& event : c.commonEventList) {
        event.commands = CommandList({});
    }
    // Common event 1 reads data 5 of User DB type 0, which does not exist (a report from the
    // reader, then one from the run loop), and goes on to set V1; common event 2 calls it, then
    // sets V3.
    c.commonEventList[1].commands =
        CommandList({Command(121, {V0, 1000000000 + 5 * 100, 0, 0}), Command(121, {V1, 1, 0, 0})});
    c.commonEventList[2].commands =
        CommandList({Command(210, {500001, 0}), Command(121, {V3, 1, 0, 0})});
    // Panorama item -2: the map leaves the panorama as the reload sets it.
    NumberCell(c.SystemDatabase, 0, kMap, 3) = -2;
    MapData map = EmptyMap(20, 15);
    LoadMap(kMap, map);
    WriteEditedFiles();
    // The map on disk has been edited since: an event was added.
    map.events.push_back(EventAt(1, 1, 1));
    WriteMap(kMap, map);
    c.activeGameState.parallax.PanoramaNumber = 3;

    // The main context calls common event 2, then sets V2.
    std::vector<EventCommand> list =
        CommandList({Command(210, {500002, 0}), Command(121, {V2, 1, 0, 0})});
    EventInterpreter& main = c.MainInterpreter;
    main.IsMain = true;
    main.MapId = kMap;
    main.CommandList = &list;
    SetErrorWaitHooks({.updateInput =
                           [] {
                               ctx().input = InputState();
                               ctx().input.f11New = true;
                               ctx().input.f11Held = true;
                           },
                       .handleHotkeys = {}});
    RunEventInterpreter(main);
    EXPECT_EQ(Reports(), 2u) << ErrorLog();
    EXPECT_EQ(Var(V1), 1) << "the called event goes on after its report";
    EXPECT_EQ(Var(V3), 1) << "and so do its callers";
    EXPECT_EQ(Var(V2), 1);
    EXPECT_EQ(Map().events.size(), 0u) << "nothing is reloaded while the commands run";

    // The frame loop's hotkeys, on the next input sample.
    c.input = InputState();
    HandleHotkeys();
    EXPECT_EQ(c.appState.GameState, 1) << ErrorLog();
    EXPECT_EQ(Map().events.size(), 1u);
    EXPECT_EQ(c.activeGameState.parallax.PanoramaNumber, -1);
    EXPECT_TRUE(c.appState.SceneRefreshPending);
    // Asked by both reports, served once.
    c.activeGameState.parallax.PanoramaNumber = 3;
    HandleHotkeys();
    EXPECT_EQ(c.activeGameState.parallax.PanoramaNumber, 3);
}

// Common events of a wrong version or end byte are named damaged, as the reset pass names them, and
// the reload goes on as after a missing file: the map is read again.
TEST_F(TestPlayReloadTest, CommonEventsOfAWrongVersionOrEndByteAreNamedAndTheReloadGoesOn) {
    Context& c = ctx();
    for (CommonEvent& event : c.commonEventList) {
        event.commands = CommandList({});
    }
    NumberCell(c.SystemDatabase, 0, kMap, 3) = -2;
    MapData map = EmptyMap(20, 15);
    LoadMap(kMap, map);
    WriteEditedFiles();
    map.events.push_back(EventAt(1, 1, 1));
    WriteMap(kMap, map);
    std::vector<std::string> boxes;
    RecordMessageBoxes(boxes);
    const std::string damaged =
        DamagedCommonEventsBox(c.shell.DataFolder + "BasicData/CommonEvent.dat");
    const std::pair<uint8_t, uint8_t> spoilt[] = {{0xC8, 0x90}, {0xC9, 0x91}};
    for (const auto& [version, endByte] : spoilt) {
        SCOPED_TRACE(::testing::Message() << int{version} << " " << int{endByte});
        writer::CommonEventFileContents events;
        events.events.assign(c.commonEventList.begin(), c.commonEventList.end());
        events.version = version;
        events.endByte = endByte;
        writer::WriteFileBytes(DataFolder() / "BasicData" / "CommonEvent.dat",
                               writer::WriteCommonEventFile(events));
        boxes.clear();
        Map().events.clear();
        PressF11(true);
        EXPECT_EQ(boxes, std::vector<std::string>{damaged});
        EXPECT_EQ(c.appState.GameState, 1) << ErrorLog();
        EXPECT_EQ(Map().events.size(), 1u) << "the map is read again";
    }
    platform::SetMessageBoxRecorder({});
}

TEST_F(TestPlayReloadTest, BeforeTheFirstMapOnlyTheDataIsReadAgain) {
    WriteEditedFiles();
    Map().CurrentMapId = -1;
    PressF11(true);
    EXPECT_EQ(ctx().appState.GameState, 1) << ErrorLog();
    EXPECT_EQ(Map().CurrentMapId, -1);
}

} // namespace
