/*
 * Tests the automatic input command 125 and the input permission command 126, run as common
 * events, by checking the InputState that the next UpdateInput sample builds from a scripted
 * device. Operands pack a kind from bit 28 up (1 for keys or devices, 2 for mouse) with button,
 * key or device bits below it. Key codes are key table indices plus 100, and bits 8 and 9 hold a
 * permission mode. An injected press lasts for one sample only, while a permission holds until it
 * is allowed again. Later tests show mode 1 keeping an action-key event from starting, and an
 * automatic Enter confirming an open text entry.
 */
#include "commands/commands.h"
#include "map/map_test.h"
#include "normal_variables.h"
#include "platform/input/scripted_input_device.h"
#include "platform/input/scripted_text_entry.h"

#include <functional>

namespace {

constexpr int32_t AutoInput = 125;
constexpr int32_t InputPermission = 126;
// KindDevices has the same value as KindKey, and the permission command reads it as the device
// form.
constexpr int32_t KindKey = 1 << 28, KindMouse = 2 << 28, KindDevices = 1 << 28;
constexpr int32_t DecideBit = 0x01, CancelBit = 0x02, SubBit = 0x04;
constexpr int32_t DownBit = 0x10, LeftBit = 0x20, RightBit = 0x40, UpBit = 0x80;
constexpr int32_t Forbid = 0x100;
// These are indices into the key table.
constexpr int kEnter = 28, kA = 30, kUpArrow = 200;

class InputSteeringTest : public MapTest {
protected:
    // Each test starts with an idle pad installed as the input device and every permission
    // restored.
    void SetUp() override {
        MapTest::SetUp();
        RegisterSubsystemCommands();
        device.pad = platform::IdlePadReading();
        ctx().inputDevice = &device;
        ResetInputPermissions();
    }

    // Runs the commands as a common event, to its end.
    static void Run(std::initializer_list<EventCommand> commands) {
        // The context is local, so the commands must finish within this call, and the assertion
        // fails otherwise.
        std::vector<EventCommand> list = CommandList(commands);
        EventInterpreter context = ContextRunning(list);
        RunEventInterpreter(context);
        ASSERT_EQ(context.CommandList, nullptr) << "the commands finish at once";
    }
    // Returns a reference to the shared state, so each result must be checked before the next
    // Sample overwrites it.
    static const InputState& Sample() {
        UpdateInput();
        return ctx().input;
    }

    platform::ScriptedInputDevice device;
};

// A case names its trace, the operands for command 125 and a predicate that must hold in the
// sample right after the command.
struct SteeringCase {
    const char* what;
    std::vector<int32_t> operands;
    std::function<bool(const InputState&)> seen;
};

TEST_F(InputSteeringTest, AutomaticInputPressesInTheNextSampleOnly) {
    // A window scale of 2 halves window coordinates, so position 300, 200 reads as 150, 100.
    ctx().shell.WindowScale = 2;
    // Key codes are the entry plus 100 and are held to entries 0 through 255, so 99 presses entry
    // 0 and 400 presses entry 255. Up with left reads as eight-way 7 and down with right as 3.
    const SteeringCase cases[] = {
        {"decide", {DecideBit}, [](const InputState& in) { return in.decideNew == 1; }},
        {"cancel and sub",
         {CancelBit | SubBit},
         [](const InputState& in) { return in.cancelHeld == 1 && in.subHeld == 1; }},
        {"up and left", {UpBit | LeftBit}, [](const InputState& in) { return in.eightWay == 7; }},
        {"down and right",
         {DownBit | RightBit},
         [](const InputState& in) { return in.eightWay == 3; }},
        {"key A (code 130)",
         {KindKey, 130},
         [](const InputState& in) { return in.keyTable[kA] == 1; }},
        {"Enter (code 128) decides",
         {KindKey, 100 + kEnter},
         [](const InputState& in) { return in.decideHeld == 1 && in.autoEnter == 1; }},
        {"code 99 presses entry 0",
         {KindKey, 99},
         [](const InputState& in) { return in.keyTable[0] == 1; }},
        {"code 400 presses entry 255",
         {KindKey, 400},
         [](const InputState& in) { return in.keyTable[255] == 1; }},
        {"left and middle button",
         {KindMouse | 0x1 | 0x4},
         [](const InputState& in) {
             return in.mouseLeftNew == 1 && in.mouseMiddleHeld == 1 && in.mouseRightHeld == 0;
         }},
        {"right button",
         {KindMouse | 0x2},
         [](const InputState& in) { return in.mouseRightHeld == 1; }},
        // Window pixels, scaled down by the sampler like the kit's.
        {"position",
         {KindMouse | 0x8, 300, 200},
         [](const InputState& in) { return in.mouseX == 150 && in.mouseY == 100; }},
        {"wheel", {KindMouse | 0x10, -3}, [](const InputState& in) { return in.mouseWheel == -3; }},
    };
    for (const SteeringCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from restored permissions and a fresh sample, so nothing from the
        // previous case is still pressed when the command runs.
        ResetInputPermissions();
        Sample();
        Run({Command(AutoInput, c.operands)});
        EXPECT_TRUE(c.seen(Sample())) << "pressed in the sample after the command";
        EXPECT_FALSE(c.seen(Sample())) << "released in the sample after that";
    }
}

TEST_F(InputSteeringTest, AutomaticKeyCodeComesFromAVariable) {
    // 300 is the up arrow's entry plus 100, and the key operand V0 names the variable the code is
    // read from.
    SetVar(V0, 100 + kUpArrow);
    Run({Command(AutoInput, {KindKey, V0})});
    EXPECT_EQ(Sample().up, 1);
}

TEST_F(InputSteeringTest, PermissionsBlockTheDevicesInTheNextSample) {
    const auto enterAndA = [this] {
        device.SetKey(kEnter, true);
        device.SetKey(kA, true);
    };
    struct Case {
        const char* what;
        std::vector<int32_t> operands;
        std::function<void()> press;
        std::function<bool(const InputState&)> expected;
    };
    // Bits 8 and 9 pick the mode: modes 2 and 3 hide decide, while mode 1 keeps decide readable
    // but clears its walking permission. With KindDevices and Forbid, the low bits select keys
    // (0), mouse (1), pad (2) or all three (3). The key form takes one code, or a literal -1 for
    // every key.
    const Case cases[] = {
        {"decide forbidden (mode 2)",
         {DecideBit | 0x200},
         enterAndA,
         [](const InputState& in) { return in.decideHeld == 0 && in.keyTable[kEnter] == 1; }},
        {"decide forbidden (mode 3)",
         {DecideBit | 0x300},
         enterAndA,
         [](const InputState& in) { return in.decideHeld == 0; }},
        {"decide read but not walked (mode 1)",
         {DecideBit | 0x100},
         enterAndA,
         [](const InputState& in) {
             return in.decideHeld == 1 && in.walkingPermissions[ButtonDecide] == 0;
         }},
        {"up forbidden",
         {UpBit | 0x200},
         [this] { device.SetKey(kUpArrow, true); },
         [](const InputState& in) { return in.up == 0 && in.walkingPermissions[ButtonUp] == 0; }},
        {"one key",
         {KindDevices | Forbid | 0, 100 + kA},
         enterAndA,
         [](const InputState& in) { return in.keyTable[kA] == 0 && in.keyTable[kEnter] == 1; }},
        {"literal -1: every key",
         {KindDevices | Forbid | 0, -1},
         enterAndA,
         [](const InputState& in) {
             return in.keyTable[kA] == 0 && in.keyTable[kEnter] == 0 && in.decideHeld == 0;
         }},
        {"mouse",
         {KindDevices | Forbid | 1},
         [this] { device.mouse.buttons = 1; },
         [](const InputState& in) { return in.mouseLeftHeld == 0; }},
        {"pad",
         {KindDevices | Forbid | 2},
         [this] { device.pad.bits = 0x10; },
         [](const InputState& in) { return in.decideHeld == 0 && in.padBits == 0; }},
        {"keys, mouse and pad",
         {KindDevices | Forbid | 3},
         [this] {
             device.SetKey(kA, true);
             device.mouse.buttons = 1;
             device.pad.bits = 0x10;
         },
         [](const InputState& in) {
             return in.keyTable[kA] == 0 && in.mouseLeftHeld == 0 && in.decideHeld == 0;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ResetInputPermissions();
        // Device state is cleared for each case, so only this case's press reaches the sample.
        device.keys = {};
        device.mouse = {};
        device.pad = platform::IdlePadReading();
        c.press();
        // The permission is set after the press and takes effect in the sample that follows.
        Run({Command(InputPermission, c.operands)});
        EXPECT_TRUE(c.expected(Sample()));
    }
}

TEST_F(InputSteeringTest, AVariableHoldingMinusOneSwitchesOnlyKeyEntryZero) {
    SetVar(V0, -1);
    // Unlike a literal -1, a -1 read from a variable ends up on key entry 0 and leaves the other
    // keys allowed.
    Run({Command(InputPermission, {KindDevices | Forbid, V0})});
    EXPECT_EQ(ctx().input.keyPermissions[0], 0);
    EXPECT_EQ(ctx().input.keyPermissions[kA], 1);
}

TEST_F(InputSteeringTest, PermissionsComeBackWhenAllowedAgain) {
    // This run forbids decide and left, then keys, mouse and pad. The second run repeats the
    // operands without the mode and Forbid bits, which allows them again.
    Run({Command(InputPermission, {DecideBit | LeftBit | 0x200}),
         Command(InputPermission, {KindDevices | Forbid | 3})});
    Run({Command(InputPermission, {DecideBit | LeftBit}),
         Command(InputPermission, {KindDevices | 3})});
    device.SetKey(kEnter, true);
    device.mouse.buttons = 1;
    const InputState& input = Sample();
    EXPECT_EQ(input.decideHeld, 1);
    EXPECT_EQ(input.mouseLeftHeld, 1);
    EXPECT_EQ(input.walkingPermissions[ButtonLeft], 1);
    EXPECT_EQ(input.keyPermissions[255], 1);
}

TEST_F(InputSteeringTest, DecideReadButNotWalkedStartsNoEvent) {
    MapData map = EmptyMap(20, 15);
    // An action-key event right below the player, who faces down (half-tile steps).
    map.events.push_back(EventAt(0, 5, 5, CommandList({Command(121, {V0, 1, 0, 0})})));
    LoadMap(1, map, 0, 10, 9);
    for (const int32_t mode : {1, 0}) {
        SCOPED_TRACE(mode);
        // Cleared on each pass so the check sees only this pass's request.
        Map().events[0].startRequest = false;
        // Mode 1 runs first, and mode 0 then makes decide count for walking again.
        Run({Command(InputPermission, {DecideBit | (mode << 8)})});
        Sample();
        // The automatic decide is new in the next sample, which UpdatePlayer then reads.
        Run({Command(AutoInput, {DecideBit})});
        ASSERT_EQ(Sample().decideNew, 1);
        Player().UpdatePlayer(ctx().activeGameState, true, false);
        // Only mode 0 lets the decide press start the event the player faces.
        EXPECT_EQ(Map().events[0].startRequest, mode == 0);
    }
}

// Another event's automatic Enter confirms a text entry with what was typed so far.
TEST_F(InputSteeringTest, TheAutomaticEnterEndsAnOpenTextEntry) {
    platform::ScriptedTextEntryKit kit;
    ctx().textEntryKit = &kit;
    constexpr VariableId kTarget = 3000000;
    // Command 122 opens a text entry into string variable kTarget, and the following command sets
    // V0 to 1 only once the entry has ended.
    std::vector<EventCommand> entry =
        CommandList({Command(122, {kTarget, 3, 10}), Command(121, {V0, 1, 0, 0})});
    EventInterpreter waiting = ContextRunning(entry);
    // The first run opens the entry and leaves the context waiting on it.
    RunEventInterpreter(waiting);
    ASSERT_NE(waiting.TextEntry, 0);
    // Typing alone does not end the entry.
    kit.TypeText("typed");
    Sample();
    RunEventInterpreter(waiting);
    EXPECT_EQ(Var(V0), 0) << "still waiting";

    // An automatic Enter from another context shows in the next sample, and the waiting context
    // confirms the typed text on its next run.
    Run({Command(AutoInput, {KindKey, 100 + kEnter})});
    Sample();
    RunEventInterpreter(waiting);
    EXPECT_EQ(waiting.TextEntry, 0);
    EXPECT_EQ(GetStringVariable(ctx().variableStore, kTarget), "typed");
    EXPECT_EQ(Var(V0), 1);
    // The kit is local to this test, so the context must not keep pointing at it afterwards.
    ctx().textEntryKit = nullptr;
}

} // namespace
