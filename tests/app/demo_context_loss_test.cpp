// The demo played by its input replay on the fixed frame clock, once as it is and once losing its
// GL context after a frame, as a GPU reset would. The frames lie on the field with its walkers,
// with the fortune teller's message window and the choice window open. The frame drawn while the
// context was lost is lost; from the next one on, once the game has reloaded its graphics, the
// screen is the run's without the loss, but for the message's text: reloading the message
// window's graphics clears its state, so the text is typed again from its start and is whole
// again a few frames later.

#include "app/game_process.h"
#include "app/screen_dump.h"
#include "data/temp_folder.h"
#include "demo/demo_message.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>

namespace {

namespace fs = std::filesystem;

const fs::path kReplayFolder = fs::path(__FILE__).parent_path() / "demo_play";
using W = DemoWindowLayout;

// The fortune teller's message and choices are on the screen from about frame 265 until 330.
constexpr int kLostAfter = 290;
// The first frame drawn after the restore, one while the text is typed again, and frames after
// the text is whole again.
constexpr int kCompared[] = {kLostAfter + 2, kLostAfter + 8, kLostAfter + 20, kLostAfter + 30};
constexpr int kLast = kLostAfter + 30;

struct DemoRun {
    TempFolder root;
    GameExit exit;
    std::vector<ScreenDump> screens;

    explicit DemoRun(bool loseContext) {
        const fs::path game = root.Path() / "game";
        const std::string demo =
            std::string("'") + ZEFT_DEMO_BINARY + "' '" + game.string() + "' 2>/dev/null";
        EXPECT_EQ(std::system(demo.c_str()), 0);
        const fs::path screen = root.Path() / "screen.pam";
        std::string frames;
        for (const int frame : kCompared) {
            frames += (frames.empty() ? "" : ",") + std::to_string(frame);
        }
        GameProcess::Environment environment = {
            {"LANG", "C"},
            {"ZEFT_FIXED_FRAME_CLOCK", "1"},
            {"ZEFT_REPLAY", (kReplayFolder / "demo.replay").string()},
            {"ZEFT_SCREEN_DUMP", screen.string()},
            {"ZEFT_SCREEN_DUMP_FRAMES", frames},
            {"ZEFT_AUDIO_DUMP", (root.Path() / "audio.f32").string()},
            {"ZEFT_QUIT_AFTER_FRAMES", std::to_string(kLast)}};
        if (loseContext) {
            environment["ZEFT_LOSE_CONTEXT_AT_FRAME"] = std::to_string(kLostAfter);
        }
        GameProcess process(game, root.Path() / "stderr.txt", environment);
        exit = process.Wait(std::chrono::seconds(600));
        for (const int frame : kCompared) {
            auto dump = ReadScreenDump(screen.string() + "." + std::to_string(frame));
            EXPECT_TRUE(dump) << "no screen at frame " << frame << "\n" << exit.standardError;
            screens.push_back(dump ? std::move(*dump) : ScreenDump{});
        }
    }
};

struct Differences {
    int count = 0;
    // The box holding them, edges included.
    int left = 1 << 30;
    int top = 1 << 30;
    int right = -1;
    int bottom = -1;
};

Differences DifferingPixels(const ScreenDump& a, const ScreenDump& b) {
    Differences differences;
    if (a.pixels.size() != b.pixels.size() || a.pixels.empty()) {
        differences.count = -1;
        return differences;
    }
    for (int y = 0; y < a.height; ++y) {
        for (int x = 0; x < a.width; ++x) {
            const auto at = static_cast<ptrdiff_t>((static_cast<size_t>(y) * a.width + x) * 4);
            if (!std::equal(a.pixels.begin() + at, a.pixels.begin() + at + 4,
                            b.pixels.begin() + at)) {
                ++differences.count;
                differences.left = std::min(differences.left, x);
                differences.top = std::min(differences.top, y);
                differences.right = std::max(differences.right, x);
                differences.bottom = std::max(differences.bottom, y);
            }
        }
    }
    return differences;
}

TEST(DemoContextLossTest, AfterALostContextTheFramesAreThoseOfARunWithoutOne) {
    const DemoRun kept(false);
    const DemoRun lost(true);
    ASSERT_TRUE(kept.exit.exited && kept.exit.status == 0) << kept.exit.standardError;
    ASSERT_TRUE(lost.exit.exited && lost.exit.status == 0) << lost.exit.standardError;

    // Right after the restore, and while the text is typed again: the same picture outside the
    // message's text, and the text not yet whole.
    for (const size_t i : {0u, 1u}) {
        const Differences typed = DifferingPixels(kept.screens[i], lost.screens[i]);
        EXPECT_GT(typed.count, 0) << "at frame " << kCompared[i];
        EXPECT_GE(typed.left, W::TextX) << "at frame " << kCompared[i];
        EXPECT_GE(typed.top, W::TextY) << "at frame " << kCompared[i];
        EXPECT_LT(typed.right, W::MessageX + W::MessageWidth) << "at frame " << kCompared[i];
        EXPECT_LT(typed.bottom, W::MessageY + W::MessageHeight) << "at frame " << kCompared[i];
    }
    for (const size_t i : {2u, 3u}) {
        EXPECT_EQ(DifferingPixels(kept.screens[i], lost.screens[i]).count, 0)
            << "at frame " << kCompared[i];
    }
}

} // namespace
