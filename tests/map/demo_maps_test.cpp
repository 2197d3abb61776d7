/*
 * Builds the demo game into the test folder with an external program, then loads its Game.dat,
 * databases and tilesets into the shared context. SetUp fills that context with paths, the
 * variable store, a fresh player and the main interpreter, and RunFrames drives them. Each frame
 * updates the map, then the player, then the event interpreter, then the player again. A transfer
 * still pending at the end of a frame is applied at once: the target map is loaded and the player
 * placed on it.
 */
#include "data/database_files.h"
#include "data/database_test_types.h"
#include "data/game_dat.h"
#include "data/tilesets.h"
#include "map/map_state.h"
#include "shell/input_state.h"
#include "variables/variable_store.h"

#include <cstdlib>
#include <sys/wait.h>

namespace {

class DemoMapsTest : public DatabaseTest {
protected:
    void SetUp() override {
        DatabaseTest::SetUp();
        // Both paths are wrapped in single quotes so a folder with spaces reaches the program as
        // one argument; its error output is discarded.
        const std::string command = std::string("'") + ZEFT_DEMO_BINARY + "' '" +
                                    (folder_.Path() / "demo").native() + "' 2>/dev/null";
        const int status = std::system(command.c_str());
        // WEXITSTATUS is only meaningful after a normal exit, so WIFEXITED is checked first.
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        Context& c = ctx();
        // The trailing slash lets DataRoot and the Game.dat path be built by plain concatenation.
        c.shell.ExecutableFolder = (folder_.Path() / "demo").native() + "/";
        c.shell.DataRoot = c.shell.ExecutableFolder + "Data/";
        ASSERT_EQ(LoadGameDat(c.shell.DataRoot + "BasicData/Game.dat", true), 1);
        UiLanguage = 1;
        c.shell.TileSize = c.basicSettings.TileSize();
        LoadDatabases(false);
        ASSERT_EQ(LoadTilesets(c.tilesetList), 1);
        ConstructVariableStore(c.variableStore, &c.activeGameState);
        SizeVariableStore(c.variableStore);
        ResetInputPermissions();
        c.player = Game_Player();
        SetupEventInterpreter(0, true, c.MainInterpreter);
    }

    // The frame's map steps in the order of new data, with a transfer and its fade performed on the
    // spot.
    static void RunFrames(int32_t frames) {
        Context& c = ctx();
        for (int32_t i = 0; i < frames; ++i) {
            c.gameMap.UpdateGameMap();
            c.player.UpdatePlayer(c.activeGameState, false, true);
            RunEventInterpreter(c.MainInterpreter);
            c.player.UpdatePlayer(c.activeGameState, true, false);
            if (c.mapFrame.TransferPending != 0) {
                // The flag is cleared before loading, so the next frame does not transfer again.
                c.mapFrame.TransferPending = 0;
                c.screenTransition.TransitionActive = 0; // the doors' fade ends at once here
                c.gameMap.LoadMap(c.mapFrame.TransferMapId);
                c.player.PlaceCharacter(c.mapFrame.TransferX, c.mapFrame.TransferY, 1);
            }
        }
    }
};

TEST_F(DemoMapsTest, ThePlayerWalksThroughTheDoorsBetweenTheTwoMaps) {
    Context& c = ctx();
    c.gameMap.LoadMap(0);
    ASSERT_EQ(c.appState.GameState, 1);
    ASSERT_EQ(c.gameMap.events.size(), 7u) << "the field's events, the scribe among them";
    c.player.PlaceCharacter(17, 7, 0);
    c.input.eightWay = 6;
    // The first passage through the field's door shows its movie for 50 frames before it.
    RunFrames(60 + 50);
    EXPECT_EQ(c.gameMap.CurrentMapId, 1) << "the door on the field's right edge";
    EXPECT_EQ(c.mapFrame.TransferX, 2) << "tile 1 beside the cave's door";
    EXPECT_EQ(c.mapFrame.TransferY, 14);
    c.input.eightWay = 4;
    RunFrames(60);
    EXPECT_EQ(c.gameMap.CurrentMapId, 0) << "and back through the cave's door";
    EXPECT_EQ(c.mapFrame.TransferX, 36);
}

} // namespace
