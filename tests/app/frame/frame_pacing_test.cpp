/*
 * Tests the frame pacing code on clocks that move only when the test moves them: the frame targets
 * per frame step, PaceFrame's sleep and spin, draw skipping, the frame skip setting, CountFrames'
 * frame rate and play time, and the map scene's frame loop on recording services. PacedLoop
 * mirrors the loop's call order (PaceFrame, then BeginFrame, then the update), so each pacing call
 * measures the update of the frame before it. The loop tests read back the recorded service calls
 * and shared context fields, and they reset the context before and after.
 */
#include "app/context.h"
#include "app/frame/frame_pacing.h"
#include "app/frame/map_scene.h"
#include "app/recording_services.h"
#include "platform/input/scripted_input_device.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <numeric>

namespace {

using ::testing::ElementsAre;
using Calls = std::vector<std::string>;

// Time that moves only when told, writing down every sleep.
class TestClock final : public platform::Clock {
public:
    int64_t NowMicroseconds() override { return now; }
    void SleepMilliseconds(int milliseconds) override {
        sleeps.push_back(milliseconds);
        // A sleep advances the clock by the same amount, so a wait shows both in sleeps and in the
        // elapsed time.
        now += milliseconds * 1000LL;
    }
    void AdvanceMs(int64_t milliseconds) { now += milliseconds * 1000; }

    // Starts at 1,000,000 microseconds; only the test, sleeps and spin turns move it.
    int64_t now = 1000000;
    std::vector<int> sleeps;
};

// Rounding 16.6 ms per step: step 2 gives 33.2 -> 33 and 99.6 -> 100, and step 3 gives 49.8 -> 50
// and 149.4 -> 149.
TEST(FrameTargets, FrameStepTimesSixteenPointSixRounded) {
    struct Case {
        int32_t frameStep, normal, three;
    };
    // 60, 30 and 20 frames a second.
    for (const Case c : {Case{1, 17, 50}, Case{2, 33, 100}, Case{3, 50, 149}}) {
        const FrameTargets targets = FrameTargetsFor(c.frameStep);
        EXPECT_EQ(targets.normalMs, c.normal) << c.frameStep;
        EXPECT_EQ(targets.threeFramesMs, c.three) << c.frameStep;
    }
}

// Runs frames as the frame loop does: pacing, new frame start, an update that takes updateMs,
// drawing when the pacing allows it. Returns the frame lengths (start to start) in ms and which
// frames were drawn.
class PacedLoop {
public:
    PacedLoop(int32_t frameStep, int32_t framesPerSecond, float speed)
        : framesPerSecond_(framesPerSecond), speed_(speed) {
        // The start stamps come from the clock, so the first pacing call measures from
        // construction.
        pacing.FrameStartMs = clock.NowMilliseconds();
        pacing.FrameStartUs = clock.NowMicroseconds();
        SetFrameTargets(pacing, locals, frameStep);
    }

    void RunFrames(int count, int64_t updateMs) {
        for (int i = 0; i < count; ++i) {
            // Each spin turn moves the clock 10 us and never asks to quit, so only reaching the
            // target time ends the spin, and spins counts its turns.
            PaceFrame(pacing, locals, framesPerSecond_, speed_, carry, clock, [this] {
                ++spins;
                clock.now += 10;
                return false;
            });
            BeginFrame(pacing, clock);
            // The first frame has no earlier start, so lengthsMs holds one entry fewer than the
            // frames run.
            if (previousStart >= 0) {
                lengthsMs.push_back(static_cast<double>(clock.now - previousStart) / 1000.0);
            }
            previousStart = clock.now;
            // The update time passes after the start is recorded, so the next PaceFrame sees
            // updateMs already used.
            clock.AdvanceMs(updateMs);
            drawn.push_back(pacing.DrawThisFrame);
            // The frame update: it draws when the pacing allows, and the picture is presented
            // after the next pacing wait.
            pacing.FlipPending = pacing.DrawThisFrame;
            if (pacing.DrawThisFrame) {
                // Clearing the accumulator on a drawn frame is what the skip tests rely on to
                // restart the count between drawings.
                pacing.DrawAccumulator = 0.0f;
            }
        }
    }

    TestClock clock;
    FramePacing pacing;
    PacingLocals locals;
    int32_t carry = 0;
    int spins = 0;
    int64_t previousStart = -1;
    std::vector<double> lengthsMs;
    std::vector<bool> drawn;

private:
    int32_t framesPerSecond_;
    float speed_;
};

TEST(FramePacing, AtFiftyFourFramesOrMoreAFrameSleepsTo16MsAndSpinsTo16650Microseconds) {
    PacedLoop loop(1, 60, 1.0f);
    // The carry of -3 is consumed by this first frame, so the frame under test starts with no
    // debt.
    loop.carry = -3;
    loop.RunFrames(1, 0);
    loop.clock.sleeps.clear();
    loop.clock.AdvanceMs(5); // this frame's update took 5 ms

    const int64_t start = loop.pacing.FrameStartUs;
    PaceFrame(loop.pacing, loop.locals, 60, 1.0f, loop.carry, loop.clock, [&loop] {
        loop.clock.now += 10;
        return false;
    });
    // 16 ms minus the 5 ms update leaves an 11 ms sleep; the spin then stops within one 10 us turn
    // past PreciseFrameMicroseconds.
    EXPECT_THAT(loop.clock.sleeps, ElementsAre(11));
    EXPECT_GT(loop.clock.now - start, PreciseFrameMicroseconds);
    EXPECT_LE(loop.clock.now - start, PreciseFrameMicroseconds + 10);
    EXPECT_EQ(loop.carry, 0);
    EXPECT_TRUE(loop.pacing.DrawThisFrame);
    // RecentFrameMs[0] holds the 5 ms update this pacing call measured.
    EXPECT_EQ(loop.pacing.RecentFrameMs[0], 5);

    // A carried debt shortens the sleep; the spin still ends at 16.65 ms.
    loop.carry = -4;
    loop.clock.sleeps.clear();
    BeginFrame(loop.pacing, loop.clock);
    loop.clock.AdvanceMs(2);
    PaceFrame(loop.pacing, loop.locals, 60, 1.0f, loop.carry, loop.clock, [&loop] {
        loop.clock.now += 10;
        return false;
    });
    // 16 ms minus the 2 ms update minus the 4 ms debt gives the 10 ms sleep.
    EXPECT_THAT(loop.clock.sleeps, ElementsAre(10));
    EXPECT_GT(loop.clock.now - loop.pacing.FrameStartUs, PreciseFrameMicroseconds);
}

TEST(FramePacing, AQuitRequestEndsTheSpin) {
    PacedLoop loop(1, 60, 1.0f);
    int turns = 0;
    // Returning true on the first turn must end the spin at once, so the callback runs exactly one
    // time.
    PaceFrame(loop.pacing, loop.locals, 60, 1.0f, loop.carry, loop.clock, [&turns] {
        ++turns;
        return true;
    });
    EXPECT_EQ(turns, 1);
}

TEST(FramePacing, BelowFiftyFourFramesThirtyFramesASecondAverageToThirtyThreeMs) {
    PacedLoop loop(2, 30, 1.0f);
    loop.RunFrames(60, 5);
    // Past the first frames, every three frames take 100 ms.
    for (size_t i = 3; i + 3 <= loop.lengthsMs.size(); ++i) {
        const double three = loop.lengthsMs[i] + loop.lengthsMs[i + 1] + loop.lengthsMs[i + 2];
        EXPECT_NEAR(three, 100.0, 1.0) << "frames " << i << " to " << i + 2;
    }
    // A 5 ms update fits well inside 33 ms, so no frame is skipped.
    EXPECT_EQ(std::count(loop.drawn.begin(), loop.drawn.end(), true), 60);
}

TEST(FramePacing, TwentyFramesASecondPaceToFiftyMs) {
    PacedLoop loop(3, 20, 1.0f);
    loop.RunFrames(30, 5);
    // Dropping the first two lengths leaves the settled frames, whose mean must be near 149 / 3,
    // about 49.7 ms.
    const double total = std::accumulate(loop.lengthsMs.begin() + 2, loop.lengthsMs.end(), 0.0);
    EXPECT_NEAR(total / static_cast<double>(loop.lengthsMs.size() - 2), 149.0 / 3.0, 1.0);
}

TEST(FramePacing, LateFramesDrawEverySecondFrameAndNeverWait) {
    PacedLoop loop(1, 30, 1.0f);
    // Every update takes 40 ms against a target of 17; a frame's pacing measures the update before.
    loop.RunFrames(1, 40);
    loop.clock.sleeps.clear();
    loop.drawn.clear();
    loop.RunFrames(8, 40);
    EXPECT_THAT(loop.drawn, ElementsAre(false, true, false, true, false, true, false, true));
    EXPECT_TRUE(loop.clock.sleeps.empty());
}

TEST(FramePacing, FrameSkipTwoDrawsEveryFourthFrameAndSkippedFramesDoNotWait) {
    // A speed of 0.25 draws one frame in four; the drawings at frames 4 and 8 are each followed by
    // a waiting frame, and the one at frame 12 has none, hence two sleeps.
    PacedLoop loop(1, 30, 0.25f);
    loop.RunFrames(12, 2);
    EXPECT_THAT(loop.drawn, ElementsAre(false, false, false, true, false, false, false, true, false,
                                        false, false, true));
    // Only the frames after a drawing wait for their turn.
    EXPECT_EQ(loop.clock.sleeps.size(), 2u);
}

TEST(FrameSkip, ClampsTheModeAndSetsTheSpeedFactorAndTheSetting) {
    ResetContext();
    struct Case {
        int32_t given, mode;
        float speed;
    };
    for (const Case c : {Case{0, 0, 1.0f}, Case{1, 1, 0.5f}, Case{2, 2, 0.25f}, Case{7, 2, 0.25f},
                         Case{-3, 0, 1.0f}}) {
        // Out-of-range values clamp to 0..2, as 7 -> 2 and -3 -> 0 show, and the speed factor
        // halves per mode: 1, 0.5, 0.25.
        SetFrameSkip(c.given);
        EXPECT_EQ(ctx().activeGameState.time.FrameSkipMode, c.mode) << c.given;
        EXPECT_EQ(ctx().shell.FrameSkip, c.mode) << c.given;
        EXPECT_EQ(ctx().activeGameState.time.GameSpeedFactor, c.speed) << c.given;
    }
    ResetContext();
}

TEST(CountFrames, FramesASecondComeFromTheLastTwoHalfSecondWindows) {
    ResetContext();
    const ActiveGameState& state = ctx().activeGameState;
    int64_t now = 5000;
    // The first call only starts the windows, so the rate is still 0.
    CountFrames(true, now);
    EXPECT_EQ(state.time.FramesPerSecond, 0);
    // 60 frames a second for two seconds: 16 or 17 ms apart.
    for (int i = 1; i <= 120; ++i) {
        // Integer division spaces the calls 16 or 17 ms apart, 120 calls over 2000 ms.
        now = 5000 + i * 1000 / 60;
        CountFrames(true, now);
    }
    EXPECT_NEAR(state.time.FramesPerSecond, 60, 2);
    // Refreshing without counting changes nothing.
    const int32_t before = state.time.FramesPerSecond;
    CountFrames(false, now);
    EXPECT_EQ(state.time.FramesPerSecond, before);
    ResetContext();
}

TEST(CountFrames, PlayTimeCountsWholeSecondsAndKeepsTheRemainder) {
    ResetContext();
    const ActiveGameState& state = ctx().activeGameState;
    CountFrames(false, 10000);
    // 2500 ms gives 2 whole seconds and a 500 ms remainder, while the stamp moves only by whole
    // seconds, to 12000.
    CountFrames(false, 12500);
    EXPECT_EQ(state.time.PlayTimeSeconds, 2);
    EXPECT_EQ(state.time.PlayTimeMilliseconds, 500);
    EXPECT_EQ(ctx().appState.PlayTimeStamp, 12000);
    // 1100 ms past the 12000 stamp adds one second and leaves 100 ms.
    CountFrames(false, 13100);
    EXPECT_EQ(state.time.PlayTimeSeconds, 3);
    EXPECT_EQ(state.time.PlayTimeMilliseconds, 100);
    ResetContext();
}

// The frame loop of state 1 on services that need no window; time passes only by the pacing's
// own waits and by each update's 5 ms.
class MapSceneLoopTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetContext();
        // State 1 is the map state, and TransferMapId 1 is what later shows up as CurrentMapId.
        ctx().appState.GameState = 1;
        ctx().mapFrame.TransferMapId = 1;
        scene = std::make_unique<MapScene>(services, clock);
        // UpdateGameMap takes 5 ms of clock time; the framesBeforeTitle-th HandleHotkeys switches
        // to state 0, which ends the loop.
        services.onCall = [this](const std::string& call) {
            if (call == "UpdateGameMap") {
                clock.Advance(5000);
            }
            if (call == "HandleHotkeys" && ++frames == framesBeforeTitle) {
                ctx().appState.GameState = 0;
            }
        };
        // Clearing drops the calls made while the scene was built, so the tests see only the
        // loop's calls.
        services.Clear();
    }
    void TearDown() override {
        scene.reset();
        ResetContext();
    }

    RecordingServices services;
    platform::ManualClock clock{5000000};
    std::unique_ptr<MapScene> scene;
    int frames = 0;
    int framesBeforeTitle = 3;
};

TEST_F(MapSceneLoopTest, EachTurnPresentsTheLastDrawingSamplesInputUpdatesAndRunsTheHotkeys) {
    RunMapSceneLoop(*scene);
    EXPECT_EQ(frames, 3);
    // The filter keeps only calls matching the listed names, so "Close" catches both window closes
    // and the sound calls keep their arguments.
    EXPECT_THAT(
        services.Only({"ProcessWindowMessages", "PresentScreen", "UpdateInput", "FlushSaveWrites",
                       "HandleHotkeys", "Close", "StopSoundEffects", "FreeIdleSounds"}),
        ElementsAre("ProcessWindowMessages", "ProcessWindowMessages",
                    // the first turn has nothing to present
                    "ProcessWindowMessages", "UpdateInput", "FreeIdleSounds(0)", "FlushSaveWrites",
                    "HandleHotkeys", "ProcessWindowMessages", "PresentScreen", "UpdateInput",
                    "FlushSaveWrites", "HandleHotkeys", "ProcessWindowMessages", "PresentScreen",
                    "UpdateInput", "FlushSaveWrites", "HandleHotkeys",
                    // leaving state 1
                    "CloseMessageWindow", "CloseChoiceWindow", "StopSoundEffects(0)",
                    "FreeIdleSounds(1)"));
    EXPECT_EQ(ctx().gameMap.CurrentMapId, 1);
}

TEST_F(MapSceneLoopTest, AQuitRequestEndsTheLoopAtTheStartOfATurn) {
    services.quit = true;
    RunMapSceneLoop(*scene);
    // The quit flag stops the loop before any turn, so no input is read and no hotkeys run.
    EXPECT_EQ(frames, 0);
    EXPECT_TRUE(services.Only({"UpdateInput"}).empty());
}

TEST_F(MapSceneLoopTest, TheStartTrustsThePadHatAgainUnlessItPointsSomewhereThen) {
    struct Case {
        const char* what;
        int32_t hat;
        uint8_t before;
        uint8_t after;
    };
    // A hat of -1 is centred and 9000 is held right; the first value is the trust flag set before
    // the loop, the second the one the start should leave.
    const Case cases[] = {{"centred", -1, 0, 1}, {"held right", 9000, 1, 0}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        platform::ScriptedInputDevice pad;
        pad.pad.direct.POV[0] = k.hat;
        ctx().inputDevice = &pad;
        ctx().input.hatTrusted = k.before;
        // The third message pass is the first turn's, which sees the quit request.
        services.quit = true;
        std::vector<int> trusted;
        services.onCall = [&trusted](const std::string& call) {
            if (call == "ProcessWindowMessages") {
                trusted.push_back(ctx().input.hatTrusted);
            }
        };
        RunMapSceneLoop(*scene);
        ctx().inputDevice = nullptr;
        // The three recorded values come from the two message passes before the first turn and
        // from the first turn's own pass.
        EXPECT_THAT(trusted, ElementsAre(k.before, k.after, k.after));
    }
}

TEST_F(MapSceneLoopTest, AReplayIsSpedUpByDecideAndEndedByCancelBackToTheTitle) {
    ctx().ReplayPlaying = true;
    framesBeforeTitle = 100;
    // Holding decide during a replay lowers the frame target, which the callback checks after the
    // first turn.
    ctx().input.physicalDecideHeld = 1;
    services.onCall = [this](const std::string& call) {
        if (call == "UpdateGameMap") {
            clock.Advance(5000);
        }
        if (call == "HandleHotkeys" && ++frames == 2) {
            EXPECT_EQ(scene->pacing.FrameTargetMs, 5) << "after the first turn";
            // Holding sub and cancel together drops the target to 1 and makes the next turn end
            // the replay, before its HandleHotkeys runs, so frames stays at 2.
            ctx().input.physicalSubHeld = 1;
            ctx().input.physicalCancelHeld = 1;
        }
    };
    RunMapSceneLoop(*scene);
    EXPECT_EQ(frames, 2);
    EXPECT_EQ(scene->pacing.FrameTargetMs, 1);
    // The turn after the cancel ends the replay: back to the title with the windows closed.
    EXPECT_FALSE(ctx().ReplayPlaying);
    EXPECT_FALSE(ctx().ReplayEnded);
    EXPECT_EQ(ctx().appState.GameState, 0);
    const Calls calls = services.calls;
    // The last turn reads input, then closes the message and choice windows on its way back to the
    // title.
    EXPECT_THAT(std::vector<std::string>(calls.end() - 3, calls.end()),
                ElementsAre("UpdateInput", "CloseMessageWindow", "CloseChoiceWindow"));
}

} // namespace
