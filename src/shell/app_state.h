#pragma once
// The application state: the game-state machine and the values many subsystems touch.

#include "shell/message_handover.h"

#include <array>
#include <cstdint>
#include <string>

struct EventInterpreter;
struct FogState;
struct PanoramaState;

struct AppState {
    // 1 plays, 0 returns to the title (reset pass), -1 quits.
    int32_t GameState = 0;
    bool SceneRefreshPending = false;
    // Set by the load command after a save was loaded: the rest of the frame stops.
    bool GameLoadedThisFrame = false;
    // Commands run in this frame over all contexts; 5,000,000 stops the interpreter.
    int32_t CommandCount = 0;
    // The context whose command runs; null when none does. Owned by the interpreter.
    EventInterpreter* CurrentInterpreter = nullptr;
    // What the message and choice commands hand to their windows.
    MessageHandover messages;
    // The last report shown: message, detail and location joined by "\n".
    std::string ErrorText;

    // The map transfer that the next frame performs: map id and position in half tiles.
    uint8_t TransferPending = 0;
    int32_t TransferMapId = 0;
    int32_t TransferX = 0;
    int32_t TransferY = 0;
    // While set, frames are updated but not drawn: the last presented picture stays.
    uint8_t ScreenHold = 0;
    // A message or choice window is open: transitions then start without a capture.
    uint8_t WindowBusy = 0;
    // Screen transitions: the timers count down by the frame step to -10; the remaining frames,
    // one step ahead, drive the drawing.
    int32_t TransitionTimer = 20;
    int32_t TransitionRemaining = -1;
    // A transition waits for its capture: the frame draws only the transition.
    uint8_t CaptureRequest = 0;
    uint8_t TransitionActive = 0;
    // Screen-sized images: the picture the running transition lets disappear, and the one drawn
    // instead of the map while the map display is off; 0 none.
    int32_t OldScreenImage = 0;
    int32_t FrozenScreenImage = 0;
    // What the next transition looks like: a plain fade (1) or a dissolve through the prepared
    // image (0; 0 none, -1 failed to load), its length in frames, and the image's path for reloads.
    uint8_t PlainFade = 1;
    int32_t TransitionDuration = 20;
    int32_t PreparedTransitionImage = 0;
    std::string TransitionImagePath;
    uint8_t TransitionWaitFlag = 0;
    // The running transition: length in frames (-1 none), kind (non-zero plain fade, 0 dissolve,
    // -1 after the end) and the blend image of a dissolve.
    int32_t TransitionLength = -1;
    int32_t TransitionKind = -1;
    int32_t TransitionBlendImage = -1;
    // The player's cursor lock (0 or 1), and whether the lock is available at all.
    int32_t MouseClipSetting = 1;
    int32_t MouseClipCondition = 0;
    // The information display: 1 in test play, -10 otherwise.
    int32_t InfoDisplayMode = 0;
    // Zeroed by the frame loop before each input sample.
    int32_t InputFrameCounter = 0;
    // The tile drawer reloads its images at the next frame.
    uint8_t TilesetGraphicsReload = 0;
    // Microseconds: update[0] is the start of the current update, replaced by its duration when
    // it ends, then come the durations of the four updates before; drawing[0] is the duration of
    // the last drawing.
    struct FrameTimingLists {
        std::array<int64_t, 5> update{};
        std::array<int64_t, 5> drawing{};
    };
    FrameTimingLists FrameTimings;
    // Map events reload their images until a frame is drawn.
    uint8_t CharacterGraphicsChanged = 0;
    // Text entry running; cleared by the scene refresh.
    int32_t TextEntryState = 0;
    // BGM, BGS and SE list sizes without their 10 spare records, and the entries appended to them
    // for sounds named by file.
    std::array<int32_t, 3> SoundListSizes{};
    std::array<int32_t, 3> AddedSoundEntries{};
    // After loading a save whose map needs its tiles reloaded.
    uint8_t MapTilesReloadRequest = 0;
    // Waiting time carried from one frame to the next, in ms; never above 0.
    int32_t PacingCarry = 0;
    // Camera values last used by the map drawer.
    std::array<int32_t, 6> MapDrawingCache{-99999, -99999, -99999, -99999, -99999, -99999};
    // Millisecond count at which the current second of play time began.
    int64_t PlayTimeStamp = 0;
    // The scene refresh clears and presents the screen once.
    int32_t ClearScreenAfterRefresh = 0;
    // The panorama and fog layers of the map scene, published for the system values; null while
    // no scene has built them.
    PanoramaState* PanoramaRef = nullptr;
    FogState* FogRef = nullptr;
    // The panorama or fog file text changed: the layer applies it at its next draw.
    uint8_t PanoramaReloadRequest = 0;
    uint8_t FogReloadRequest = 0;
    // How events read the clock: mode 1 breaks it down as UTC, any other as local time; the
    // offset in seconds is added to the current time first. Kept until the process ends.
    int32_t ClockMode = 0;
    int32_t ClockOffset = 0;
    // Why the game went back to the title: 1 after the player's F12.
    int32_t ResetCause = 0;
};
