/*
 * Runs the message, choices, close, choice-case and wait commands through event interpreter
 * contexts and checks what they leave in the message handover state and in the contexts
 * themselves. Each test attaches the fixture's own message and choice windows to the context, then
 * advances contexts one turn at a time with Turn. CloseChoiceWindow and CloseMessageWindow stand
 * in for the windows closing, and DestroyEventInterpreter and ResetEventInterpreter abandon a
 * context in mid-wait. The handover state is shared by every context reached through ctx(), so the
 * order in which contexts take their turns decides which one gets the windows.
 */
#include "commands/commands.h"
#include "interpreter/interpreter_state.h"
#include "interpreter/interpreter_test.h"
#include "text/choice_window.h"
#include "text/message_window.h"
#include "text/text_state.h"
#include "variables/upcalls.h"

#include <gmock/gmock.h>
#include <memory>

namespace {

// Command codes passed as the first argument of Command().
constexpr int32_t Message = 101;
constexpr int32_t Choices = 102;
constexpr int32_t CloseChoices = 104;
constexpr int32_t CloseMessage = 105;
constexpr int32_t ChoiceCase = 402;
constexpr int32_t Wait = 180;

// Choices of count n whose cancel bits are c and key options o.
int32_t SubCode(int32_t n, int32_t c, int32_t o = 0) {
    // Packs the choices parameter with the count in the low bits, the cancel bits from bit 4 and
    // the key options from bit 8: SubCode(2, 3) = 2 | 48 = 50, and SubCode(3, 1, 4) = 3 | 16 |
    // 1024 = 1043.
    return n | (c << 4) | (o << 8);
}

class MessageCommandTest : public InterpreterTest {
protected:
    // The windows are fixture members, so they outlive every context in a test, and the close
    // helpers act on the same objects the assertions inspect.
    void SetUp() override {
        InterpreterTest::SetUp();
        RegisterSubsystemCommands();
        ctx().messageWindow = &message;
        ctx().choiceWindow = &choice;
    }
    // Shortcut to the message state in the context that the commands fill and the closes clear.
    static MessageWindowsState& handover() { return ctx().messages; }
    // One turn of the context, as the frame runs it.
    static void Turn(EventInterpreter& context) {
        // Zeroes the per-frame command count first, so each turn starts with a fresh count, as a
        // new frame would.
        ctx().interpreterRun.CommandCount = 0;
        RunEventInterpreter(context);
    }
    MessageWindow message;
    ChoiceWindow choice;
};

TEST_F(MessageCommandTest, AMessageWithItsChoicesOpensBothAndTheContextWaits) {
    // System value 10 answers 3, wherever the system values live.
    InstallVariablesUpcalls(
        {.systemValue = [](const VariableStore&, int32_t n) { return n == 10 ? 3 : 0; }});
    // Message, then two choices with cancel bits 3, then two case commands carrying 2 and 3; the
    // message and choices are opened together in a single turn.
    auto list = CommandList({Command(Message, {}, 0, {"Hello"}),
                             Command(Choices, {SubCode(2, 3)}, 0, {"yes", "no"}),
                             Command(ChoiceCase, {2}, 0), Command(ChoiceCase, {3}, 0)});
    EventInterpreter context = ContextRunning(list);
    Turn(context);
    EXPECT_TRUE(context.WindowWait);
    EXPECT_EQ(context.Line, 2);
    MessageWindowsState& h = handover();
    EXPECT_EQ(h.message.MessageText, "Hello");
    EXPECT_EQ(h.LastMessageText, "Hello");
    EXPECT_EQ(h.choices.ChoiceText, "yes\nno\n");
    EXPECT_EQ(h.ChoiceTexts[0], "yes");
    EXPECT_EQ(h.ChoiceTexts[1], "no");
    EXPECT_EQ(h.choices.ChoiceCount, 2);
    EXPECT_EQ(h.choices.ChoiceCancelResult, 1);
    EXPECT_EQ(h.choices.ChoiceKeyOptions, 0);
    EXPECT_EQ(h.ChoicesWithMessage, 1);
    // The snapshot is system value 10, which the upcall installed above answers with 3.
    EXPECT_EQ(h.message.MessageSettingSnapshot, 3);
    EXPECT_EQ(h.message.MessageWaiter, &context);
    EXPECT_EQ(h.choices.ChoiceWaiter, &context);
    // Puts back the default upcalls so the lambda above reaches no later test.
    InstallVariablesUpcalls({});
    EXPECT_EQ(message.renderer.sourceCommonEvent, 0);
    EXPECT_EQ(message.renderer.sourceLine, 0);

    // Waiting, the context runs nothing; the choice window's close releases it with the result.
    Turn(context);
    EXPECT_EQ(context.Line, 2);
    // Selecting index 1 and closing both windows releases the context and writes 3 into branch
    // state 0, the same 0 given as the third argument of the choices command.
    choice.selected = 1;
    CloseChoiceWindow();
    CloseMessageWindow();
    EXPECT_FALSE(context.WindowWait);
    EXPECT_EQ(context.BranchStates[0], 3);
}

// An empty text still opens the window, as a single space; with no choices after it,
// ChoicesWithMessage stays 0.
TEST_F(MessageCommandTest, AnEmptyMessageOpensWithASpace) {
    auto list = CommandList({Command(Message, {}, 0, {""})});
    EventInterpreter context = ContextRunning(list);
    Turn(context);
    EXPECT_EQ(handover().message.MessageText, " ");
    EXPECT_EQ(handover().ChoicesWithMessage, 0);
}

TEST_F(MessageCommandTest, AnotherContextsMessageWaitsUntilTheFirstCloses) {
    auto first = CommandList({Command(Message, {}, 0, {"one"})});
    auto second = CommandList({Command(Message, {}, 0, {"two"})});
    EventInterpreter a = ContextRunning(first);
    EventInterpreter b = ContextRunning(second, 1);
    Turn(a);
    Turn(b);
    EXPECT_EQ(b.Line, 0);
    EXPECT_FALSE(b.WindowWait);
    EXPECT_EQ(handover().message.MessageText, "one");
    CloseMessageWindow();
    EXPECT_FALSE(a.WindowWait);
    Turn(b);
    EXPECT_EQ(handover().message.MessageText, "two");
    EXPECT_TRUE(b.WindowWait);
}

// All-empty choices open no window. Branch state 1, matching the third argument 1, takes the
// cancel bits 4 directly, and the close-choices flag is raised, so the wait that follows runs in
// the same turn.
TEST_F(MessageCommandTest, ChoicesThatAreAllEmptyOpenNothingAndAnswerTheCancelBits) {
    auto list = CommandList({Command(Choices, {SubCode(2, 4)}, 1, {"", ""}), Command(Wait, {5})});
    EventInterpreter context = ContextRunning(list);
    Turn(context);
    EXPECT_FALSE(context.WindowWait);
    EXPECT_TRUE(handover().choices.ChoiceText.empty());
    EXPECT_EQ(context.BranchStates[1], 4);
    EXPECT_TRUE(interpreterState().interpreter.CloseChoices);

    // After a message the context does not wait for the message either.
    auto withMessage =
        CommandList({Command(Message, {}, 0, {"hi"}),
                     Command(Choices, {SubCode(2, 0)}, 0, {"", ""}), Command(Wait, {5})});
    EventInterpreter talker = ContextRunning(withMessage, 1);
    Turn(talker);
    EXPECT_FALSE(talker.WindowWait);
    EXPECT_EQ(handover().ChoicesWithMessage, 0);
    EXPECT_EQ(handover().message.MessageText, "hi");
    // The wait after the choices has run.
    EXPECT_EQ(talker.Line, 3);
}

TEST_F(MessageCommandTest, StandAloneChoicesWaitForTheWindowsToBeFree) {
    auto list = CommandList({Command(Choices, {SubCode(3, 1, 4)}, 0, {"a", "b", "c"})});
    handover().message.MessageText = "busy";
    EventInterpreter context = ContextRunning(list);
    Turn(context);
    EXPECT_EQ(context.Line, 0);
    EXPECT_TRUE(handover().choices.ChoiceText.empty());
    handover().message.MessageText.clear();
    Turn(context);
    EXPECT_EQ(handover().choices.ChoiceText, "a\nb\nc\n");
    EXPECT_EQ(handover().choices.ChoiceCancelResult, -1);
    EXPECT_EQ(handover().choices.ChoiceKeyOptions, 4);
    EXPECT_EQ(handover().ChoicesWithMessage, 0);
    EXPECT_FALSE(interpreterState().interpreter.CloseChoices);
    EXPECT_TRUE(context.WindowWait);
}

// The message command clears CloseMessage, so the close request raised earlier does not shut the
// new window; CloseChoices stays raised.
TEST_F(MessageCommandTest, TheCloseCommandsRaiseTheirFlagsAndAMessageClearsItsOwn) {
    auto list = CommandList({Command(CloseChoices), Command(CloseMessage), Command(Wait, {5}),
                             Command(Message, {}, 0, {"x"})});
    EventInterpreter context = ContextRunning(list);
    Turn(context);
    EXPECT_TRUE(interpreterState().interpreter.CloseChoices);
    EXPECT_TRUE(interpreterState().interpreter.CloseMessage);
    // Zeroing the counter lets the next turn get past the five-frame wait without running any
    // frames.
    context.WaitCounter = 0;
    Turn(context);
    EXPECT_FALSE(interpreterState().interpreter.CloseMessage);
    EXPECT_EQ(handover().message.MessageText, "x");
}

// A context abandoned while it waits takes its windows down with it: another context's message
// shows at once.
TEST_F(MessageCommandTest, AnAbandonedContextClosesTheWindowsItWaitsFor) {
    // Both ways of abandoning a context go through the same steps.
    const struct {
        const char* what;
        void (*abandon)(EventInterpreter&);
    } cases[] = {
        {"removed", &DestroyEventInterpreter},
        {"reset", &ResetEventInterpreter},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto list = CommandList(
            {Command(Message, {}, 0, {"x"}), Command(Choices, {SubCode(2, 0)}, 0, {"a", "b"})});
        auto other = CommandList({Command(Message, {}, 0, {"next"})});
        EventInterpreter context = ContextRunning(list);
        EventInterpreter next = ContextRunning(other, 1);
        Turn(context);
        ASSERT_TRUE(context.WindowWait);
        // The abandon alone clears the choice text, the choice waiter and ChoicesWithMessage,
        // without any window close.
        c.abandon(context);
        EXPECT_TRUE(handover().choices.ChoiceText.empty());
        EXPECT_EQ(handover().choices.ChoiceWaiter, nullptr);
        EXPECT_EQ(handover().ChoicesWithMessage, 0);
        Turn(next);
        EXPECT_EQ(handover().message.MessageText, "next");
        EXPECT_EQ(handover().message.MessageWaiter, &next);
        // Closing both windows leaves them free, so the next case starts from the same state.
        CloseChoiceWindow();
        CloseMessageWindow();
    }
}

// Choices that showed nothing leave no waiter: when another context is abandoned in its message
// and the windows close, the first context's branch keeps the cancel bits (or the mark of a case
// already taken), so none of its cases can be taken a second time.
TEST_F(MessageCommandTest, ChoicesThatShowedNothingAreNotAnsweredByALaterClose) {
    auto silent = CommandList({Command(Choices, {SubCode(2, 4)}, 1, {"", ""}), Command(Wait, {5})});
    auto talker = CommandList({Command(Message, {}, 0, {"x"})});
    EventInterpreter chooser = ContextRunning(silent);
    EventInterpreter speaker = ContextRunning(talker, 1);
    Turn(chooser);
    ASSERT_EQ(chooser.BranchStates[1], 4);
    EXPECT_EQ(handover().choices.ChoiceWaiter, nullptr);
    EXPECT_EQ(handover().choices.ChoiceResultIndent, -1);
    Turn(speaker);
    ASSERT_TRUE(speaker.WindowWait);
    // A selection is set first, so a close that still answered the chooser would have a result to
    // write over the 4.
    choice.selected = 1;
    DestroyEventInterpreter(speaker);
    EXPECT_TRUE(handover().message.MessageText.empty());
    EXPECT_EQ(chooser.BranchStates[1], 4);
}

TEST_F(MessageCommandTest, ARemovedContextIsNotReleasedLater) {
    auto list =
        CommandList({Command(Message, {}, 0, {"x"}), Command(Choices, {SubCode(1, 0)}, 0, {"a"})});
    // The context is on the heap so that reset() frees it; the closes that follow must leave both
    // waiters null rather than release the freed context.
    auto context = std::make_unique<EventInterpreter>(ContextRunning(list));
    Turn(*context);
    DestroyEventInterpreter(*context);
    context.reset();
    CloseChoiceWindow();
    CloseMessageWindow();
    EXPECT_EQ(handover().choices.ChoiceWaiter, nullptr);
    EXPECT_EQ(handover().message.MessageWaiter, nullptr);
}

} // namespace
