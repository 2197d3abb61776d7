/*
 * Tests input replays, which store each sampled frame as an 8-bit input code and keep runs in two
 * parallel arrays: codes holds a run's frame count or a marker such as 250, and values holds the
 * input code or a number. Recording appends a run when the code changes. Playback hands out a
 * run's flags one frame at a time and reports the end through the error reporter. ReadInputReplay
 * parses a replay from bytes. The fixture sends every poll of the reporter's wait to Confirm, and
 * a ScriptedInputDevice stands in for the keyboard and pad.
 */
#include "app/context.h"
#include "catalog/catalog.h"
#include "data/temp_folder.h"
#include "platform/input/scripted_input_device.h"
#include "shell/error_reporter.h"
#include "shell/input_replay.h"
#include "shell/input_state.h"
#include "shell/random_generator.h"

#include <functional>
#include <gtest/gtest.h>
#include <vector>

namespace {

using Entries = std::vector<std::pair<uint8_t, int32_t>>;

// Pairs codes[i] with values[i], so it expects values to be at least as long as codes.
Entries EntriesOf(const InputReplay& replay) {
    Entries entries;
    for (size_t i = 0; i < replay.codes.size(); ++i) {
        entries.emplace_back(replay.codes[i], replay.values[i]);
    }
    return entries;
}

// Builds the two parallel arrays and leaves every other field at its default: runLength, readIndex
// and framesPlayed start at zero.
InputReplay ReplayOf(const Entries& entries) {
    InputReplay replay;
    for (const auto& [code, value] : entries) {
        replay.codes.push_back(code);
        replay.values.push_back(value);
    }
    return replay;
}

class InputReplayTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetContext();
        ctx().shell.ExecutableFolder = folder.WithSlash();
        ctx().appState.GameState = 1;
        ctx().inputDevice = &device;
        // Every wait in the error reporter now polls through Confirm instead of the real devices,
        // so a report returns within the test.
        SetErrorWaitHooks({.updateInput = [this] { Confirm(); }, .handleHotkeys = [] {}});
        UiLanguage = 1;
    }
    void TearDown() override {
        SetErrorWaitHooks({});
        ResetContext();
    }

    // How the reporter's wait polls; by default the report is confirmed at once.
    void Confirm() {
        // Logs the text on every poll, not once per report, so a report that waits three polls
        // leaves three entries.
        ++reportPolls;
        reports.push_back(ctx().appState.ErrorText);
        if (onReportPoll) {
            onReportPoll();
        } else {
            ctx().input.decideNew = 1;
        }
    }

    // Packs the eight flags into one byte in the replay's bit order, with up as bit 0 and fourth
    // as bit 7; up plus decide gives 0x11.
    struct Flags {
        uint8_t up = 0, down = 0, left = 0, right = 0, decide = 0, cancel = 0, sub = 0, fourth = 0;
        uint8_t Code() const {
            return static_cast<uint8_t>(up | down << 1 | left << 2 | right << 3 | decide << 4 |
                                        cancel << 5 | sub << 6 | fourth << 7);
        }
    };

    Flags Play(InputReplay& replay) {
        Flags f;
        PlayInputReplayStep(replay, f.up, f.down, f.left, f.right, f.decide, f.cancel, f.sub,
                            f.fourth);
        return f;
    }

    TempFolder folder;
    platform::ScriptedInputDevice device;
    std::vector<std::string> reports;
    std::function<void()> onReportPoll;
    int reportPolls = 0;
};

// The seed set by StepRandom(2, ...) becomes the first entry, {250, seed}. Mode 1 afterwards
// returns the same 123456, which shows that constructing the replay did not change the generator.
TEST_F(InputReplayTest, StartsWithTheGeneratorsState) {
    StepRandom(2, 123456);
    const InputReplay replay = ConstructInputReplay();
    EXPECT_EQ(EntriesOf(replay), (Entries{{250, 123456}}));
    EXPECT_EQ(replay.runLength, 0);
    EXPECT_EQ(replay.readIndex, 0);
    EXPECT_EQ(StepRandom(1, 0), 123456u);
}

// After 500 frames of 0x11, two full runs of 240 are written and 20 frames stay pending. Changing
// to 0x02 writes {20, 0x11}, and changing to 0x00 writes {2, 0x02}. The flush writes the pending
// {1, 0x00}, and a second flush with nothing pending adds nothing.
TEST_F(InputReplayTest, RecordsRunsOfAtMost240Frames) {
    InputReplay replay;
    for (int frame = 0; frame < 500; ++frame) {
        RecordInputReplayFrame(replay, 0x11);
    }
    EXPECT_EQ(EntriesOf(replay), (Entries{{240, 0x11}, {240, 0x11}}));
    EXPECT_EQ(replay.runLength, 20);
    EXPECT_EQ(replay.currentCode, 0x11);

    RecordInputReplayFrame(replay, 0x02);
    RecordInputReplayFrame(replay, 0x02);
    RecordInputReplayFrame(replay, 0x00);
    EXPECT_EQ(EntriesOf(replay), (Entries{{240, 0x11}, {240, 0x11}, {20, 0x11}, {2, 0x02}}));
    FlushInputReplayRun(replay);
    EXPECT_EQ(EntriesOf(replay).back(), (std::pair<uint8_t, int32_t>{1, 0x00}));
    EXPECT_EQ(replay.runLength, 0);
    FlushInputReplayRun(replay);
    EXPECT_EQ(replay.codes.size(), 5u);
}

// The constructed replay holds only its seed entry. The two empty frames extend a pending run of
// code 0, which 0x20 then writes as {2, 0}, bringing the total to two entries.
TEST_F(InputReplayTest, ARecordingStartsWithARunOfCodeZeroPending) {
    // The current code starts as 0: frames of no input extend it without a first entry.
    InputReplay replay = ConstructInputReplay();
    RecordInputReplayFrame(replay, 0);
    RecordInputReplayFrame(replay, 0);
    RecordInputReplayFrame(replay, 0x20);
    EXPECT_EQ(replay.codes.size(), 2u);
    EXPECT_EQ(EntriesOf(replay).back(), (std::pair<uint8_t, int32_t>{2, 0}));
}

// The seed entry gives no frame, {2, 0x31} gives two frames, {0, 0xFF} and {252, 0xFF} give none,
// and {1, 0x8A} gives one. Each run's count is zeroed as it is consumed.
TEST_F(InputReplayTest, PlaysRunsBitByBitAndConsumesThem) {
    InputReplay replay = ReplayOf({{250, 9}, {2, 0x31}, {0, 0xFF}, {252, 0xFF}, {1, 0x8A}});
    const uint8_t expected[] = {0x31, 0x31, 0x8A};
    for (uint8_t code : expected) {
        EXPECT_EQ(Play(replay).Code(), code);
    }
    EXPECT_EQ(replay.framesPlayed, 3);
    EXPECT_EQ(replay.codes[1], 0);
    EXPECT_FALSE(ctx().ReplayEnded);
    EXPECT_TRUE(reports.empty());
}

// The second step finds no run left, so it returns all-zero flags, sets ReplayEnded and raises the
// completion report. That step still counts in framesPlayed.
TEST_F(InputReplayTest, ReportsTheEndOnTheFrameAfterTheLastRun) {
    InputReplay replay = ReplayOf({{250, 9}, {1, 0x01}});
    EXPECT_EQ(Play(replay).Code(), 0x01);
    EXPECT_FALSE(ctx().ReplayEnded);
    EXPECT_EQ(Play(replay).Code(), 0x00);
    EXPECT_TRUE(ctx().ReplayEnded);
    EXPECT_EQ(replay.framesPlayed, 2);
    EXPECT_EQ(reports, (std::vector<std::string>{"Replay Completed\n\n"}));
}

// Eight one-frame runs take the first eight steps. The ninth step passes index 9 unchecked,
// compares index 10's saved 5 with the current 7, reports the mismatch, and then plays 0x10. With
// the generator at 5, the same nine steps add no report.
TEST_F(InputReplayTest, ComparesSeedChecksFromTheEleventhEntryOn) {
    Entries entries{{250, 1}};
    for (int i = 1; i < 9; ++i) {
        entries.push_back({1, 0});
    }
    entries.push_back({251, 5}); // index 9: never compared
    entries.push_back({251, 5}); // index 10
    entries.push_back({1, 0x10});
    InputReplay replay = ReplayOf(entries);
    StepRandom(2, 7);
    for (int i = 1; i < 9; ++i) {
        Play(replay);
    }
    EXPECT_TRUE(reports.empty());
    EXPECT_EQ(Play(replay).Code(), 0x10); // the mismatch is reported and playback goes on
    EXPECT_EQ(reports, (std::vector<std::string>{"Random seed differs Saved=5 Current=7\n\n"}));

    StepRandom(2, 5);
    InputReplay matching = ReplayOf(entries);
    for (int i = 0; i < 9; ++i) {
        Play(matching);
    }
    EXPECT_EQ(reports.size(), 1u);
}

// Replays a scripted game: each frame samples input and draws a random number, as the game would.
class ReplayRoundTripTest : public InputReplayTest {
protected:
    struct Frame {
        uint8_t code;
        uint32_t random;
    };

    // Builds each frame's code in the same bit layout as Flags, but from the held flags. It draws
    // a second random number on a new decide press, so playback that gets decideNew wrong also
    // puts the random values out of step.
    std::vector<Frame> RunFrames(int count, const std::function<void(int)>& script) {
        std::vector<Frame> frames;
        for (int frame = 0; frame < count; ++frame) {
            script(frame);
            UpdateInput();
            const InputState& input = ctx().input;
            const uint8_t code = static_cast<uint8_t>(input.up | input.down << 1 | input.left << 2 |
                                                      input.right << 3 | input.decideHeld << 4 |
                                                      input.cancelHeld << 5 | input.subHeld << 6 |
                                                      input.fourthHeld << 7);
            // The game's draws depend on its input, as random movement does.
            uint32_t random = StepRandom(0, 0);
            if (input.decideNew != 0) {
                random = StepRandom(0, 0);
            }
            frames.push_back({code, random});
        }
        return frames;
    }
};

// Left is held from frame 250 to 599, and the other keys vary, so the recording is made of many
// runs. The final flush writes the pending run before the replay is copied.
TEST_F(ReplayRoundTripTest, PlaysBackTheSameInputsAndRandomNumbers) {
    StepRandom(2, 20240601);
    ResetInputPermissions();
    ctx().inputReplay = ConstructInputReplay();
    auto script = [this](int frame) {
        device.keys = {};
        device.pad = platform::IdlePadReading();
        device.SetKey(200, frame % 7 < 3);  // Up
        device.SetKey(203, frame >= 250);   // Left, held past one long run
        device.SetKey(28, frame % 11 == 4); // Enter: decide
        device.SetKey(1, frame == 30);      // Escape: cancel
        device.SetKey(42, frame > 500);     // Shift: sub
        if (frame % 13 == 0) {
            device.pad.bits = 0x4000; // fourth button
        }
    };
    const std::vector<Frame> recorded = RunFrames(600, script);
    FlushInputReplayRun(ctx().inputReplay);
    const InputReplay replay = ctx().inputReplay;
    ASSERT_GT(replay.codes.size(), 10u);

    // A fresh run in replay mode: the reset pass sets the generator to the recorded start.
    ResetContext();
    ctx().inputDevice = &device;
    ctx().shell.ExecutableFolder = folder.WithSlash();
    ctx().appState.GameState = 1;
    StepRandom(2, 999);
    ctx().inputReplay = replay;
    ctx().ReplayPlaying = true;
    StepRandom(2, static_cast<uint32_t>(replay.values[0]));
    ResetInputPermissions();
    // The devices now press other things; the replay decides.
    const std::vector<Frame> played = RunFrames(600, [this](int frame) {
        device.keys = {};
        device.SetKey(208, frame % 2 == 0);
        device.SetKey(57, frame % 5 == 0);
    });
    ASSERT_EQ(played.size(), recorded.size());
    for (size_t i = 0; i < recorded.size(); ++i) {
        EXPECT_EQ(played[i].code, recorded[i].code) << "frame " << i;
        EXPECT_EQ(played[i].random, recorded[i].random) << "frame " << i;
    }
    EXPECT_FALSE(ctx().ReplayEnded);
    // An unchanged entry count shows that playback appended no runs while it sampled.
    EXPECT_EQ(ctx().inputReplay.codes.size(), replay.codes.size()); // nothing was recorded

    // The next frame finds the replay exhausted; after it the record stands still.
    UpdateInput();
    EXPECT_TRUE(ctx().ReplayEnded);
    EXPECT_EQ(reports, (std::vector<std::string>{"Replay Completed\n\n"}));
    ctx().input.decideHeld = 1;
    device.SetKey(28, true);
    UpdateInput();
    EXPECT_EQ(ctx().input.decideHeld, 1);
    EXPECT_EQ(ctx().input.decideNew, 0);
}

// The replay holds only a seed, so the first sample ends it and the reporter waits. Each poll
// samples again, and that nested sample raises no further report. Enter pressed on poll 3 gives
// the decideNew that ends the wait. The poll limit of 10 forces an end if it never comes.
TEST_F(InputReplayTest, TheEndReportIsAnsweredFromTheDevices) {
    ResetInputPermissions();
    ctx().inputReplay = ReplayOf({{250, 1}});
    ctx().ReplayPlaying = true;
    // The report's wait samples input itself; the player presses Enter on its third poll.
    onReportPoll = [this] {
        device.SetKey(28, reportPolls == 3);
        UpdateInput();
        if (reportPolls > 10) {
            ADD_FAILURE() << "the report's wait does not see the player";
            ctx().input.decideNew = 1;
        }
    };
    UpdateInput();
    EXPECT_EQ(reportPolls, 3);
    EXPECT_EQ(reports.size(), 3u);
    EXPECT_EQ(reports[0], "Replay Completed\n\n");
    EXPECT_TRUE(ctx().ReplayEnded);
    // Nothing was recorded into the replay while it answered.
    EXPECT_EQ(ctx().inputReplay.codes.size(), 1u);
}

// Each poll of this wait takes one frame from the replay: 0x00, then 0x00, then 0x10. The new
// decide on the third poll ends the wait, which leaves three polls and three frames played.
TEST_F(InputReplayTest, SamplesDuringAnotherReportPlayTheReplayOn) {
    // A report raised elsewhere waits on samples taken from the replay, as it did while recording.
    ResetInputPermissions();
    ctx().inputReplay = ReplayOf({{250, 1}, {2, 0x00}, {1, 0x10}, {5, 0x00}});
    ctx().ReplayPlaying = true;
    onReportPoll = [] { UpdateInput(); };
    ReportError(false, "elsewhere", "", "");
    EXPECT_EQ(reportPolls, 3);
    EXPECT_EQ(ctx().inputReplay.framesPlayed, 3);
}

// Read resets position and underrun before each parse. The replay starts as {250, 77}, so the
// tests can show which failures leave it untouched.
class ReadInputReplayTest : public ::testing::Test {
protected:
    bool Read(const std::vector<uint8_t>& bytes) {
        position = 0;
        underrun = false;
        return ReadInputReplay(replay, bytes, position, underrun);
    }

    InputReplay replay = ReplayOf({{250, 77}});
    int32_t position = 0;
    bool underrun = false;
};

// The layout is a presence byte of 1, a little-endian int32 count, and then a code byte for each
// entry. Codes 250 and 251 take a four-byte little-endian value, and other codes take one byte.
// The position stops at 19 = 1 + 4 + 5 + 2 + 5 + 2, before the trailing byte.
TEST_F(ReadInputReplayTest, ReadsEntriesWithByteAndInt32Values) {
    const std::vector<uint8_t> bytes = {
        1,                            // a replay follows
        4,    0,    0,    0,          // four entries
        250,  0x78, 0x56, 0x34, 0x12, // seed entry, int32 value
        240,  0x11,                   // run of 240 frames, byte value
        251,  0xFF, 0xFF, 0xFF, 0xFF, // seed check -1
        3,    0x80,                   // run of 3 frames
        0x19,                         // what follows the replay
    };
    EXPECT_TRUE(Read(bytes));
    EXPECT_FALSE(underrun);
    EXPECT_EQ(position, 19);
    EXPECT_EQ(EntriesOf(replay), (Entries{{250, 0x12345678}, {240, 0x11}, {251, -1}, {3, 0x80}}));
}

// Any presence byte other than 1 consumes only that byte and returns true, leaving the replay as
// it was.
TEST_F(ReadInputReplayTest, AnyOtherPresenceByteLeavesTheReplayAsItWas) {
    for (uint8_t presence : {0, 2, 255}) {
        EXPECT_TRUE(Read({presence, 1, 0, 0, 0, 5, 5}));
        EXPECT_EQ(position, 1);
        EXPECT_EQ(EntriesOf(replay), (Entries{{250, 77}}));
    }
}

// The replay has already been resized to three entries when the value fails. The third entry keeps
// code 0, not 250, so its code is stored only after the value is read. The position stays at 10.
TEST_F(ReadInputReplayTest, AnEntryThatDoesNotFitFailsWithTheEntriesReadSoFar) {
    // Three entries announced; the third's int32 value has only two of its bytes.
    EXPECT_FALSE(Read({1, 3, 0, 0, 0, 5, 0x01, 6, 0x02, 250, 0xAA, 0xBB}));
    EXPECT_TRUE(underrun);
    EXPECT_EQ(position, 10); // at the start of the value that did not fit
    EXPECT_EQ(EntriesOf(replay), (Entries{{5, 1}, {6, 2}, {0, 0}}));
}

// Empty input fails at the presence byte with the position at 0. With {1, 2, 0}, only two of the
// four count bytes remain, so the position stays at 1 after the presence byte.
TEST_F(ReadInputReplayTest, TruncatedHeadFieldsFail) {
    EXPECT_FALSE(Read({}));
    EXPECT_TRUE(underrun);
    EXPECT_EQ(position, 0);
    EXPECT_FALSE(Read({1, 2, 0}));
    EXPECT_TRUE(underrun);
    EXPECT_EQ(position, 1);
    EXPECT_EQ(EntriesOf(replay), (Entries{{250, 77}}));
}

// A count is refused before any resize when it is negative or when the remaining bytes are fewer
// than two per entry. In the last case, three entries need six bytes and only five remain.
TEST_F(ReadInputReplayTest, CountsTheBytesCannotHoldAreRefusedWithoutAllocating) {
    struct Case {
        std::vector<uint8_t> bytes;
    };
    const Case cases[] = {
        {{1, 0xFF, 0xFF, 0xFF, 0xFF}},             // -1
        {{1, 0x00, 0x00, 0x00, 0x80, 1, 1}},       // INT32_MIN
        {{1, 0xFF, 0xFF, 0xFF, 0x7F, 1, 1, 1, 1}}, // 2^31 - 1 with four bytes left
        {{1, 3, 0, 0, 0, 5, 1, 6, 2, 7}},          // three entries need six bytes at least
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(Read(c.bytes));
        EXPECT_TRUE(underrun);
        EXPECT_EQ(EntriesOf(replay), (Entries{{250, 77}}));
    }
    // A count of zero empties the replay.
    EXPECT_TRUE(Read({1, 0, 0, 0, 0}));
    EXPECT_TRUE(replay.codes.empty());
    EXPECT_TRUE(replay.values.empty());
}

// The parse starts at index 2 and ends at 9, the end of the bytes, with one entry: {2, 0x40}.
TEST_F(ReadInputReplayTest, ReadsFromTheGivenPosition) {
    const std::vector<uint8_t> bytes = {9, 9, 1, 1, 0, 0, 0, 2, 0x40};
    position = 2;
    EXPECT_TRUE(ReadInputReplay(replay, bytes, position, underrun));
    EXPECT_EQ(position, 9);
    EXPECT_EQ(EntriesOf(replay), (Entries{{2, 0x40}}));
}

} // namespace
