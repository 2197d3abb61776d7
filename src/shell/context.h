#pragma once
// The long-lived objects of the runtime, all in one place. Code reaches them through ctx();
// a test calls ResetContext() to start from a fresh set instead of resetting globals one by one.

#include "data/common_events.h"
#include "data/data_file_cursor.h"
#include "data/database.h"
#include "data/game_basic_settings.h"
#include "data/tilesets.h"
#include "interpreter/event_interpreter.h"
#include "interpreter/interpreter_globals.h"
#include "interpreter/variable_store.h"
#include "map/game_map.h"
#include "picture/active_game_state.h"
#include "picture/picture_list.h"
#include "picture/screen_mask.h"
#include "save/save_manager.h"
#include "shell/active_game_state_input.h"
#include "shell/app_state.h"
#include "shell/game_ini.h"
#include "shell/input_replay.h"
#include "shell/input_state.h"
#include "shell/random_generator.h"
#include "shell/run_state.h"
#include "shell/shell_globals.h"
#include "sound/sound_manager.h"

class ChoiceWindow;
class MessageWindow;
namespace platform {
class InputDevice;
}

struct Context {
    ShellGlobals shell;
    AppState appState;
    GameIniSettings gameIni;
    InputState input;
    // Where input samples come from; null means the SDL devices.
    platform::InputDevice* inputDevice = nullptr;
    ActiveGameStateInput activeGameStateInput;
    // The live replay: recorded while the game plays, or played back in place of the devices.
    InputReplay inputReplay;
    bool ReplayPlaying = false;
    bool ReplayEnded = false;
    RandomGenerator randomGenerator;
    GameBasicSettings basicSettings;
    DataFileCursor dataFileCursor;
    // The game's text code (setting byte 17 of Game.dat, at least 1); LocaleNameOfTextCode gives
    // the locale of its legacy texts. Set by LoadGameDat.
    int32_t TextCodeIndex = 1;

    Database SystemDatabase = DatabaseOfKind(SystemDatabaseKind);
    Database UserDatabase = DatabaseOfKind(UserDatabaseKind);
    Database VariableDatabase = DatabaseOfKind(VariableDatabaseKind);
    // Indexed by VariableNameIndex, SystemNameIndex and UserNameIndex.
    std::array<DatabaseNameIndex, 3> databaseNameIndex;
    VariableDatabaseLayout variableDatabaseLayout;
    // The version byte of the last database .dat file read; it chooses the .project layout.
    int32_t DatabaseFileVersion = 0xC1;
    // Raised by every report of the database readers and writers; the run loop clears it.
    int32_t DatabaseReadErrorFlag = 0;

    // One default record (id 0) until BasicData/CommonEvent.dat has been read.
    CommonEventList commonEventList = CommonEventList(1);
    // The tilesets of BasicData/TileSetData.dat, indexed by tileset number; one default tileset
    // until the file has been read.
    TilesetList tilesetList = TilesetList(1);

    // The variables of the running game.
    VariableStore variableStore;

    // Where the interpreter's run loop stands (map event, common event, line).
    RunLoopLocation currentLocation;
    InterpreterGlobals interpreter;
    ScreenMask screenMask;

    // The state records that every reset pass replaces by fresh ones.
    ActiveGameState activeGameState;
    GameMap gameMap;
    Game_Player player;
    PictureList pictureList;
    SoundManager soundManager;
    SaveManager saveManager;
    // Start-up, the game-state loop and the frame loop.
    RunState run;
    // The map scene's windows, published while the scene exists.
    MessageWindow* messageWindow = nullptr;
    ChoiceWindow* choiceWindow = nullptr;
    // The main window's title as last set; start-up opens the window with it.
    std::string windowTitle;

    // The test-play debug log, in the legacy code page of the game's texts; every writer appends
    // and sets DebugLogChanged, and refreshing the debug window clears it.
    std::string DebugLogText;
    bool DebugLogChanged = false;
    // Set while the test-play debug window is open; lines are logged only then.
    bool DebugWindowOpen = false;
};

// The live context; created on first use.
inline Context* liveContext = nullptr;
Context& CreateContext();
inline Context& ctx() {
    return liveContext != nullptr ? *liveContext : CreateContext();
}
void ResetContext();
