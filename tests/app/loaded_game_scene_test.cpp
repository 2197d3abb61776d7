// Loading a save ends the program only when the save cannot be played on, and then as a failure.

#include "app/context.h"
#include "app/loaded_game_scene.h"

#include <gtest/gtest.h>

namespace {

TEST(LoadedGameScene, TheEndThatALoadAsksForIsAFailure) {
    ResetContext();
    const std::string style = GTEST_FLAG_GET(death_test_style);
    // The child runs the program anew rather than a fork of one that may hold threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(LoadedGameSceneUpcalls().shutdownGame(), testing::ExitedWithCode(1), "");
    GTEST_FLAG_SET(death_test_style, style);
}

} // namespace
