#include "app/context.h"

#include "app/character_property_access.h"
#include "app/debug_log_save.h"
#include "app/hotkey_links.h"
#include "app/loaded_game_scene.h"
#include "app/map_draw_install.h"
#include "app/picture_text_links.h"
#include "app/startup.h"
#include "app/system_value_access.h"
#include "app/text_links.h"
#include "commands/commands.h"
#include "commands/restart_link.h"
#include "interpreter/command_dispatcher.h"
#include "interpreter/event_location.h"
#include "map/character_state_link.h"
#include "map/interpreter_links.h"
#include "map/map_host_links.h"
#include "picture/graphic_cache.h"
#include "picture/picture_list.h"
#include "picture/picture_map_link.h"
#include "platform/renderer.h"
#include "save/save_manager.h"
#include "shell/error_reporter.h"
#include "shell/main_window.h"
#include "shell/mouse_cursor.h"
#include "sound/sound_manager.h"
#include "text/fonts.h"
#include "text/icons.h"
#include "text/pending_message.h"
#include "variables/compiled_text.h"

#include <memory>

namespace {

std::unique_ptr<Context>& OwnedContext() {
    static std::unique_ptr<Context> context;
    return context;
}

void InstallFloorRecords(Context& context) {
    liveShellState.Install(&context);
    liveGameData.Install(&context);
    liveVariablesState.Install(&context);
    liveInterpreterState.Install(&context);
    liveMapState.Install(&context);
    liveTextState.Install(&context);
    livePictureState.Install(&context);
    liveSoundState.Install(&context);
    liveSaveState.Install(&context);
    // The sound floor keeps no copy of the sound values saved with the game: it works on the live
    // active game state's.
    liveSavedSoundState.Install(&context.activeGameState.Sound);
    // Nor does the input sampling: it reads the live state's key configuration and switches.
    liveActiveGameStateInput.Install(&context.activeGameState.Input);
}

// The answers that the lower floors ask of the higher ones, and the handlers of the commands that
// act on the subsystems. They hold no state of their own, so installing them again is harmless.
bool MainInterpreterRunsEvent() {
    return ctx().activeGameState.MainInterpreter.CommandList != nullptr;
}

int32_t MapCameraX() {
    return ctx().gameMap.CameraX;
}
int32_t MapCameraY() {
    return ctx().gameMap.CameraY;
}
int32_t CurrentMapId() {
    return ctx().gameMap.CurrentMapId;
}
int32_t MapWidth() {
    return ctx().gameMap.Width();
}
int32_t MapHeight() {
    return ctx().gameMap.Height();
}
bool MapLoopsX() {
    return ctx().gameMap.LoopX;
}
bool MapLoopsY() {
    return ctx().gameMap.LoopY;
}

bool PartyFollowersActive() {
    return ctx().activeGameState.FollowersActive != 0;
}
int16_t PlayerAddOnGraphicSetting() {
    return ctx().activeGameState.PlayerAddOnGraphic;
}
int32_t MemberAddOnGraphicSetting(size_t member) {
    const auto& numbers = ctx().activeGameState.MemberAddOnGraphics;
    return member < numbers.size() ? numbers[member] : -1;
}
bool MoveDuringEventsSetting() {
    return ctx().activeGameState.MoveDuringEvents != 0;
}
int16_t FollowIntervalSetting() {
    return ctx().activeGameState.FollowInterval;
}
bool CameraLockedSetting() {
    return ctx().activeGameState.CameraLocked != 0;
}
int32_t CameraOffsetSetting(size_t axis) {
    const ActiveGameState& state = ctx().activeGameState;
    return axis == 0 ? state.ScreenOffsetX : state.ScreenOffsetY;
}
bool RouteWhileMovingSetting() {
    return ctx().activeGameState.RouteWhileMoving != 0;
}
int32_t DiagonalPercentSetting(size_t axis) {
    const auto& percents = ctx().activeGameState.DiagonalPercent;
    return axis < percents.size() ? percents[axis] : 100;
}
void ClearLayerCounterSetting() {
    ctx().activeGameState.LayerCounter = 0;
}
int32_t TileModeSetting() {
    return ctx().activeGameState.TileMode;
}

bool ScreenCaptureRequested() {
    return ctx().screenTransition.CaptureRequest != 0;
}
bool TransitionWaitsForCapture() {
    const ScreenTransitionState& transition = ctx().screenTransition;
    return transition.TransitionActive != 0 && transition.CaptureRequest != 0;
}

uint8_t MouseCursorShown() {
    return ctx().activeGameState.MouseCursorShown;
}

int32_t MessageFontSize() {
    return ctx().activeGameState.TextSize;
}

FontRequests ActiveGameStateFontRequests() {
    ActiveGameState& state = ctx().activeGameState;
    return {&state.FontSlotNames, &state.FontText, &state.FontList, &state.FontThickness};
}

// Icons are images of the main screen's renderer; without a screen none loads.
int32_t LoadIconImage(const std::string& name) {
    platform::Renderer* renderer = MainRenderer();
    return renderer != nullptr ? LoadGraphicDivided(*renderer, 1, 1, nullptr, true, name) : -1;
}

void DeleteIconImage(int32_t handle) {
    if (platform::Renderer* renderer = MainRenderer()) {
        renderer->DeleteHandle(handle);
    }
}

bool IconImageSize(int32_t handle, int& width, int& height) {
    platform::Renderer* renderer = MainRenderer();
    return renderer != nullptr && renderer->GetImageSize(handle, width, height);
}

void InstallUpwardLinks() {
    InstallMapLinks();
    InstallMapDrawLinks();
    SetMapHostLinks({&MainInterpreterRunsEvent, &MessageOrChoiceWindowShown, &PlayChannelSound,
                     &PlaySoundFile, &ApplyListVolume, &ScreenCaptureRequested});
    SetTransitionCaptureWait(&TransitionWaitsForCapture);
    SetContextRemovedLink(&ForgetMessageWaiter);
    SetCharacterStateLink({&PartyFollowersActive, &PlayerAddOnGraphicSetting,
                           &MemberAddOnGraphicSetting, &MoveDuringEventsSetting,
                           &FollowIntervalSetting, &CameraLockedSetting, &CameraOffsetSetting,
                           &RouteWhileMovingSetting, &DiagonalPercentSetting,
                           &ClearLayerCounterSetting, &TileModeSetting});
    SetMouseCursorSettingLink(&MouseCursorShown);
    InstallTextLinks();
    InstallPictureTextLinks();
    SetErrorReporterLinks({&FlushSaveWrites, &RunLoopPlaceNow, &DescribeEventLocation,
                           &MessageFontSize, &StopInterpreterThisFrame});
    InstallLoadedGameSceneLinks();
    SetPictureMapLink(
        {&MapCameraX, &MapCameraY, &CurrentMapId, &MapWidth, &MapHeight, &MapLoopsX, &MapLoopsY});
    SetPictureNameLink(&GetPictureName);
    SetFontStateLinks({&ActiveGameStateFontRequests});
    SetIconImageLinks({&LoadIconImage, &DeleteIconImage, &IconImageSize});
    RegisterSubsystemCommands();
    InstallSystemValueAccess();
    InstallCharacterPropertyAccess();
    SetRestartLink(&RestartGame);
    InstallHotkeyLinks();
    InstallDebugWindowLinks();
}

} // namespace

Context& CreateContext() {
    // The old context is destroyed with the fresh one already live, as for any other reset.
    std::unique_ptr<Context> fresh = std::make_unique<Context>();
    liveContext = fresh.get();
    InstallFloorRecords(*fresh);
    InstallUpwardLinks();
    OwnedContext() = std::move(fresh);
    return *liveContext;
}

void ResetContext() {
    CreateContext();
}
