#include "commands/commands.h"
#include "interpreter/interpreter_state.h"
#include "interpreter/interpreter_test.h"
#include "normal_variables.h"
#include "shell/shell_state.h"

#include <functional>

namespace {

constexpr int32_t KeyInput = 123;
constexpr int32_t Wait = 0x80;
constexpr int32_t Decide = 0x10, Cancel = 0x20, Sub = 0x40;
constexpr int32_t Keyboard = 1 << 8, Mouse = 3 << 8;

class KeyInputCommandTest : public InterpreterTest {
protected:
    void SetUp() override {
        InterpreterTest::SetUp();
        RegisterInputCommands();
        ctx().input = InputState{};
    }
    static InputState& Input() { return ctx().input; }
};

struct SampleCase {
    const char* what;
    int32_t option;
    std::function<void(InputState&)> press;
    int32_t stored;
};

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
        Input() = InputState{};
        c.press(Input());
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
    ctx().interpreter.TextEntryResult = 1;
    Input().decideNew = Input().decideHeld = 1;
    RunEventInterpreter(context);
    EXPECT_EQ(Var(V0), 99);
    ctx().interpreter.TextEntryResult = 0;
    RunEventInterpreter(context);
    EXPECT_EQ(Var(V0), 10);
}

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
        SetVar(9000059, c.decideValue);
        SetVar(9000060, c.cancelValue);
        SetVar(V0, 99);
        std::vector<EventCommand> list = CommandList({Command(KeyInput, {V0, Wait | c.option})});
        EventInterpreter context = ContextRunning(list);
        Input() = InputState{};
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
    Input().keyTable[A] = 1;
    Input().previousKeyTable[A] = 1;
    RunEventInterpreter(context);
    RunEventInterpreter(context);
    EXPECT_EQ(Var(V0), 0) << "A stays held";
    Input().keyTable[S] = 1;
    RunEventInterpreter(context);
    EXPECT_EQ(Var(V0), 100 + S);
}

} // namespace
