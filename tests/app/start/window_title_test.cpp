/*
 * Sets the game's title and version texts, then checks the window title for each UI language,
 * start-up progress and software-mode flag. Progress -1 gives the ready title with key hints.
 * Other values give the start-up text with four progress marks. It then checks that a window set
 * as the main window shows the title too.
 */
#include "app/context.h"
#include "app/start/window_title.h"
#include "catalog/catalog.h"
#include "platform/video_environment.h"
#include "platform/window/window.h"
#include "shell/main_window.h"

#include <gtest/gtest.h>

namespace {

class WindowTitleTest : public ::testing::Test {
protected:
    // Texts 0 and 8 are joined as they stand, so the version keeps its leading space.
    void SetUp() override {
        ResetContext();
        ctx().basicSettings.texts[0] = "Dragon Quest";
        ctx().basicSettings.texts[8] = " Ver1.2";
    }
    void TearDown() override { UiLanguage = 1; }
};

TEST_F(WindowTitleTest, TitlesInBothLanguages) {
    struct Case {
        int language;
        int progress;
        int softMode;
        const char* title;
    };
    // Progress 0 to 4 fills that many of the four marks. In both languages a SoftModeFlag of 1 or
    // 2 appends the software-mode tag to the progress title.
    const Case cases[] = {
        // The first title never names the software mode.
        {0, -1, 1, "Dragon Quest Ver1.2　 　 F4:画面変更 / F8:情報変更"},
        {1, -1, 1, "Dragon Quest Ver1.2      F4:Change Display / F8:Change Info"},
        {0, 0, 0, "起動中です、初期化処理を行っています □ □ □ □   "},
        {0, 4, 0, "起動中です、初期化処理を行っています ■ ■ ■ ■   "},
        {0, 1, 1, "起動中です、初期化処理を行っています ■ □ □ □   【ソフトウェアモード】"},
        {1, 3, 2, "Starting up. Initializing ///|  [Software Mode]"},
        {1, 2, 0, "Starting up. Initializing //||  "},
    };
    for (const Case& c : cases) {
        UiLanguage = c.language;
        ctx().gameIni.SoftModeFlag = c.softMode;
        UpdateWindowTitle(c.progress);
        EXPECT_EQ(ctx().windowTitle, c.title) << c.language << " " << c.progress;
    }
}

TEST_F(WindowTitleTest, TheOpenWindowShowsTheTitle) {
    // Picks a video driver that can open a window here. SetMainWindow makes UpdateWindowTitle set
    // this window's title as well as ctx().windowTitle.
    ChooseVideoDriverForTests();
    std::string error;
    auto window = platform::Window::Open({.title = "before"}, error);
    ASSERT_TRUE(window) << error;
    SetMainWindow(window.get(), nullptr);

    UpdateWindowTitle(-1);
    EXPECT_EQ(window->WindowTitle(), "Dragon Quest Ver1.2      F4:Change Display / F8:Change Info");
    UpdateWindowTitle(2);
    EXPECT_EQ(window->WindowTitle(), "Starting up. Initializing //||  ");

    // The main window is cleared before the window object goes out of scope, so the context keeps
    // no pointer to it.
    SetMainWindow(nullptr, nullptr);
}

} // namespace
