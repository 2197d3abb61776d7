// The demo's music and sound effects, heard in what zeft-game's mixer renders off-line during its
// first seconds.

#include "app/audio_dump.h"
#include "app/game_process.h"
#include "data/temp_folder.h"
#include "demo/demo_sound.h"
#include "writer/scrambled_file_writer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <map>
#include <string>

namespace {

namespace fs = std::filesystem;

constexpr int32_t kDumpRate = AudioDumpRate;

// The amplitude of the tone in the second [from, from + 1 s) of the samples (whole periods of
// every tone the demo uses).
double ToneInSecond(const std::vector<float>& samples, size_t from, double hertz) {
    return ToneIn(samples, from, kDumpRate, hertz);
}

TEST(DemoSoundTest, TheFieldsMusicPlaysItsIntroThenRepeatsItsLoopArea) {
    TempFolder root;
    const fs::path game = root.Path() / "game";
    const fs::path dump = root.Path() / "audio.f32";
    const std::string command =
        std::string("'") + ZEFT_DEMO_BINARY + "' '" + game.string() + "' --no-title 2>/dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0);

    GameProcess process(
        game, root.Path() / "stderr.txt",
        {{"ZEFT_QUIT_AFTER_FRAMES", "250"}, {"ZEFT_AUDIO_DUMP", dump.string()}, {"LANG", "C"}});
    ASSERT_TRUE(process.Started());
    const GameExit exit = process.Wait();
    ASSERT_TRUE(exit.exited) << exit.standardError;
    ASSERT_EQ(exit.status, 0) << exit.standardError;

    // 250 frames of 1/60 s.
    const std::vector<float> left = ReadAudioDumpLeft(dump);
    ASSERT_GE(left.size(), size_t{4} * kDumpRate);
    // The first second holds the intro and the start of the loop area.
    EXPECT_GT(ToneInSecond(left, 0, DemoMusicIntroHertz), 0.1);
    // From the second second on only the loop area plays: the jump back happens at the loop end,
    // before the tail, and lands after the intro.
    for (size_t second : {1u, 2u, 3u}) {
        const size_t from = second * kDumpRate;
        EXPECT_GT(ToneInSecond(left, from, DemoMusicLoopHertz), 0.3) << second;
        EXPECT_LT(ToneInSecond(left, from, DemoMusicIntroHertz), 0.01) << second;
    }
    for (size_t second : {0u, 1u, 2u, 3u}) {
        EXPECT_LT(ToneInSecond(left, second * kDumpRate, DemoMusicTailHertz), 0.01) << second;
    }
}

// Writes the demo (with the given options) and plays it for the frames with the input script and
// the further settings; the left channel of what its mixer rendered.
std::vector<float> PlayDemo(const std::string& demoOptions, const std::string& script, int frames,
                            const std::map<std::string, std::string>& settings = {}) {
    TempFolder root;
    const fs::path game = root.Path() / "game";
    const fs::path dump = root.Path() / "audio.f32";
    const fs::path scriptFile = root.Path() / "input.txt";
    const std::string command = std::string("'") + ZEFT_DEMO_BINARY + "' '" + game.string() + "' " +
                                demoOptions + " 2>/dev/null";
    EXPECT_EQ(std::system(command.c_str()), 0);
    writer::WriteFileBytes(scriptFile, std::vector<uint8_t>(script.begin(), script.end()));
    GameProcess::Environment environment = {{"ZEFT_QUIT_AFTER_FRAMES", std::to_string(frames)},
                                            {"ZEFT_AUDIO_DUMP", dump.string()},
                                            {"ZEFT_INPUT_SCRIPT", scriptFile.string()},
                                            {"LANG", "C"}};
    environment.insert(settings.begin(), settings.end());
    GameProcess process(game, root.Path() / "stderr.txt", environment);
    EXPECT_TRUE(process.Started());
    const GameExit exit = process.Wait();
    EXPECT_TRUE(exit.exited) << exit.standardError;
    EXPECT_EQ(exit.status, 0) << exit.standardError;
    return ReadAudioDumpLeft(dump);
}

// The loudest the tone is in any tenth of a second from `from` on (windows a twentieth of a second
// apart). A tenth of a second holds whole periods of every tone the demo uses, and whole periods of
// their sums and differences, so the other tones do not leak into the measure.
double LoudestTone(const std::vector<float>& samples, size_t from, double hertz) {
    constexpr size_t kWindow = kDumpRate / 10;
    double loudest = 0;
    for (size_t at = from; at + kWindow <= samples.size(); at += kWindow / 2) {
        loudest = std::max(loudest, ToneIn(samples, at, kWindow, hertz));
    }
    return loudest;
}

// The cursor's tone lasts 1/12 s at 0.3: a tenth of a second that holds it measures about 0.25.
// The game's frames and the rendered audio do not keep a fixed pace under load, so the tests look
// for the sounds anywhere after the input and compare with a run without it.
constexpr double kCursorHeard = 0.1;
constexpr double kCursorSilent = 0.02;

TEST(DemoSoundTest, TheTitleMenusCursorPlaysTheCursorSound) {
    // Down moves the highlight to the second entry; nothing is picked.
    const std::vector<float> moved = PlayDemo("", "60 down down\n62 down up\n", 150);
    const std::vector<float> still = PlayDemo("", "", 150);
    EXPECT_GT(LoudestTone(moved, 0, DemoCursorSoundHertz), kCursorHeard);
    EXPECT_LT(LoudestTone(still, 0, DemoCursorSoundHertz), kCursorSilent);
}

TEST(DemoSoundTest, TheFortuneTellersChoicePlaysTheCursorSound) {
    // A step down, the action key: the message with its choices takes input by frame 150.
    const std::string speak = "20 down down\n21 down up\n40 enter down\n42 enter up\n";
    const std::vector<float> moved =
        PlayDemo("--no-title", speak + "150 down down\n151 down up\n", 220);
    const std::vector<float> still = PlayDemo("--no-title", speak, 220);
    EXPECT_GT(LoudestTone(moved, 0, DemoCursorSoundHertz), kCursorHeard);
    EXPECT_LT(LoudestTone(still, 0, DemoCursorSoundHertz), kCursorSilent)
        << "the message and the opening choices make no cursor sound";
}

// Saved at frame 60, while the loop area plays; loaded at frame 180. The load stops the music and
// starts the saved music again from its beginning: its intro, which plays once in a run without
// the load, plays again, and then its loop area.
TEST(DemoSoundTest, ALoadedSaveStartsItsMusicAgain) {
    const std::vector<float> loaded = PlayDemo(
        "--no-title", "", 360, {{"ZEFT_SAVE_AT_FRAME", "60"}, {"ZEFT_LOAD_AT_FRAME", "180"}});
    const std::vector<float> straight = PlayDemo("--no-title", "", 360);
    ASSERT_GE(loaded.size(), size_t{5} * kDumpRate);
    EXPECT_GT(LoudestTone(loaded, kDumpRate, DemoMusicIntroHertz), 0.3);
    EXPECT_LT(LoudestTone(straight, kDumpRate, DemoMusicIntroHertz), 0.02);
    EXPECT_GT(ToneInSecond(loaded, loaded.size() - kDumpRate, DemoMusicLoopHertz), 0.3)
        << "the loop area plays on after the intro";
}

} // namespace
