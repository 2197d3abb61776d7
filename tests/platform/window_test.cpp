#include "platform/os/display.h"
#include "platform/os/timers.h"
#include "platform/window/window.h"
#include "video_environment.h"

#include <chrono>
#include <gtest/gtest.h>
#include <thread>

namespace {

std::unique_ptr<platform::Window> OpenTestWindow(const platform::WindowSettings& settings) {
    ChooseVideoDriverForTests();
    std::string error;
    auto window = platform::Window::Open(settings, error);
    EXPECT_TRUE(window) << error;
    return window;
}

TEST(WindowTest, OpensAtTheAskedSizeWithItsUtf8Title) {
    auto window = OpenTestWindow({.title = "ゲーム - 起動中", .width = 400, .height = 300});
    ASSERT_TRUE(window);
    EXPECT_EQ(window->DrawableSize(), (platform::PixelSize{400, 300}));
    EXPECT_EQ(window->WindowTitle(), "ゲーム - 起動中");
    EXPECT_TRUE(window->IsWindowed());

    window->SetWindowTitle("タイトル読み込み中...");
    EXPECT_EQ(window->WindowTitle(), "タイトル読み込み中...");
}

TEST(WindowTest, CloseRequestIsReportedAndStays) {
    auto window = OpenTestWindow({.title = "close", .width = 320, .height = 240});
    ASSERT_TRUE(window);
    EXPECT_FALSE(window->ProcessWindowMessages());
    EXPECT_FALSE(window->IsWindowClosing());

    window->PostCloseRequest();
    EXPECT_FALSE(window->IsWindowClosing()); // nothing is known before messages are processed
    EXPECT_TRUE(window->ProcessWindowMessages());
    EXPECT_TRUE(window->IsWindowClosing());
    EXPECT_TRUE(window->ProcessWindowMessages());
}

constexpr std::chrono::milliseconds kDelay{400};

// While the game is not to run while inactive, a window that lost the focus holds the game in its
// message processing until the focus comes back or the window is to close. Another thread ends
// every wait, so a fault shows as a wrong time rather than a hang.
TEST(WindowTest, LosingTheFocusHoldsTheGameOnlyWhenItMayNotRunWhileInactive) {
    // Pushed focus events must not meet the X server's own.
    ChooseOffscreenVideoDriverForTests();
    auto window = OpenTestWindow({.title = "focus", .width = 320, .height = 240});
    ASSERT_TRUE(window);
    for (int i = 0; i < 20; ++i) {
        window->ProcessWindowMessages();
        platform::WaitMilliseconds(5);
    }
    struct RestoreSetting {
        ~RestoreSetting() { platform::SetRunWhileInactive(true); }
    } restore;
    using Clock = std::chrono::steady_clock;
    // Loses the focus, has `after` posted from another thread after kDelay, and measures one
    // message processing.
    const auto processAfterFocusLoss = [&window](auto after, bool& closing) {
        window->PostFocusChange(false);
        const Clock::time_point start = Clock::now();
        std::thread poster([&window, after] {
            std::this_thread::sleep_for(kDelay);
            after(*window);
        });
        closing = window->ProcessWindowMessages();
        const Clock::duration taken = Clock::now() - start;
        poster.join();
        return taken;
    };
    const auto focusBack = [](platform::Window& w) { w.PostFocusChange(true); };
    bool closing = false;

    EXPECT_TRUE(platform::RunsWhileInactive());
    EXPECT_LT(processAfterFocusLoss(focusBack, closing), kDelay) << "runs while inactive";
    EXPECT_FALSE(closing);
    window->ProcessWindowMessages();

    platform::SetRunWhileInactive(false);
    EXPECT_FALSE(platform::RunsWhileInactive());
    EXPECT_GE(processAfterFocusLoss(focusBack, closing), kDelay) << "held until active again";
    EXPECT_FALSE(closing);
    const Clock::time_point start = Clock::now();
    EXPECT_FALSE(window->ProcessWindowMessages());
    EXPECT_LT(Clock::now() - start, kDelay) << "an active window is not held";

    const auto close = [](platform::Window& w) { w.PostCloseRequest(); };
    EXPECT_GE(processAfterFocusLoss(close, closing), kDelay) << "held until asked to close";
    EXPECT_TRUE(closing);
}

// Window managers and the X server answer size changes asynchronously.
platform::PixelSize SizeOnceSettled(platform::Window& window, platform::PixelSize expected) {
    for (int attempt = 0; attempt < 100 && window.DrawableSize() != expected; ++attempt) {
        window.ProcessWindowMessages();
        platform::WaitMilliseconds(10);
    }
    return window.DrawableSize();
}

TEST(WindowTest, SwitchesBetweenWindowAndFullScreen) {
    auto window = OpenTestWindow({.title = "mode", .width = 320, .height = 240});
    ASSERT_TRUE(window);
    const auto desktop = platform::GetDisplayInfo(0);
    ASSERT_TRUE(desktop);
    const platform::PixelSize desktopSize{desktop->width, desktop->height};

    ASSERT_TRUE(window->ChangeWindowMode(false));
    EXPECT_FALSE(window->IsWindowed());
    EXPECT_EQ(SizeOnceSettled(*window, desktopSize), desktopSize);

    ASSERT_TRUE(window->ChangeWindowMode(true));
    EXPECT_TRUE(window->IsWindowed());
    EXPECT_EQ(SizeOnceSettled(*window, {320, 240}), (platform::PixelSize{320, 240}));

    window->SetWindowSize(500, 400);
    EXPECT_EQ(SizeOnceSettled(*window, {500, 400}), (platform::PixelSize{500, 400}));
}

} // namespace
