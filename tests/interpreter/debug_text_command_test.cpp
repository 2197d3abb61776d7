/*
 * Tests the debug text command (code 106) through DebugTextCommand. A text that starts with
 * "PictureWatch:" or "ValWatch:" adds a number to, or removes it from, the interpreter's picture
 * or variable watch set. One that starts with "MessageBox:" shows a box. Any other text is logged
 * with a location suffix, but only while the debug window is open. Each test passes a text to Run,
 * which builds a command and a context for a common or map event, then checks the watch sets,
 * DebugLogText, DebugLogChanged and boxes_.
 */
#include "interpreter/command_handlers.h"
#include "interpreter/interpreter_test.h"

#include <set>
#include <string>

namespace {

constexpr int32_t DebugText = 106;

// Normal variable 1 = 9; the debug window open; the run loop stands in common event 12, line 40.
class DebugTextCommandTest : public InterpreterTest {
protected:
    void SetUp() override {
        InterpreterTest::SetUp();
        SetVar(2000001, 9);
        ctx().DebugWindowOpen = true;
        // This location gives the "-->[Common12/40line]" suffix in the logged plain-text lines
        // below.
        ctx().currentLocation = {-1, 12, 40};
    }

    // Runs the debug text in common event `commonEvent` or map event `mapEvent`.
    static void Run(const std::string& text, int32_t commonEvent = 0, int32_t mapEvent = -1) {
        EventCommand command = Command(DebugText, {}, 0, {text});
        EventInterpreter context = ContextFor(command, commonEvent, mapEvent);
        // The handler returns true in every case shown here, including reported and ignored
        // directives.
        EXPECT_TRUE(DebugTextCommand(context));
    }

    static std::set<int32_t>& Pictures() { return ctx().interpreter.PictureWatchSet; }
    static std::set<int32_t>& Variables() { return ctx().interpreter.VariableWatchSet; }
    static std::string& Log() { return ctx().DebugLogText; }
};

TEST_F(DebugTextCommandTest, PictureWatchTurnsOnOnlyWithOnAndLogsALine) {
    Run("PictureWatch:ON=5");
    EXPECT_EQ(Pictures(), std::set<int32_t>{5});
    // Each watch line ends in "\r\n", and writing it also sets DebugLogChanged.
    EXPECT_EQ(Log(), "# Start monitoring Pic 5\r\n");
    EXPECT_TRUE(ctx().DebugLogChanged);

    Log().clear();
    Run("PictureWatch:OFF=5");
    EXPECT_TRUE(Pictures().empty());
    // The end line has two blanks before "Pic", unlike the start line.
    EXPECT_EQ(Log(), "# End monitoring  Pic 5\r\n");

    // The set ends as {5}: the \v[1] directive adds neither 9 nor 0, and "PictureWatch:9" has no
    // "ON=", so it removes 9 rather than adding it.
    Run(R"(PictureWatch:ON=\v[1])");
    Run("PictureWatch:ON=5");
    Run("PictureWatch:9");
    EXPECT_EQ(Pictures(), std::set<int32_t>{5});

    // A blank before "ON=" makes it off, and the number text then holds no number: 0.
    Run("PictureWatch:ON=0");
    // Traced: the line before adds 0, giving {0, 5}; this one removes 0 and leaves {5}.
    Run("PictureWatch: ON=5");
    EXPECT_EQ(Pictures(), std::set<int32_t>{5});
}

TEST_F(DebugTextCommandTest, ValWatchMakesRelativeFormsAbsolute) {
    Run("ValWatch:ON=1600003", 7);
    // Traced in map event 4, 1100002 is stored as 1000042 and 9190003 as 9100043; 1600003 in
    // common event 7 becomes 15000703, and 2000010 stays as given.
    Run("ValWatch:ON=1100002", -1, 4);
    Run("ValWatch:ON=9190003", -1, 4);
    Run("ValWatch:ON=2000010");
    EXPECT_EQ(Variables(), (std::set<int32_t>{1000042, 2000010, 9100043, 15000703}));
    // The log follows the order of the runs, while the set is ordered by value.
    EXPECT_EQ(Log(), "# Start monitoring Val=> 15000703\r\n"
                     "# Start monitoring Val=> 1000042\r\n"
                     "# Start monitoring Val=> 9100043\r\n"
                     "# Start monitoring Val=> 2000010\r\n");

    Log().clear();
    Run("ValWatch:OFF=1600003", 7);
    // In common event 1 the same text resolves to 15000103, which is not in the set; the end line
    // is still logged.
    Run("ValWatch:OFF=1600003", 1);
    EXPECT_EQ(Variables(), (std::set<int32_t>{1000042, 2000010, 9100043}));
    EXPECT_EQ(Log(), "# End monitoring Val=> 15000703\r\n"
                     "# End monitoring Val=> 15000103\r\n");
    EXPECT_EQ(Reports(), 0u);
}

TEST_F(DebugTextCommandTest, ValWatchOfThisEventsSelfVariableWithoutMapEventIsReported) {
    // With no map event (-1) this self-variable form cannot be resolved, so nothing is watched and
    // one report is made.
    Run("ValWatch:ON=1100002", 2, -1);
    EXPECT_TRUE(Variables().empty());
    // The report reaches the debug log too; the watch line does not.
    EXPECT_EQ(Log().find("monitoring"), std::string::npos);
    EXPECT_EQ(Reports(), 1u);
    EXPECT_TRUE(LogHolds("Attempted to store in a variable of the map self Ev, caller does not "
                         "have the mapEv => 1100002"));
}

TEST_F(DebugTextCommandTest, WatchDirectivesWithTheWindowClosedChangeTheSetsButLogNothing) {
    ctx().DebugWindowOpen = false;
    Run("PictureWatch:ON=3");
    Run("ValWatch:ON=2000004");
    EXPECT_EQ(Pictures(), std::set<int32_t>{3});
    EXPECT_EQ(Variables(), std::set<int32_t>{2000004});
    EXPECT_EQ(Log(), "");
    // The flag is set even though the closed window left the log empty.
    EXPECT_TRUE(ctx().DebugLogChanged);
}

TEST_F(DebugTextCommandTest, PlainTextIsLoggedCompiledWithItsLocation) {
    Run(R"(v=\v[1] \\ done)");
    // \v[1] compiles to 9 and the raw "\\" to a single backslash before the suffix is appended.
    EXPECT_EQ(Log(), "v=9 \\ done -->[Common12/40line]\r\n");
    EXPECT_TRUE(ctx().DebugLogChanged);

    Log().clear();
    ctx().currentLocation = {3, -1, 7};
    Run("two\nlines", -1, 3);
    // A map event location prints as "MapEv<event>/<line>line", and the text's "\n" is logged as
    // "\r\n".
    EXPECT_EQ(Log(), "two\r\nlines -->[MapEv3/7line]\r\n");
}

TEST_F(DebugTextCommandTest, PlainTextWithTheWindowClosedDoesNothing) {
    ctx().DebugWindowOpen = false;
    Run("hello");
    EXPECT_EQ(Log(), "");
    EXPECT_FALSE(ctx().DebugLogChanged);
}

TEST_F(DebugTextCommandTest, MessageBoxShowsTheCompiledRestAndLogsTheWholeText) {
    Run(R"(MessageBox:Hello \v[1])");
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0].caption, "Message");
    // Only the text after "MessageBox:" goes into the box, compiled.
    EXPECT_EQ(boxes_[0].text, "Hello 9");
    // The log holds the whole compiled text, prefix included.
    EXPECT_EQ(Log(), "MessageBox:Hello 9 -->[Common12/40line]\r\n");

    Log().clear();
    ctx().DebugWindowOpen = false;
    ctx().DebugLogChanged = false;
    // The box is shown even with the window closed and an empty rest; neither the log nor the flag
    // changes.
    Run("MessageBox:");
    ASSERT_EQ(boxes_.size(), 2u);
    EXPECT_EQ(boxes_[1].text, "");
    EXPECT_EQ(Log(), "");
    EXPECT_FALSE(ctx().DebugLogChanged);
}

TEST_F(DebugTextCommandTest, PrefixesCountOnlyAtTheStart) {
    Run(" PictureWatch:ON=5");
    Run("valwatch:ON=5");
    EXPECT_TRUE(Pictures().empty());
    EXPECT_TRUE(Variables().empty());
    EXPECT_TRUE(boxes_.empty());
    // A leading blank or a lowercase prefix is not a directive, so both texts are logged as plain
    // text.
    EXPECT_EQ(Log(), " PictureWatch:ON=5 -->[Common12/40line]\r\n"
                     "valwatch:ON=5 -->[Common12/40line]\r\n");
}

} // namespace
