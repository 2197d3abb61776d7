#include "app/context.h"
#include "catalog/catalog.h"
#include "data/game_dat.h"
#include "data/temp_folder.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <sys/wait.h>

namespace {

int RunDemo(const std::string& arguments) {
    const std::string command =
        std::string("'") + ZEFT_DEMO_BINARY + "' " + arguments + " 2>/dev/null";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(DemoGame, WritesAGameDatThatLoads) {
    TempFolder folder;
    const std::filesystem::path game = folder.Path() / "new folder" / "demo";
    ASSERT_EQ(RunDemo("'" + game.native() + "'"), 0);

    ResetContext();
    const int32_t savedUiLanguage = UiLanguage;
    const int32_t result = LoadGameDat((game / "Data" / "BasicData" / "Game.dat").string(), true);
    UiLanguage = savedUiLanguage;
    ASSERT_EQ(result, 1);
    const GameBasicSettings& settings = ctx().basicSettings;
    EXPECT_EQ(settings.GameTitle(), "Zeft Demo");
    EXPECT_EQ(settings.TextIsUtf8, 1);
    EXPECT_EQ(settings.ScreenWidth(), 640);
    EXPECT_EQ(settings.ScreenHeight(), 480);
    EXPECT_GE(settings.DataFormatVersion(), 10000);
    EXPECT_EQ(settings.MessageLanguage(), 1);
    ResetContext();
}

TEST(DemoGame, FailsWithAMessageWhenItCannotWrite) {
    TempFolder folder;
    const std::filesystem::path file = folder.Path() / "a file";
    std::ofstream(file) << "not a folder";
    EXPECT_NE(RunDemo("'" + file.native() + "'"), 0);
    EXPECT_NE(RunDemo(""), 0);
}

} // namespace
