/*
 * Runs one map-scene frame and the map transfer it may start. UpdateMapSceneFrame first completes
 * a missing-map transfer or a pending scene refresh, advances the frame counter and reloads
 * tileset graphics when asked. It then runs one of two update orders, chosen by the data format
 * version. Either order ends the frame early when FrameMustStop sees a load, a refresh request or
 * the end of the run. Otherwise the frame flushes save writes, records the update time, converts
 * the camera to pixels and draws when the pacing allows. TransferMap rebuilds the sprites only
 * when it loaded a different map, and RebuildCharacterSprites registers pointers to the scene's
 * sprites, panorama and fog in the global context.
 */
#include "app/frame/frame_update.h"

#include "app/context.h"
#include "app/frame/frame_drawing.h"
#include "app/frame/map_scene.h"
#include "app/frame/saved_sound_restore.h"
#include "data/common_events.h"
#include "data/database_files.h"
#include "data/download.h"
#include "platform/window/screen.h"
#include "shell/main_window.h"

#include <algorithm>
#include <cstdint>

namespace {

// The frame counter goes back to 0 when it reaches this value; see NextFrameCounter.
constexpr int32_t kFrameCounterModulus = 10000000;
// Fade length in frames given to RestoreSavedSounds when a scene refresh restores the saved
// sounds.
constexpr int32_t kRefreshSoundFadeFrames = 20;

// Checked right after the interpreters have run. It is true when a save was loaded, a scene
// refresh was asked for, or the run is ending (GameState -1).
bool FrameMustStop() {
    const Context& context = ctx();
    return context.interpreterRun.GameLoadedThisFrame || context.appState.SceneRefreshPending ||
           context.appState.GameState == -1;
}

// After loading a save, a test-play reload or a reset hotkey: windows, sprites, sounds and common
// events are built again for the state that is now live.
void RefreshScene(MapScene& scene) {
    Context& context = ctx();
    SceneServices services = scene.services;
    // Any text entry is dropped: its state is cleared and its result set to -1 before the windows
    // close and are rebuilt.
    context.interpreterRun.TextEntryState = 0;
    context.interpreter.TextEntryResult = -1;
    services.update.CloseChoiceWindow();
    // The graphic cache is emptied before the sprites are rebuilt, so the rebuilt sprites read
    // their graphics again for the live state.
    services.load.ClearGraphicCache();
    RebuildCharacterSprites(scene);
    services.load.LoadChoiceWindowGraphics(scene.choiceWindow);
    services.update.CloseMessageWindow();
    services.load.LoadMessageWindowGraphics(scene.messageWindow);

    // Both flags are cleared only after the windows and sprites are rebuilt, so FrameMustStop
    // stops ending frames because of this refresh.
    context.appState.SceneRefreshPending = false;
    context.interpreterRun.GameLoadedThisFrame = false;
    RestoreSavedSounds(scene.services.sound, kRefreshSoundFadeFrames);

    LinkDatabases();
    // An existing list is kept; it is initialised only when it is empty.
    if (context.commonEventList.empty()) {
        InitCommonEventList();
    }
    // Read or not, the scene goes on: a missing or damaged file has been reported by the loader, a
    // wrong version or end byte is reported here.
    if (services.load.LoadCommonEvents(CommonEventFileName) < 0) {
        ShowDamagedCommonEventsBox(context.shell.DataFolder + CommonEventFileName);
    }
    services.load.AccelerateCommonEvents();
    // Tiles are reloaded only on request, and the request is not cleared here.
    if (context.mapFrame.MapTilesReloadRequest != 0) {
        services.load.LoadMapTiles(context.gameMap.CurrentMapId);
    }
    services.update.SetupEventInterpreter(context.MainInterpreter, true);
    // RefreshAfterLoadFlag is 1 only around this one UpdateGameMap call and goes back to 0 right
    // after it.
    context.mapFrame.RefreshAfterLoadFlag = 1;
    services.update.UpdateGameMap();
    context.mapFrame.RefreshAfterLoadFlag = 0;
    // On request, the draw target is cleared (when the main screen exists) and presented once. The
    // request is then dropped, so later refreshes do not repeat it.
    if (context.appState.ClearScreenAfterRefresh != 0) {
        if (platform::GameScreen* screen = MainScreen(); screen != nullptr) {
            screen->ClearDrawTarget();
        }
        services.window.PresentScreen();
        context.appState.ClearScreenAfterRefresh = 0;
    }
}

// A loaded save may give a transition of any length: the countdown is taken in 64 bits, and its
// floor keeps it in range.
void StepTransitionTimers() {
    ScreenTransitionState& transition = ctx().screenTransition;
    const int64_t step = ctx().shell.FrameStep;
    const auto stepped = [step](int64_t value) {
        // Example: a timer of 5 with step 2 gives 3, and a timer of -9 with step 2 gives -11,
        // which the floor holds at -10.
        return static_cast<int32_t>(std::clamp<int64_t>(value - step, -10, INT32_MAX));
    };
    transition.TransitionTimer = stepped(transition.TransitionTimer);
    transition.TransitionRemaining = stepped(transition.TransitionTimer);
}

// Saves and events may hold any counter; the next one is in 0..9,999,999 whatever it was.
int32_t NextFrameCounter(int32_t counter) {
    // Example: 9,999,999 gives 0, and INT32_MAX gives 7,483,648 without overflow. For -5 the sum
    // is -4, which % keeps negative and the next line lifts to 9,999,996.
    const int64_t next = (int64_t{counter} + 1) % kFrameCounterModulus;
    return static_cast<int32_t>(next < 0 ? next + kFrameCounterModulus : next);
}

// The focus as this frame's input sample saw it.
void ClipCursorWhileActive(SceneServices services) {
    if (ctx().input.memory.activeBefore) {
        services.window.ClipMouseCursor(-1);
    }
}

// Both update orders end with this: the choice and message windows, then the pictures, then the
// sound fades.
void UpdateWindowsPicturesAndSound(SceneServices services) {
    services.update.UpdateChoiceWindow();
    services.update.UpdateMessageWindow();
    services.update.UpdatePictures();
    services.sound.UpdateSoundFades();
}

// The main interpreter context, then the parallel common events in the map's order. The index
// loop reads the list anew each time, since a command may change the map's list.
void RunInterpreters(SceneServices services) {
    Context& context = ctx();
    services.update.RunEventInterpreter(context.MainInterpreter);
    auto& entries = context.gameMap.parallelCommonEvents;
    for (size_t i = 0; i < entries.size(); ++i) {
        services.update.RunParallelCommonEvent(entries[i]);
    }
}

// Format 231 and later: the player moves before the interpreters; false when the frame ends early.
bool UpdatePlayerFirst(MapScene& scene) {
    SceneServices services = scene.services;
    services.update.UpdateGameMap();
    // In this order the player is updated twice: here with the flags false and true, and after the
    // interpreters with true and false. The older order makes one call with both true.
    services.update.UpdatePlayer(false, true);
    services.update.UpdatePanoramaScroll(scene.panorama);
    services.update.UpdateFogScroll(scene.fog);
    PollDownload();
    RunInterpreters(services);
    // Ending here skips the second player update, the transfer and the window, timer and tone
    // updates for this frame.
    if (FrameMustStop()) {
        return false;
    }
    services.update.UpdatePlayer(true, false);
    // A transfer that an interpreter asked for this frame is done at once, before the windows and
    // timers update.
    if (ctx().mapFrame.TransferPending != 0) {
        TransferMap(scene);
    }
    UpdateWindowsPicturesAndSound(services);
    StepTransitionTimers();
    ClipCursorWhileActive(services);
    services.update.UpdateScreenTone();
    return true;
}

// Format 230 and earlier: the interpreters first, panorama and fog last.
bool UpdateInterpretersFirst(MapScene& scene) {
    SceneServices services = scene.services;
    services.update.UpdateGameMap();
    RunInterpreters(services);
    // The same early end as the newer order; here the panorama, fog and download poll are skipped
    // as well.
    if (FrameMustStop()) {
        return false;
    }
    services.update.UpdatePlayer(true, true);
    if (ctx().mapFrame.TransferPending != 0) {
        TransferMap(scene);
    }
    UpdateWindowsPicturesAndSound(services);
    StepTransitionTimers();
    ClipCursorWhileActive(services);
    services.update.UpdateScreenTone();
    services.update.UpdatePanoramaScroll(scene.panorama);
    services.update.UpdateFogScroll(scene.fog);
    PollDownload();
    return true;
}

} // namespace

void UpdateMapSceneFrame(MapScene& scene) {
    Context& context = ctx();
    AppState& app = context.appState;
    SceneServices services = scene.services;

    // A map id of -1 is set by the reset pass's start transfer, so the transfer runs before
    // anything else. When the transfer ends the run, the frame stops here.
    if (context.gameMap.CurrentMapId == -1) {
        TransferMap(scene);
        if (app.GameState == -1) {
            return;
        }
    }
    // The refresh runs before the frame counter advances, so this frame updates the rebuilt state.
    if (app.SceneRefreshPending) {
        RefreshScene(scene);
    }
    ActiveGameState& state = context.activeGameState;
    state.time.FrameCounter = NextFrameCounter(state.time.FrameCounter);
    // The request is cleared before the reload. With MapZoomModeB set, the tileset graphics are
    // loaded once more after the reload.
    if (context.mapFrame.TilesetGraphicsReload != 0) {
        context.mapFrame.TilesetGraphicsReload = 0;
        services.load.ReloadTilesetGraphics(scene.tileDrawer);
        if (state.view.MapZoomModeB != 0) {
            services.load.LoadTilesetGraphics(scene.tileDrawer);
        }
    }

    // Example: format 231 takes UpdatePlayerFirst and format 230 takes UpdateInterpretersFirst. A
    // false result ends the frame with no flush, timing or drawing.
    const bool playerFirst = context.basicSettings.DataFormatVersion() >= PlayerFirstFormatVersion;
    if (!(playerFirst ? UpdatePlayerFirst(scene) : UpdateInterpretersFirst(scene))) {
        return;
    }

    services.update.FlushSaveWrites();
    auto& update = app.FrameTimings.update;
    // update[0] held the start time that ShiftUpdateTimings wrote in the scene loop; after this
    // line it holds the update's duration in microseconds.
    update[0] = scene.clock.NowMicroseconds() - update[0];
    // The map camera is in quarter pixels, so dividing by 4 gives pixels, truncated toward zero.
    scene.MapCameraX = context.gameMap.CameraX / 4;
    scene.MapCameraY = context.gameMap.CameraY / 4;
    // Only the event sprites are reloaded here, and the flag is left as it is.
    if (context.mapFrame.CharacterGraphicsChanged != 0) {
        for (CharacterSprite& sprite : scene.EventSprites) {
            services.load.LoadCharacterSprite(sprite);
        }
    }

    // Cleared every frame; the scene loop presents the screen at the start of its next turn only
    // when drawing set it again.
    scene.pacing.FlipPending = false;
    // A non-zero ScreenHold keeps the last picture, and nothing is drawn.
    if (scene.pacing.DrawThisFrame && context.screenTransition.ScreenHold == 0) {
        DrawFrame(scene);
    }
    if (context.DebugLogChanged) {
        services.window.RefreshDebugWindow();
    }
}

int32_t TransferCameraPosition(int32_t cell, int32_t tileSize, int32_t viewSize, int32_t offset,
                               int32_t mapTiles, bool loops) {
    // A loaded save may hold any offset: the sum wraps as the game's integers do.
    const auto u = [](int32_t value) { return static_cast<uint32_t>(value); };
    // Example: cell 40, tile 16, view 320 and offset 0 give 82*16 - 640 = 672 quarter pixels (168
    // pixels). Cell 10 gives -288, which the clamp below raises to 0.
    const int32_t wanted = static_cast<int32_t>((2u * u(cell) + 2u) * u(tileSize) -
                                                2u * (u(viewSize) + 2u * u(offset)));
    if (loops) {
        return wanted;
    }
    // The largest camera value that keeps the view inside the map. Example: 100 tiles of 16 with a
    // 320-pixel view give 4*(1600-320) = 5120.
    const int32_t highest = 4 * (mapTiles * tileSize - viewSize);
    if (highest < 0) {
        return 0;
    }
    return std::clamp(wanted, 0, highest);
}

void TransferMap(MapScene& scene) {
    Context& context = ctx();
    AppState& app = context.appState;
    GameMap& map = context.gameMap;
    SceneServices services = scene.services;

    // The request is cleared before any early return, so a failed load does not leave the transfer
    // still requested.
    context.mapFrame.TransferPending = 0;
    bool mapChanged = false;
    // A transfer within the current map skips loading and the map sound, and keeps the existing
    // sprites.
    if (map.CurrentMapId != context.mapFrame.TransferMapId) {
        services.sound.FreeIdleSounds(0);
        services.load.LoadMap(context.mapFrame.TransferMapId);
        // When loading has ended the run, the player is not placed and nothing else is done.
        if (app.GameState == -1) {
            return;
        }
        services.update.PlayMapSound();
        mapChanged = true;
    }
    Game_Player& player = context.player;
    services.update.PlaceCharacter(player, context.mapFrame.TransferX, context.mapFrame.TransferY,
                                   1);

    const ShellGlobals& shell = context.shell;
    // A WindowScale below 1 counts as 1, so the view-size divisions below never divide by zero.
    const int32_t scale = std::max(shell.WindowScale, 1);
    const ActiveGameState& state = context.activeGameState;
    map.CameraX = TransferCameraPosition(context.mapFrame.TransferX, shell.TileSize,
                                         shell.ScreenWidth / scale, state.view.ScreenOffsetX,
                                         map.Width(), map.LoopX);
    map.CameraY = TransferCameraPosition(context.mapFrame.TransferY, shell.TileSize,
                                         shell.ScreenHeight / scale, state.view.ScreenOffsetY,
                                         map.Height(), map.LoopY);

    // A player that follows or runs a route keeps its next step as its held step before its step
    // state is reset.
    if (player.followFlag != 0 || player.routeFlag != 0) {
        player.heldStep = player.nextStep;
    }
    player.stepCounter = 0;
    player.stepTime = 0;
    player.lastDirection = -1;
    map.EventRefreshRequest = true;

    services.update.UpdateGameMap();
    // Sprites are rebuilt only after a map change, and only after UpdateGameMap has run for the
    // new map.
    if (mapChanged) {
        services.load.ClearGraphicCache();
        RebuildCharacterSprites(scene);
    }
    services.update.GatherParty();
}

void RebuildCharacterSprites(MapScene& scene) {
    Context& context = ctx();
    SceneServices services = scene.services;
    Game_Player& player = context.player;

    scene.PlayerSprite = ConstructCharacterSprite(&player, nullptr, {});
    services.draw.DrawCharacterSprite(scene.PlayerSprite);
    // The new sprite has no overlays yet: the player's are loaded again at its next draw.
    player.overlaysChanged = 1;
    // The party sprites follow the party size, so sprite k always belongs to partyMembers[k].
    scene.PartySprites.resize(player.partyMembers.size());
    for (size_t k = 0; k < player.partyMembers.size(); ++k) {
        scene.PartySprites[k] = ConstructCharacterSprite(&player.partyMembers[k], nullptr, {});
        services.draw.DrawCharacterSprite(scene.PartySprites[k]);
    }
    scene.EventSprites.clear();
    // Event sprites are built in the order of gameMap.events, and all of them are constructed
    // before any is drawn.
    for (Game_Event& event : context.gameMap.events) {
        scene.EventSprites.push_back(ConstructCharacterSprite(&event, nullptr, {}));
    }
    for (CharacterSprite& sprite : scene.EventSprites) {
        services.draw.DrawCharacterSprite(sprite);
    }
    scene.tileDrawer = services.load.ConstructTilemapDrawer();

    scene.panorama = PanoramaState();
    scene.fog = FogState();
    context.activeGameState.parallax.FogParallax = 0;
    // The context keeps raw pointers into this scene; the scene's destructor clears them only
    // while they still point here.
    context.scenePanorama = &scene.panorama;
    context.sceneFog = &scene.fog;
    // The order is the player, then the party, then the events. The destructor recognises this
    // scene's list by the player sprite at its front.
    context.sceneSprites.clear();
    context.sceneSprites.push_back(&scene.PlayerSprite);
    for (CharacterSprite& sprite : scene.PartySprites) {
        context.sceneSprites.push_back(&sprite);
    }
    for (CharacterSprite& sprite : scene.EventSprites) {
        context.sceneSprites.push_back(&sprite);
    }
}
