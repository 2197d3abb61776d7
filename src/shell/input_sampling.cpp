// One input sample: keyboard, joypad 1 and mouse merged with the permissions and the automatic
// input, resolved into directions and buttons, recorded into or played back from the replay.

#include "platform/input/input.h"
#include "shell/active_game_state_input.h"
#include "shell/input_replay.h"
#include "shell/input_state.h"
#include "shell/mouse_cursor.h"
#include "shell/shell_state.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// Key codes.
constexpr int kEscape = 1;
constexpr int kBackspace = 14;
constexpr int kEnter = 28;
constexpr int kLeftCtrl = 29;
constexpr int kLeftShift = 42;
constexpr int kRightShift = 54;
constexpr int kSpace = 57;
constexpr int kScrollLock = 70;
constexpr int kNumpad8 = 72;
constexpr int kNumpad4 = 75;
constexpr int kNumpad6 = 77;
constexpr int kNumpad2 = 80;
constexpr int kNumpad0 = 82;
constexpr int kKanji = 148;
constexpr int kNumpadEnter = 156;
constexpr int kRightCtrl = 157;
constexpr int kPrintScreen = 183;
constexpr int kPause = 197;
constexpr int kUp = 200;
constexpr int kLeft = 203;
constexpr int kRight = 205;
constexpr int kDown = 208;
constexpr int kInsert = 210;
constexpr int kLeftWindows = 219;
constexpr int kRightWindows = 220;

// A configured keyboard code is a key code plus this base, so a configured 128 names key 28
// (kEnter). Codes below 100 name no key.
constexpr int kKeyboardCodeBase = 100;
// Handed to the device once, on the first sample, through SetPadDeadZone.
constexpr double kPadDeadZone = 0.15;
// Pulled triggers are folded into padBits at these bits, so a configured pad mask can name them
// like buttons.
constexpr uint32_t kLeftTriggerBit = 0x4000;
constexpr uint32_t kRightTriggerBit = 0x8000;
// Uses the same bit as kLeftTriggerBit, so when the pad's X state is read, a left trigger at
// kTriggerPressedByte or more also sets the fourth button.
constexpr uint32_t kFourthButtonBit = 0x4000;
// The X-state trigger bytes run from 0 to 255; a byte of 10 or more counts as pressed.
constexpr uint8_t kTriggerPressedByte = 10;
// A stick closer to centre than this, in StickDistance units, gives no direction.
constexpr int kStickMinDistance = 50;
// The other hat angles are 0 for up, 9000 for right, 18000 for down and 27000 for left, rising
// clockwise, as kDirectionRules reads them.
constexpr int kHatCentred = -1;

// Indexes the held, pressed and choice arrays. kDirectionNumbers turns each index into its keypad
// number: 8 up, 2 down, 4 left, 6 right.
enum Direction : size_t { Up, Down, Left, Right };
constexpr int kDirectionNumbers[] = {8, 2, 4, 6};

// What one sample learns before it stores the results.
struct Sample {
    // The window was active when the sample began; while it is false, the pad, keyboard, modifiers
    // and function keys all read as released.
    bool active = false;
    bool xStateRead = false;
    int32_t padType = platform::PadTypeOther;
    int stickAngle = 0;
    int stickDistance = 0;
    // The key table as the devices gave it, before permissions and automatic keys.
    platform::KeyTable deviceKeys{};
};

// Rejects out-of-range codes, such as a configured code minus the base, instead of indexing past
// the table.
bool KeyDown(const platform::KeyTable& table, int keyCode) {
    return keyCode >= 0 && keyCode < platform::KeyCodeCount &&
           table[static_cast<size_t>(keyCode)] != 0;
}

// A loaded save may hold any code: only those from the base up name a key.
bool ConfiguredKeyDown(const platform::KeyTable& table, int32_t keyboardCode) {
    return keyboardCode >= kKeyboardCodeBase && KeyDown(table, keyboardCode - kKeyboardCodeBase);
}

// Inclusive at both ends.
bool InRange(int value, int from, int to) {
    return value >= from && value <= to;
}

uint8_t Flag(bool value) {
    return value ? 1 : 0;
}

// Rising-edge detector that stores held for the next sample. Held samples 1,1,0,1 give 1,0,0,1.
uint8_t NewPress(uint8_t held, uint8_t& before) {
    const uint8_t pressed = Flag(held != 0 && before == 0);
    before = held;
    return pressed;
}

// When the pad cannot be read, its record is cleared and the hat is set to centre. A hat that
// reads centred becomes trusted again, so a hat that RetrustPadHat found off-centre stays ignored
// until it has once returned to centre.
void ReadPad(InputState& input, Sample& sample) {
    if (!sample.active || input.padPermission == 0) {
        input.padDirect = {};
        input.padDirect.POV[0] = kHatCentred;
        // A pad that is not read holds nothing down.
        input.padBits = 0;
        return;
    }
    const platform::PadReading reading = CurrentInputDevice().ReadPad();
    input.padBits = reading.bits;
    input.padDirect = reading.direct;
    input.padX = reading.xStateRead ? reading.x : platform::XPadState{};
    sample.xStateRead = reading.xStateRead;
    sample.padType = reading.type;
    if (reading.xStateRead) {
        if (reading.x.LeftTrigger >= kTriggerPressedByte) {
            input.padBits |= kLeftTriggerBit;
        }
        if (reading.x.RightTrigger >= kTriggerPressedByte) {
            input.padBits |= kRightTriggerBit;
        }
    }
    if (input.padDirect.POV[0] == kHatCentred) {
        input.hatTrusted = 1;
    }
}

// rawKeyTable is read even while the window is inactive, which is how the Windows key is seen.
// keyTable stays all zero in that case.
void ReadKeyboard(InputState& input, Sample& sample) {
    input.previousKeyTable = input.keyTable;
    input.keyTable.fill(0);
    CurrentInputDevice().ReadKeyboard(input.rawKeyTable);
    if (sample.active) {
        CurrentInputDevice().ReadKeyboard(input.keyTable);
    }
    sample.deviceKeys = input.keyTable;
}

int32_t TriggerFromButton(uint8_t button, int32_t value) {
    return button != 0 ? value : 0;
}

// Only called when the X state was not read and TriggerSwitch is on. For every type, a trigger is
// 0 while its button (6 or 7) is up. The Switch types report only a full 1000. For the others, the
// right stick moves to Z/Rz and overrides what ReadSticksAndTriggers set; there (pad.Rx + 1000) /
// 2 takes -1000 to 0 and 1000 to 1000.
void ReadTriggersByPadType(InputState& input, const Sample& sample) {
    const platform::DirectPadState& pad = input.padDirect;
    const uint8_t leftButton = pad.Buttons[6];
    const uint8_t rightButton = pad.Buttons[7];
    switch (sample.padType) {
    case platform::PadTypeJoyConLeft:
    case platform::PadTypeJoyConRight:
    case platform::PadTypeSwitchPro:
    case platform::PadTypeSwitchHori:
        input.leftTrigger = TriggerFromButton(leftButton, 1000);
        input.rightTrigger = TriggerFromButton(rightButton, 1000);
        break;
    case platform::PadTypeDualShock3:
    case platform::PadTypeDualShock4:
    case platform::PadTypeDualSense:
        input.rightStickX = pad.Z;
        input.rightStickY = pad.Rz;
        input.leftTrigger = TriggerFromButton(leftButton, (pad.Rx + 1000) / 2);
        input.rightTrigger = TriggerFromButton(rightButton, (pad.Ry + 1000) / 2);
        break;
    default:
        input.rightStickX = pad.Z;
        input.rightStickY = pad.Rz;
        input.leftTrigger = TriggerFromButton(leftButton, pad.Rx == 0 ? 1000 : pad.Rx);
        input.rightTrigger = TriggerFromButton(rightButton, pad.Ry == 0 ? 1000 : pad.Ry);
        break;
    }
}

// A trigger of -1 means no trigger reading. An X-state byte is scaled to 0..1000, so 255 gives
// 1000 and 128 gives 501.
void ReadSticksAndTriggers(InputState& input, const Sample& sample) {
    if (!sample.active || input.padPermission == 0) {
        input.leftStickX = input.leftStickY = 0;
        input.rightStickX = input.rightStickY = 0;
        input.padZ = 0;
        input.leftTrigger = input.rightTrigger = -1;
        return;
    }
    const platform::DirectPadState& pad = input.padDirect;
    input.leftStickX = pad.X;
    input.leftStickY = pad.Y;
    input.rightStickX = pad.Rx;
    input.rightStickY = pad.Ry;
    input.padZ = pad.Z;
    input.rawX = pad.X;
    input.rawY = pad.Y;
    input.rawRx = pad.Rx;
    input.rawRy = pad.Ry;
    input.rawRz = pad.Rz;
    if (sample.xStateRead) {
        input.leftTrigger = input.padX.LeftTrigger * 1000 / 255;
        input.rightTrigger = input.padX.RightTrigger * 1000 / 255;
    } else if (activeGameStateInput().TriggerSwitch == 0) {
        input.leftTrigger = input.rightTrigger = -1;
    } else {
        ReadTriggersByPadType(input, sample);
    }
}

// A diagonal resolves to the side that was not held before it.
int32_t ResolveDiagonal(int32_t raw, int32_t lastStraight) {
    // The diagonal 4500 (up-right) gives 9000 (right) after a straight up and 0 (up) after
    // anything else. Every diagonal resolves to a straight angle. Only the four diagonal angles
    // reach this function.
    switch (raw) {
    case 4500:
        return lastStraight == 0 ? 9000 : 0;
    case 13500:
        return lastStraight == 9000 ? 18000 : (lastStraight == 18000 ? 9000 : 18000);
    case 22500:
        return lastStraight == 18000 ? 27000 : 18000;
    default: // 31500
        return lastStraight == 0 ? 27000 : 0;
    }
}

// The raw angle is always stored. A centred or unlisted angle leaves hatResolvedAngle and
// hatLastStraightAngle as they were.
void ResolveHat(InputState& input, const Sample& sample) {
    if (!sample.active || input.padPermission == 0) {
        input.hatRawAngle = input.hatLastStraightAngle = input.hatResolvedAngle = kHatCentred;
        return;
    }
    const int32_t raw = input.padDirect.POV[0];
    input.hatRawAngle = raw;
    if (raw == 0 || raw == 9000 || raw == 18000 || raw == 27000) {
        input.hatLastStraightAngle = raw;
        input.hatResolvedAngle = raw;
    } else if (raw == 4500 || raw == 13500 || raw == 22500 || raw == 31500) {
        input.hatResolvedAngle = ResolveDiagonal(raw, input.hatLastStraightAngle);
    }
}

// A key counts as down when the device has it down and it is permitted, or when automatic input
// presses it whatever its permission. autoEnter keeps the automatic Enter because
// ConsumeAutomaticInput empties autoKeyTable at the end of the sample.
void MergeKeyTable(InputState& input) {
    for (size_t key = 0; key < input.keyTable.size(); ++key) {
        input.keyTable[key] = Flag((input.keyTable[key] != 0 && input.keyPermissions[key] != 0) ||
                                   input.autoKeyTable[key] != 0);
    }
    input.autoEnter = input.autoKeyTable[kEnter];
}

void MeasureStick(const InputState& input, Sample& sample) {
    sample.stickAngle = StickAngle(input.padDirect.X, input.padDirect.Y);
    sample.stickDistance = StickDistance(input.padDirect.X, input.padDirect.Y);
}

// Stick ranges are in StickAngle units, 0..3599, with up centred at 2700, down at 900, left at
// 1800 and right at 0. Right needs a second range to wrap across 0. Each range is 1350 wide, so
// neighbours overlap; an angle of 2200 holds both up and left.
struct DirectionRule {
    int stickFrom1, stickTo1, stickFrom2, stickTo2;
    int key1, key2;
    int hatFrom1, hatTo1, hatFrom2, hatTo2;
    InputButtonIndex button;
};

// Second ranges that cannot match are written -2..-2.
constexpr DirectionRule kDirectionRules[] = {
    {2025, 3375, -2, -2, kUp, kNumpad8, 0, 4500, 31500, 36000, ButtonUp},
    {225, 1575, -2, -2, kDown, kNumpad2, 13500, 22500, -2, -2, ButtonDown},
    {1125, 2475, -2, -2, kLeft, kNumpad4, 22500, 31500, -2, -2, ButtonLeft},
    {0, 675, 2925, 3599, kRight, kNumpad6, 4500, 13500, -2, -2, ButtonRight},
};

// Checked in order: automatic input first, then stick or keys (which need the window active and
// the button permitted), and then the hat. The hat ranges share their end points, so a diagonal
// hat of 4500 holds both up and right. The raw hat angle is used, not the resolved one.
uint8_t DirectionHeld(const InputState& input, const Sample& sample, const DirectionRule& rule) {
    const ActiveGameStateInput& settings = activeGameStateInput();
    if (input.autoButtons[rule.button] != 0) {
        return 1;
    }
    const bool stick = settings.StickSwitch != 0 && sample.stickDistance >= kStickMinDistance &&
                       (InRange(sample.stickAngle, rule.stickFrom1, rule.stickTo1) ||
                        InRange(sample.stickAngle, rule.stickFrom2, rule.stickTo2));
    const bool key = KeyDown(input.keyTable, rule.key1) || KeyDown(input.keyTable, rule.key2);
    if (sample.active && input.buttonPermissions[rule.button] != 0 && (stick || key)) {
        return 1;
    }
    // The hat needs no permission: the pad record is already clear when the pad may not be read.
    const int32_t hat = input.hatRawAngle;
    return Flag(
        input.hatTrusted != 0 && settings.HatSwitch != 0 && hat != kHatCentred &&
        (InRange(hat, rule.hatFrom1, rule.hatTo1) || InRange(hat, rule.hatFrom2, rule.hatTo2)));
}

void SampleDirections(InputState& input, const Sample& sample) {
    // Same order as Direction and kDirectionRules.
    uint8_t* const held[] = {&input.up, &input.down, &input.left, &input.right};
    for (size_t d = 0; d < 4; ++d) {
        *held[d] = DirectionHeld(input, sample, kDirectionRules[d]);
    }
}

// The cursor disappears over the game screen and comes back above the client area.
void UpdateCursor(const InputState& input, const Sample& sample) {
    // Acts only when the cursor setting is 0. A rawMouseY of exactly -1 neither shows nor hides
    // the cursor, so its state is kept across that row.
    if (MouseCursorSetting() != 0) {
        return;
    }
    platform::InputDevice& device = CurrentInputDevice();
    if (!sample.active) {
        device.ShowCursor(true);
    } else if (input.rawMouseY < -1 && !device.IsCursorShown()) {
        device.ShowCursor(true);
    } else if (input.rawMouseY >= 0 && device.IsCursorShown()) {
        device.ShowCursor(false);
    }
}

// A mouse that is not read keeps its last raw position and has no buttons down. Automatic
// coordinates replace the device's, and automatic buttons count even without permission or the
// window active. A device button needs the pointer inside the screen unless it was already down on
// the previous sample, so a drag survives leaving the screen.
void SampleMouse(InputState& input, const Sample& sample) {
    input.mouseLeftHeld = input.mouseRightHeld = input.mouseMiddleHeld = 0;
    input.mouseLeftNew = input.mouseRightNew = input.mouseMiddleNew = 0;
    const ShellGlobals& shell = shellState().shell;
    const bool read = sample.active && input.mousePermission != 0;
    int x = input.rawMouseX;
    int y = input.rawMouseY;
    uint32_t buttons = 0;
    if (read) {
        const platform::MouseReading reading =
            CurrentInputDevice().ReadMouse(shell.ScreenWidth, shell.ScreenHeight);
        x = reading.x;
        y = reading.y;
        buttons = reading.buttons;
    }
    const bool xGiven = input.autoMouseX != AutoMouseNotGiven;
    const bool yGiven = input.autoMouseY != AutoMouseNotGiven;
    if (xGiven) {
        x = input.autoMouseX;
    }
    if (yGiven) {
        y = input.autoMouseY;
    }
    // A drag may leave the screen; a press may not start outside it.
    const bool inside = InRange(x, 0, shell.ScreenWidth) && InRange(y, 0, shell.ScreenHeight);
    struct MouseButton {
        uint32_t bit;
        uint8_t automatic;
        uint8_t& last;
        uint8_t& held;
        uint8_t& pressed;
    };
    MouseButton mouseButtons[] = {
        {platform::MouseButtonLeft, input.autoMouseLeft, input.lastMouseLeft, input.mouseLeftHeld,
         input.mouseLeftNew},
        {platform::MouseButtonRight, input.autoMouseRight, input.lastMouseRight,
         input.mouseRightHeld, input.mouseRightNew},
        {platform::MouseButtonMiddle, input.autoMouseMiddle, input.lastMouseMiddle,
         input.mouseMiddleHeld, input.mouseMiddleNew},
    };
    for (MouseButton& button : mouseButtons) {
        const bool deviceDown = read && (buttons & button.bit) != 0 && (inside || button.last != 0);
        button.held = Flag(button.automatic != 0 || deviceDown);
        button.pressed = NewPress(button.held, button.last);
    }
    const InputSamplerMemory& memory = input.memory;
    if (input.autoWheelGiven != 0) {
        input.mouseWheel = input.autoWheel;
    } else if (read) {
        const int rotation = CurrentInputDevice().TakeWheelRotation();
        // What turned while the window was away is not the player's answer to this game.
        input.mouseWheel = memory.activeBefore && memory.activeTwoBefore ? rotation : 0;
    }
    input.rawMouseX = x;
    input.rawMouseY = y;

    UpdateCursor(input, sample);
    if (read || xGiven) {
        // Clamped and then divided by the window scale: width 1280, scale 2 and x 700 give 350,
        // and x -5 gives 0. When nothing updates mouseX, mouseDx comes out 0, because the previous
        // position was stored on the last sample.
        input.mouseX = std::clamp(x, 0, shell.ScreenWidth) / std::max(1, shell.WindowScale);
    }
    if (read || yGiven) {
        input.mouseY = std::clamp(y, 0, shell.ScreenHeight) / std::max(1, shell.WindowScale);
    }
    input.mouseDx = input.mouseX - input.previousMouseX;
    input.mouseDy = input.mouseY - input.previousMouseY;
    input.previousMouseX = input.mouseX;
    input.previousMouseY = input.mouseY;
}

// Ctrl, Shift and the screenshot keys read the merged table, so permissions and automatic keys
// apply, and all of them need the window active.
void SampleModifiers(InputState& input, const Sample& sample) {
    InputSamplerMemory& memory = input.memory;
    const platform::KeyTable& keys = input.keyTable;
    input.ctrlHeld = Flag(sample.active && (KeyDown(keys, kLeftCtrl) || KeyDown(keys, kRightCtrl)));
    input.shiftHeld =
        Flag(sample.active && (KeyDown(keys, kLeftShift) || KeyDown(keys, kRightShift)));
    input.screenshotKeyHeld =
        Flag(sample.active &&
             (KeyDown(keys, kPrintScreen) || KeyDown(keys, kScrollLock) || KeyDown(keys, kPause)));
    input.ctrlNew = NewPress(input.ctrlHeld, memory.ctrlBefore);
    input.screenshotKeyNew = NewPress(input.screenshotKeyHeld, memory.screenshotKeyBefore);
    // The raw table: the Windows key is seen even while the window is inactive.
    const uint8_t windowsKey =
        Flag(KeyDown(input.rawKeyTable, kLeftWindows) || KeyDown(input.rawKeyTable, kRightWindows));
    input.windowsKeyNew = NewPress(windowsKey, memory.windowsKeyBefore);
}

// Slots 0..3 are decide, cancel, sub and fourth. SampleSteeringButtons shares slots 0..2.
void SetPhysicalNewFlags(InputState& input) {
    std::array<uint8_t, 4>& before = input.memory.physicalHeldBefore;
    input.physicalDecideNew = NewPress(input.physicalDecideHeld, before[0]);
    input.physicalCancelNew = NewPress(input.physicalCancelHeld, before[1]);
    input.physicalSubNew = NewPress(input.physicalSubHeld, before[2]);
    input.physicalFourthNew = NewPress(input.physicalFourthHeld, before[3]);
}

// True when any bit of the configured mask is down.
bool PadButtonHeld(const InputState& input, int32_t configuredBits) {
    return (input.padBits & static_cast<uint32_t>(configuredBits)) != 0;
}

// An automatic button counts whatever its permission. Otherwise the button needs permission plus a
// configured pad bit, a configured key or a fixed key. The merged table is used, so key
// permissions and automatic keys apply as well. The fourth button has no permission, no automatic
// input and no key: only the pad bit, with the window active.
void SamplePhysicalButtons(InputState& input, const Sample& sample) {
    const ActiveGameStateInput& settings = activeGameStateInput();
    const platform::KeyTable& keys = input.keyTable;
    const auto& allowed = input.buttonPermissions;
    const auto& automatic = input.autoButtons;
    input.physicalDecideHeld =
        Flag(automatic[ButtonDecide] != 0 ||
             (allowed[ButtonDecide] != 0 &&
              (PadButtonHeld(input, settings.KeyConfigPad[0]) ||
               ConfiguredKeyDown(keys, settings.KeyConfigKeyboard[0]) || KeyDown(keys, kEnter) ||
               KeyDown(keys, kSpace) || KeyDown(keys, kNumpadEnter))));
    input.physicalCancelHeld =
        Flag(automatic[ButtonCancel] != 0 ||
             (allowed[ButtonCancel] != 0 &&
              (PadButtonHeld(input, settings.KeyConfigPad[1]) ||
               ConfiguredKeyDown(keys, settings.KeyConfigKeyboard[1]) || KeyDown(keys, kNumpad0) ||
               KeyDown(keys, kInsert) || KeyDown(keys, kEscape) || KeyDown(keys, kBackspace))));
    input.physicalSubHeld =
        Flag(automatic[ButtonSub] != 0 ||
             (allowed[ButtonSub] != 0 && (PadButtonHeld(input, settings.KeyConfigPad[2]) ||
                                          KeyDown(keys, kLeftShift) || KeyDown(keys, kRightShift) ||
                                          ConfiguredKeyDown(keys, settings.KeyConfigKeyboard[2]))));
    input.physicalFourthHeld = Flag(sample.active && (input.padBits & kFourthButtonBit) != 0);
    SetPhysicalNewFlags(input);

    // Escape follows key permissions through the merged table but ignores the cancel permission.
    input.escapeHeld = Flag(KeyDown(keys, kEscape));
    input.escapeNew = NewPress(input.escapeHeld, input.memory.escapeBefore);

    // Outside playback the logical buttons equal the physical ones. During playback
    // PlayInputReplayStep fills them instead.
    input.decideHeld = input.physicalDecideHeld;
    input.cancelHeld = input.physicalCancelHeld;
    input.subHeld = input.physicalSubHeld;
    input.fourthHeld = input.physicalFourthHeld;
}

// During playback the devices alone steer it: no permissions, no automatic input.
void SampleSteeringButtons(InputState& input, const Sample& sample) {
    // deviceKeys is all zero while the window is inactive, and ReadPad clears padBits then, so
    // nothing is held. Decide here does not include Numpad Enter, and cancel also includes Kanji.
    const ActiveGameStateInput& settings = activeGameStateInput();
    const platform::KeyTable& keys = sample.deviceKeys;
    input.physicalDecideHeld = Flag(PadButtonHeld(input, settings.KeyConfigPad[0]) ||
                                    ConfiguredKeyDown(keys, settings.KeyConfigKeyboard[0]) ||
                                    KeyDown(keys, kEnter) || KeyDown(keys, kSpace));
    input.physicalCancelHeld =
        Flag(PadButtonHeld(input, settings.KeyConfigPad[1]) ||
             ConfiguredKeyDown(keys, settings.KeyConfigKeyboard[1]) || KeyDown(keys, kNumpad0) ||
             KeyDown(keys, kInsert) || KeyDown(keys, kKanji) || KeyDown(keys, kEscape) ||
             KeyDown(keys, kBackspace));
    input.physicalSubHeld =
        Flag(PadButtonHeld(input, settings.KeyConfigPad[2]) || KeyDown(keys, kLeftShift) ||
             KeyDown(keys, kRightShift) || ConfiguredKeyDown(keys, settings.KeyConfigKeyboard[2]));
    std::array<uint8_t, 4>& before = input.memory.physicalHeldBefore;
    input.physicalDecideNew = NewPress(input.physicalDecideHeld, before[0]);
    input.physicalCancelNew = NewPress(input.physicalCancelHeld, before[1]);
    input.physicalSubNew = NewPress(input.physicalSubHeld, before[2]);
}

// The logical edges have their own memory, separate from the physical ones, because during
// playback the two come from different sources. A held-frames count is 1 on the first held sample
// and drops to 0 on release.
void SetButtonNewFlags(InputState& input) {
    std::array<uint8_t, 4>& before = input.memory.buttonsHeldBefore;
    input.decideNew = NewPress(input.decideHeld, before[0]);
    input.cancelNew = NewPress(input.cancelHeld, before[1]);
    input.subNew = NewPress(input.subHeld, before[2]);
    input.fourthNew = NewPress(input.fourthHeld, before[3]);
    input.decideHeldFrames = input.decideHeld != 0 ? input.decideHeldFrames + 1 : 0;
    input.cancelHeldFrames = input.cancelHeld != 0 ? input.cancelHeldFrames + 1 : 0;
}

// The direction pressed later wins; of two pressed in the same sample, the second.
void ChooseNewest(uint8_t firstNew, uint8_t firstHeld, uint8_t secondNew, uint8_t secondHeld,
                  uint8_t& firstChosen, uint8_t& secondChosen) {
    // The choices persist in InputState across samples. With up held, a press of down chooses
    // down; releasing down while up is still held hands the choice back to up. When both are
    // pressed in the same sample, the second block overrides the first.
    if (firstNew != 0) {
        firstChosen = 1;
        secondChosen = 0;
    } else if (firstHeld == 0) {
        firstChosen = 0;
        if (secondHeld != 0) {
            secondChosen = 1;
        }
    }
    if (secondNew != 0) {
        secondChosen = 1;
        firstChosen = 0;
    } else if (secondHeld == 0) {
        secondChosen = 0;
        if (firstHeld != 0) {
            firstChosen = 1;
        }
    }
}

// Keypad layout: 7 up-left, 9 up-right, 1 down-left, 3 down-right, 0 none.
int EightWay(const InputState& input) {
    if (input.verticalChoiceUp != 0) {
        return input.horizontalChoiceLeft != 0 ? 7 : (input.horizontalChoiceRight != 0 ? 9 : 8);
    }
    if (input.verticalChoiceDown != 0) {
        return input.horizontalChoiceLeft != 0 ? 1 : (input.horizontalChoiceRight != 0 ? 3 : 2);
    }
    return input.horizontalChoiceLeft != 0 ? 4 : (input.horizontalChoiceRight != 0 ? 6 : 0);
}

// One direction at a time: the newest press, else on release a direction still held.
void ChooseFourWay(InputState& input, const std::array<uint8_t, 4>& held,
                   const std::array<uint8_t, 4>& pressed) {
    // At most one direction is ever chosen. When several are pressed in one sample, the last in
    // Up, Down, Left, Right order wins, so right beats left. When up is released with left still
    // held, up's fallbacks (down, left, right) pick left. With nothing held, chooseOnly(-1) clears
    // all four.
    uint8_t* const chosen[] = {&input.fourWayChoiceUp, &input.fourWayChoiceDown,
                               &input.fourWayChoiceLeft, &input.fourWayChoiceRight};
    static constexpr size_t kFallbacks[4][3] = {
        {Down, Left, Right}, {Up, Left, Right}, {Right, Up, Down}, {Left, Up, Down}};
    auto chooseOnly = [&](int direction) {
        for (size_t d = 0; d < 4; ++d) {
            *chosen[d] = Flag(static_cast<int>(d) == direction);
        }
    };
    for (size_t d = 0; d < 4; ++d) {
        if (pressed[d] != 0) {
            chooseOnly(static_cast<int>(d));
        }
    }
    for (size_t d = 0; d < 4; ++d) {
        if (*chosen[d] == 0 || held[d] != 0) {
            continue;
        }
        int fallback = -1;
        for (size_t other : kFallbacks[d]) {
            if (held[other] != 0) {
                fallback = static_cast<int>(other);
                break;
            }
        }
        chooseOnly(fallback);
        break;
    }
    input.fourWay = 0;
    for (size_t d = 0; d < 4; ++d) {
        if (*chosen[d] != 0) {
            input.fourWay = kDirectionNumbers[d];
        }
    }
}

// With delay 3 and interval 2, counts 3, 5, 7 and so on pulse. A count of 0 never pulses because
// delay is at least 1.
bool RepeatPulses(int32_t count, int32_t delay, int32_t interval) {
    return count == delay || (count > delay && (count - delay) % interval == 0);
}

// directionsBefore and eightWayBefore come from RememberDirections on the previous sample, so this
// must run before that function.
void ResolveDirections(InputState& input) {
    InputSamplerMemory& memory = input.memory;
    const std::array<uint8_t, 4> held = {input.up, input.down, input.left, input.right};
    std::array<uint8_t, 4> pressed{};
    for (size_t d = 0; d < 4; ++d) {
        pressed[d] = Flag(held[d] != 0 && memory.directionsBefore[d] == 0);
    }
    input.upNew = pressed[Up];
    input.downNew = pressed[Down];
    input.leftNew = pressed[Left];
    input.rightNew = pressed[Right];

    ChooseNewest(input.upNew, input.up, input.downNew, input.down, input.verticalChoiceUp,
                 input.verticalChoiceDown);
    ChooseNewest(input.leftNew, input.left, input.rightNew, input.right, input.horizontalChoiceLeft,
                 input.horizontalChoiceRight);
    input.eightWay = EightWay(input);
    input.vertical = input.verticalChoiceUp != 0 ? 8 : (input.verticalChoiceDown != 0 ? 2 : 0);
    input.horizontal =
        input.horizontalChoiceLeft != 0 ? 4 : (input.horizontalChoiceRight != 0 ? 6 : 0);

    // Counts how many samples the same nonzero eight-way value has lasted. A change or no
    // direction resets it to 0, so a new direction's first sample is 0.
    memory.directionHeldFrames += 1;
    if (input.eightWay == 0 || input.eightWay != memory.eightWayBefore) {
        memory.directionHeldFrames = 0;
    }

    ChooseFourWay(input, held, pressed);

    input.pressedDirection = 0;
    for (size_t d = 0; d < 4; ++d) {
        if (pressed[d] != 0) {
            input.pressedDirection = kDirectionNumbers[d];
        }
    }
    // Nonzero only on the sample where the eight-way value changes.
    input.eightWayOnChange = input.eightWay != memory.eightWayBefore ? input.eightWay : 0;
    // Set only when the new press is also the chosen vertical direction; a press that ChooseNewest
    // passes over gives 0.
    input.verticalNew =
        (input.vertical == 8 && input.upNew != 0) || (input.vertical == 2 && input.downNew != 0)
            ? input.vertical
            : 0;
    input.horizontalNew = (input.horizontal == 4 && input.leftNew != 0) ||
                                  (input.horizontal == 6 && input.rightNew != 0)
                              ? input.horizontal
                              : 0;
}

// The settings are divided by FrameStep so they count samples: delay 24, interval 6 and FrameStep
// 2 give 12 and 3. Both are kept at least 1, so the modulo in RepeatPulses never divides by zero.
// Between pulses the direction repeats carry only the new presses and changes.
void ApplyRepeat(InputState& input) {
    const ActiveGameStateInput& settings = activeGameStateInput();
    const int32_t step = std::max(1, shellState().shell.FrameStep);
    const int32_t delay = std::max(1, settings.KeyRepeatDelay / step);
    const int32_t interval = std::max(1, settings.KeyRepeatInterval / step);
    input.decideRepeat = Flag(RepeatPulses(input.decideHeldFrames, delay, interval));
    input.cancelRepeat = Flag(RepeatPulses(input.cancelHeldFrames, delay, interval));
    if (RepeatPulses(input.memory.directionHeldFrames, delay, interval)) {
        input.fourWayRepeat = input.fourWay;
        input.eightWayRepeat = input.eightWay;
        input.verticalRepeat = input.vertical;
        input.horizontalRepeat = input.horizontal;
    } else {
        input.fourWayRepeat = input.pressedDirection;
        input.eightWayRepeat = input.eightWayOnChange;
        input.verticalRepeat = input.verticalNew;
        input.horizontalRepeat = input.horizontalNew;
    }
}

// Overwrites the memory that ResolveDirections compares against, so it must come after
// ResolveDirections and ApplyRepeat.
void RememberDirections(InputState& input) {
    input.memory.eightWayBefore = input.eightWay;
    input.memory.directionsBefore = {input.up, input.down, input.left, input.right};
}

// F9 comes before F8 in the list, and each key's memory slot is its position in the list, not its
// number. F10 is therefore slot 8, read before the loop overwrites it. A key is held only when its
// table byte is exactly 1.
void SampleFunctionKeys(InputState& input, const Sample& sample) {
    struct FunctionKey {
        int keyCode;
        uint8_t& held;
        uint8_t& pressed;
    };
    FunctionKey keys[] = {
        {60, input.f2Held, input.f2New},   {61, input.f3Held, input.f3New},
        {62, input.f4Held, input.f4New},   {63, input.f5Held, input.f5New},
        {64, input.f6Held, input.f6New},   {65, input.f7Held, input.f7New},
        {67, input.f9Held, input.f9New},   {66, input.f8Held, input.f8New},
        {68, input.f10Held, input.f10New}, {87, input.f11Held, input.f11New},
        {88, input.f12Held, input.f12New},
    };
    std::array<uint8_t, 11>& before = input.memory.functionKeysBefore;
    const uint8_t f10Before = before[8];
    for (size_t i = 0; i < std::size(keys); ++i) {
        keys[i].held =
            Flag(sample.active && input.keyTable[static_cast<size_t>(keys[i].keyCode)] == 1);
        keys[i].pressed = NewPress(keys[i].held, before[i]);
    }
    input.f10Released = Flag(input.f10Held == 0 && f10Before != 0);
}

// Automatic input lasts one sample; it must be given again before the next one.
void ConsumeAutomaticInput(InputState& input) {
    input.autoButtons.fill(0);
    input.autoKeyTable.fill(0);
    input.autoMouseLeft = input.autoMouseMiddle = input.autoMouseRight = 0;
    input.autoWheelGiven = 0;
    input.autoMouseX = input.autoMouseY = input.autoWheel = AutoMouseNotGiven;
}

} // namespace

// Uses the physical buttons, not the logical ones. Up with decide gives 0x11.
uint8_t EncodeInput(const InputState& input) {
    const uint8_t flags[8] = {input.up,
                              input.down,
                              input.left,
                              input.right,
                              input.physicalDecideHeld,
                              input.physicalCancelHeld,
                              input.physicalSubHeld,
                              input.physicalFourthHeld};
    uint8_t code = 0;
    for (int bit = 0; bit < 8; ++bit) {
        code |= static_cast<uint8_t>((flags[bit] != 0 ? 1 : 0) << bit);
    }
    return code;
}

// The device reads come first, and later steps depend on their order: the pad before the sticks
// and hat, the keyboard before the merge, and the stick measure before the directions. After a
// replay ends, samples stop entirely and every field keeps its last value, except while a replay
// report is being answered.
void UpdateInput() {
    ShellState& context = shellState();
    InputState& input = context.input;
    // The replay's own reports are answered from the devices.
    const bool answeringReplay = context.ReplayPlaying && InputReplayReportShowing();
    if (context.ReplayPlaying && context.ReplayEnded && !answeringReplay) {
        return;
    }
    const bool playing = context.ReplayPlaying && !answeringReplay;

    input.up = input.down = input.left = input.right = 0;
    input.ctrlHeld = input.shiftHeld = 0;
    input.escapeHeld = 0;

    Sample sample;
    sample.active = CurrentInputDevice().IsWindowActive();
    if (!input.memory.deadZoneSet) {
        CurrentInputDevice().SetPadDeadZone(kPadDeadZone);
        input.memory.deadZoneSet = true;
    }
    ReadPad(input, sample);
    ReadKeyboard(input, sample);
    ReadSticksAndTriggers(input, sample);
    ResolveHat(input, sample);
    MergeKeyTable(input);
    MeasureStick(input, sample);
    input.eightWay = input.fourWay = 0;

    if (!playing) {
        SampleDirections(input, sample);
        SampleMouse(input, sample);
        SampleModifiers(input, sample);
        SamplePhysicalButtons(input, sample);
        // Recording happens only when no replay is loaded, so the samples that answer a replay
        // report are not recorded.
        if (!context.ReplayPlaying) {
            RecordInputReplayFrame(context.inputReplay, EncodeInput(input));
        }
    } else {
        // During playback the devices fill only the physical buttons. The replay supplies the
        // directions and the logical buttons, and modifiers stay zero.
        SampleSteeringButtons(input, sample);
        PlayInputReplayStep(context.inputReplay, input.up, input.down, input.left, input.right,
                            input.decideHeld, input.cancelHeld, input.subHeld, input.fourthHeld);
    }

    SetButtonNewFlags(input);
    ResolveDirections(input);
    ApplyRepeat(input);
    RememberDirections(input);
    SampleFunctionKeys(input, sample);
    ConsumeAutomaticInput(input);

    // These two feed the wheel check in SampleMouse.
    input.memory.activeTwoBefore = input.memory.activeBefore;
    input.memory.activeBefore = sample.active;
}

// Grants every permission and clears the tables, automatic input, the choices and the pad values.
// Triggers are reset to 0 here, unlike the -1 that sampling gives when no trigger can be read.
void ResetInputPermissions() {
    InputState& input = shellState().input;
    input.keyTable.fill(0);
    input.previousKeyTable.fill(0);
    input.autoKeyTable.fill(0);
    input.keyPermissions.fill(1);
    input.buttonPermissions.fill(1);
    input.walkingPermissions.fill(1);
    input.mousePermission = input.padPermission = 1;
    ConsumeAutomaticInput(input);
    input.mouseWheel = input.mouseDx = input.mouseDy = 0;
    input.previousMouseX = input.previousMouseY = 0;
    input.decideHeldFrames = input.cancelHeldFrames = 0;
    input.decideRepeat = input.cancelRepeat = 0;
    input.padBits = 0;
    input.verticalChoiceUp = input.verticalChoiceDown = 0;
    input.horizontalChoiceLeft = input.horizontalChoiceRight = 0;
    input.fourWayChoiceUp = input.fourWayChoiceDown = 0;
    input.fourWayChoiceLeft = input.fourWayChoiceRight = 0;
    input.screenshotKeyHeld = input.screenshotKeyNew = 0;
    input.escapeHeld = input.escapeNew = 0;
    input.hatTrusted = 1;
    input.hatRawAngle = input.hatLastStraightAngle = input.hatResolvedAngle = kHatCentred;
    input.leftStickX = input.leftStickY = input.rightStickX = input.rightStickY = 0;
    input.leftTrigger = input.rightTrigger = 0;
    input.padZ = 0;
    input.rawX = input.rawY = input.rawRx = input.rawRy = input.rawRz = 0;
}

// Distrusts the hat when the pad currently reports it off-centre. DirectionHeld ignores an
// untrusted hat until ReadPad sees it centred.
void RetrustPadHat() {
    InputState& input = shellState().input;
    input.hatTrusted = 1;
    if (CurrentInputDevice().ReadPad().direct.POV[0] != kHatCentred) {
        input.hatTrusted = 0;
    }
}

platform::InputDevice& CurrentInputDevice() {
    platform::InputDevice* device = shellState().inputDevice;
    // Uses the system device when the shell state holds none.
    return device != nullptr ? *device : platform::SystemInputDevice();
}

// Returns 0..3599, with y growing downward: (1000, 0) gives 0, (0, 1000) gives 900, (-1000, 0)
// gives 1800 and (0, -1000) gives 2700. The centre returns 0, a right angle, but its distance of 0
// keeps it under kStickMinDistance.
int32_t StickAngle(int32_t x, int32_t y) {
    if (x == 0 && y == 0) {
        return 0;
    }
    const double turned =
        std::atan2(static_cast<double>(x), -static_cast<double>(y)) / -3.1415926535 * 1800.0;
    const int32_t angle = 2700 - static_cast<int32_t>(std::trunc(turned));
    return (angle % 3600 + 3600) % 3600;
}

int32_t StickDistance(int32_t x, int32_t y) {
    // Squared in 64 bits so that large axis values cannot overflow. (300, 400) gives 500.
    const int64_t squares = int64_t{x} * x + int64_t{y} * y;
    return static_cast<int32_t>(std::trunc(std::sqrt(static_cast<double>(squares))));
}
