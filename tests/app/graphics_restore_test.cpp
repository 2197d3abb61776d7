// The game's answer to a lost graphics device: the whole reload in its order, run by the platform
// once it has made its objects again.

#include "app/context.h"
#include "app/frame/map_scene.h"
#include "app/graphics_restore.h"
#include "app/recording_services.h"
#include "platform/video_environment.h"
#include "platform/window/screen.h"
#include "platform/window/window.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using ::testing::ElementsAre;

class GraphicsRestoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetContext();
        scene = std::make_unique<MapScene>(services, clock);
        services.calls.clear();
    }
    void TearDown() override {
        scene.reset();
        ResetContext();
    }

    RecordingServices services;
    platform::ManualClock clock;
    std::unique_ptr<MapScene> scene;
};

// The windows first and the transition image after the transition screens; the tileset graphics
// are only asked for, for the next frame update.
TEST_F(GraphicsRestoreTest, ReloadsEveryGraphicInTheOrderOfTheReload) {
    OnGraphicsDeviceRestored(*scene);
    EXPECT_THAT(services.calls,
                ElementsAre("LoadChoiceWindowGraphics", "LoadMessageWindowGraphics",
                            "ReLoadGraphic(0)", "LoadIcons", "ReloadPictureImages(0)",
                            "MakeTransitionScreens", "SetTransitionImage(-2,0,0)"));
    EXPECT_EQ(ctx().mapFrame.TilesetGraphicsReload, 1);
}

TEST_F(GraphicsRestoreTest, RunsWhenThePlatformRestoredALostContextWhileRegistered) {
    ChooseVideoDriverForTests();
    std::string error;
    auto window = platform::Window::Open({.title = "restore", .width = 32, .height = 32}, error);
    ASSERT_TRUE(window) << error;
    auto screen = platform::GameScreen::Create(*window, 32, 32, error);
    ASSERT_TRUE(screen) << error;
    {
        const DeviceRestoreRegistration registration(*scene);
        window->SimulateContextLoss();
        EXPECT_FALSE(window->ProcessWindowMessages());
        EXPECT_EQ(services.calls.size(), 7u);
        EXPECT_EQ(ctx().mapFrame.TilesetGraphicsReload, 1);
    }
    services.calls.clear();
    window->SimulateContextLoss();
    EXPECT_FALSE(window->ProcessWindowMessages());
    EXPECT_TRUE(services.calls.empty());
}

} // namespace
