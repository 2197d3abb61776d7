/*
 * Implements every service part's virtual methods as thin forwards to the real subsystems. Some
 * pass their arguments straight through. Others supply the shared objects from ctx() (game map,
 * player, active game state, variable store, screen transition, mask, graphic cache, sound
 * manager), or the main renderer and the current map draw values. Methods that need the renderer
 * by reference skip the call when MainRenderer() gives none, so a run without a window sees no
 * effect. A few add steps around the forwarded call: presenting records the presented screen, and
 * input sampling is bracketed by scripted input and a note of the sample. Because each method is
 * virtual, a test that overrides one method replaces only that call.
 */
#include "app/subsystem_services.h"

#include "app/context.h"
#include "app/frame/map_draw_values.h"
#include "app/start/startup.h"
#include "app/start/window_title.h"
#include "app/test_aids/test_aids.h"
#include "data/common_events.h"
#include "data/database_files.h"
#include "data/game_dat.h"
#include "data/tilesets.h"
#include "game/graphic_cache.h"
#include "interpreter/event_compiler.h"
#include "interpreter/event_interpreter.h"
#include "map/character_sprite.h"
#include "map/game_map.h"
#include "map/panorama_fog.h"
#include "map/tilemap_drawer.h"
#include "picture/picture_drawing.h"
#include "picture/picture_image_cache.h"
#include "picture/picture_list.h"
#include "picture/screen_mask.h"
#include "picture/screen_transition.h"
#include "platform/window/screen.h"
#include "platform/window/window.h"
#include "save/save_manager.h"
#include "shell/debug_window.h"
#include "shell/hotkeys.h"
#include "shell/input_state.h"
#include "shell/main_window.h"
#include "shell/mouse_clip.h"
#include "shell/mouse_cursor.h"
#include "sound/sound_manager.h"
#include "text/choice_window.h"
#include "text/fonts.h"
#include "text/icons.h"
#include "text/message_window.h"
#include "variables/variable_store.h"

// Without a main window this is false, so the loop never sees a quit request from here.
bool WindowServices::ProcessWindowMessages() {
    platform::Window* window = MainWindow();
    return window != nullptr && window->ProcessWindowMessages();
}

// The presented screen is noted only after PresentScreen, and only when a screen exists.
void WindowServices::PresentScreen() {
    platform::GameScreen* screen = MainScreen();
    if (screen == nullptr) {
        return;
    }
    screen->PresentScreen();
    NotePresentedScreen(*screen);
}

// Scripted input is fed before the sample so it counts in this frame's input, and the sample is
// noted afterwards. The :: prefix on these calls reaches the free functions; without it, the
// member of the same name would call itself.
void WindowServices::UpdateInput() {
    FeedScriptedInput();
    ::UpdateInput();
    NoteSampledInput();
}
void WindowServices::HandleHotkeys() {
    ::HandleHotkeys();
}
void WindowServices::RefreshDebugWindow() {
    ::RefreshDebugWindow();
}
void WindowServices::UpdateWindowTitle(int progress) {
    ::UpdateWindowTitle(progress);
}
void WindowServices::ShowMouseCursor(int32_t shown) {
    ::ShowMouseCursor(shown);
}
// The exit status is passed on unchanged. The real ShutdownGame does not return, but this member
// is not marked noreturn, so a test override can return here.
void WindowServices::ShutdownGame(int exitStatus) {
    ::ShutdownGame(exitStatus);
}

int32_t LoadServices::LoadGameDat(const std::string& path, bool warn) {
    return ::LoadGameDat(path, warn);
}
int32_t LoadServices::LoadCommonEvents(const std::string& fileName) {
    return ::LoadCommonEvents(fileName);
}
void LoadServices::LoadDatabases(bool keepVariableDatabase) {
    ::LoadDatabases(keepVariableDatabase);
}
int32_t LoadServices::LoadDatabaseFiles(Database& database, const std::string& stem) {
    return ::LoadDatabaseFiles(database, stem);
}
void LoadServices::IndexDatabaseNames() {
    ::IndexDatabaseNames();
}
// The tilesets go into ctx().tilesetList.
int32_t LoadServices::LoadTilesets() {
    return ::LoadTilesets(ctx().tilesetList);
}

void LoadServices::LoadMap(int32_t mapId) {
    ctx().gameMap.LoadMap(mapId);
}
void LoadServices::LoadMapTiles(int32_t mapId) {
    ctx().gameMap.LoadMapTiles(mapId);
}
// The store is given the address of ctx().activeGameState. That is the state the system values
// read and write through.
void LoadServices::ConstructVariableStore() {
    ::ConstructVariableStore(ctx().variableStore, &ctx().activeGameState);
}
void LoadServices::AccelerateCommonEvents() {
    ::AccelerateCommonEvents(ctx().variableStore);
}
// The first argument is fixed at 0 for every interpreter set up through this service.
void UpdateServices::SetupEventInterpreter(EventInterpreter& context, bool isMain) {
    ::SetupEventInterpreter(0, isMain, context);
}
void UpdateServices::RunEventInterpreter(EventInterpreter& context) {
    ::RunEventInterpreter(context);
}
void UpdateServices::RunParallelCommonEvent(ParallelCommonEntry& entry) {
    ::RunParallelCommonEvent(entry);
}

void UpdateServices::UpdateGameMap() {
    ctx().gameMap.UpdateGameMap();
}
void UpdateServices::PlayMapSound() {
    ctx().gameMap.PlayMapSound();
}
// The input and movement flags are passed with the context's player and active game state.
void UpdateServices::UpdatePlayer(bool input, bool movement) {
    ::UpdatePlayer(ctx().player, ctx().activeGameState, input, movement);
}
void UpdateServices::PlaceCharacter(Game_Character& character, int32_t x, int32_t y,
                                    int32_t halfTiles) {
    character.PlaceCharacter(x, y, halfTiles);
}
void LoadServices::SetCharacterGraphic(Game_Character& character, const std::string& fileName) {
    character.SetCharacterGraphic(fileName);
}
void LoadServices::ApplyCharacterSettings(Game_Character& character) {
    character.ApplyCharacterSettings();
}
void UpdateServices::GatherParty() {
    ctx().player.GatherParty();
}
// The renderer and draw values are fetched at each call, so each draw uses the current frame's
// values.
void DrawServices::DrawCharacterSprite(CharacterSprite& sprite) {
    sprite.DrawCharacterSprite(MainRenderer(), CurrentMapDrawValues());
}
void LoadServices::LoadCharacterSprite(CharacterSprite& sprite) {
    sprite.LoadCharacterSprite(MainRenderer());
}
// Returns the drawer by value, built on the main renderer.
TilemapDrawer LoadServices::ConstructTilemapDrawer() {
    return ::ConstructTilemapDrawer(MainRenderer());
}
void DrawServices::DrawMapLayers(TilemapDrawer& drawer, int32_t pass, int32_t row) {
    drawer.DrawMapLayers(MainRenderer(), CurrentMapDrawValues(), pass, row);
}
void LoadServices::ReloadTilesetGraphics(TilemapDrawer& drawer) {
    drawer.ReloadTilesetGraphics(MainRenderer());
}
void LoadServices::LoadTilesetGraphics(TilemapDrawer& drawer) {
    drawer.LoadTilesetGraphics(MainRenderer());
}
void DrawServices::DrawPanorama(PanoramaState& panorama) {
    panorama.DrawPanorama(MainRenderer());
}
void DrawServices::DrawFog(FogState& fog) {
    fog.DrawFog(MainRenderer());
}
void UpdateServices::UpdatePanoramaScroll(PanoramaState& panorama) {
    panorama.UpdatePanoramaScroll();
}
void UpdateServices::UpdateFogScroll(FogState& fog) {
    fog.UpdateFogScroll();
}

void LoadServices::LoadMessageWindowGraphics(MessageWindow& window) {
    window.LoadMessageWindowGraphics();
}
void LoadServices::LoadChoiceWindowGraphics(ChoiceWindow& window) {
    window.LoadChoiceWindowGraphics();
}
void LoadServices::FreeChoiceWindowGraphics(ChoiceWindow& window) {
    window.FreeChoiceWindowGraphics();
}
void UpdateServices::UpdateMessageWindow() {
    ::UpdateMessageWindow();
}
void UpdateServices::UpdateChoiceWindow() {
    ::UpdateChoiceWindow();
}
void DrawServices::DrawMessageWindow() {
    ::DrawMessageWindow();
}
void DrawServices::DrawChoiceWindow() {
    ::DrawChoiceWindow();
}
void UpdateServices::CloseMessageWindow() {
    ::CloseMessageWindow();
}
void UpdateServices::CloseChoiceWindow() {
    ::CloseChoiceWindow();
}
void LoadServices::ChooseDefaultFont() {
    ::ChooseDefaultFont();
}
void LoadServices::LoadIcons() {
    ::LoadIcons();
}

void UpdateServices::UpdatePictures() {
    ::UpdatePictures();
}
void DrawServices::DrawPictureLayer(int32_t layer) {
    ::DrawPictureLayer(layer);
}
// The second argument is always 1 for a picture drawn through this service.
void DrawServices::DrawPicture(Picture& picture) {
    ::DrawPicture(picture, 1);
}
void LoadServices::ClearPictureList(bool freeImages) {
    ::ClearPictureList(freeImages);
}
void DrawServices::ReleasePictureImage(const std::string& imageName) {
    ::ReleasePictureImage(imageName);
}
// The cache and the renderer are passed together, so the cache's images are released through that
// renderer.
void LoadServices::ClearGraphicCache() {
    ::ClearGraphicCache(ctx().graphicCache, MainRenderer());
}
// The draw target is reset to the back screen before deleting. Then both the GPU images and the
// CPU images are deleted.
void LoadServices::DeleteAllImages() {
    if (platform::Renderer* renderer = MainRenderer()) {
        renderer->SetDrawTarget(platform::BackScreen);
        renderer->DeleteAllImages();
        renderer->DeleteAllCpuImages();
    }
}
// Without a renderer no transition screens are made, and later transition draws are skipped too.
void LoadServices::MakeTransitionScreens() {
    if (platform::Renderer* renderer = MainRenderer()) {
        ::MakeTransitionScreens(ctx().screenTransition, *renderer);
    }
}
// The mode is passed on unchanged with the graphic cache. Without a renderer nothing is reloaded.
void LoadServices::ReLoadGraphic(int32_t mode) {
    if (platform::Renderer* renderer = MainRenderer()) {
        ::ReLoadGraphic(ctx().graphicCache, *renderer, mode);
    }
}
void LoadServices::ReloadPictureImages(int32_t mode) {
    ::ReloadPictureImages(mode);
}
// The transition image is set on the context's screen transition with the id, duration and wait
// flag unchanged.
void LoadServices::SetTransitionImage(int32_t id, int32_t duration, bool waitFlag) {
    ::SetTransitionImage(ctx().screenTransition, MainRenderer(), id, duration, waitFlag);
}
void LoadServices::ClearScreenMask() {
    ::ClearScreenMask(ctx().screenMask, MainRenderer());
}
// The buffer is created first and then disabled. Without the second step, the new buffer would
// apply to draws at once.
void LoadServices::ResetMaskBuffer() {
    if (platform::Renderer* renderer = MainRenderer()) {
        renderer->CreateMaskBuffer();
        renderer->EnableMaskBuffer(false);
    }
}
// The context's FrameStep sets how far the tone advances this frame.
void UpdateServices::UpdateScreenTone() {
    ::UpdateScreenTone(ctx().activeGameState, ctx().shell.FrameStep);
}
// Without a renderer, out still receives the negative-tone brightness when one exists and the call
// is neither additive nor a reset. In every other windowless case, out is left as it was.
void DrawServices::ApplyScreenTone(bool additive, bool reset, ToneBrightness& out) {
    if (platform::Renderer* renderer = MainRenderer()) {
        ::ApplyScreenTone(ctx().activeGameState, *renderer, additive, reset, &out);
    } else if (const auto brightness = NegativeToneBrightness(ctx().activeGameState);
               brightness && !additive && !reset) {
        out = *brightness;
    }
}
void DrawServices::ApplyScreenFilter(int32_t stage) {
    if (platform::Renderer* renderer = MainRenderer()) {
        ::ApplyScreenFilter(ctx().activeGameState, *renderer, stage);
    }
}
// Without a renderer the capture result is 0.
int32_t DrawServices::CaptureScreen(int32_t kind) {
    platform::Renderer* renderer = MainRenderer();
    return renderer != nullptr ? ::CaptureScreen(ctx().activeGameState, *renderer, kind) : 0;
}
void DrawServices::DrawScreenTransition() {
    if (platform::Renderer* renderer = MainRenderer()) {
        ::DrawScreenTransition(ctx().screenTransition, *renderer);
    }
}
void WindowServices::ClipMouseCursor(int32_t setting) {
    ::ClipMouseCursor(setting);
}

// All five sound arguments are forwarded unchanged.
void SoundServices::PlayChannelSound(int32_t channel, int32_t entry, int32_t fadeFrames,
                                     int32_t startPosition, int32_t seOption) {
    ::PlayChannelSound(channel, entry, fadeFrames, startPosition, seOption);
}
void SoundServices::LoadSoundFile(int32_t channel, int32_t index, const std::string& fileName) {
    ::LoadSoundFile(channel, index, fileName);
}
void SoundServices::FreeIdleSounds(int32_t flag) {
    ::FreeIdleSounds(flag);
}
void SoundServices::StopSoundEffects(int32_t seId) {
    ::StopSoundEffects(seId);
}
void SoundServices::UpdateSoundFades() {
    ::UpdateSoundFades();
}
// The sound tables of the context's sound manager are rebuilt.
void SoundServices::InitSoundTables() {
    ctx().soundManager.InitSoundTables();
}

// Writes out any pending save writes.
void UpdateServices::FlushSaveWrites() {
    ::FlushSaveWrites();
}
