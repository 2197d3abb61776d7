// The save and load command and the commands on variables inside save files, run through the
// dispatcher's table.

#include "commands/commands.h"
#include "interpreter/command_table.h"
#include "save/save_variables.h"
#include "save_fixture.h"

namespace {

namespace fs = std::filesystem;

// Command codes looked up in the dispatcher's table; in Run's lists the code is argument 0.
constexpr int32_t SaveLoadCode = 220;
constexpr int32_t ReadSaveVariableCode = 221;
constexpr int32_t WriteSaveVariableCode = 222;
// Normal variable 10 is slot 10 of the 20 normal variables SetUp makes; Text0 is the first of its
// two text variables.
constexpr VariableId Normal10 = 2000010;
constexpr VariableId Text0 = 3000000;

class SaveCommandsTest : public SaveTest {
protected:
    // The variable store is constructed against the active game state and then sized, so the
    // commands' reads and writes land in these 20 normal and 2 text variables.
    void SetUp() override {
        SaveTest::SetUp();
        RegisterSubsystemCommands();
        ConstructVariableStore(ctx().variableStore, &ctx().activeGameState);
        ctx().variableStore.variableGroups[0].assign(20, 0);
        ctx().variableStore.stringVariables.assign(2, "");
    }

    // Calls the routed handler directly, without the interpreter's run loop.
    CommandResult Run(std::vector<int32_t> arguments, bool parallel = false) {
        EventCommand command;
        command.arguments = std::move(arguments);
        const CommandRoute& route = RouteOf(command.arguments[0]);
        // Short lists are padded with zeros up to the route's minimum. So {SaveLoadCode, 0, 3}
        // reaches the handler as save (argument 1 is 0 to save, 1 to load), slot 3, then zeros.
        command.arguments.resize(std::max(command.arguments.size(), route.minArguments), 0);
        EventInterpreter context;
        // The only signal the handler gets of whether it runs in a parallel event.
        context.IsParallel = parallel ? 1 : 0;
        context.CurrentCommand = &command;
        return route.handler(context, command);
    }
};

TEST_F(SaveCommandsTest, EachCommandEndsTheDispatchersCall) {
    // The run loop then checks its waits before the next command, whatever the command did.
    const std::vector<std::vector<int32_t>> commands = {
        {SaveLoadCode, 0, 3},
        {SaveLoadCode, 1, 9},
        {SaveLoadCode, 2, 9},
        {SaveLoadCode, 7, 3},
        {ReadSaveVariableCode, Normal10, 3, 5, 0},
        {WriteSaveVariableCode, 5, 3, Normal10, 0},
    };
    for (const std::vector<int32_t>& arguments : commands) {
        SCOPED_TRACE(testing::Message() << arguments[0] << " " << arguments[1]);
        // Mode 2, mode 7 and loading the missing slot 9 also end as Finished.
        EXPECT_EQ(Run(arguments), CommandResult::Finished);
    }
    SetStringVariable(ctx().variableStore, Text0, "../x.sav");
    EXPECT_EQ(Run({SaveLoadCode, 0, Text0}), CommandResult::Finished) << "refused names too";
}

TEST_F(SaveCommandsTest, SavesToANumberedSlotOrANamedFile) {
    Run({SaveLoadCode, 0, 3});
    EXPECT_TRUE(fs::exists(SlotPath(3)));
    // A text variable's identifier in argument 2 names the file by its text, relative to the game
    // folder.
    SetStringVariable(ctx().variableStore, Text0, "Save/Named.sav");
    Run({SaveLoadCode, 0, Text0});
    EXPECT_TRUE(fs::exists(folder.Path() / "Save/Named.sav"));
}

TEST_F(SaveCommandsTest, NamesLeavingTheGameFolderAreRefusedAndReported) {
    // Even "./x.sav" counts as leaving the folder. Each name goes through both the save command
    // and a save-variable write.
    for (const char* name : {"../x.sav", "C:\\x.sav", "./x.sav"}) {
        SCOPED_TRACE(name);
        ctx().appState.ErrorText.clear();
        SetStringVariable(ctx().variableStore, Text0, name);
        Run({SaveLoadCode, 0, Text0});
        Run({WriteSaveVariableCode, 5, Text0, Normal10, 0});
        EXPECT_NE(ctx().appState.ErrorText.find("outside the game folder"), std::string::npos);
    }
    // No record was cached, and nothing landed above the game folder.
    EXPECT_TRUE(Manager().records.empty());
    EXPECT_FALSE(fs::exists(folder.Path().parent_path() / "x.sav"));
}

TEST_F(SaveCommandsTest, PendingWritesReachTheFileBeforeTheCommandSaves) {
    // Writes 9 into normal variable 10 of save slot 4, which leaves a pending write behind.
    Run({WriteSaveVariableCode, 9, 4, Normal10, 0});
    EXPECT_FALSE(Manager().pendingWrites.empty());
    // Saving slot 5 first flushes every pending write, leaving each mark at 0.
    Run({SaveLoadCode, 0, 5});
    for (const auto& [name, pending] : Manager().pendingWrites) {
        EXPECT_EQ(pending, 0) << name;
    }
    // A fresh manager drops the cache, so the read below must find 9 in the file on disk.
    Manager() = SaveManager();
    EXPECT_EQ(ReadSaveNumber(4, Normal10, "Save/SaveData"), 9);
}

TEST_F(SaveCommandsTest, ReadsIntoNumberOrTextByTheTarget) {
    PutSave(6, Body({.normalVariable10 = 44}));
    // The identifier inside the save taken from normal variable 11 (bit 0 of argument 4).
    SetVariable(ctx().variableStore, 2000011, Normal10);
    Run({ReadSaveVariableCode, 2000012, 6, 2000011, 1});
    EXPECT_EQ(GetVariable(ctx().variableStore, 2000012), 44);

    SetStringVariable(ctx().variableStore, Text0, "kept");
    // Copies text variable 0 into save 6's text variable 0, then reads it back into text variable
    // 1.
    Run({WriteSaveVariableCode, Text0, 6, Text0, 0});
    Run({ReadSaveVariableCode, Text0 + 1, 6, Text0, 0});
    EXPECT_EQ(GetStringVariable(ctx().variableStore, Text0 + 1), "kept");
}

TEST_F(SaveCommandsTest, LoadFromAParallelEventIsRefused) {
    PutSave(7, Body({}));
    // The true argument sets IsParallel.
    Run({SaveLoadCode, 1, 7}, true);
    EXPECT_NE(ctx().appState.ErrorText.find("parallel"), std::string::npos);
    EXPECT_FALSE(ctx().interpreterRun.GameLoadedThisFrame);
}

TEST_F(SaveCommandsTest, LoadOfAMissingSlotChangesNothing) {
    ctx().variableStore.variableGroups[0][10] = 8;
    // Slot 8 has no file, so the load neither flags a game loaded this frame nor queues a scene
    // refresh, and normal variable 10 keeps 8.
    Run({SaveLoadCode, 1, 8});
    EXPECT_FALSE(ctx().interpreterRun.GameLoadedThisFrame);
    EXPECT_FALSE(ctx().appState.SceneRefreshPending);
    EXPECT_EQ(ctx().variableStore.variableGroups[0][10], 8);
}

} // namespace
