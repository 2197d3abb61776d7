#pragma once
// The running game's record that is saved with it apart from the map, the variables, the party and
// the pictures: speed and play time, music, the screen tone, flash and filter, the captures,
// panorama and fog, the message, choice and text-entry layout, the key configuration, the volumes
// and the switches that events change through system values. One live record for the run; every
// save record holds another. A plain member-wise copy is the copy that saving and loading make.
//
// The record is split by concern into plain parts, each read by the floors that give it meaning.
// It holds image handles (effect screen, captures) but owns no GPU object: the renderer resolves
// them, and the reset pass releases them with every other image.

#include "shell/active_game_state_input.h"
#include "shell/saved_sound_state.h"
#include "variables/system_value_home.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace platform {
class Renderer;
}

// One stage of the screen filter: the colour step (hue, saturation, brightness) and the blur,
// each moving from its start value to its end value while its frames run down.
struct ScreenFilterStage {
    int32_t endHue = 0;
    int32_t endSaturation = 0;
    int32_t endBrightness = 0;
    int32_t startHue = 0;
    int32_t startSaturation = 0;
    int32_t startBrightness = 0;
    // In hundredths of the Gaussian strength.
    int32_t endBlur = 0;
    int32_t startBlur = 0;
    int32_t colourFramesLeft = 0;
    int32_t colourFramesTotal = 0;
    int32_t blurFramesLeft = 0;
    int32_t blurFramesTotal = 0;
};

// Time and speed. The game speed is the step the frame loop adds to its draw accumulator.
struct TimeAndSpeed {
    float GameSpeedFactor = 1.0f; // 1.0, 0.5 or 0.25
    int32_t PlayTimeSeconds = 0;
    int32_t PlayTimeMilliseconds = 0; // elapsed in the current second
    int32_t FramesPerSecond = 0;
    // 0, 1 or 2; selects the game speed.
    int32_t FrameSkipMode = 0;
    // Advanced by one each frame, modulo 10,000,000.
    int32_t FrameCounter = 0;
};

// The message, choice and text-entry windows' layout, speeds and sounds; -1 = the window's
// default.
struct MessageAndChoiceLayout {
    std::array<int32_t, 2> MessagePosition{-1, -1};
    int32_t ChoiceCentreX = -1;
    int32_t ChoiceTopY = -1;
    std::array<int32_t, 3> ChoiceSounds{-1, -1, -1};
    int32_t ChoiceStartIndex = 0;
    int32_t TextSize = 0;
    std::array<int16_t, 2> MessageLayout{};
    std::array<int16_t, 2> TextEntryPosition{};
    int32_t MessageSpeed = 120;
    int32_t TextSpeed = 1000000;
    int32_t MessageOpenDelay = 1;
    uint8_t ChoiceFrameSwitch = 1;
    int32_t TextShadowOffset = 0;
    int32_t MouseInWindows = 0;
    int32_t ChoiceStyle = 0;
    std::string MessagePrefix;
    std::string MessageSuffix;
    int32_t TextEntryStyle = 1;
    int32_t RubySize = 0;
    std::array<int32_t, 2> ChoiceOffsets{};
};

// The screen tone, flash and filter, the captures and the transition setting.
struct ScreenEffectSettings {
    // Screen tone, each component -255..255: negative darkens, positive brightens. Frames left -1:
    // no change running.
    std::array<int16_t, 3> ToneNow{};
    std::array<int16_t, 3> ToneTarget{};
    std::array<int16_t, 3> ToneStart{};
    int16_t ToneTimeLeft = -1;
    int16_t ToneDuration = -1;
    // Flash colour 0..510 (drawn clamped to 0..255); drawn while its time left is above 0, at
    // time left / duration strength.
    std::array<int16_t, 3> FlashColour{};
    int16_t FlashTimeLeft = -1;
    int16_t FlashDuration = -1;
    // 1: the frame draws the map scene; 0: the frozen screen in its place (the freeze command
    // sets 0, the unfreeze command 1).
    int32_t MapDisplayOn = 1;
    // The transition setting last made: System DB type 11 entry (-1 plain fade), duration and
    // wait flag, handed to SetTransitionImage by the command and by loading a save.
    int32_t TransitionImage = -1;
    int32_t TransitionTime = 20;
    int32_t TransitionFlag = 0;
    // Screen filter and captures (see screen_effects.h). The effect screen is a render target of
    // the screen's size, -1 until made.
    int32_t EffectScreen = -1;
    int32_t FilterOn = 0;
    std::array<int32_t, 2> FilterKinds{};
    std::array<ScreenFilterStage, 2> FilterStages{};
    // CPU images holding the captures, and the images made from them.
    int32_t MapCaptureImage = -1;
    int32_t FullCaptureImage = -1;
    int32_t MapCapture = -1;
    int32_t FullCapture = -1;
    int32_t FullCaptureRequested = 0;
    int32_t FullCapturedThisFrame = 0;
    int32_t MapCapturedThisFrame = 0;
    // While the screen mask exists: the tile drawer switches the mask off for -1 and 0, on for 1.
    int32_t EffectSwitch = 0;
};

// The panorama behind the map and the fog over it.
struct PanoramaAndFog {
    int32_t PanoramaNumber = -1;
    std::array<int32_t, 2> PanoramaSpeed{};
    int32_t FogNumber = -1;
    std::array<int32_t, 2> FogSpeed{};
    int32_t FogBlend = 0;
    int32_t FogOpacity = 255;
    int32_t PanoramaParallax = 0;
    int32_t FogParallax = 0;
    std::string PanoramaFile;
    std::string FogFile;
};

// The party behind the player: graphics, spacing and how the characters move.
struct PartySettings {
    int16_t PlayerAddOnGraphic = 0;
    // Autonomous movement goes on while the main interpreter runs an event.
    uint8_t MoveDuringEvents = 0;
    int16_t FollowInterval = 2;
    std::vector<std::string> PartyTexts;
    // Member 0 to 4: -1 takes the player's number, -2 or less none.
    std::array<int32_t, 5> MemberAddOnGraphics{-1, -1, -1, -1, -1};
    uint8_t FollowersActive = 1;
    // The route executor also runs while the character moves, and a new forced route runs twice.
    int32_t RouteWhileMoving = 0;
    // Speed percentages of diagonal steps, x then y.
    std::array<int32_t, 2> DiagonalPercent{100, 100};
};

// The camera and the map's view: offsets, zoom, smoothing and the tile drawer's mode.
struct CameraAndView {
    int32_t CameraLocked = 0;
    // Pixels by which every character sprite is drawn lower.
    int32_t SpriteValue = 0;
    // The tile drawer's mode: 1 draws the map-setting images over their tiles.
    int32_t TileMode = 0;
    std::vector<std::string> TileGraphicNames;
    std::array<std::vector<int32_t>, 5> TileGraphicValues;
    // 1: smoothed map drawing.
    int32_t MapSmoothingMode = 0;
    // Offsets of the camera from the player, in pixels.
    int32_t ScreenOffsetX = 0;
    int32_t ScreenOffsetY = 0;
    // Map drawing: zoom modes and percentage.
    uint8_t MapZoomModeA = 0;
    uint8_t MapZoomModeB = 0;
    int32_t ZoomPercent = 100;
};

// The font asked for each of the slots 0..4 (saved with the game), the face of slot 4 (the
// text-entry font), whether each asked face was installed (1), not (-1) or not asked for (0), and
// the font thickness.
struct FontRequests {
    int32_t FontThickness = 5;
    std::array<std::string, 5> FontSlotNames;
    std::string FontText;
    std::array<int32_t, 5> FontList{};
};

// The input permissions at the moment of saving: 14 switches, 256 keys, 2 further switches.
struct InputPermissions {
    std::array<uint8_t, 14> InputSwitchPermissions{};
    std::array<uint8_t, 256> KeyPermissions{};
    std::array<uint8_t, 2> FurtherPermissions{};
};

// The home of the system values that a variable store bound to it reads and writes: the live
// record for the running game's store, a save record's own for that record's store.
struct ActiveGameState : SystemValueHome {
    TimeAndSpeed time;
    MessageAndChoiceLayout message;
    ScreenEffectSettings screen;
    PanoramaAndFog parallax;
    PartySettings party;
    CameraAndView view;
    FontRequests fonts;
    InputPermissions permissions;
    // The key configuration, the key repeat, the pad switches and the cursor setting; the input
    // sampling works on the live record's copy.
    ActiveGameStateInput Input;
    // The current BGM and BGS, the master volumes and what a loaded game needs to play its sounds
    // again. The sound floor works on the live record's copy.
    SavedSoundState Sound;

    std::array<uint8_t, 2> ReservedBytes{};
    int32_t ReservedWord = 0;
    int32_t StatusCounter = 0;
    int32_t UserValue0 = 0;
    int32_t LastSaveSlot = -1;
    // 1 in a cached save record once it was written to its file or read from it (system value
    // 24); no save file carries it.
    int32_t SavePresent = 0;
    int32_t KeyWaitState = 0;
    std::array<int32_t, 2> KeyWaitValues{};
    std::array<std::string, 3> Texts345;
    int32_t PicturePixelFilter = 0;
    int32_t MapSaveSwitch = 0;
    int32_t LayerCounter = 0;
    std::string Text6;
    // The runtime's message language kept with a save: -1 none, else 0 Japanese, 1 English.
    int32_t StoredLanguage = -1;
    int32_t FogValue = 0;
};
// Constructed values, then the defaults pass.
void ConstructActiveGameState(ActiveGameState& record);

// The defaults pass: values that depend on the screen, the tile size, the data format and the
// player's frame-skip setting. It also clamps the shell's frame-skip setting and writes it, with
// its game speed, into the live record, whichever record is being defaulted.
void SetActiveGameStateDefaults(ActiveGameState& record);
// The same for the live record.
void SetActiveGameStateDefaults();

// Makes the effect screen (a render target of the screen's size, no alpha) when there is none.
void EnsureEffectScreen(ActiveGameState& record, platform::Renderer& renderer);
