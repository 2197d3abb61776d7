/*
 * Checks the message window frame by frame through the WindowTest fixture. HandMessage gives the
 * window its text, and Frame or Frames run frames with optional decide, cancel or left-click
 * input. The assertions then read the window, its renderer, the handover state and the fixture's
 * waiting context.
 */
#include "text/window_fixture.h"

#include <gmock/gmock.h>

namespace {

using testing::ElementsAre;

class MessageWindowTest : public WindowTest {};

// The first two frames type nothing, then typing advances four units a frame, so the 16 units are
// all typed by the sixth frame, which shows the cursor and marks the window busy.
TEST_F(MessageWindowTest, TypesFourUnitsAFrameAfterTheOpenDelay) {
    HandMessage("abcdefghijklmnop");
    std::vector<double> typed;
    for (int32_t frame = 0; frame < 6; ++frame) {
        Frame();
        typed.push_back(message.renderer.typingPosition);
    }
    EXPECT_THAT(typed, ElementsAre(0, 0, 4, 8, 12, 16));
    EXPECT_EQ(DrawnText().substr(0, 4), "abcd");
    EXPECT_EQ(handover().MessageFullyShown, 1);
    EXPECT_EQ(message.cursorVisible, 1);
    EXPECT_EQ(runningGame().WindowBusy, 1);
}

// With version 315 and a snapshot of 3, typing starts on the fifth frame instead of the third.
TEST_F(MessageWindowTest, TheSnapshotDelayHoldsNewerData) {
    ctx().basicSettings.shorts[15] = 315;
    handover().message.MessageSettingSnapshot = 3;
    HandMessage("ab");
    Frames(4);
    EXPECT_EQ(message.renderer.typingPosition, 0);
    Frame();
    EXPECT_EQ(message.renderer.typingPosition, 4);
}

// Without a given position the origin is (16, 304); a position set while the window is closed is
// used on the next open.
TEST_F(MessageWindowTest, IsPlacedAtItsDefaultOrGivenPosition) {
    HandMessage("ab");
    Frame();
    EXPECT_EQ(message.renderer.originX, 16);
    EXPECT_EQ(message.renderer.originY, 304);
    CloseMessageWindow();
    game().message.MessagePosition = {100, 200};
    HandMessage("ab");
    Frame();
    EXPECT_EQ(message.renderer.originX, 100);
    EXPECT_EQ(message.renderer.originY, 200);
}

// The decide on the third frame comes with only 4 of the 8 units typed, so it is ignored. One
// frame later all 8 are typed, and the next decide closes the window, clears the text, sets the
// source to -1 and frees both the waiter and the busy flag.
TEST_F(MessageWindowTest, DecideClosesOnlyOnceFullyTypedAndReleasesTheWaiter) {
    HandMessage("abcdefgh");
    Frames(2);
    Frame({.decide = true});
    EXPECT_EQ(message.open, 1);
    Frame();
    Frame({.decide = true});
    EXPECT_EQ(message.open, 0);
    EXPECT_FALSE(waiter.WindowWait);
    EXPECT_TRUE(handover().message.MessageText.empty());
    EXPECT_EQ(handover().message.MessageSource, -1);
    EXPECT_EQ(runningGame().WindowBusy, 0);
}

TEST_F(MessageWindowTest, ATextTypedOutStaysWhileNothingIsPressed) {
    HandMessage("ab");
    Frames(30);
    EXPECT_EQ(message.open, 1);
    EXPECT_TRUE(waiter.WindowWait);
}

// With the block at the end, the window is still open after three frames and closes on the fourth
// with no input.
TEST_F(MessageWindowTest, AutoCloseEndsTheMessageOnceTyped) {
    HandMessage("ab\x01\x02\x10");
    Frames(3);
    EXPECT_EQ(message.open, 1);
    Frame();
    EXPECT_EQ(message.open, 0);
    EXPECT_FALSE(waiter.WindowWait);
}

// While the key wait holds, typing stays where it is; cancel clears the wait without closing the
// window, and the rest types out.
TEST_F(MessageWindowTest, AKeyWaitHoldsTheTypingUntilAKey) {
    HandMessage(std::string("a\x01\x02\x0F") + "bcdefgh");
    Frames(4);
    EXPECT_EQ(message.renderer.keyWaitActive, 1);
    EXPECT_EQ(message.cursorVisible, 1);
    const double held = message.renderer.typingPosition;
    Frames(3);
    EXPECT_EQ(message.renderer.typingPosition, held);
    Frame({.cancel = true});
    EXPECT_EQ(message.renderer.keyWaitActive, 0);
    EXPECT_EQ(message.open, 1);
    Frames(2);
    EXPECT_EQ(DrawnText().back(), 'h');
}

TEST_F(MessageWindowTest, AClickCountsOnlyWithTheMouseSwitch) {
    HandMessage("ab");
    Frames(3);
    Frame({.mouseLeft = true});
    EXPECT_EQ(message.open, 1);
    game().message.MouseInWindows = 1;
    Frame({.mouseLeft = true});
    EXPECT_EQ(message.open, 0);
}

// The close request is held while choices follow the message. Once they no longer do, it closes
// the window at 8 of the 26 units and clears the flag.
TEST_F(MessageWindowTest, ACloseRequestClosesAtOnceUnlessChoicesFollow) {
    HandMessage("abcdefghijklmnopqrstuvwxyz");
    handover().ChoicesWithMessage = 1;
    Frames(2);
    interpreterState().interpreter.CloseMessage = true;
    Frame();
    EXPECT_EQ(message.open, 1);
    handover().ChoicesWithMessage = 0;
    Frame();
    EXPECT_EQ(message.open, 0);
    EXPECT_FALSE(interpreterState().interpreter.CloseMessage);
}

// The window stays placed through the frame that closes it and is withdrawn on the frame after.
TEST_F(MessageWindowTest, AWindowNotShownAnyMoreIsUnpublished) {
    HandMessage("ab");
    Frames(3);
    Frame({.decide = true});
    EXPECT_EQ(message.placed, 1);
    Frame();
    EXPECT_EQ(message.placed, 0);
    EXPECT_EQ(handover().MessageWindowOpen, 0);
}

} // namespace
