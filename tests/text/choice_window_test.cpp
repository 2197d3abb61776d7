/*
 * Tests the choice window through the window fixture, which hands in choice text, runs frames with
 * given input and records sounds. It also tests the layout functions that place the text, frame
 * and cursor. The window opens on the frame after its text is handed over and takes input after a
 * delay of four. It writes its result to BranchStates[0]: 0 while undecided, the chosen line plus
 * 2, the cancel index plus 2, or 100, 101 and 102 for the left, right and close options.
 */
#include "text/choice_layout.h"
#include "text/window_fixture.h"

#include <gmock/gmock.h>

namespace {

using testing::ElementsAre;
using testing::IsEmpty;

class ChoiceWindowTest : public WindowTest {
protected:
    // Opens the choices and runs the frames until they take input: the opening frame and the
    // delay of four.
    void Open(const std::string& text, int32_t count, int32_t cancel = -1, int32_t options = 0) {
        HandChoices(text, count, cancel, options);
        Frames(5);
        ASSERT_EQ(choice.open, 1);
        ASSERT_EQ(choice.openDelay, 0);
    }
    int32_t Result() const { return waiter.BranchStates[0]; }
};

TEST_F(ChoiceWindowTest, OpensAfterItsDelayAndHandsTheDecidedChoiceOver) {
    HandChoices("a\nb\nc\n", 3);
    Frame();
    EXPECT_EQ(choice.open, 1);
    EXPECT_EQ(runningGame().WindowBusy, 1);
    EXPECT_EQ(choice.height, 72);
    EXPECT_EQ(choice.width, 10);
    Frames(4);
    // CurrentChoice stays -1 through the delay and becomes 0 once the window takes input.
    EXPECT_EQ(handover().CurrentChoice, -1);
    Frame();
    EXPECT_EQ(handover().CurrentChoice, 0);
    Frame({.vertical = 2});
    Frame({.decide = true});
    EXPECT_EQ(choice.open, 0);
    EXPECT_EQ(Result(), 3);
    EXPECT_FALSE(waiter.WindowWait);
    EXPECT_TRUE(handover().choices.ChoiceText.empty());
    // 12 is recorded for the move and 11 for the decision.
    EXPECT_THAT(sounds(), ElementsAre(12, 11));
}

TEST_F(ChoiceWindowTest, TheCursorWrapsAndSkipsEmptyLinesBothWays) {
    Open("a\nb\nc\n", 3);
    Frame({.vertical = 8});
    EXPECT_EQ(choice.selected, 2);
    Frame({.vertical = 2});
    EXPECT_EQ(choice.selected, 0);
    CloseChoiceWindow();

    Open("a\n\nc\n", 3);
    Frame({.vertical = 2});
    EXPECT_EQ(choice.selected, 2);
    Frame({.vertical = 8});
    EXPECT_EQ(choice.selected, 0);
    // The sound plays for every move, also where the cursor comes back.
    EXPECT_EQ(sounds().size(), 4u);
}

TEST_F(ChoiceWindowTest, CancelAndTheSideKeysEndWithTheirResults) {
    struct Case {
        const char* name;
        int32_t cancel;
        int32_t options;
        FrameInput input;
        int32_t result;
        std::vector<int32_t> sounds;
    };
    // Options 1 allows left and 2 allows right; result 0 means the window stays open.
    const std::vector<Case> cases = {
        {"cancel not allowed", -1, 0, {.cancel = true}, 0, {}},
        {"cancel", 5, 0, {.cancel = true}, 7, {13}},
        {"left without its option", -1, 2, {.left = true}, 0, {}},
        {"left", -1, 1, {.left = true}, 100, {13}},
        {"right", -1, 2, {.right = true}, 101, {13}},
        {"right click cancels", 0, 0, {.mouseRight = true}, 2, {13}},
    };
    game().message.MouseInWindows = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Resets so a case with no result reads 0, not the previous case's result.
        waiter.BranchStates[0] = 0;
        Open("a\nb\n", 2, c.cancel, c.options);
        sounds().clear();
        Frame(c.input);
        EXPECT_EQ(Result(), c.result);
        EXPECT_EQ(choice.open, c.result == 0 ? 1 : 0);
        EXPECT_EQ(sounds(), c.sounds);
        CloseChoiceWindow();
    }
}

TEST_F(ChoiceWindowTest, ACloseRequestEndsWithTheOptionOrTheSelection) {
    Open("a\nb\n", 2, -1, 4);
    // Options 4 makes a close request end with 102.
    interpreterState().interpreter.CloseChoices = true;
    Frame();
    EXPECT_EQ(Result(), 102);

    Open("a\nb\n", 2);
    Frame({.vertical = 2});
    interpreterState().interpreter.CloseChoices = true;
    Frame();
    EXPECT_EQ(Result(), 3);
    EXPECT_FALSE(interpreterState().interpreter.CloseChoices);
}

TEST_F(ChoiceWindowTest, TheStartIndexOpensOnItsLineOnce) {
    // The start index sets the first selection and is then reset to 0, so it applies to one
    // opening only.
    game().message.ChoiceStartIndex = 1;
    Open("a\nb\nc\n", 3);
    EXPECT_EQ(choice.selected, 1);
    EXPECT_EQ(game().message.ChoiceStartIndex, 0);
}

TEST_F(ChoiceWindowTest, TheMouseSelectsTheLineItIsOverAndAClickDecides) {
    game().message.MouseInWindows = 1;
    Open("a\nb\nc\n", 3);
    // Left 320 - 5, top 170 - 36; line 1 lies at 26 with height 20, its hit box 311..329 by
    // 171..197.
    Frame({.mouseX = 320, .mouseY = 180});
    EXPECT_EQ(choice.selected, 1);
    Frame({.mouseX = 311, .mouseY = 180});
    EXPECT_EQ(choice.selected, 1);
    Frame({.mouseLeft = true, .mouseX = 320, .mouseY = 172});
    EXPECT_EQ(Result(), 3);
    EXPECT_THAT(sounds(), ElementsAre(11));
}

TEST_F(ChoiceWindowTest, ChoicesWithAMessageWaitForItAndCloseItToo) {
    // The choices wait until the message is fully shown after four frames and open on the next
    // frame, with the message cursor hidden.
    HandMessage("abcdefgh");
    handover().ChoicesWithMessage = 1;
    HandChoices("a\nb\n", 2);
    Frames(4);
    EXPECT_EQ(choice.open, 0);
    EXPECT_EQ(handover().MessageFullyShown, 1);
    Frame();
    EXPECT_EQ(choice.open, 1);
    EXPECT_EQ(message.cursorVisible, 0);
    Frames(8);
    EXPECT_EQ(message.open, 1);
    EXPECT_EQ(message.cursorVisible, 0);
    Frame({.decide = true});
    EXPECT_EQ(choice.open, 0);
    EXPECT_EQ(message.open, 0);
    EXPECT_EQ(Result(), 2);
    EXPECT_TRUE(handover().message.MessageText.empty());
}

TEST_F(ChoiceWindowTest, WithoutAnyLineItClosesAtOnceWithTheCancelResult) {
    // With no line to choose, the window closes on its first frame with cancel result 4 + 2 = 6.
    HandChoices("\x01\x02\x05", 2, 4);
    Frame();
    EXPECT_EQ(choice.open, 0);
    EXPECT_EQ(Result(), 6);
    EXPECT_EQ(handover().CurrentChoice, 4);
}

TEST_F(ChoiceWindowTest, TheFrameFadesInBy64AFrame) {
    Open("a\n", 1);
    EXPECT_EQ(choice.frameAlpha, 0);
    std::vector<int32_t> alphas;
    for (int32_t i = 0; i < 5; ++i) {
        Frame();
        alphas.push_back(choice.frameAlpha);
    }
    // Alpha grows by 64 each frame and stops at 255.
    EXPECT_THAT(alphas, ElementsAre(64, 128, 192, 255, 255));
    // With ChoiceFrameSwitch at 0 the frame stays at alpha 0.
    game().message.ChoiceFrameSwitch = 0;
    CloseChoiceWindow();
    Open("a\n", 1);
    Frames(3);
    EXPECT_EQ(choice.frameAlpha, 0);
}

struct LayoutCase {
    const char* name;
    int32_t version;
    int32_t tileSize;
    ChoiceOrigin origin;
    ChoiceRect frame;
    ChoiceRect cursor;
};

// A box at (100, 50) of 80 × 60; the cursor over a line at 10, 20 high; offsets 14 and 14.
TEST(ChoiceLayoutTest, PlacesTheTextFrameAndCursorByTheTables) {
    // At format 230 the frame reaches 14 past each side of the box: 100 - 14 = 86 and 180 + 14 =
    // 194.
    const std::vector<LayoutCase> cases = {
        {"offsets", 230, 32, {100, 64}, {86, 50, 194, 138}, {96, 71, 184, 97}},
        // T4 12, T2 6: f 10, g 0, h -9, a 0, b 3, d 2.
        {"32-pixel tiles", 229, 32, {114, 64}, {100, 50, 183, 112}, {110, 72, 171, 95}},
        // T4 6, T2 3: f 6, g 1, h -15, a 1, b -8, d -10.
        {"16-pixel tiles", 227, 16, {108, 58}, {99, 50, 172, 100}, {106, 67, 165, 89}},
        // T4 16, T2 8: d 8 from format 228 on.
        {"40-pixel tiles", 229, 40, {118, 68}, {100, 50, 193, 118}, {116, 76, 177, 99}},
        {"40-pixel tiles, older", 227, 40, {118, 68}, {100, 50, 193, 112}, {116, 76, 177, 99}},
        // T4 19, T2 9: f 15, h 2, b 16, d 12.
        {"48-pixel tiles", 227, 48, {121, 71}, {100, 50, 196, 122}, {115, 79, 182, 102}},
    };
    const ChoiceBox box{100, 50, 80, 60};
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(c.name);
        const ChoiceLayoutValues values{c.version, c.tileSize, 1, {14, 14}};
        EXPECT_EQ(ChoiceTextOrigin(values, box), c.origin);
        EXPECT_EQ(ChoiceFrameRect(values, box), c.frame);
        EXPECT_EQ(ChoiceCursorRect(values, box, 10, 20), c.cursor);
    }
}

TEST(ChoiceLayoutTest, MagnificationScalesTheOriginAndNarrowsTheCursorMargins) {
    const ChoiceLayoutValues values{230, 32, 2, {14, 14}};
    const ChoiceBox box{100, 50, 80, 60};
    // Magnification 2 doubles the origin, (100, 64) to (200, 128), and narrows the cursor from
    // 96..184 to 98..182.
    EXPECT_EQ(ChoiceTextOrigin(values, box), (ChoiceOrigin{200, 128}));
    EXPECT_EQ(ChoiceCursorRect(values, box, 10, 20), (ChoiceRect{98, 73, 182, 95}));
}

} // namespace
