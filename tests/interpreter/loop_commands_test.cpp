// Leaving the innermost loop (171).

#include "interpreter/command_dispatcher.h"
#include "interpreter/command_handlers.h"
#include "interpreter/interpreter_test.h"

namespace {

// Code of the command that leaves the innermost open loop.
constexpr int32_t Break = 171;

// One case: a list, the line of the break, the indents of the open loops before it, and the
// expected line and loop indents after it.
struct BreakCase {
    const char* name;
    std::vector<EventCommand> list;
    int32_t line;
    std::vector<int32_t> indents;
    int32_t expectedLine;
    std::vector<int32_t> expectedIndents;
};

std::vector<BreakCase> BreakCases() {
    return {
        {"innermost of two nested loops",
         CommandList({Command(170), Command(170, {}, 1), Command(Break, {}, 2), Command(498, {}, 1),
                      Command(498)}),
         2,
         {0, 1},
         3,
         {0}},
        {"compiled endless loop end, just before the end of the list",
         CommandList({Command(170), Command(Break, {}, 1), Command(498000)}),
         1,
         {0},
         2,
         {}},
        {"compiled counted loop end",
         CommandList({Command(179, {3}), Command(Break, {}, 1), Command(498001)}),
         1,
         {0},
         2,
         {}},
        {"a branch end of the same indent is no loop end",
         CommandList({Command(170), Command(Break, {}, 1), Command(499), Command(498)}),
         1,
         {0},
         3,
         {}},
        {"loop end before the current line is not found",
         CommandList({Command(498), Command(Break, {}, 1)}),
         1,
         {0},
         1,
         {0}},
        {"no loop end of the loop's indent",
         CommandList({Command(170), Command(Break, {}, 1), Command(498, {}, 1)}),
         1,
         {0},
         1,
         {0}},
        {"no loop open", CommandList({Command(Break), Command(498)}), 0, {}, 0, {}},
    };
}

class LoopBreakTest : public InterpreterTest {};

TEST_F(LoopBreakTest, LeavesTheInnermostLoopAtItsEnd) {
    // The vector returned by BreakCases lives for the whole loop, and c is non-const because the
    // context keeps pointers into c.list.
    for (BreakCase& c : BreakCases()) {
        EventInterpreter context = ContextFor(c.list[static_cast<size_t>(c.line)], 0, -1, c.line);
        context.CommandList = &c.list;
        context.LoopIndents = c.indents;
        // One count per open loop, so the test can check that both stacks shrink together.
        context.LoopCounts.assign(c.indents.size(), EndlessLoopPasses);
        LoopBreakCommand(context);
        EXPECT_EQ(context.Line, c.expectedLine) << c.name;
        EXPECT_EQ(context.LoopIndents, c.expectedIndents) << c.name;
        EXPECT_EQ(context.LoopCounts.size(), c.expectedIndents.size()) << c.name;
    }
}

} // namespace
