/*
 * Tests of key-input command 123, which stores a code for what is held, newly pressed or
 * repeating, either by sampling once or by waiting for input. Each test builds a one-command list
 * with CommandList, runs it in a root context from ContextRunning through RunEventInterpreter, and
 * reads the target variable. Between calls the test rewrites the shared ctx().input, so each call
 * sees a different frame of input. The target is set to 99 beforehand, so that storing nothing can
 * be told apart from storing 0. The device tests feed a scripted pad and touch points through
 * UpdateInput before the command samples them.
 */
#include "commands/commands.h"
#include "interpreter/interpreter_state.h"
#include "interpreter/interpreter_test.h"
#include "normal_variables.h"
#include "platform/input/scripted_input_device.h"
#include "shell/shell_state.h"

#include <functional>

namespace {

// Command code. Operand 0 is the target variable and operand 1 the option word, built by OR-ing
// the flags below.
constexpr int32_t KeyInput = 123;
// With this bit the command stays on its line until input arrives, instead of sampling once; a
// button held since before the wait does not end it.
constexpr int32_t Wait = 0x80;
// Button bits; the cases show decide stores 10, cancel 11 and sub 12. With Decide|Cancel and both
// held, 10 is stored, so decide is checked first.
constexpr int32_t Decide = 0x10, Cancel = 0x20, Sub = 0x40;
// Device kind in bits 8 and up; without kind bits the pad buttons and directions are read.
// Keyboard results are 100 plus the key index, so key 31 gives 131.
constexpr int32_t Keyboard = 1 << 8, Mouse = 3 << 8;

class KeyInputCommandTest : public InterpreterTest {
protected:
    // Registering the input commands lets the dispatcher find code 123. Clearing the shared input
    // keeps presses from an earlier test out of this one.
    void SetUp() override {
        InterpreterTest::SetUp();
        RegisterInputCommands();
        ctx().input = InputState{};
    }
    static InputState& Input() { return ctx().input; }
};

// One immediate sample: the option word, a function that fills the input, and the value expected
// in V0.
struct SampleCase {
    const char* what;
    int32_t option;
    std::function<void(InputState&)> press;
    int32_t stored;
};

// The low bits pick a direction kind: 1 stores fourWay as is (4), 2 stores eightWay (9), and 4
// stores 2 for down and 0 for up. Buttons are checked before directions, so Sub|1 with fourWay 6
// stores 12. Mouse|1 stores mouseX, 123.
TEST_F(KeyInputCommandTest, ASampleStoresWhatIsHeldNowInTheListedOrder) {
    const SampleCase cases[] = {
        {"decide held", Decide, [](InputState& in) { in.decideHeld = 1; }, 10},
        {"decide before cancel", Decide | Cancel,
         [](InputState& in) { in.decideHeld = in.cancelHeld = 1; }, 10},
        {"cancel alone", Decide | Cancel, [](InputState& in) { in.cancelHeld = 1; }, 11},
        {"sub not asked for", Decide, [](InputState& in) { in.subHeld = 1; }, 0},
        {"buttons before directions", Sub | 1,
         [](InputState& in) {
             in.subHeld = 1;
             in.fourWay = 6;
         },
         12},
        {"four-way", 1, [](InputState& in) { in.fourWay = 4; }, 4},
        {"eight-way", 2, [](InputState& in) { in.eightWay = 9; }, 9},
        {"down only", 4, [](InputState& in) { in.down = 1; }, 2},
        {"down only, up held", 4, [](InputState& in) { in.up = 1; }, 0},
        {"vertical axis", 7, [](InputState& in) { in.vertical = 8; }, 8},
        {"nothing held stores 0", Decide | 1, [](InputState&) {}, 0},
        {"mouse right button", Mouse | Cancel, [](InputState& in) { in.mouseRightHeld = 1; }, 21},
        {"mouse x", Mouse | 1, [](InputState& in) { in.mouseX = 123; }, 123},
    };
    for (const SampleCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The input is reset for each case, so one case's presses do not carry into the next.
        Input() = InputState{};
        c.press(Input());
        // The "nothing held stores 0" case expects 0 rather than 99, which shows a sample without
        // Wait always writes its target.
        SetVar(V0, 99);
        std::vector<EventCommand> list = CommandList({Command(KeyInput, {V0, c.option})});
        EventInterpreter context = ContextRunning(list);
        RunEventInterpreter(context);
        EXPECT_EQ(Var(V0), c.stored);
    }
}

TEST_F(KeyInputCommandTest, AWaitEndsOnANewPressAndTheEventGoesOn) {
    std::vector<EventCommand> list =
        CommandList({Command(KeyInput, {V0, Wait | Decide | Cancel}), Command(121, {V1, 1, 0, 0})});
    EventInterpreter context = ContextRunning(list);
    SetVar(V0, 99);
    Input().decideHeld = 1; // held since before: no new press
    RunEventInterpreter(context);
    RunEventInterpreter(context);
    EXPECT_EQ(Var(V0), 99) << "nothing stored while waiting";
    EXPECT_EQ(Var(V1), 0);
    Input().cancelNew = 1;
    RunEventInterpreter(context);
    EXPECT_EQ(Var(V0), 11);
    // The input is cleared before the next call, so the following command runs without any key
    // held.
    Input() = InputState{};
    RunEventInterpreter(context);
    EXPECT_EQ(Var(V1), 1);
}

// A parallel event's key wait sees no keys while the player types into a text entry.
TEST_F(KeyInputCommandTest, AWaitStoresNothingWhileATextEntryRuns) {
    std::vector<EventCommand> list = CommandList({Command(KeyInput, {V0, Wait | Decide})});
    EventInterpreter context = ContextRunning(list);
    SetVar(V0, 99);
    RunEventInterpreter(context);
    // While TextEntryResult is non-zero, even a new decide press leaves the wait running. Once it
    // returns to 0, the same still-set press ends the wait with 10.
    ctx().interpreter.TextEntryResult = 1;
    Input().decideNew = Input().decideHeld = 1;
    RunEventInterpreter(context);
    EXPECT_EQ(Var(V0), 99);
    ctx().interpreter.TextEntryResult = 0;
    RunEventInterpreter(context);
    EXPECT_EQ(Var(V0), 10);
}

// One wait case: system values 59 and 60, the option (Wait is added when run), the press applied
// after the wait starts, and the result.
struct RepeatCase {
    const char* what;
    int32_t decideValue, cancelValue; // system values 59 and 60
    int32_t option;
    std::function<void(InputState&)> press;
    int32_t stored; // 99: nothing stored, the wait goes on
};

// System value 59 lets the decide repeat pulse end a basic wait, and then a held decide button
// holds back the repeat-based results after it; system value 60 does the same for cancel.
TEST_F(KeyInputCommandTest, SystemValues59And60LetButtonRepeatsEndAWaitAndHoldBackLaterRepeats) {
    const auto decideHeld = [](InputState& in) { in.decideHeld = 1; };
    // With 59 off, four-way repeat 6 under a held decide is stored; with 59 on, the same input is
    // held back and 99 remains. A new up press (upNew) still stores 8, so only repeat-based
    // results are held back.
    const RepeatCase cases[] = {
        {"decide repeat, 59 off", 0, 0, Decide, [](InputState& in) { in.decideRepeat = 1; }, 99},
        {"decide repeat, 59 on", 1, 0, Decide, [](InputState& in) { in.decideRepeat = 1; }, 10},
        {"cancel repeat, 60 on", 0, 1, Cancel, [](InputState& in) { in.cancelRepeat = 1; }, 11},
        {"four-way repeat, decide held, 59 off", 0, 0, Decide | 1,
         [&](InputState& in) {
             decideHeld(in);
             in.fourWayRepeat = 6;
         },
         6},
        {"four-way repeat held back by decide", 1, 0, Decide | 1,
         [&](InputState& in) {
             decideHeld(in);
             in.fourWayRepeat = 6;
         },
         99},
        {"up held and repeating, held back", 1, 0, Decide | 3,
         [&](InputState& in) {
             decideHeld(in);
             in.up = 1;
             in.fourWayRepeat = 8;
         },
         99},
        {"a new up press is no repeat", 1, 0, Decide | 3,
         [&](InputState& in) {
             decideHeld(in);
             in.up = in.upNew = 1;
         },
         8},
        {"cancel repeat held back by decide", 1, 1, Decide | Cancel,
         [&](InputState& in) {
             decideHeld(in);
             in.cancelHeld = in.cancelRepeat = 1;
         },
         99},
        {"eight-way repeat held back by cancel", 0, 1, Cancel | 2,
         [](InputState& in) {
             in.cancelHeld = 1;
             in.eightWayRepeat = 9;
         },
         99},
        {"vertical repeat held back by cancel", 0, 1, Cancel | 7,
         [](InputState& in) {
             in.cancelHeld = 1;
             in.verticalRepeat = 2;
         },
         99},
    };
    for (const RepeatCase& c : cases) {
        SCOPED_TRACE(c.what);
        // 9000059 and 9000060 are the store ids of system values 59 and 60.
        SetVar(9000059, c.decideValue);
        SetVar(9000060, c.cancelValue);
        SetVar(V0, 99);
        std::vector<EventCommand> list = CommandList({Command(KeyInput, {V0, Wait | c.option})});
        EventInterpreter context = ContextRunning(list);
        Input() = InputState{};
        // The first call runs with no input, so the press set afterwards arrives while the wait is
        // already running.
        RunEventInterpreter(context); // starts the wait
        c.press(Input());
        RunEventInterpreter(context);
        EXPECT_EQ(Var(V0), c.stored);
    }
    // Both values are kept in the running game's state, which saves carry.
    EXPECT_EQ(ctx().activeGameState.KeyWaitValues, (std::array<int32_t, 2>{0, 1}));
    EXPECT_EQ(Var(9000060), 1);
}

TEST_F(KeyInputCommandTest, AKeyboardWaitPassesOverTheKeyHeldWhenItStarted) {
    constexpr int32_t A = 30, S = 31;
    std::vector<EventCommand> list = CommandList({Command(KeyInput, {V0, Wait | Keyboard})});
    EventInterpreter context = ContextRunning(list);
    // A is marked in both the current and previous key tables, so it is neither a new press nor
    // released during the wait.
    Input().keyTable[A] = 1;
    Input().previousKeyTable[A] = 1;
    RunEventInterpreter(context);
    RunEventInterpreter(context);
    EXPECT_EQ(Var(V0), 0) << "A stays held";
    Input().keyTable[S] = 1;
    RunEventInterpreter(context);
    // S is a new press: 100 + 31 = 131.
    EXPECT_EQ(Var(V0), 100 + S);
}

// The key named by a variable is the one the command found when it started: changing the variable
// during the wait neither lets the new key end it nor keeps the first key from ending it.
TEST_F(KeyInputCommandTest, AWaitForTheKeyInAVariableKeepsTheKeyItStartedWith) {
    constexpr int32_t A = 30, S = 31;
    // With this bit, operand 2 is a variable holding the single key to wait for, as 100 plus the
    // key index.
    constexpr int32_t SingleCode = 0x1000;
    std::vector<EventCommand> list =
        CommandList({Command(KeyInput, {V0, Wait | Keyboard | SingleCode, V1})});
    EventInterpreter context = ContextRunning(list);
    SetVar(V0, 99);
    // V1 holds 130 (key A) when the wait starts. The later change to 131 (key S) is not seen by
    // the running wait.
    SetVar(V1, 100 + A);
    RunEventInterpreter(context);
    SetVar(V1, 100 + S);
    Input().keyTable[S] = 1;
    RunEventInterpreter(context);
    EXPECT_EQ(Var(V0), 99) << "S is not the key waited for";
    Input().keyTable[A] = 1;
    RunEventInterpreter(context);
    EXPECT_EQ(Var(V0), 100 + A);
}

// The sticks, the hat and the touch points, read from a scripted device through one sample.
class KeyInputDeviceTest : public KeyInputCommandTest {
protected:
    // The scripted device becomes the one UpdateInput reads. The 640x480 screen is the area that
    // touch points are limited to.
    void SetUp() override {
        KeyInputCommandTest::SetUp();
        ctx().inputDevice = &device_;
        ResetInputPermissions();
        ctx().shell.ScreenWidth = 640;
        ctx().shell.ScreenHeight = 480;
    }
    // The shared context's device pointer is cleared before the fixture, and with it device_, is
    // destroyed.
    void TearDown() override {
        ctx().inputDevice = nullptr;
        KeyInputCommandTest::TearDown();
    }

    // The value the command stores, 99 when it stores nothing.
    int32_t Stored(int32_t option, int32_t argument3 = 0) {
        SetVar(V0, 99);
        std::vector<EventCommand> list = CommandList({Command(KeyInput, {V0, option, argument3})});
        EventInterpreter context = ContextRunning(list);
        RunEventInterpreter(context);
        return Var(V0);
    }

    platform::ScriptedInputDevice device_;
};

// Device kinds 4, 5 and 6 in bits 8 and up.
constexpr int32_t Analog = 4 << 8, Hat = 5 << 8, Touch = 6 << 8;

// Sub-kind 3 is the left stick's angle. For X 300 and Y -400, atan2 gives about -53.13 degrees, or
// 306.87 degrees; the result 3068 shows the fraction is dropped. Sub-kind 4 is its length,
// sqrt(300² + 400²) = 500. The triggers map 0-255 to 0-1000, so 255 gives 1000 and 51 gives 200.
TEST_F(KeyInputDeviceTest, AnalogSubKindsReadTheSampledSticksAndTriggers) {
    platform::PadReading& pad = device_.pad;
    pad.xStateRead = true;
    pad.direct.X = 300;
    pad.direct.Y = -400;
    pad.direct.Rx = -1000;
    pad.direct.Ry = 0;
    pad.direct.Z = 7;
    pad.direct.Rz = 9;
    pad.x.LeftTrigger = 255;
    pad.x.RightTrigger = 51;
    UpdateInput();
    // Angles in tenths of a degree: 0 right, 900 down, 1800 left, 2700 up.
    const int32_t expected[] = {0,    -400, 300, 3068, 500,   0, -1000, 1800,
                                1000, 1000, 200, 7,    -1000, 0, 9,     0};
    for (int32_t sub = 0; sub < 16; ++sub) {
        EXPECT_EQ(Stored(Analog | sub), expected[sub]) << "sub-kind " << sub;
    }

    pad.direct.X = 0;
    pad.direct.Y = 1000;
    UpdateInput();
    EXPECT_EQ(Stored(Analog | 3), 900) << "fully down";
    pad.direct.Y = -1000;
    UpdateInput();
    EXPECT_EQ(Stored(Analog | 3), 2700) << "fully up";
    pad.direct.Y = 0;
    UpdateInput();
    // A centred stick gives angle 0 (sub-kind 3) and length 0 (sub-kind 4).
    EXPECT_EQ(Stored(Analog | 3), 0) << "centred";
    EXPECT_EQ(Stored(Analog | 4), 0);
}

TEST_F(KeyInputDeviceTest, HatSubKindsReadTheSampledAngles) {
    struct Step {
        int raw;
        int32_t expected[9]; // sub-kinds 0 to 8
    };
    // The steps run in order, and several results depend on the angle read before. Reordering the
    // table changes what the diagonal rows must expect. Raw -1 sets every sub-kind to 0.
    const Step steps[] = {
        {0, {0, 8, 8, 8, 0, 0, 0, 8, 0}},
        // Up-right after up resolves to right.
        {4500, {0, 6, 9, 8, 0, 0, 6, 8, 6}},
        {-1, {0, 0, 0, 0, 0, 0, 0, 0, 0}},
        // Diagonals after up resolve to the side that was not held: down, down, left.
        {13500, {0, 2, 3, 0, 2, 0, 6, 2, 6}},
        {22500, {0, 2, 1, 0, 2, 4, 0, 2, 4}},
        {31500, {0, 4, 7, 8, 0, 4, 0, 8, 4}},
        {27000, {0, 4, 4, 0, 0, 4, 0, 0, 4}},
    };
    for (const Step& step : steps) {
        device_.pad.direct.POV[0] = step.raw;
        UpdateInput();
        for (int32_t sub = 0; sub < 9; ++sub) {
            EXPECT_EQ(Stored(Hat | sub), step.expected[sub])
                << "raw " << step.raw << " sub-kind " << sub;
        }
    }
}

// At window scale 2, the point at window pixel (100, 50) gives game pixels 50 and 25. Sub-kind 3
// stores the identifier -77 as 77. argument3 picks the point, either as a number or through a
// variable such as V1, which holds 1.
TEST_F(KeyInputDeviceTest, TouchPointsGiveGamePixelsOrTheirIdentifier) {
    ctx().shell.WindowScale = 2;
    device_.touchPoints = {{100, 50, -77}, {-30, 5000, 12}};
    SetVar(V1, 1);
    EXPECT_EQ(Stored(Touch | 1, 0), 50);
    EXPECT_EQ(Stored(Touch | 2, 0), 25);
    EXPECT_EQ(Stored(Touch | 3, 0), 77);
    EXPECT_EQ(Stored(Touch | 0, 0), -1) << "no such sub-kind";
    // Point 1, named by a variable, lies off the screen: it is limited to it.
    EXPECT_EQ(Stored(Touch | 1, V1), 0);
    // Point 1 at (-30, 5000) is limited to the screen: x gives 0, and y gives 240, half the
    // 480-pixel screen height at scale 2.
    EXPECT_EQ(Stored(Touch | 2, V1), 240);
    // A point that is not there.
    EXPECT_EQ(Stored(Touch | 1, 2), -1);
    EXPECT_EQ(Stored(Touch | 1, -1), -1);
    device_.touchPoints = {{100, 50, -77}};
    EXPECT_EQ(Stored(Touch | 3, V1), -1) << "the second finger lifted";
}

} // namespace
