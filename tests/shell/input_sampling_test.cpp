/*
 * Tests UpdateInput on a ScriptedInputDevice, which the tests fill with keys, a pad reading, a
 * mouse, a wheel and window activity, and which keeps what the sampler sets, such as the dead zone
 * and whether the cursor is shown. Each Sample runs one update and returns ctx().input. That state
 * holds the per-sample results (held, new, repeat, directions, mouse) and also what the game sets
 * between samples: permissions, which ResetInputPermissions turns back on, and one-shot automatic
 * input, which the sample consumes. Directions use numpad numbers: 8 up, 2 down, 4 left, 6 right,
 * with diagonals 7, 9 and 3, and 0 for none.
 */
#include "app/context.h"
#include "platform/input/scripted_input_device.h"
#include "shell/input_state.h"
#include "variables/variable_store.h"

#include <functional>
#include <gtest/gtest.h>
#include <vector>

namespace {

class InputSamplingTest : public ::testing::Test {
protected:
    // The device pointer must be set on the fresh context before sampling, and permissions are
    // reset after the context so that every gate starts open.
    void SetUp() override {
        ResetContext();
        ctx().inputDevice = &device;
        ResetInputPermissions();
    }
    void TearDown() override { ResetContext(); }

    const InputState& Sample() {
        UpdateInput();
        return ctx().input;
    }
    InputState& Input() { return ctx().input; }
    void Key(int keyCode, bool down) { device.SetKey(keyCode, down); }

    platform::ScriptedInputDevice device;
};

// The reset reopens every permission, clears automatic keys, and marks automatic mouse values as
// not given. It trusts the hat and centres both hat angles at -1.
TEST_F(InputSamplingTest, ResetGivesTheStartingState) {
    InputState& input = Input();
    input.keyPermissions[5] = 0;
    input.buttonPermissions[ButtonSub] = 0;
    input.walkingPermissions[ButtonUp] = 0;
    input.mousePermission = 0;
    input.autoKeyTable[28] = 1;
    input.autoMouseX = 3;
    input.hatTrusted = 0;
    input.verticalChoiceDown = 1;
    input.padBits = 0x10;
    ResetInputPermissions();
    EXPECT_EQ(input.keyPermissions[5], 1);
    EXPECT_EQ(input.buttonPermissions[ButtonSub], 1);
    EXPECT_EQ(input.walkingPermissions[ButtonUp], 1);
    EXPECT_EQ(input.mousePermission, 1);
    EXPECT_EQ(input.padPermission, 1);
    EXPECT_EQ(input.autoKeyTable[28], 0);
    EXPECT_EQ(input.autoMouseX, AutoMouseNotGiven);
    EXPECT_EQ(input.autoMouseY, AutoMouseNotGiven);
    EXPECT_EQ(input.autoWheel, AutoMouseNotGiven);
    EXPECT_EQ(input.hatTrusted, 1);
    EXPECT_EQ(input.hatRawAngle, -1);
    EXPECT_EQ(input.hatResolvedAngle, -1);
    EXPECT_EQ(input.verticalChoiceDown, 0);
    EXPECT_EQ(input.padBits, 0u);
}

// The dead zone of 0.15 is written only on the first sample. A later change on the device survives
// the following sample.
TEST_F(InputSamplingTest, SetsThePadDeadZoneOnTheFirstSampleOnly) {
    Sample();
    EXPECT_DOUBLE_EQ(device.deadZone, 0.15);
    device.deadZone = 0.5;
    Sample();
    EXPECT_DOUBLE_EQ(device.deadZone, 0.5);
}

// Each case starts from a fresh context, so decideNew equals decideHeld. Pad bits 0x10, 0x20 and
// 0x40 map to decide, cancel and sub. physicalDecideHeld follows decide in every case, including
// automatic decide, and Kanji (148) gives no button here.
TEST_F(InputSamplingTest, ButtonsFromKeysPadAndAutomaticInput) {
    struct Case {
        int key;
        uint32_t padBits;
        int autoButton;
        uint8_t decide, cancel, sub;
    };
    const Case cases[] = {
        {44, 0, -1, 1, 0, 0},                                // Z, the configured decide key
        {28, 0, -1, 1, 0, 0},                                // Enter
        {57, 0, -1, 1, 0, 0},                                // Space
        {156, 0, -1, 1, 0, 0},                               // numpad Enter
        {0, 0x10, -1, 1, 0, 0},        {45, 0, -1, 0, 1, 0}, // X
        {82, 0, -1, 0, 1, 0},                                // numpad 0
        {210, 0, -1, 0, 1, 0},                               // Insert
        {1, 0, -1, 0, 1, 0},                                 // Escape
        {14, 0, -1, 0, 1, 0},                                // Backspace
        {148, 0, -1, 0, 0, 0}, // Kanji counts only when steering a replay
        {0, 0x20, -1, 0, 1, 0},        {46, 0, -1, 0, 0, 1}, // C
        {42, 0, -1, 0, 0, 1},                                // Left Shift
        {54, 0, -1, 0, 0, 1},                                // Right Shift
        {0, 0x40, -1, 0, 0, 1},        {0, 0, ButtonDecide, 1, 0, 0},
        {0, 0, ButtonCancel, 0, 1, 0}, {0, 0, ButtonSub, 0, 0, 1},
    };
    for (const Case& c : cases) {
        ResetContext();
        ctx().inputDevice = &device;
        ResetInputPermissions();
        device.keys = {};
        device.pad = platform::IdlePadReading();
        if (c.key != 0) {
            Key(c.key, true);
        }
        device.pad.bits = c.padBits;
        if (c.autoButton >= 0) {
            Input().autoButtons[static_cast<size_t>(c.autoButton)] = 1;
        }
        const InputState& input = Sample();
        EXPECT_EQ(input.decideHeld, c.decide) << "key " << c.key << " pad " << c.padBits;
        EXPECT_EQ(input.cancelHeld, c.cancel) << "key " << c.key << " pad " << c.padBits;
        EXPECT_EQ(input.subHeld, c.sub) << "key " << c.key << " pad " << c.padBits;
        EXPECT_EQ(input.decideNew, c.decide);
        EXPECT_EQ(input.physicalDecideHeld, c.decide);
    }
}

// With decide's permission off, neither Enter nor pad bit 0x10 decides, but an automatic decide
// still does.
TEST_F(InputSamplingTest, ButtonPermissionsGateKeysAndPadButNotAutomaticInput) {
    Input().buttonPermissions[ButtonDecide] = 0;
    Key(28, true);
    device.pad.bits = 0x10;
    EXPECT_EQ(Sample().decideHeld, 0);
    Input().autoButtons[ButtonDecide] = 1;
    EXPECT_EQ(Sample().decideHeld, 1);
    // Automatic input lives for one sample.
    EXPECT_EQ(Sample().decideHeld, 0);
}

// A key permission of 0 hides Enter from keyTable and from decide, while rawKeyTable still shows
// it. Automatic keys are OR-ed into keyTable despite the permission: 28 sets autoEnter and decide,
// and 60 sets f2Held. They are cleared after one sample, and previousKeyTable holds the earlier
// sample's table.
TEST_F(InputSamplingTest, KeyPermissionsAndAutomaticKeysMergeIntoTheKeyTable) {
    Input().keyPermissions[28] = 0;
    Key(28, true);
    Key(30, true);
    const InputState& first = Sample();
    EXPECT_EQ(first.keyTable[28], 0);
    EXPECT_EQ(first.rawKeyTable[28], 1);
    EXPECT_EQ(first.keyTable[30], 1);
    EXPECT_EQ(first.decideHeld, 0);

    Input().autoKeyTable[28] = 1;
    Input().autoKeyTable[60] = 1;
    const InputState& second = Sample();
    EXPECT_EQ(second.keyTable[28], 1);
    EXPECT_EQ(second.autoEnter, 1);
    EXPECT_EQ(second.decideHeld, 1);
    EXPECT_EQ(second.f2Held, 1);
    EXPECT_EQ(second.autoKeyTable[28], 0);
    EXPECT_EQ(second.previousKeyTable[30], 1);

    const InputState& third = Sample();
    EXPECT_EQ(third.keyTable[28], 0);
    EXPECT_EQ(third.autoEnter, 0);
}

// With the window inactive, only the raw table is read: buttons, directions, modifiers, function
// keys, the screenshot key and pad bits all stay 0. Key 219 still reports windowsKeyNew, and only
// for the one sample in which it is pressed.
TEST_F(InputSamplingTest, AnInactiveWindowReadsNoKeysButTheRawTableAndTheWindowsKey) {
    device.windowActive = false;
    for (int key : {28, 200, 29, 1, 87, 88, 70}) {
        Key(key, true);
    }
    device.pad.bits = 0x10 | 0x4000;
    const InputState& input = Sample();
    EXPECT_EQ(input.rawKeyTable[28], 1);
    EXPECT_EQ(input.keyTable[28], 0);
    EXPECT_EQ(input.decideHeld, 0);
    EXPECT_EQ(input.fourthHeld, 0);
    EXPECT_EQ(input.up, 0);
    EXPECT_EQ(input.ctrlHeld, 0);
    EXPECT_EQ(input.escapeHeld, 0);
    EXPECT_EQ(input.f11Held, 0);
    EXPECT_EQ(input.f12Held, 0);
    EXPECT_EQ(input.screenshotKeyHeld, 0);
    EXPECT_EQ(input.padBits, 0u);

    Key(219, true);
    EXPECT_EQ(Sample().windowsKeyNew, 1);
    EXPECT_EQ(Sample().windowsKeyNew, 0);
}

// The held-frame counters count the press sample as 1. Releasing sets them back to 0, and pressing
// again is new once more.
TEST_F(InputSamplingTest, NewPressesAndHeldFrames) {
    Key(28, true);
    Key(1, true);
    const std::vector<std::pair<uint8_t, int32_t>> expected = {{1, 1}, {0, 2}, {0, 3}};
    for (const auto& [isNew, frames] : expected) {
        const InputState& input = Sample();
        EXPECT_EQ(input.decideNew, isNew);
        EXPECT_EQ(input.decideHeldFrames, frames);
        EXPECT_EQ(input.cancelHeldFrames, frames);
        EXPECT_EQ(input.escapeHeld, 1);
        EXPECT_EQ(input.escapeNew, isNew);
    }
    Key(28, false);
    EXPECT_EQ(Sample().decideHeldFrames, 0);
    Key(28, true);
    EXPECT_EQ(Sample().decideNew, 1);
}

// The samples, counted from 1, in which pulse() holds.
std::vector<int> PulsingSamples(const std::function<bool()>& pulse, int samples) {
    std::vector<int> pulses;
    for (int sample = 1; sample <= samples; ++sample) {
        UpdateInput();
        if (pulse()) {
            pulses.push_back(sample);
        }
    }
    return pulses;
}

// A held button first repeats on sample 16, not on the press itself, and then every 5 samples
// after that.
TEST_F(InputSamplingTest, HeldButtonsRepeatAfterTheDelayThenEveryInterval) {
    Key(28, true);
    const auto pulses = PulsingSamples([] { return ctx().input.decideRepeat != 0; }, 32);
    EXPECT_EQ(pulses, (std::vector<int>{16, 21, 26, 31}));
}

// Two frames per sample reach the same held time in fewer samples: the first pulse comes at 8
// instead of 16, and the gap is 2 instead of 5. With delay and interval of 1, it pulses on every
// sample from the first.
TEST_F(InputSamplingTest, RepeatCountsInFrameSteps) {
    ctx().shell.FrameStep = 2; // 30 frames a second: delay 8, interval 2
    Key(45, true);
    const auto pulses = PulsingSamples([] { return ctx().input.cancelRepeat != 0; }, 14);
    EXPECT_EQ(pulses, (std::vector<int>{8, 10, 12, 14}));

    ctx().activeGameState.Input.KeyRepeatDelay = 1; // never below one sample
    ctx().activeGameState.Input.KeyRepeatInterval = 1;
    Key(45, false);
    Sample();
    Key(45, true);
    const auto fast = PulsingSamples([] { return ctx().input.cancelRepeat != 0; }, 3);
    EXPECT_EQ(fast, (std::vector<int>{1, 2, 3}));
}

// Unlike buttons, a held direction repeats on its first sample. It then repeats 16 samples later
// and every 5 after that: 1, 17, 22, 27. Vertical repeats come on the same samples.
TEST_F(InputSamplingTest, HeldDirectionsRepeatFromTheSampleTheyStarted) {
    Key(200, true);
    std::vector<int> fourWay;
    std::vector<int> vertical;
    for (int sample = 1; sample <= 27; ++sample) {
        const InputState& input = Sample();
        EXPECT_EQ(input.fourWay, 8);
        if (input.fourWayRepeat != 0) {
            fourWay.push_back(sample);
            EXPECT_EQ(input.fourWayRepeat, 8);
            EXPECT_EQ(input.eightWayRepeat, 8);
        }
        if (input.verticalRepeat != 0) {
            vertical.push_back(sample);
        }
    }
    EXPECT_EQ(fourWay, (std::vector<int>{1, 17, 22, 27}));
    EXPECT_EQ(vertical, fourWay);

    // A change of the eight-way direction starts the count again.
    Key(205, true);
    const InputState& turned = Sample();
    EXPECT_EQ(turned.eightWay, 9);
    EXPECT_EQ(turned.eightWayOnChange, 9);
    EXPECT_EQ(turned.eightWayRepeat, 9);
    EXPECT_EQ(turned.pressedDirection, 6);
    EXPECT_EQ(turned.horizontalNew, 6);
    EXPECT_EQ(Sample().eightWayRepeat, 0);
}

// The most recently pressed direction takes fourWay, while eightWay combines both axes.
// pressedDirection is set only on a sample with a new press, so it reads 0 when Left is released.
// Down pressed over Up wins until it is released, and then Up returns.
TEST_F(InputSamplingTest, TheNewestDirectionWins) {
    Key(200, true); // Up
    const InputState& up = Sample();
    EXPECT_EQ(up.eightWay, 8);
    EXPECT_EQ(up.fourWay, 8);
    EXPECT_EQ(up.pressedDirection, 8);
    EXPECT_EQ(up.upNew, 1);

    Key(75, true); // numpad 4: Left
    const InputState& upLeft = Sample();
    EXPECT_EQ(upLeft.eightWay, 7);
    EXPECT_EQ(upLeft.fourWay, 4);
    EXPECT_EQ(upLeft.vertical, 8);
    EXPECT_EQ(upLeft.horizontal, 4);
    EXPECT_EQ(upLeft.upNew, 0);
    EXPECT_EQ(upLeft.leftNew, 1);

    Key(75, false);
    const InputState& upAgain = Sample();
    EXPECT_EQ(upAgain.fourWay, 8);
    EXPECT_EQ(upAgain.eightWay, 8);
    EXPECT_EQ(upAgain.pressedDirection, 0);

    Key(208, true); // Down while Up is held: down wins
    EXPECT_EQ(Sample().vertical, 2);
    Key(208, false);
    const InputState& back = Sample();
    EXPECT_EQ(back.vertical, 8);
    EXPECT_EQ(back.fourWay, 8);

    Key(200, false);
    const InputState& none = Sample();
    EXPECT_EQ(none.eightWay, 0);
    EXPECT_EQ(none.fourWay, 0);
    EXPECT_EQ(none.vertical, 0);
}

// With all four pressed in one sample, each axis takes its second key: Down and Right. This gives
// eightWay 3, and fourWay takes the horizontal 6.
TEST_F(InputSamplingTest, DirectionsPressedTogetherChooseTheLaterOne) {
    Key(200, true);
    Key(208, true);
    Key(203, true);
    Key(205, true);
    const InputState& input = Sample();
    EXPECT_EQ(input.vertical, 2);
    EXPECT_EQ(input.horizontal, 6);
    EXPECT_EQ(input.eightWay, 3);
    EXPECT_EQ(input.fourWay, 6);
    EXPECT_EQ(input.pressedDirection, 6);

    // Releasing the chosen right falls back to left, then up, down.
    Key(205, false);
    EXPECT_EQ(Sample().fourWay, 4);
    Key(203, false);
    Key(208, false);
    EXPECT_EQ(Sample().fourWay, 8);
}

// The Up permission blocks the Up key, but a hat at angle 0 still gives up, and an automatic Left
// still gives left.
TEST_F(InputSamplingTest, DirectionPermissionsGateKeysButNotTheHat) {
    Input().buttonPermissions[ButtonUp] = 0;
    Key(200, true);
    EXPECT_EQ(Sample().up, 0);
    device.pad.direct.POV[0] = 0;
    EXPECT_EQ(Sample().up, 1);
    Input().autoButtons[ButtonLeft] = 1;
    EXPECT_EQ(Sample().left, 1);
}

// The cases show a distance threshold of 50, with angles in tenths of a degree from the right and
// increasing toward positive Y. Up covers 2025 to 3375 inclusive, and its ends overlap left and
// right to give diagonals. Down starts at 225. A StickSwitch of 0 turns the stick off.
TEST_F(InputSamplingTest, StickDirectionsByAngleAndDistance) {
    // Angles and distances computed apart from this code from the stick's formula.
    struct Case {
        int x, y;
        uint8_t up, down, left, right;
    };
    const Case cases[] = {
        {0, -50, 1, 0, 0, 0},   // distance 50, angle 2700
        {0, -49, 0, 0, 0, 0},   // distance 49
        {-58, -24, 1, 0, 1, 0}, // angle 2025: up and left
        {-73, -30, 0, 0, 1, 0}, // angle 2024
        {58, -24, 1, 0, 0, 1},  // angle 3375
        {73, -30, 0, 0, 0, 1},  // angle 3376
        {70, 29, 0, 1, 0, 1},   // angle 225
        {58, 24, 0, 0, 0, 1},   // angle 224
        {21, 51, 0, 1, 0, 0},   // angle 676
        {-1000, 0, 0, 0, 1, 0}, // angle 1800
        {0, 1000, 0, 1, 0, 0},  // angle 900
    };
    for (const Case& c : cases) {
        device.pad.direct.X = c.x;
        device.pad.direct.Y = c.y;
        const InputState& input = Sample();
        EXPECT_EQ(input.up, c.up) << c.x << "," << c.y;
        EXPECT_EQ(input.down, c.down) << c.x << "," << c.y;
        EXPECT_EQ(input.left, c.left) << c.x << "," << c.y;
        EXPECT_EQ(input.right, c.right) << c.x << "," << c.y;
    }
    ctx().activeGameState.Input.StickSwitch = 0;
    device.pad.direct.X = 0;
    device.pad.direct.Y = -1000;
    EXPECT_EQ(Sample().up, 0);
}

// On a diagonal, the raw up and right flags both hold, but the resolved angle takes the side most
// recently added. Going from up to 4500 resolves to 9000, and going from right to 4500 resolves to
// 0. From centre, 13500 resolves to 18000.
TEST_F(InputSamplingTest, HatDiagonalsResolveToTheSideAddedLast) {
    struct Step {
        int raw;
        int resolved;
        uint8_t up, right;
    };
    const Step steps[] = {
        {0, 0, 1, 0},         {4500, 9000, 1, 1},   {9000, 9000, 0, 1},   {4500, 0, 1, 1},
        {-1, 0, 0, 0},        {13500, 18000, 0, 1}, {18000, 18000, 0, 0}, {13500, 9000, 0, 1},
        {22500, 27000, 0, 0}, {27000, 27000, 0, 0}, {31500, 0, 1, 0},     {0, 0, 1, 0},
        {31500, 27000, 1, 0},
    };
    for (const Step& step : steps) {
        device.pad.direct.POV[0] = step.raw;
        const InputState& input = Sample();
        EXPECT_EQ(input.hatRawAngle, step.raw);
        EXPECT_EQ(input.hatResolvedAngle, step.resolved) << step.raw;
        EXPECT_EQ(input.up, step.up) << step.raw;
        EXPECT_EQ(input.right, step.right) << step.raw;
    }
}

// An untrusted hat is ignored until it reads centred (-1). A HatSwitch of 0 turns it off again.
TEST_F(InputSamplingTest, AnUntrustedOrSwitchedOffHatGivesNoDirection) {
    Input().hatTrusted = 0;
    device.pad.direct.POV[0] = 18000;
    EXPECT_EQ(Sample().down, 0);
    // A centred hat makes it trusted.
    device.pad.direct.POV[0] = -1;
    EXPECT_EQ(Sample().hatTrusted, 1);
    device.pad.direct.POV[0] = 18000;
    EXPECT_EQ(Sample().down, 1);
    ctx().activeGameState.Input.HatSwitch = 0;
    EXPECT_EQ(Sample().down, 0);
}

// A trigger byte of 10 or more sets 0x4000 for the left and 0x8000 for the right, and 0x4000 also
// holds fourth. The values match the byte times 1000 / 255, rounded down: 128 gives 501 and 9
// gives 35.
TEST_F(InputSamplingTest, TriggerBytesSetTheTriggerBitsFromTen) {
    device.pad.xStateRead = true;
    struct Case {
        uint8_t left, right;
        uint32_t bits;
        int32_t leftTrigger, rightTrigger;
        uint8_t fourth;
    };
    const Case cases[] = {
        {9, 9, 0, 35, 35, 0},
        {10, 0, 0x4000, 39, 0, 1},
        {0, 10, 0x8000, 0, 39, 0},
        {255, 128, 0xC000, 1000, 501, 1},
    };
    for (const Case& c : cases) {
        device.pad.x.LeftTrigger = c.left;
        device.pad.x.RightTrigger = c.right;
        const InputState& input = Sample();
        EXPECT_EQ(input.padBits, c.bits) << int{c.left} << "," << int{c.right};
        EXPECT_EQ(input.leftTrigger, c.leftTrigger);
        EXPECT_EQ(input.rightTrigger, c.rightTrigger);
        EXPECT_EQ(input.fourthHeld, c.fourth);
    }
}

// Every type reads the left stick from X and Y, padZ from Z and rawRz from Rz. Switch Pro and
// Joy-Con left take triggers from buttons 6 and 7 as 0 or 1000, and the right stick from Rx and
// Ry. DualShock 4 gives triggers matching (Rx + 1000) / 2 and (Ry + 1000) / 2, so -400 gives 300,
// with the right stick from Z and Rz. A TriggerSwitch of 0 gives triggers of -1 and the right
// stick from Rx.
TEST_F(InputSamplingTest, TriggersAndRightStickOfPadsWithoutTheXState) {
    struct Case {
        int32_t type;
        uint8_t leftButton, rightButton;
        int32_t leftTrigger, rightTrigger, rightStickX, rightStickY;
    };
    // X 1, Y 2, Z 3, Rx -400, Ry 0, Rz 6.
    const Case cases[] = {
        {platform::PadTypeSwitchPro, 1, 0, 1000, 0, -400, 0},
        {platform::PadTypeJoyConLeft, 0, 1, 0, 1000, -400, 0},
        {platform::PadTypeDualShock4, 1, 1, 300, 500, 3, 6},
        {platform::PadTypeDualSense, 0, 0, 0, 0, 3, 6},
        {platform::PadTypeOther, 1, 1, -400, 1000, 3, 6},
        {platform::PadTypeXbox360, 0, 1, 0, 1000, 3, 6},
    };
    for (const Case& c : cases) {
        device.pad = platform::IdlePadReading();
        device.pad.type = c.type;
        device.pad.direct.X = 1;
        device.pad.direct.Y = 2;
        device.pad.direct.Z = 3;
        device.pad.direct.Rx = -400;
        device.pad.direct.Ry = 0;
        device.pad.direct.Rz = 6;
        device.pad.direct.Buttons[6] = c.leftButton;
        device.pad.direct.Buttons[7] = c.rightButton;
        const InputState& input = Sample();
        EXPECT_EQ(input.leftTrigger, c.leftTrigger) << "type " << c.type;
        EXPECT_EQ(input.rightTrigger, c.rightTrigger) << "type " << c.type;
        EXPECT_EQ(input.rightStickX, c.rightStickX) << "type " << c.type;
        EXPECT_EQ(input.rightStickY, c.rightStickY) << "type " << c.type;
        EXPECT_EQ(input.leftStickX, 1);
        EXPECT_EQ(input.leftStickY, 2);
        EXPECT_EQ(input.padZ, 3);
        EXPECT_EQ(input.rawRz, 6);
    }
    ctx().activeGameState.Input.TriggerSwitch = 0;
    const InputState& off = Sample();
    EXPECT_EQ(off.leftTrigger, -1);
    EXPECT_EQ(off.rightTrigger, -1);
    EXPECT_EQ(off.rightStickX, -400);
}

// Without pad permission, the reading is zeroed with the hat centred, so the triggers read -1 and
// no button or direction comes from the pad.
TEST_F(InputSamplingTest, APadNotPermittedIsClearedWithItsHatCentred) {
    device.pad.bits = 0x10;
    device.pad.direct.X = 500;
    device.pad.direct.POV[0] = 9000;
    Input().padPermission = 0;
    const InputState& input = Sample();
    EXPECT_EQ(input.padDirect.X, 0);
    EXPECT_EQ(input.padDirect.POV[0], -1);
    EXPECT_EQ(input.hatRawAngle, -1);
    EXPECT_EQ(input.leftStickX, 0);
    EXPECT_EQ(input.leftTrigger, -1);
    EXPECT_EQ(input.right, 0);
    EXPECT_EQ(input.decideHeld, 0);
}

// A press counts only inside the screen, edges included, so 640 by 480 is in and 700 or -1 is out.
// A button already held stays held when the pointer leaves, and the position is clamped while the
// raw position keeps the real value.
TEST_F(InputSamplingTest, APressOutsideTheScreenIsNotHeldButADragOutsideIs) {
    device.mouse = {700, 100, platform::MouseButtonLeft};
    EXPECT_EQ(Sample().mouseLeftHeld, 0);
    device.mouse = {-1, 100, platform::MouseButtonRight};
    EXPECT_EQ(Sample().mouseRightHeld, 0);

    device.mouse = {640, 480, platform::MouseButtonLeft | platform::MouseButtonMiddle};
    const InputState& edge = Sample();
    EXPECT_EQ(edge.mouseLeftHeld, 1);
    EXPECT_EQ(edge.mouseLeftNew, 1);
    EXPECT_EQ(edge.mouseMiddleNew, 1);

    device.mouse = {900, -50, platform::MouseButtonLeft};
    const InputState& dragged = Sample();
    EXPECT_EQ(dragged.mouseLeftHeld, 1);
    EXPECT_EQ(dragged.mouseLeftNew, 0);
    EXPECT_EQ(dragged.mouseMiddleHeld, 0);
    EXPECT_EQ(dragged.lastMouseLeft, 1);
    EXPECT_EQ(dragged.mouseX, 640);
    EXPECT_EQ(dragged.mouseY, 0);
    EXPECT_EQ(dragged.rawMouseX, 900);
    EXPECT_EQ(dragged.rawMouseY, -50);
}

// At scale 2, 101 by 51 gives 50 by 25. Then 1000 is clamped to 640 and gives 320, and 479 gives
// 239, so dx is 270 and dy is 214. An automatic X of 40 gives 20 while Y still comes from the
// device. Without mouse permission, the position stays, dx is 0 and buttons are not read.
TEST_F(InputSamplingTest, MousePositionIsClampedAndScaledToGamePixels) {
    ctx().shell.WindowScale = 2; // a 320 x 240 game on a 640 x 480 screen
    device.mouse = {101, 51, 0};
    const InputState& first = Sample();
    EXPECT_EQ(first.mouseX, 50);
    EXPECT_EQ(first.mouseY, 25);
    EXPECT_EQ(first.mouseDx, 50);

    device.mouse = {1000, 479, 0};
    const InputState& second = Sample();
    EXPECT_EQ(second.mouseX, 320);
    EXPECT_EQ(second.mouseY, 239);
    EXPECT_EQ(second.mouseDx, 270);
    EXPECT_EQ(second.mouseDy, 214);
    EXPECT_EQ(second.previousMouseX, 320);

    // Automatic positions are given in screen pixels too, and replace what the device reports.
    Input().autoMouseX = 40;
    const InputState& given = Sample();
    EXPECT_EQ(given.mouseX, 20);
    EXPECT_EQ(given.mouseY, 239);
    EXPECT_EQ(given.autoMouseX, AutoMouseNotGiven);

    // Not read and not given: the position stays.
    Input().mousePermission = 0;
    device.mouse = {0, 0, platform::MouseButtonLeft};
    const InputState& kept = Sample();
    EXPECT_EQ(kept.mouseX, 20);
    EXPECT_EQ(kept.mouseDx, 0);
    EXPECT_EQ(kept.mouseLeftHeld, 0);
    Input().autoMouseLeft = 1;
    EXPECT_EQ(Sample().mouseLeftHeld, 1);
}

// The turn made while inactive is dropped on the first active sample, and the device's count is
// zeroed. The second active sample still reports 0, and the third counts -1. An automatic wheel of
// 5 replaces the device's count and is consumed.
TEST_F(InputSamplingTest, WheelCountsOnlyAfterTwoActiveSamples) {
    device.windowActive = false;
    device.wheel = 3;
    Sample();
    device.windowActive = true;
    EXPECT_EQ(Sample().mouseWheel, 0); // the turn made while away is dropped
    EXPECT_EQ(device.wheel, 0);
    device.wheel = 2;
    EXPECT_EQ(Sample().mouseWheel, 0);
    device.wheel = -1;
    EXPECT_EQ(Sample().mouseWheel, -1);
    EXPECT_EQ(Sample().mouseWheel, 0);

    Input().autoWheelGiven = 1;
    Input().autoWheel = 5;
    EXPECT_EQ(Sample().mouseWheel, 5);
    EXPECT_EQ(Input().autoWheel, AutoMouseNotGiven);
}

// A setting of 0 hides the cursor while Y is -1 or more. At -2, or with the window inactive, it is
// shown.
TEST_F(InputSamplingTest, TheCursorHidesOverTheScreenWhenTheSettingIsZero) {
    device.mouse = {10, 10, 0};
    Sample();
    EXPECT_TRUE(device.cursorShown); // setting 1 leaves it alone

    ctx().activeGameState.Input.MouseCursorShown = 0;
    Sample();
    EXPECT_FALSE(device.cursorShown);
    device.mouse = {10, -1, 0};
    Sample();
    EXPECT_FALSE(device.cursorShown);
    device.mouse = {10, -2, 0};
    Sample();
    EXPECT_TRUE(device.cursorShown);
    device.mouse = {10, 0, 0};
    Sample();
    EXPECT_FALSE(device.cursorShown);
    device.windowActive = false;
    Sample();
    EXPECT_TRUE(device.cursorShown);
}

// System value 74 is the setting the sampler reads: a flag byte, applied as soon as it is written.
TEST_F(InputSamplingTest, TheCursorSettingValueIsAFlagAppliedAtOnce) {
    constexpr VariableId kCursorSetting = 9000074;
    ConstructVariableStore(ctx().variableStore, &ctx().activeGameState);
    device.mouse = {10, 10, 0};
    Sample();
    SetVariable(ctx().variableStore, kCursorSetting, 0);
    EXPECT_EQ(ctx().activeGameState.Input.MouseCursorShown, 0);
    EXPECT_FALSE(device.cursorShown) << "hidden without waiting for a sample";
    SetVariable(ctx().variableStore, kCursorSetting, -5);
    EXPECT_EQ(GetVariable(ctx().variableStore, kCursorSetting), 1);
    EXPECT_TRUE(device.cursorShown);

    // Above the client area, or with the window inactive, the cursor stays shown.
    device.mouse = {10, -3, 0};
    Sample();
    SetVariable(ctx().variableStore, kCursorSetting, 0);
    EXPECT_TRUE(device.cursorShown);
    device.mouse = {10, 10, 0};
    device.windowActive = false;
    Sample();
    SetVariable(ctx().variableStore, kCursorSetting, 0);
    EXPECT_TRUE(device.cursorShown);
    device.windowActive = true;
    Sample();
    ASSERT_EQ(Input().rawMouseY, 10);
    device.cursorShown = true;
    SetVariable(ctx().variableStore, kCursorSetting, 0);
    EXPECT_FALSE(device.cursorShown);
}

// Right Ctrl and right Shift count as modifiers, and Pause counts as the screenshot key.
// f10Released holds only on the sample after F10 is let go.
TEST_F(InputSamplingTest, ModifiersAndFunctionKeys) {
    Key(157, true); // right Ctrl
    Key(54, true);  // right Shift
    Key(197, true); // Pause
    Key(68, true);  // F10
    Key(87, true);  // F11
    const InputState& first = Sample();
    EXPECT_EQ(first.ctrlHeld, 1);
    EXPECT_EQ(first.ctrlNew, 1);
    EXPECT_EQ(first.shiftHeld, 1);
    EXPECT_EQ(first.screenshotKeyNew, 1);
    EXPECT_EQ(first.f10New, 1);
    EXPECT_EQ(first.f11Held, 1);
    EXPECT_EQ(first.f11New, 1);
    EXPECT_EQ(first.f12Held, 0);

    Key(68, false);
    Key(88, true);
    const InputState& second = Sample();
    EXPECT_EQ(second.ctrlNew, 0);
    EXPECT_EQ(second.screenshotKeyNew, 0);
    EXPECT_EQ(second.f10Held, 0);
    EXPECT_EQ(second.f10Released, 1);
    EXPECT_EQ(second.f11New, 0);
    EXPECT_EQ(second.f12New, 1);
    EXPECT_EQ(Sample().f10Released, 0);
}

// Up plus Enter makes 0x11 (bits 0 and 4) for two samples. Enter plus pad bit 0x4000 makes 0x90,
// which writes {2, 0x11} and leaves a run of 1 pending. Without ConstructInputReplay, there is no
// seed entry.
TEST_F(InputSamplingTest, EachSampleIsRecordedAsItsInputCode) {
    ctx().inputReplay = InputReplay{};
    Key(200, true);
    Key(28, true);
    Sample();
    Sample();
    Key(200, false);
    device.pad.bits = 0x4000;
    Sample();
    const InputReplay& replay = ctx().inputReplay;
    ASSERT_EQ(replay.codes.size(), 1u);
    EXPECT_EQ(replay.codes[0], 2);
    EXPECT_EQ(replay.values[0], 0x11);
    EXPECT_EQ(replay.currentCode, 0x90);
    EXPECT_EQ(replay.runLength, 1);
}

// The replay's 0x18 sets right (bit 3) and decide (bit 4) despite the decide permission, and the
// device's Up is ignored. The physical flags still come from the devices: Space decides although
// key 57 is blocked, and Kanji cancels. The second frame plays 0x00, and both run counts are
// zeroed while the seed's 250 stays.
TEST_F(InputSamplingTest, PlaybackTakesButtonsFromTheReplayAndSteersFromTheDevices) {
    InputReplay replay;
    replay.codes = {250, 1, 1};
    replay.values = {5, 0x18, 0x00};
    ctx().inputReplay = replay;
    ctx().ReplayPlaying = true;
    // Permissions and automatic input do not stop the devices from steering.
    Input().buttonPermissions[ButtonDecide] = 0;
    Input().keyPermissions[57] = 0;
    Key(57, true);  // Space
    Key(148, true); // Kanji
    Key(200, true); // Up: the replay decides the directions
    const InputState& first = Sample();
    EXPECT_EQ(first.right, 1);
    EXPECT_EQ(first.up, 0);
    EXPECT_EQ(first.decideHeld, 1);
    EXPECT_EQ(first.decideNew, 1);
    EXPECT_EQ(first.physicalDecideHeld, 1);
    EXPECT_EQ(first.physicalDecideNew, 1);
    EXPECT_EQ(first.physicalCancelHeld, 1);
    EXPECT_EQ(first.eightWay, 6);

    const InputState& second = Sample();
    EXPECT_EQ(second.right, 0);
    EXPECT_EQ(second.decideHeld, 0);
    EXPECT_EQ(second.physicalDecideNew, 0);
    EXPECT_EQ(ctx().inputReplay.codes, (std::vector<uint8_t>{250, 0, 0}));
    EXPECT_EQ(ctx().inputReplay.framesPlayed, 2);
}

} // namespace
