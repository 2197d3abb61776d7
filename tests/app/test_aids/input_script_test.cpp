/*
 * Tests for ParseInputScript, which turns lines of frame, key and state into key changes. A key is
 * given by name or by number, and comment, blank and whitespace-only lines are skipped. On the
 * first line it cannot read, it stops and sets its error to that line's number and text, keeping
 * the changes read before it.
 */
#include "app/test_aids/input_script.h"

#include <gtest/gtest.h>

namespace {

TEST(InputScriptTest, ReadsKeyNamesCodesAndStatesSkippingCommentsAndBlankLines) {
    // The second entry ends in a carriage return before its newline, and the key still reads as
    // enter.
    const InputScript script =
        ParseInputScript("# walk\n\n3 right down\r\n3 enter down\n10 57 up\n  \n10 x up\n");
    EXPECT_EQ(script.error, "");
    ASSERT_EQ(script.changes.size(), 4u);
    const ScriptedKeyChange expected[] = {
        {3, 205, true}, {3, 28, true}, {10, 57, false}, {10, 45, false}};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(script.changes[i].frame, expected[i].frame) << i;
        EXPECT_EQ(script.changes[i].keyCode, expected[i].keyCode) << i;
        EXPECT_EQ(script.changes[i].down, expected[i].down) << i;
    }
}

TEST(InputScriptTest, StopsAtTheFirstLineItCannotRead) {
    const struct {
        const char* text;
        const char* error;
    } cases[] = {
        {"1 up down\n0 up up\n", "line 2 not understood: 0 up up"},
        {"5 up down\n4 up up\n", "line 2 not understood: 4 up up"},
        {"1 256 down\n", "line 1 not understood: 1 256 down"},
        {"1 0 down\n", "line 1 not understood: 1 0 down"},
        {"1 up pressed\n", "line 1 not understood: 1 up pressed"},
        {"1 up down now\n", "line 1 not understood: 1 up down now"},
        {"1x up down\n", "line 1 not understood: 1x up down"},
        {"1 up\n", "line 1 not understood: 1 up"},
    };
    for (const auto& c : cases) {
        const InputScript script = ParseInputScript(c.text);
        EXPECT_EQ(script.error, c.error) << c.text;
    }
    // The bad second line ends the parse, but the first line's change is kept.
    EXPECT_EQ(ParseInputScript("1 up down\n2 up sideways\n").changes.size(), 1u);
}

} // namespace
