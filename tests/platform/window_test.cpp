#include "platform/display.h"
#include "platform/timers.h"
#include "platform/window.h"
#include "video_environment.h"

#include <gtest/gtest.h>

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
