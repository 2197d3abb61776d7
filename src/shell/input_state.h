#pragma once
// The one input record of the run. UpdateInput fills it once per sample; every other part of the
// runtime reads input from here. Flags are bytes holding 0 or 1. The record is built all zero;
// ResetInputPermissions gives it its starting state at every reset pass.

#include "platform/input/pad_state.h"

#include <array>
#include <cstdint>

namespace platform {
class InputDevice;
}

// Index of each logical button in the automatic-input and permission arrays. The button, walking
// and device permissions together are the 16 group flags of a save, in this order.
enum InputButtonIndex : int {
    ButtonDecide = 0,
    ButtonCancel,
    ButtonSub,
    ButtonUp,
    ButtonDown,
    ButtonLeft,
    ButtonRight,
    ButtonCount
};

// An automatic mouse x, y or wheel of this value is not given.
constexpr int32_t AutoMouseNotGiven = -1000;

// What the sampler keeps between samples besides the record itself.
struct InputSamplerMemory {
    bool deadZoneSet = false;
    // Focus of the previous sample and of the one before it.
    bool activeBefore = false;
    bool activeTwoBefore = false;
    std::array<uint8_t, 4> physicalHeldBefore{};
    std::array<uint8_t, 4> buttonsHeldBefore{};
    // up, down, left, right
    std::array<uint8_t, 4> directionsBefore{};
    uint8_t ctrlBefore = 0;
    uint8_t screenshotKeyBefore = 0;
    uint8_t escapeBefore = 0;
    uint8_t windowsKeyBefore = 0;
    // F2, F3, F4, F5, F6, F7, F9, F8, F10, F11, F12
    std::array<uint8_t, 11> functionKeysBefore{};
    int32_t eightWayBefore = 0;
    int32_t directionHeldFrames = 0;
};

struct InputState {
    // Mouse buttons of the previous sample.
    uint8_t lastMouseLeft = 0;
    uint8_t lastMouseRight = 0;
    uint8_t lastMouseMiddle = 0;

    // Logical directions held in this sample.
    uint8_t up = 0;
    uint8_t down = 0;
    uint8_t left = 0;
    uint8_t right = 0;

    uint8_t ctrlHeld = 0;
    uint8_t shiftHeld = 0;
    uint8_t ctrlNew = 0;

    uint8_t upNew = 0;
    uint8_t downNew = 0;
    uint8_t leftNew = 0;
    uint8_t rightNew = 0;

    // Newest-wins resolution; kept between samples.
    uint8_t verticalChoiceUp = 0;
    uint8_t verticalChoiceDown = 0;
    uint8_t horizontalChoiceLeft = 0;
    uint8_t horizontalChoiceRight = 0;
    uint8_t fourWayChoiceUp = 0;
    uint8_t fourWayChoiceDown = 0;
    uint8_t fourWayChoiceLeft = 0;
    uint8_t fourWayChoiceRight = 0;

    uint8_t mouseLeftHeld = 0;
    uint8_t mouseRightHeld = 0;
    uint8_t mouseMiddleHeld = 0;
    uint8_t mouseLeftNew = 0;
    uint8_t mouseRightNew = 0;
    uint8_t mouseMiddleNew = 0;

    // Game pixels: clamped to the screen, divided by the window scale.
    int32_t mouseX = 0;
    int32_t mouseY = 0;

    // Numeric-keypad numbering: 8 up, 2 down, 4 left, 6 right, 7/9/1/3 diagonals, 0 none.
    int32_t eightWay = 0;
    int32_t fourWay = 0;
    int32_t pressedDirection = 0;
    int32_t fourWayRepeat = 0;
    int32_t eightWayOnChange = 0;
    int32_t eightWayRepeat = 0;

    int32_t mouseWheel = 0;
    int32_t mouseDx = 0;
    int32_t mouseDy = 0;

    // 8/2/0 and 4/6/0.
    int32_t vertical = 0;
    int32_t verticalNew = 0;
    int32_t verticalRepeat = 0;
    int32_t horizontal = 0;
    int32_t horizontalNew = 0;
    int32_t horizontalRepeat = 0;

    // From keys, pad and automatic input, before the replay.
    uint8_t physicalDecideHeld = 0;
    uint8_t physicalCancelHeld = 0;
    uint8_t physicalSubHeld = 0;
    uint8_t physicalFourthHeld = 0;
    uint8_t physicalDecideNew = 0;
    uint8_t physicalCancelNew = 0;
    uint8_t physicalSubNew = 0;
    uint8_t physicalFourthNew = 0;

    // What the game uses: the physical buttons, or the replayed ones during playback.
    uint8_t decideHeld = 0;
    uint8_t cancelHeld = 0;
    uint8_t subHeld = 0;
    uint8_t fourthHeld = 0;
    uint8_t decideNew = 0;
    uint8_t cancelNew = 0;
    uint8_t subNew = 0;
    uint8_t fourthNew = 0;

    // Function keys, from the merged key table; only while the window is active.
    uint8_t f2Held = 0;
    uint8_t f2New = 0;
    uint8_t f3Held = 0;
    uint8_t f3New = 0;
    uint8_t f4Held = 0;
    uint8_t f4New = 0;
    uint8_t f5Held = 0;
    uint8_t f5New = 0;
    uint8_t f6Held = 0;
    uint8_t f6New = 0;
    uint8_t f7Held = 0;
    uint8_t f7New = 0;
    uint8_t f9Held = 0;
    uint8_t f9New = 0;
    uint8_t f8Held = 0;
    uint8_t f8New = 0;
    uint8_t f10Held = 0;
    uint8_t f10New = 0;
    uint8_t f10Released = 0;
    uint8_t f11Held = 0;
    uint8_t f11New = 0;
    uint8_t f12Held = 0;
    uint8_t f12New = 0;

    // Print Screen, Scroll Lock or Pause.
    uint8_t screenshotKeyHeld = 0;
    uint8_t screenshotKeyNew = 0;

    int32_t previousMouseX = 0;
    int32_t previousMouseY = 0;
    // After automatic input, before clamping and scaling.
    int32_t rawMouseX = 0;
    int32_t rawMouseY = 0;

    // Indexed by key code.
    std::array<uint8_t, 256> keyTable{};
    // The keyboard itself, read even while the window is inactive.
    std::array<uint8_t, 256> rawKeyTable{};
    std::array<uint8_t, 256> previousKeyTable{};

    uint8_t decideRepeat = 0;
    uint8_t cancelRepeat = 0;
    int32_t decideHeldFrames = 0;
    int32_t cancelHeldFrames = 0;

    // Joypad 1: down 1, left 2, right 4, up 8, button n at bit n + 3.
    uint32_t padBits = 0;

    // Requests of the automatic-input command, consumed by the next sample.
    std::array<uint8_t, ButtonCount> autoButtons{};
    std::array<uint8_t, 256> autoKeyTable{};
    uint8_t autoMouseLeft = 0;
    uint8_t autoMouseMiddle = 0;
    uint8_t autoMouseRight = 0;
    uint8_t autoWheelGiven = 0;
    int32_t autoMouseX = 0;
    int32_t autoMouseY = 0;
    int32_t autoWheel = 0;

    std::array<uint8_t, 256> keyPermissions{};
    std::array<uint8_t, ButtonCount> buttonPermissions{};
    // Read by the player's movement and event start, not by the sampler.
    std::array<uint8_t, ButtonCount> walkingPermissions{};
    uint8_t mousePermission = 0;
    uint8_t padPermission = 0;

    uint8_t escapeHeld = 0;
    uint8_t escapeNew = 0;

    // Set once the hat has reported centred; the map-scene loop also sets and clears it.
    uint8_t hatTrusted = 0;

    uint8_t windowsKeyNew = 0;

    platform::DirectPadState padDirect;
    platform::XPadState padX;

    // The automatic-input entry for Enter, kept after the automatic key table is cleared.
    uint8_t autoEnter = 0;

    // Hundredths of a degree, -1 centred.
    int32_t hatRawAngle = 0;
    int32_t hatLastStraightAngle = 0;
    int32_t hatResolvedAngle = 0;

    // Axes -1000..1000; triggers 0..1000, -1 when not available.
    int32_t leftStickX = 0;
    int32_t leftStickY = 0;
    int32_t rightStickX = 0;
    int32_t rightStickY = 0;
    int32_t leftTrigger = 0;
    int32_t rightTrigger = 0;
    int32_t padZ = 0;
    int32_t rawX = 0;
    int32_t rawY = 0;
    int32_t rawRx = 0;
    int32_t rawRy = 0;
    int32_t rawRz = 0;

    InputSamplerMemory memory;
};

// One sample of keyboard, joypad 1 and mouse into ctx().input, from ctx().inputDevice (the SDL
// devices when null). Called once per frame by the frame loop and by the waits that poll input
// themselves. During a replay the buttons and directions come from ctx().inputReplay instead.
void UpdateInput();

// The map-scene loop's start: the hat of joypad 1 is trusted again, unless it points somewhere
// at this moment (read from the input device directly, outside any sample).
void RetrustPadHat();

// A stick's position (axes -1000..1000, y growing downward) as an angle in tenths of a degree
// (0 right, 900 down, 1800 left, 2700 up; 0 at the centre) and as a distance from the centre.
int32_t StickAngle(int32_t x, int32_t y);
int32_t StickDistance(int32_t x, int32_t y);

// The device that input samples read: ctx().inputDevice, or the SDL devices when it is null.
platform::InputDevice& CurrentInputDevice();

// The starting state of ctx().input: every permission on, no automatic input, nothing held.
// Called by every reset pass.
void ResetInputPermissions();
