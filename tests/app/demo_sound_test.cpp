// The demo's music, heard in what zeft-game's mixer renders off-line during its first seconds.

#include "app/game_process.h"
#include "data/temp_folder.h"
#include "demo/demo_sound.h"

#include <cmath>
#include <cstring>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <numbers>

namespace {

namespace fs = std::filesystem;

constexpr int32_t kDumpRate = 44100;

// The left channel of the audio dump (32-bit little-endian floats, left and right).
std::vector<float> ReadLeftChannel(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)),
                                  std::istreambuf_iterator<char>());
    std::vector<float> left;
    for (size_t at = 0; at + 8 <= bytes.size(); at += 8) {
        uint32_t bits = 0;
        for (size_t b = 0; b < 4; ++b) {
            bits |= static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + b])) << (8 * b);
        }
        float sample = 0;
        std::memcpy(&sample, &bits, sizeof sample);
        left.push_back(sample);
    }
    return left;
}

// The amplitude of the tone in the second [from, from + 1 s) of the samples (whole periods of
// every tone the demo uses), by projection on its sine and cosine.
double ToneInSecond(const std::vector<float>& samples, size_t from, double hertz) {
    double sine = 0;
    double cosine = 0;
    for (size_t i = 0; i < kDumpRate; ++i) {
        const double phase = 2 * std::numbers::pi * hertz * static_cast<double>(i) / kDumpRate;
        sine += samples[from + i] * std::sin(phase);
        cosine += samples[from + i] * std::cos(phase);
    }
    return 2 * std::hypot(sine, cosine) / kDumpRate;
}

TEST(DemoSoundTest, TheFieldsMusicPlaysItsIntroThenRepeatsItsLoopArea) {
    TempFolder root;
    const fs::path game = root.Path() / "game";
    const fs::path dump = root.Path() / "audio.f32";
    const std::string command =
        std::string("'") + ZEFT_DEMO_BINARY + "' '" + game.string() + "' 2>/dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0);

    GameProcess process(
        game, root.Path() / "stderr.txt",
        {{"ZEFT_QUIT_AFTER_FRAMES", "250"}, {"ZEFT_AUDIO_DUMP", dump.string()}, {"LANG", "C"}});
    ASSERT_TRUE(process.Started());
    const GameExit exit = process.Wait();
    ASSERT_TRUE(exit.exited) << exit.standardError;
    ASSERT_EQ(exit.status, 0) << exit.standardError;

    // 250 frames of 1/60 s.
    const std::vector<float> left = ReadLeftChannel(dump);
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

} // namespace
