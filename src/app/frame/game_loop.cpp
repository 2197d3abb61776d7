#include "app/frame/game_loop.h"

#include "app/context.h"
#include "app/frame/map_scene.h"
#include "catalog/catalog.h"
#include "data/common_events.h"
#include "data/database_access.h"
#include "data/database_files.h"
#include "interpreter/event_interpreter.h"
#include "platform/window/window.h"
#include "shell/hotkeys.h"
#include "shell/input_replay.h"
#include "shell/input_state.h"
#include "shell/random_generator.h"
#include "shell/wrapping_arithmetic.h"
#include "sound/sound_lists.h"
#include "sound/sound_state.h"

namespace {

// System database type 7, record 0: the start map and the start position in tiles.
constexpr int32_t kStartPositionType = 7;

void LoadGameDatAgain(SceneServices services) {
    const ShellGlobals& shell = ctx().shell;
    const std::string dataPath = shell.ExecutableFolder + shell.DataFolder + "BasicData/Game.dat";
    if (services.load.LoadGameDat(dataPath, false) == 0) {
        services.load.LoadGameDat(shell.ExecutableFolder + "Game.dat", true);
    }
}

void IndexCommonEventNames() {
    Context& context = ctx();
    auto& index = context.interpreter.CommonEventNameIndex;
    for (size_t i = 0; i < context.commonEventList.size(); ++i) {
        const std::string& name = context.commonEventList[i].name;
        if (!name.empty()) {
            index[name] = static_cast<int32_t>(i);
        }
    }
}

// False when the common events could not be read: the run ends as a failure, once the player has
// been told why. The loader tells of a missing or damaged file; a wrong version or end byte it
// leaves to us, and the game cannot play on without its common events either way.
bool ReloadCommonEvents(SceneServices services) {
    InterpreterGlobals& interpreter = ctx().interpreter;
    interpreter.InsertedCommonFiles.clear();
    interpreter.CommonEventNameIndex.clear();
    InitCommonEventList();
    const int32_t loaded = services.load.LoadCommonEvents(CommonEventFileName);
    if (loaded == 1) {
        IndexCommonEventNames();
        return true;
    }
    if (loaded < 0) {
        ShowDamagedCommonEventsBox(ctx().shell.DataFolder + CommonEventFileName);
    }
    services.window.ShutdownGame(1);
    return false;
}

void ResetSound(SceneServices services) {
    for (int32_t channel = ChannelBgm; channel <= ChannelSe; ++channel) {
        services.sound.PlayChannelSound(channel, -1, 0, 0, -1);
    }
    for (int i = 0; i < 3; ++i) {
        services.sound.UpdateSoundFades();
    }
    RenewSoundManager();
    services.sound.InitSoundTables();
    services.sound.UpdateSoundFades();
}

void ReloadVariableDatabase(SceneServices services) {
    Database& variable = ctx().VariableDatabase;
    variable = Database();
    variable.DatabaseKind = VariableDatabaseKind;
    services.load.LoadDatabaseFiles(variable, VariableDatabaseStem);
}

void ReplaceStateRecords(SceneServices services) {
    Context& context = ctx();
    context.activeGameState = ActiveGameState();
    context.MainInterpreter = EventInterpreter();
    SetActiveGameStateDefaults();
    context.player = Game_Player();
    services.load.SetCharacterGraphic(context.player, context.basicSettings.StartPlayerGraphic());
    context.gameMap = GameMap();
    context.pictureList = PictureList();
}

// A recording starts anew with the generator's state; a replay being played back draws the same
// numbers as when it was recorded.
void RestartInputReplay() {
    Context& context = ctx();
    if (!context.ReplayPlaying) {
        context.inputReplay = ConstructInputReplay();
    } else if (!context.inputReplay.values.empty()) {
        StepRandom(2, static_cast<uint32_t>(context.inputReplay.values.front()));
    }
}

void RequestStartTransfer() {
    Context& context = ctx();
    AppState& app = context.appState;
    app.GameState = 1;
    context.gameMap.CurrentMapId = -1;
    context.mapFrame.TransferPending = 0;
    const Database& system = context.SystemDatabase;
    context.mapFrame.TransferMapId = GetDatabaseNumber(system, kStartPositionType, 0, 0);
    // Tiles to half tiles: any number the data holds wraps as the game's integers do.
    context.mapFrame.TransferX =
        wrapping::Product(GetDatabaseNumber(system, kStartPositionType, 0, 1), 2);
    context.mapFrame.TransferY =
        wrapping::Product(GetDatabaseNumber(system, kStartPositionType, 0, 2), 2);
}

} // namespace

void TakeDownRunningContexts() {
    Context& context = ctx();
    DestroyEventInterpreter(context.MainInterpreter);
    context.gameMap.RemoveEvents();
    context.gameMap.RemoveParallelCommonEntries();
}

AppState ConstructAppState() {
    return AppState();
}

int32_t RunEmptyScene(MapScene& /*scene*/) {
    return 0;
}

int32_t RunMapScene(MapScene& scene) {
    RunMapSceneLoop(scene);
    return 0;
}

void ResetMapScene(MapScene& scene) {
    scene.services.load.LoadMessageWindowGraphics(scene.messageWindow);
    scene.services.load.LoadChoiceWindowGraphics(scene.choiceWindow);
    scene.services.load.ResetMaskBuffer();
}

bool ResetPass(MapScene& scene, bool& databasesLoaded) {
    Context& context = ctx();
    SceneServices services = scene.services;
    const ShellGlobals& shell = context.shell;

    // F12 inside a report's wait left the clearing of the old game to now.
    ServeAskedTitleReturn();
    TakeDownRunningContexts();
    services.load.ClearGraphicCache();
    services.load.DeleteAllImages();
    services.load.ClearScreenMask();
    services.load.MakeTransitionScreens();
    services.load.ClearPictureList(true);
    ResetMapScene(scene);

    LoadGameDatAgain(services);
    // The runtime's own messages are English on every system that is not Japanese, whatever the
    // game asks for.
    if (!shell.SystemLanguageName.empty() && shell.SystemLanguageName != "Japanese") {
        UiLanguage = 1;
    }
    const GameBasicSettings& settings = context.basicSettings;
    context.run.DrawSmoothing = settings.SmoothScaling();
    context.run.RunWhileInactiveSetting = settings.RunWhileInactive();
    platform::SetRunWhileInactive(context.run.RunWhileInactiveSetting != 0);
    // The game being left decides, before its state is replaced below.
    services.window.ShowMouseCursor(context.activeGameState.Input.MouseCursorShown);

    if (!ReloadCommonEvents(services)) {
        return false;
    }
    services.window.UpdateWindowTitle(2);
    ResetSound(services);
    context.interpreterRun.GameLoadedThisFrame = false;
    RestartInputReplay();

    if (!databasesLoaded || shell.TestPlayMode) {
        services.load.LoadDatabases(false);
    }
    databasesLoaded = false;
    services.load.ChooseDefaultFont();
    services.load.LoadIcons();
    services.load.MakeTransitionScreens();

    // The game starts afresh; the events' clock setting, kept in the run state, outlives it, and so
    // does the cause of this return to the title, which the new game's title events read.
    const int32_t resetCause = context.appState.ResetCause;
    context.appState = ConstructAppState();
    context.appState.ResetCause = resetCause;
    context.interpreterRun = InterpreterRun();
    context.mapFrame = MapFrameState();
    // The fresh state's screens are made again below: the old ones are handed on to be deleted
    // there, so that their textures serve the new screens rather than lie unused until the next
    // reset pass.
    ScreenTransitionState transition;
    transition.OldScreenImage = context.screenTransition.OldScreenImage;
    transition.FrozenScreenImage = context.screenTransition.FrozenScreenImage;
    context.screenTransition = std::move(transition);
    context.messages = MessageWindowsState();
    ForgetMissingInlineImages();
    context.WindowBusy = 0;
    // The sound floor keeps its part of the application state: spare cursors, list volumes and
    // the MIDI pause start afresh with the rest.
    static_cast<SoundAppState&>(context) = SoundAppState();
    RememberSoundListSizes();
    ReloadVariableDatabase(services);
    ReplaceStateRecords(services);
    ResetInputPermissions();
    services.load.ConstructVariableStore();
    // -1 places the message and choice windows where the game's tile size and scale put them.
    for (int32_t n = 1; n <= 4; ++n) {
        SetSystemValue(context.variableStore, n, -1);
    }
    services.load.ApplyCharacterSettings(context.player);
    SetFrameSkip(shell.FrameSkip);
    context.saveManager = SaveManager();
    RequestStartTransfer();
    // The fresh application state holds no screen images.
    services.load.MakeTransitionScreens();

    services.load.LoadTilesets();
    if (shell.TestPlayMode) {
        services.load.IndexDatabaseNames();
        context.appState.InfoDisplayMode = 1;
    } else {
        context.appState.InfoDisplayMode = -10;
    }
    services.window.UpdateWindowTitle(3);
    services.load.AccelerateCommonEvents();
    services.window.UpdateWindowTitle(4);
    services.update.SetupEventInterpreter(context.MainInterpreter, true);
    LinkDatabases();
    return true;
}

void RunGameStateLoop(MapScene& scene, bool& databasesLoaded) {
    if (!ResetPass(scene, databasesLoaded)) {
        return;
    }
    while (!scene.services.window.ProcessWindowMessages()) {
        const int32_t state = ctx().appState.GameState;
        // The table has entries for the playing states only; -1 has ended the loop before.
        if (state != 0 && state != 1) {
            return;
        }
        scene.SceneTable[static_cast<size_t>(state)](scene);
        AppState& app = ctx().appState;
        if (app.GameState == 0) {
            app.SceneRefreshPending = true;
            if (!ResetPass(scene, databasesLoaded)) {
                return;
            }
        } else if (app.GameState == -1) {
            return;
        }
    }
}
