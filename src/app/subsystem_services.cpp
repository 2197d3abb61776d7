#include "app/subsystem_services.h"

#include "app/context.h"
#include "app/startup.h"
#include "app/test_aids.h"
#include "app/window_title.h"
#include "data/common_events.h"
#include "data/database_files.h"
#include "data/game_dat.h"
#include "data/tilesets.h"
#include "interpreter/event_compiler.h"
#include "interpreter/event_interpreter.h"
#include "map/character_sprite.h"
#include "map/game_map.h"
#include "map/panorama_fog.h"
#include "map/tilemap_drawer.h"
#include "picture/graphic_cache.h"
#include "picture/picture_drawing.h"
#include "picture/picture_list.h"
#include "picture/screen_mask.h"
#include "picture/screen_transition.h"
#include "platform/screen.h"
#include "platform/window.h"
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

bool SubsystemServices::ProcessWindowMessages() {
    platform::Window* window = MainWindow();
    return window != nullptr && window->ProcessWindowMessages();
}

void SubsystemServices::PresentScreen() {
    platform::GameScreen* screen = MainScreen();
    if (screen == nullptr) {
        return;
    }
    screen->PresentScreen();
    NotePresentedScreen(*screen);
}

void SubsystemServices::UpdateInput() {
    FeedScriptedInput();
    ::UpdateInput();
    NoteSampledInput();
}
void SubsystemServices::HandleHotkeys() {
    ::HandleHotkeys();
}
void SubsystemServices::RefreshDebugWindow() {
    ::RefreshDebugWindow();
}
void SubsystemServices::UpdateWindowTitle(int progress) {
    ::UpdateWindowTitle(progress);
}
void SubsystemServices::ShowMouseCursor(int32_t shown) {
    ::ShowMouseCursor(shown);
}
void SubsystemServices::ShutdownGame() {
    ::ShutdownGame();
}

int32_t SubsystemServices::LoadGameDat(const std::string& path, bool warn) {
    return ::LoadGameDat(path, warn);
}
int32_t SubsystemServices::LoadCommonEvents(const std::string& fileName) {
    return ::LoadCommonEvents(fileName);
}
void SubsystemServices::LoadDatabases(bool keepVariableDatabase) {
    ::LoadDatabases(keepVariableDatabase);
}
int32_t SubsystemServices::LoadDatabaseFiles(Database& database, const std::string& stem) {
    return ::LoadDatabaseFiles(database, stem);
}
void SubsystemServices::IndexDatabaseNames() {
    ::IndexDatabaseNames();
}
int32_t SubsystemServices::LoadTilesets() {
    return ::LoadTilesets(ctx().tilesetList);
}

void SubsystemServices::LoadMap(int32_t mapId) {
    ctx().gameMap.LoadMap(mapId);
}
void SubsystemServices::LoadMapTiles(int32_t mapId) {
    ctx().gameMap.LoadMapTiles(mapId);
}
void SubsystemServices::ConstructVariableStore() {
    ::ConstructVariableStore(ctx().variableStore, &ctx().activeGameState);
}
void SubsystemServices::AccelerateCommonEvents() {
    ::AccelerateCommonEvents(ctx().variableStore);
}
void SubsystemServices::SetupEventInterpreter(EventInterpreter& context, bool isMain) {
    ::SetupEventInterpreter(0, isMain, context);
}
void SubsystemServices::RunEventInterpreter(EventInterpreter& context) {
    ::RunEventInterpreter(context);
}
void SubsystemServices::RunParallelCommonEvent(ParallelCommonEntry& entry) {
    ::RunParallelCommonEvent(entry);
}

void SubsystemServices::UpdateGameMap() {
    ctx().gameMap.UpdateGameMap();
}
void SubsystemServices::PlayMapSound() {
    ctx().gameMap.PlayMapSound();
}
void SubsystemServices::UpdatePlayer(bool input, bool movement) {
    ::UpdatePlayer(input, movement);
}
void SubsystemServices::PlaceCharacter(Game_Character& character, int32_t x, int32_t y,
                                       int32_t halfTiles) {
    character.PlaceCharacter(x, y, halfTiles);
}
void SubsystemServices::SetCharacterGraphic(Game_Character& character,
                                            const std::string& fileName) {
    character.SetCharacterGraphic(fileName);
}
void SubsystemServices::ApplyCharacterSettings(Game_Character& character) {
    character.ApplyCharacterSettings();
}
void SubsystemServices::GatherParty() {
    ctx().player.GatherParty();
}
void SubsystemServices::DrawCharacterSprite(CharacterSprite& sprite) {
    sprite.DrawCharacterSprite(MainRenderer());
}
void SubsystemServices::LoadCharacterSprite(CharacterSprite& sprite) {
    sprite.LoadCharacterSprite(MainRenderer());
}
TilemapDrawer SubsystemServices::ConstructTilemapDrawer() {
    return ::ConstructTilemapDrawer(MainRenderer());
}
void SubsystemServices::DrawMapLayers(TilemapDrawer& drawer, int32_t pass, int32_t row) {
    drawer.DrawMapLayers(MainRenderer(), pass, row);
}
void SubsystemServices::ReloadTilesetGraphics(TilemapDrawer& drawer) {
    drawer.ReloadTilesetGraphics(MainRenderer());
}
void SubsystemServices::LoadTilesetGraphics(TilemapDrawer& drawer) {
    drawer.LoadTilesetGraphics(MainRenderer());
}
void SubsystemServices::DrawPanorama(PanoramaState& panorama) {
    panorama.DrawPanorama(MainRenderer());
}
void SubsystemServices::DrawFog(FogState& fog) {
    fog.DrawFog(MainRenderer());
}
void SubsystemServices::UpdatePanoramaScroll(PanoramaState& panorama) {
    panorama.UpdatePanoramaScroll();
}
void SubsystemServices::UpdateFogScroll(FogState& fog) {
    fog.UpdateFogScroll();
}

void SubsystemServices::LoadMessageWindowGraphics(MessageWindow& window) {
    window.LoadMessageWindowGraphics();
}
void SubsystemServices::LoadChoiceWindowGraphics(ChoiceWindow& window) {
    window.LoadChoiceWindowGraphics();
}
void SubsystemServices::FreeChoiceWindowGraphics(ChoiceWindow& window) {
    window.FreeChoiceWindowGraphics();
}
void SubsystemServices::UpdateMessageWindow() {
    ::UpdateMessageWindow();
}
void SubsystemServices::UpdateChoiceWindow() {
    ::UpdateChoiceWindow();
}
void SubsystemServices::DrawMessageWindow() {
    ::DrawMessageWindow();
}
void SubsystemServices::DrawChoiceWindow() {
    ::DrawChoiceWindow();
}
void SubsystemServices::CloseMessageWindow() {
    ::CloseMessageWindow();
}
void SubsystemServices::CloseChoiceWindow() {
    ::CloseChoiceWindow();
}
void SubsystemServices::ChooseDefaultFont() {
    ::ChooseDefaultFont();
}
void SubsystemServices::LoadIcons() {
    ::LoadIcons();
}

void SubsystemServices::UpdatePictures() {
    ::UpdatePictures();
}
void SubsystemServices::DrawPictureLayer(int32_t layer) {
    ::DrawPictureLayer(layer);
}
void SubsystemServices::DrawPicture(Picture& picture) {
    ::DrawPicture(picture, 1);
}
void SubsystemServices::ClearPictureList(bool freeImages) {
    ::ClearPictureList(freeImages);
}
void SubsystemServices::ReleasePictureImage(const std::string& imageName) {
    ::ReleasePictureImage(imageName);
}
void SubsystemServices::ClearGraphicCache() {
    ::ClearGraphicCache(ctx().graphicCache, MainRenderer());
}
void SubsystemServices::DeleteAllImages() {
    if (platform::Renderer* renderer = MainRenderer()) {
        renderer->SetDrawTarget(platform::BackScreen);
        renderer->DeleteAllImages();
        renderer->DeleteAllCpuImages();
    }
}
void SubsystemServices::MakeTransitionScreens() {
    if (platform::Renderer* renderer = MainRenderer()) {
        ::MakeTransitionScreens(ctx().screenTransition, *renderer);
    }
}
void SubsystemServices::ClearScreenMask() {
    ::ClearScreenMask(ctx().screenMask, MainRenderer());
}
void SubsystemServices::ResetMaskBuffer() {
    if (platform::Renderer* renderer = MainRenderer()) {
        renderer->CreateMaskBuffer();
        renderer->EnableMaskBuffer(false);
    }
}
void SubsystemServices::UpdateScreenTone() {
    ::UpdateScreenTone(ctx().activeGameState, ctx().shell.FrameStep);
}
void SubsystemServices::ApplyScreenTone(bool additive, bool reset, ToneBrightness& out) {
    if (platform::Renderer* renderer = MainRenderer()) {
        ::ApplyScreenTone(ctx().activeGameState, *renderer, additive, reset, &out);
    } else if (const auto brightness = NegativeToneBrightness(ctx().activeGameState);
               brightness && !additive && !reset) {
        out = *brightness;
    }
}
void SubsystemServices::ApplyScreenFilter(int32_t stage) {
    if (platform::Renderer* renderer = MainRenderer()) {
        ::ApplyScreenFilter(ctx().activeGameState, *renderer, stage);
    }
}
int32_t SubsystemServices::CaptureScreen(int32_t kind) {
    platform::Renderer* renderer = MainRenderer();
    return renderer != nullptr ? ::CaptureScreen(ctx().activeGameState, *renderer, kind) : 0;
}
void SubsystemServices::DrawScreenTransition() {
    if (platform::Renderer* renderer = MainRenderer()) {
        ::DrawScreenTransition(ctx().screenTransition, *renderer);
    }
}
void SubsystemServices::ClipMouseCursor(int32_t setting) {
    ::ClipMouseCursor(setting);
}

void SubsystemServices::PlayChannelSound(int32_t channel, int32_t entry, int32_t fadeFrames,
                                         int32_t startPosition, int32_t seOption) {
    ::PlayChannelSound(channel, entry, fadeFrames, startPosition, seOption);
}
void SubsystemServices::LoadSoundFile(int32_t channel, int32_t index, const std::string& fileName) {
    ::LoadSoundFile(channel, index, fileName);
}
void SubsystemServices::FreeIdleSounds(int32_t flag) {
    ::FreeIdleSounds(flag);
}
void SubsystemServices::StopSoundEffects(int32_t seId) {
    ::StopSoundEffects(seId);
}
void SubsystemServices::UpdateSoundFades() {
    ::UpdateSoundFades();
}
void SubsystemServices::InitSoundTables() {
    ctx().soundManager.InitSoundTables();
}

void SubsystemServices::FlushSaveWrites() {
    ::FlushSaveWrites();
}
