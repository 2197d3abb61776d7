/*
 * Exercises the string operation command through the fixture's Run helpers. Each test seeds text
 * or number slots, runs one command, and then checks both the target and the source slot, because
 * several operations write what remains back to the source. A table drives the editing kinds, with
 * the replacement passed as the command's second text. Other tests cover compiled text sources,
 * number and indirect targets, invalid leading bytes, the splitting helpers on damaged text and
 * routing through the dispatcher. Reports() counts logged errors, so most tests end by requiring
 * none.
 */
#include "commands/commands.h"
#include "commands/string_editing.h"
#include "interpreter/command_dispatcher.h"
#include "interpreter/string_operation_fixture.h"
#include "normal_variables.h"
#include "shell/shell_state.h"

namespace {

// One row of the editing table: target and source are seeded before the run, replacement goes in
// as the command's second text, and both slots are compared afterwards, so each row also shows
// whether the operation wrote the source back.
struct EditCase {
    const char* what;
    int32_t options;
    std::string target;
    std::string source;
    std::string replacement;
    std::string expectedTarget;
    std::string expectedSource;
};

TEST_F(StringOperationTest, EditingOperationsFollowTheirRules) {
    // The rows pin rules that are easy to break. Delete searches again from the start, so "xaabby"
    // loses "ab" twice and ends as "xy". Replace goes on after the text it inserted, so replacing
    // "a" with "aa" in "aa" gives "aaaa" instead of looping. A "before" or "after" with no match
    // stores <<NotFound>>.
    const EditCase cases[] = {
        {"assign", StrOperation(0), "old", "abc", "", "abc", "abc"},
        {"append", StrOperation(1), "old", "abc", "", "oldabc", "abc"},
        {"first line", StrOperation(2), "old", "one\r\ntwo\r\nthree", "", "one",
         "one\r\ntwo\r\nthree"},
        {"take first line", StrOperation(3), "old", "one\r\ntwo", "", "one", "two"},
        {"take the only line", StrOperation(3), "old", "one", "", "one", ""},
        {"take first character", StrOperation(4), "old", "あいう", "", "あ", "いう"},
        {"take a colour block", StrOperation(4), "old", StrColourBlock + "red", "", StrColourBlock,
         "red"},
        {"first character of nothing", StrOperation(4), "old", "", "", "", ""},
        {"take last character", StrOperation(1) | StrSecondTable, "", "aあい", "", "い", "aあ"},
        {"last character is a block", StrOperation(1) | StrSecondTable, "", "ab" + StrColourBlock,
         "", StrColourBlock, "ab"},
        {"visible characters", StrOperation(0) | StrSecondTable, "old", "a" + StrColourBlock + "b",
         "", "ab", "a" + StrColourBlock + "b"},
        {"delete all", StrOperation(8), "a-b-c", "-", "", "abc", "-"},
        {"delete searches again from the start", StrOperation(8), "xaabby", "ab", "", "xy", "ab"},
        {"delete a backslash", StrOperation(8), "a\\b", StrBackslashBlock, "", "ab",
         StrBackslashBlock},
        {"replace all", StrOperation(9), "a-b-c", "-", "+-", "a+-b+-c", "-"},
        {"replace goes on after the replacement", StrOperation(9), "aa", "a", "aa", "aaaa", "a"},
        {"before", StrOperation(10), "key=value=2", "=", "", "key", "="},
        {"after", StrOperation(11), "key=value=2", "=", "", "value=2", "="},
        {"after ignores carriage returns", StrOperation(11), "a\nb", "\r\n", "", "b", "\r\n"},
        {"before without a match", StrOperation(10), "key", "=", "", "<<NotFound>>", "="},
        {"after without a match", StrOperation(11), "key", "=", "", "<<NotFound>>", "="},
        {"12 assigns", StrOperation(12), "old", "abc", "", "abc", "abc"},
        {"13 assigns", StrOperation(13), "old", "abc", "", "abc", "abc"},
        {"15 appends", StrOperation(15), "old", "abc", "", "oldabc", "abc"},
    };
    // Both slots are seeded again for every row, so no row depends on what the one before left
    // behind.
    for (const EditCase& c : cases) {
        SCOPED_TRACE(c.what);
        SetText(StrTarget, c.target);
        SetText(StrSource, c.source);
        // The first text would be a command-text source; it is empty because the source here is
        // the StrSource slot.
        RunOnSlot(c.options, {"", c.replacement});
        EXPECT_EQ(Text(StrTarget), c.expectedTarget);
        EXPECT_EQ(Text(StrSource), c.expectedSource);
    }
    // None of the rows, including the empty and no-match ones, may log an error.
    EXPECT_EQ(Reports(), 0u);
}

TEST_F(StringOperationTest, SourcesAreCompiledTextsOrSlots) {
    // Source 0 compiles the command's own text, so the \v[1] code is replaced by V1's value and
    // "v=31" is stored.
    SetVar(V1, 31);
    RunOnText(StrOperation(0), "v=\\v[1]");
    EXPECT_EQ(Text(StrTarget), "v=31");

    // Source 2: a number operand holds the identifier of the slot to read and to write back to.
    SetVar(V2, StrSource);
    // The slot holds two lines. Taking the first one leaves "two" in StrSource, which shows that
    // the remainder is written to the slot named by V2's value.
    SetText(StrSource, "one\ntwo");
    Run({StrTarget, StrFromSlotOfNumber | StrOperation(3), V2});
    EXPECT_EQ(Text(StrTarget), "one");
    EXPECT_EQ(Text(StrSource), "two");
    // Source 2 with a text operand reads that slot itself.
    Run({StrTarget, StrFromSlotOfNumber | StrOperation(4), StrSource});
    // StrSource holds "two" from the step before, so taking the first character gives "t" and
    // leaves "wo".
    EXPECT_EQ(Text(StrTarget), "t");
    EXPECT_EQ(Text(StrSource), "wo");

    // The result is compiled again when stored: a variable code in a slot's text is expanded.
    SetText(StrSource, "\\v[1]");
    RunOnSlot(StrOperation(0));
    EXPECT_EQ(Text(StrTarget), "31");
}

TEST_F(StringOperationTest, NumberAndIndirectTargetsTakeTheLeadingNumber) {
    // A number target takes the number the text starts with: "12apples" gives 12, and "apples 12",
    // which does not start with digits, gives 0.
    Run({V0, StrFromText, 0}, {"12apples"});
    EXPECT_EQ(Var(V0), 12);
    Run({V0, StrFromText, 0}, {"apples 12"});
    EXPECT_EQ(Var(V0), 0);

    // With StrIndirect, V3's value names the real target, so the text lands in StrTarget while V3
    // keeps its value.
    SetVar(V3, StrTarget);
    Run({V3, StrFromText | StrIndirect, 0}, {"through V3"});
    EXPECT_EQ(Text(StrTarget), "through V3");
    EXPECT_EQ(Var(V3), StrTarget);
}

TEST_F(StringOperationTest, AnInvalidFirstByteIsReportedAndTakenAlone) {
    // The text starts with a 0x01 byte followed by 0xF0. Only the 0x01 is taken, the rest stays in
    // the source, and one report is logged.
    SetText(StrSource, "\x01\xF0rest");
    RunOnSlot(StrOperation(4));
    EXPECT_EQ(Text(StrSource), "\xF0rest");
    EXPECT_EQ(Reports(), 1u);
    // A leading 0x80 is taken on its own, leaving "rest". The log suggests a wrong encoding and
    // quotes the whole text.
    SetText(StrSource, "\x80rest");
    RunOnSlot(StrOperation(4));
    EXPECT_EQ(Text(StrSource), "rest");
    EXPECT_TRUE(LogHolds("may have been read with the wrong character encoding"));
    EXPECT_TRUE(LogHolds("\x80rest"));
}

// Texts from files or cut apart by other operations may end inside a block or a character.
TEST(StringEditingSteps, DamagedTextsSplitWithoutLosingBytes) {
    // Each text either ends inside a block or a multi-byte sequence, or starts with an invalid
    // one. The split helpers must still take at least one byte, and the two parts must join back
    // into the input.
    const std::string damaged[] = {
        std::string("\x01", 1),          std::string("ab\x01", 3),    std::string("ab\x01\x7F", 4),
        std::string("\x01\xF0xy", 4),    std::string("a\xE3\x81", 3), std::string("\xF0", 1),
        std::string("a\x01\x06\x02", 4),
    };
    for (const std::string& text : damaged) {
        SCOPED_TRACE(testing::PrintToString(text));
        // SplitFirstCharacter sets this flag as an output; the loop does not check its value.
        bool invalid = false;
        const TextSplit first = SplitFirstCharacter(text, invalid);
        EXPECT_FALSE(first.taken.empty());
        EXPECT_EQ(first.taken + first.rest, text);
        const TextSplit last = SplitLastCharacter(text);
        EXPECT_FALSE(last.taken.empty());
        EXPECT_EQ(last.rest + last.taken, text);
        // None of these texts holds a backslash, so BackslashesToBlocks must return each of them
        // unchanged, even when a block is cut short.
        EXPECT_EQ(BackslashesToBlocks(text), text);
    }
}

TEST_F(StringOperationTest, TheDispatcherRoutesTheCommandWithItsArgumentsPadded) {
    RegisterStringOperationCommand();
    // The command carries only its target. The padded arguments read as 0, which selects source 0
    // (the command's text) and operation 0 (assign), so "routed" is stored.
    std::vector<EventCommand> list = CommandList({Command(StrOpCode, {StrTarget}, 0, {"routed"})});
    EventInterpreter context = ContextRunning(list);
    // The handler finishes: the call ends at the command, which the run loop then steps past.
    EXPECT_TRUE(ExecuteEventCommands(context));
    EXPECT_EQ(context.Line, 0);
    EXPECT_EQ(Text(StrTarget), "routed");
}

} // namespace
