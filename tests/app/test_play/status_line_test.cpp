// The window title as the status line: the normal title, the frame-rate title that F5 and F8
// change, the test-play line with its logic bar, and the warning while the window runs at another
// scale.

#include "app/context.h"
#include "app/test_play/status_line.h"
#include "catalog/catalog.h"
#include "catalog/format_text.h"
#include "platform/input/scripted_input_device.h"
#include "shell/hotkeys.h"
#include "shell/window_frame.h"

#include <gtest/gtest.h>

namespace {

constexpr int kStatusF4 = 62, kStatusF5 = 63, kStatusF8 = 66;

// A window whose scale the test sets; the keys' other requests are of no interest here.
class ScaledFrame final : public WindowFrame {
public:
    double scale = 1.0;
    double Scale() override { return scale; }
    void SetScale(double s) override { scale = s; }
    void SetFrameStyle(int) override {}
    void Maximize() override {}
    void Restore() override {}
    bool IsMaximized() override { return false; }
    platform::PixelPoint Position() override { return {}; }
    void SetPosition(platform::PixelPoint) override {}
    platform::PixelSize FullScreenArea() override { return {1920, 1017}; }
    void EnterWindowMode() override {}
    void EnterFullScreenMode() override {}
};

class StatusLineTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetContext();
        UiLanguage = 1;
        ctx().inputDevice = &device;
        ctx().windowFrame = &frame;
        ctx().basicSettings.texts[0] = "Quest";
        ctx().basicSettings.texts[8] = " 1.0";
        ctx().appState.InfoDisplayMode = -10;
        ResetInputPermissions();
    }
    void TearDown() override { ResetContext(); }

    void Press(int keyCode) {
        device.SetKey(keyCode, true);
        UpdateInput();
        HandleHotkeys();
        device.SetKey(keyCode, false);
        UpdateInput();
    }
    // Frames one per 10 ms from the time given; the title after the last.
    std::string Frames(int count, int64_t& nowMs) {
        for (int i = 0; i < count; ++i) {
            UpdateStatusLine(nowMs);
            nowMs += 10;
        }
        return ctx().windowTitle;
    }

    platform::ScriptedInputDevice device;
    ScaledFrame frame;
};

constexpr const char* kStatusNormalTitle = "Quest 1.0      F4:Change Display / F8:Change Info";

TEST_F(StatusLineTest, F8SwitchesToTheFrameRateTitleAndF5ChangesItsSpeed) {
    int64_t now = 0;
    EXPECT_EQ(Frames(1, now), kStatusNormalTitle);
    EXPECT_EQ(ctx().appState.InfoDisplayMode, 0);

    ctx().activeGameState.time.FramesPerSecond = 58;
    Press(kStatusF8);
    EXPECT_EQ(Frames(1, now),
              "[DrawFPS0/InnerFPS58] [High spec/Smooth(F5 to change)]   F8:Change Info");
    // 100 frames in the first second, counted at the frame that ends it.
    EXPECT_EQ(Frames(100, now),
              "[DrawFPS101/InnerFPS58] [High spec/Smooth(F5 to change)]   F8:Change Info");
    EXPECT_EQ(ctx().activeGameState.StatusCounter, 101);
    ctx().windowTitle = "unchanged";
    EXPECT_EQ(Frames(3, now), "unchanged") << "no value changed";

    const char* labels[] = {"Medium spec/Normal", "Low spec/Choppy", "High spec/Smooth"};
    for (const char* label : labels) {
        Press(kStatusF5);
        EXPECT_EQ(Frames(1, now), std::string("[DrawFPS101/InnerFPS58] [") + label +
                                      "(F5 to change)]   F8:Change Info");
    }

    ctx().appState.MouseClipCondition = 1;
    Press(kStatusF8);
    EXPECT_EQ(Frames(1, now), "Quest 1.0      F4:Change Display / F8:Change Info / F9:Cursor "
                              "Lock[ON]");
}

TEST_F(StatusLineTest, AnotherScaleShowsACountdownThenTheTitleReturns) {
    int64_t now = 0;
    Frames(1, now);
    Press(kStatusF4); // scale 1 -> 2 in a 1920 x 1017 area
    ASSERT_EQ(frame.scale, 2.0);
    const std::string warning =
        "If the screen stops, press [F4: Original Size] or [F11: Full Screen] to go on playing. "
        "[Clears in %d sec]";
    now = 1000;
    struct Step {
        int64_t at;
        int seconds; // -1: the normal title
    };
    // Whole seconds left, rounded down; the warning ends 3500 ms after the new scale was seen.
    const Step steps[] = {{1000, 3}, {1500, 3}, {1501, 2}, {2501, 1}, {3501, 0}, {4500, -1}};
    for (const Step& step : steps) {
        UpdateStatusLine(step.at);
        const std::string expected =
            step.seconds < 0 ? kStatusNormalTitle : FormatText(warning.c_str(), step.seconds);
        EXPECT_EQ(ctx().windowTitle, expected) << step.at;
    }

    // Back to scale 1: no warning.
    frame.scale = 1.0;
    ctx().windowTitle = "unchanged";
    UpdateStatusLine(5000);
    EXPECT_EQ(ctx().windowTitle, "unchanged");
}

TEST_F(StatusLineTest, TheTestPlayLineUpdatesEveryFifthFrameWithItsLogicBar) {
    ctx().shell.TestPlayMode = true;
    ctx().appState.InfoDisplayMode = 1;
    ctx().activeGameState.time.FramesPerSecond = 60;
    // The cursor as the system has it, in screen pixels at window scale 2; the game's automatic
    // mouse input moved the sampled position elsewhere, which the line does not show.
    ctx().shell.WindowScale = 2;
    device.mouse = {202, 110, 0};
    ctx().input.rawMouseX = 7;
    ctx().input.rawMouseY = 9;
    ctx().interpreterRun.CommandCount = 12345;
    ctx().appState.FrameTimings.drawing[0] = 4567;
    struct Case {
        std::array<int64_t, 5> logic;
        const char* bar;
    };
    // The glyphs are the catalog's: "@" and "*" in English.
    const Case cases[] = {
        {{900, -5, 0, 0, 0}, "0.9ms"},
        {{0, 30500, 1200, 0, 0}, "30.5ms||||||||||@@@@@"},
        {{60000, 0, 0, 0, 0}, "60.0ms||||||||||@@@@@******"},
        {{0, 0, 0, 0, 100000}, "100.0ms||||||||||@@@@@******"},
    };
    int64_t now = 0;
    for (const Case& c : cases) {
        ctx().appState.FrameTimings.update = c.logic;
        ctx().windowTitle = "unchanged";
        Frames(4, now);
        EXPECT_EQ(ctx().windowTitle, "unchanged") << "only every fifth frame";
        Frames(1, now);
        EXPECT_EQ(ctx().windowTitle,
                  std::string("FPS[Draw0=4.5ms<NoSkip>/Inner60]MouseX101 Y55/Sprites0 "
                              "[(12.3k)Ev process]=") +
                      c.bar);
    }
}

TEST(ReplayClockTest, HoursMinutesAndSecondsAtSixtyFramesASecond) {
    EXPECT_EQ(ReplayClockText(0), "00:00:00");
    EXPECT_EQ(ReplayClockText(216000), "01:00:00");
    EXPECT_EQ(ReplayClockText(216000 + 3600 * 59 + 60 * 7 + 59), "01:59:07");
}

} // namespace
