#pragma once
// The running game's state that is saved with it, apart from the map: speed and frame skip, play
// time, the screen tone and flash, map display and zoom, the saved music. Only the fields that the
// shell reads and writes are here yet.

#include "interpreter/event_interpreter.h"

#include <array>
#include <cstdint>
#include <string>

struct ActiveGameState {
    // Time and speed.
    float GameSpeedFactor = 1.0f; // 1.0, 0.5 or 0.25
    int32_t SpeedIndex = 0;       // 0..2
    int32_t FrameSkipMode = 0;    // the live frame-skip mode, 0..2
    int32_t FramesPerSecond = 0;
    int32_t PlayTimeSeconds = 0;
    int32_t PlayTimeMilliseconds = 0; // elapsed in the current second
    int32_t FrameCounter = 0;         // modulo 10,000,000

    // Sound to start again after a save was loaded: list entry (-1 none, -3 named by file), file
    // name and three values per channel.
    int32_t SavedBgmId = -1;
    int32_t SavedBgsId = -1;
    std::string SavedBgmFile;
    std::string SavedBgsFile;
    std::array<int32_t, 3> SavedBgmValues{};
    std::array<int32_t, 3> SavedBgsValues{};

    // Screen.
    int32_t MapDisplayOn = 1;
    uint8_t MapZoomModeA = 0;
    uint8_t MapZoomModeB = 0;
    int32_t ZoomPercent = 100;
    int32_t MapSmoothingMode = 0;
    int32_t ScreenOffsetX = 0; // pixels
    int32_t ScreenOffsetY = 0;
    int32_t FogValue = 0;
    // Negative components darken, positive ones brighten.
    std::array<int16_t, 3> ToneNow{};
    std::array<int16_t, 3> ToneTarget{};
    std::array<int16_t, 3> ToneStart{};
    int16_t ToneTimeLeft = -1;
    int16_t ToneDuration = 0;
    std::array<int16_t, 3> FlashColour{};
    // The flash is drawn while its time left is above 0, at time left / duration strength.
    int16_t FlashTimeLeft = 0;
    int16_t FlashDuration = 0;

    // Text entry: the handle of the running entry box, -1 none.
    int32_t TextEntryHandle = -1;
    // Characters: the player's movement flag (commands 230 and 231).
    int32_t MovementAllowed = 1;
    // The live scene is shown (1) or the freeze image (0; commands 177, 178).
    int32_t LiveScene = 1;
    // The values of the transition-setting command: image, duration, wait flag.
    int32_t TransitionImage = 0;
    int32_t TransitionTime = 0;
    int32_t TransitionFlag = 0;
    // The main interpreter context.
    EventInterpreter MainInterpreter;
};

// The defaults of the live state that depend on settings: the game-speed factor and speed index
// from the FrameSkip setting.
void SetActiveGameStateDefaults();
