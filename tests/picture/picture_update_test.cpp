/*
 * Runs the per-frame picture update over picture 1 and checks delayed commands, erase fades and
 * colours, shakes, pattern animation and counters at int32 extremes. Each case sets the picture's
 * fields or queues commands, advances updates with Frames, and reads the fields back.
 */
#include "picture/picture_list_fixture.h"
#include "picture/picture_properties.h"

namespace {

class PictureUpdateTest : public PictureListTest {
protected:
    // Shows square 1 at x 0 and queues a move to x 50 with the delay.
    static void QueueMove(int32_t delay, int32_t x = 50) {
        // Only x and the delay are set; picture 1 must already exist, as Find is dereferenced
        // unchecked.
        PictureMoveValues move;
        move.x = x;
        move.delayFrames = delay;
        MovePicture(*Find(1), move);
    }
    static double X() { return Find(1)->x; }
};

TEST_F(PictureUpdateTest, ADelayRunsOutByTheFrameStep) {
    struct Case {
        int32_t frameStep;
        int32_t delay;
        int updatesBeforeItRuns;
    };
    // Delay 1 at step 1: the first update brings it to 0, the second runs it. Delay 3 at step 2:
    // 3 -> 1 -> -1, then it runs in the third.
    for (const Case& c : {Case{1, 1, 1}, Case{2, 3, 2}, Case{1, 5, 5}}) {
        ClearPictureList(true);
        ctx().shell.FrameStep = c.frameStep;
        ShowSquare(1);
        QueueMove(c.delay);
        // Delay 5 at step 1 reaches 0 after five updates and runs in the sixth.
        Frames(c.updatesBeforeItRuns);
        EXPECT_EQ(X(), 0.0) << "step " << c.frameStep << " delay " << c.delay;
        Frames(1);
        EXPECT_EQ(X(), 50.0) << "step " << c.frameStep << " delay " << c.delay;
        // A command that has run leaves the queue.
        EXPECT_TRUE(Find(1)->delayedCommands.empty());
    }
}

TEST_F(PictureUpdateTest, CommandsWithOneDelayRunInOneUpdateInQueueOrder) {
    ShowSquare(1);
    QueueMove(2, 50);
    QueueMove(2, 70);
    Frames(2);
    // Both moves share delay 2, so after two updates neither has run.
    EXPECT_EQ(Find(1)->delayedCommands.size(), 2u);
    Frames(1);
    EXPECT_EQ(X(), 70.0) << "the later move ran last";
    EXPECT_TRUE(Find(1)->delayedCommands.empty());
}

TEST_F(PictureUpdateTest, AQueuedShowKeepsItsValuesAndName) {
    ShowSquare(1);
    PictureShowValues delayed = Square(11, 22);
    delayed.delayFrames = 1;
    delayed.options = 3;
    ShowPictureRange(1, 1, "<CIRCLE>", delayed, true);
    ASSERT_EQ(Find(1)->delayedCommands.size(), 1u);
    // The queued show is stored as a packed number list plus its file name; the test pins this
    // layout, so any change to the packing must change the expected list.
    EXPECT_EQ(Find(1)->delayedCommands[0], (std::vector<int32_t>{1, 4, 20, 10, 11, 22, 1, 255, 3, 0,
                                                                 100, 100, 0, 0, 0x646464, 0}));
    EXPECT_EQ(Find(1)->delayedTexts[0], (std::vector<std::string>{"<CIRCLE>"}));
    Frames(2);
    // After two updates the queued show runs: "<CIRCLE>" gives shape kind 2, options 3 becomes
    // blendMode 3, and x becomes 11.
    EXPECT_EQ(Find(1)->shapeKind, 2);
    EXPECT_EQ(Find(1)->blendMode, 3);
    EXPECT_EQ(Find(1)->x, 11.0);
}

TEST_F(PictureUpdateTest, AnEraseFadesOutThenTheNextOneIsIgnored) {
    ShowSquare(1);
    ErasePicture(*Find(1), 30, 0, 0x1000000);
    EXPECT_TRUE(Find(1)->erasing);
    EXPECT_EQ(GetPictureProperty(*Find(1), 9), 1) << "still displayed while fading";
    Frames(10);
    ErasePicture(*Find(1), 5, 0, 0x1000000);
    // Ten updates into a 30-frame erase, a second erase leaves 20 remaining and the duration at
    // 30.
    EXPECT_EQ(Find(1)->remainingFrames, 20) << "a second erase changes nothing";
    EXPECT_EQ(Find(1)->durationFrames, 30);
    Frames(19);
    ASSERT_NE(Find(1), nullptr);
    EXPECT_EQ(Find(1)->remainingFrames, 1);
    Frames(1);
    // 10 + 19 + 1 = 30 updates in all.
    EXPECT_EQ(Find(1), nullptr) << "ended and removed in the thirtieth update";
}

TEST_F(PictureUpdateTest, EraseColours) {
    struct Case {
        int32_t colour;
        std::array<int32_t, 3> expected;
    };
    // The picture starts at 200 % red, 0 % blue: 254, 0, -254.
    for (const Case& c : {Case{0x1000000, {254, 0, -254}}, Case{6579300, {0, 0, 0}},
                          Case{0x966400, {127, 0, -254}}}) {
        // 6579300 is 0x646464, every channel 100, so the target colour is 0. 0x1000000 keeps the
        // start colour, and 0x966400 sets red 150 to 127. The from colour always holds the start.
        ClearPictureList(true);
        PictureShowValues values = Square();
        values.color = 0xC86400;
        ShowSquare(1, values);
        ErasePicture(*Find(1), 10, 0, c.colour);
        const Picture& p = *Find(1);
        EXPECT_EQ((std::array<int32_t, 3>{p.colorR, p.colorG, p.colorB}), c.expected) << c.colour;
        EXPECT_EQ((std::array<int32_t, 3>{p.fromColorR, p.fromColorG, p.fromColorB}),
                  (std::array<int32_t, 3>{254, 0, -254}));
    }
}

TEST_F(PictureUpdateTest, ShakesEndAfterTheirCountOrNever) {
    ShowSquare(1);
    Picture& p = *Find(1);
    p.shakeCount = 3;
    p.shakePeriod = 2;
    p.shakePhase = 4;
    Frames(11);
    EXPECT_EQ(p.shakeCount, 1);
    Frames(1);
    EXPECT_EQ(p.shakeCount, 0) << "three full periods of 4 updates";
    p.shakeCount = 100000;
    p.shakePhase = 1;
    Frames(40);
    // A count of 100,000 acts as endless: after 40 updates it is 100,000 or at most 100,001.
    EXPECT_GE(p.shakeCount, 100000) << "a count of 100,000 never runs out";
    EXPECT_LE(p.shakeCount, 100001);
}

TEST_F(PictureUpdateTest, PatternAnimationThereAndBackAndOnce) {
    ShowSquare(1);
    Picture& p = *Find(1);
    p.animFirstPattern = 1;
    p.animLastPattern = 4;
    p.animPattern = 1;
    p.animInterval = 2;
    p.animCountdown = 2;
    p.animMode = 2;
    std::vector<int32_t> shown;
    for (int i = 0; i < 16; ++i) {
        shown.push_back(p.animPattern);
        Frames(1);
    }
    // Mode 2 holds each pattern for 2 updates and turns at the ends without repeating them: up
    // from 1 to 4, down to 1, then up again.
    EXPECT_EQ(shown, (std::vector<int32_t>{1, 1, 2, 2, 3, 3, 4, 4, 3, 3, 2, 2, 1, 1, 2, 2}));

    p.animPattern = 1;
    p.animCountdown = 1;
    p.animMode = 0;
    // Mode 0 runs once from pattern 1, stops at the last pattern, 4, and clears animInterval.
    Frames(10);
    EXPECT_EQ(p.animInterval, 0) << "the once mode ends";
    EXPECT_EQ(p.pattern, 4);
}

TEST_F(PictureUpdateTest, ExtremeEffectCountersWrapWithoutFault) {
    ShowSquare(1);
    Picture& p = *Find(1);
    p.remainingFrames = INT32_MIN;
    p.shakeCount = INT32_MAX;
    p.shakePeriod = INT32_MAX;
    p.shakePhase = INT32_MIN;
    p.breathPeriod = INT32_MAX;
    p.breathPause = INT32_MIN;
    p.breathPhase = INT32_MIN;
    p.animInterval = 1;
    p.animCountdown = 1;
    p.animMode = 1;
    p.animFirstPattern = INT32_MIN;
    p.animLastPattern = INT32_MAX;
    p.animPattern = INT32_MAX - 1;
    p.cyclePeriod = INT32_MAX;
    p.cycleCounter = INT32_MAX;
    Frames(3);
    // Only remainingFrames is checked: from INT32_MIN it ends at -1 after three updates. The other
    // extreme counters only have to update without fault.
    EXPECT_EQ(p.remainingFrames, -1);
}

} // namespace
