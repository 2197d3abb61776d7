#include "platform/gl/draw_counts.h"
#include "platform/window/screen.h"
#include "video_environment.h"

#include <array>
#include <gtest/gtest.h>

namespace {

using Pixel = std::array<uint8_t, 4>;

constexpr Pixel Rgb(uint8_t r, uint8_t g, uint8_t b) {
    return {r, g, b, 255};
}

// A 320 x 240 game screen, by default in a window twice its size.
class ScreenTest : public ::testing::Test {
protected:
    void SetUp() override { Open(640, 480); }
    void TearDown() override {
        screen.reset();
        window.reset();
    }

    void Open(int windowWidth, int windowHeight) {
        TearDown();
        ChooseVideoDriverForTests();
        std::string error;
        window = platform::Window::Open(
            {.title = "screen", .width = windowWidth, .height = windowHeight}, error);
        ASSERT_TRUE(window) << error;
        screen = platform::GameScreen::Create(*window, 320, 240, error);
        ASSERT_TRUE(screen) << error;
    }

    std::unique_ptr<platform::Window> window;
    std::unique_ptr<platform::GameScreen> screen;
};

TEST_F(ScreenTest, StartsBlackAndClearsToAColour) {
    auto pixels = screen->ReadPixels();
    ASSERT_EQ(pixels.width, 320);
    ASSERT_EQ(pixels.height, 240);
    EXPECT_EQ(pixels.At(0, 0), Rgb(0, 0, 0));

    screen->ClearDrawTarget({200, 100, 50});
    pixels = screen->ReadPixels();
    for (auto [x, y] : {std::pair{0, 0}, {319, 0}, {0, 239}, {319, 239}, {160, 120}}) {
        EXPECT_EQ(pixels.At(x, y), Rgb(200, 100, 50)) << x << "," << y;
    }
}

TEST_F(ScreenTest, FilledBoxCoversFromTheFirstCornerToBeforeTheSecond) {
    screen->ClearDrawTarget({10, 20, 30});
    screen->DrawShapeBox(10, 20, 50, 60, {255, 0, 128}, true);
    // Corners the other way round draw the same area.
    screen->DrawShapeBox(300, 230, 290, 200, {0, 255, 0}, true);
    const auto pixels = screen->ReadPixels();

    const Pixel box = Rgb(255, 0, 128);
    const Pixel background = Rgb(10, 20, 30);
    EXPECT_EQ(pixels.At(10, 20), box); // top row first, row 0 at the top
    EXPECT_EQ(pixels.At(49, 59), box);
    EXPECT_EQ(pixels.At(9, 20), background);
    EXPECT_EQ(pixels.At(10, 19), background);
    EXPECT_EQ(pixels.At(50, 59), background);
    EXPECT_EQ(pixels.At(49, 60), background);

    EXPECT_EQ(pixels.At(290, 200), Rgb(0, 255, 0));
    EXPECT_EQ(pixels.At(299, 229), Rgb(0, 255, 0));
    EXPECT_EQ(pixels.At(300, 229), background);
    EXPECT_EQ(pixels.At(299, 230), background);
}

TEST_F(ScreenTest, AlphaBlendMixesByTheParameter) {
    // The error band: alpha blend with parameter 240, colour (0, 50, 0), over (200, 100, 50).
    screen->ClearDrawTarget({200, 100, 50});
    screen->SetBlendMode(platform::BlendMode::Alpha, 240);
    screen->DrawShapeBox(0, 192, 320, 240, {0, 50, 0}, true);
    // Parameter 0 leaves the screen as it is; mode None ignores the parameter.
    screen->SetBlendMode(platform::BlendMode::Alpha, 0);
    screen->DrawShapeBox(0, 0, 10, 10, {255, 255, 255}, true);
    screen->SetBlendMode(platform::BlendMode::None, 0);
    screen->DrawShapeBox(20, 0, 30, 10, {255, 255, 255}, true);
    const auto pixels = screen->ReadPixels();

    // S × a + D × (1 − a), a = 240 / 255: 200 × 15/255 = 11.8; 50 × 240/255 + 100 × 15/255 = 52.9;
    // 50 × 15/255 = 2.9. The screen keeps no alpha of its own: it reads 255.
    EXPECT_EQ(pixels.At(0, 192), Rgb(12, 53, 3));
    EXPECT_EQ(pixels.At(319, 239), Rgb(12, 53, 3));
    EXPECT_EQ(pixels.At(0, 191), Rgb(200, 100, 50));
    EXPECT_EQ(pixels.At(5, 5), Rgb(200, 100, 50));
    EXPECT_EQ(pixels.At(25, 5), Rgb(255, 255, 255));
}

TEST_F(ScreenTest, BrightnessMultipliesTheColour) {
    screen->SetDrawBrightness(128, 255, 0);
    screen->DrawShapeBox(0, 0, 4, 4, {200, 100, 255}, true);
    screen->SetDrawBrightness(255, 255, 255);
    screen->DrawShapeBox(4, 0, 8, 4, {200, 100, 255}, true);
    const auto pixels = screen->ReadPixels();
    // 200 × 128/255 = 100.4.
    EXPECT_EQ(pixels.At(0, 0), Rgb(100, 100, 0));
    EXPECT_EQ(pixels.At(4, 0), Rgb(200, 100, 255));
}

TEST_F(ScreenTest, OutlineBoxIsOnePixelWideAndBlendsEachPixelOnce) {
    screen->ClearDrawTarget({0, 0, 0});
    screen->SetBlendMode(platform::BlendMode::Alpha, 128);
    screen->DrawShapeBox(10, 10, 20, 16, {255, 255, 255}, false);
    const auto pixels = screen->ReadPixels();
    const Pixel edge = Rgb(128, 128, 128); // 255 × 128/255, drawn once even at the corners
    for (auto [x, y] : {std::pair{10, 10},
                        {19, 10},
                        {10, 15},
                        {19, 15},
                        {15, 10},
                        {15, 15},
                        {10, 13},
                        {19, 13}}) {
        EXPECT_EQ(pixels.At(x, y), edge) << x << "," << y;
    }
    EXPECT_EQ(pixels.At(11, 11), Rgb(0, 0, 0));
    EXPECT_EQ(pixels.At(18, 14), Rgb(0, 0, 0));
    EXPECT_EQ(pixels.At(20, 10), Rgb(0, 0, 0));
    EXPECT_EQ(pixels.At(10, 16), Rgb(0, 0, 0));
}

TEST_F(ScreenTest, NearestScalingTurnsEachPixelIntoABlock) {
    screen->ClearDrawTarget({0, 0, 255});
    screen->DrawShapeBox(10, 20, 11, 21, {255, 255, 0}, true);
    screen->DrawShapeBox(319, 239, 320, 240, {255, 0, 0}, true);
    screen->ScaleIntoWindow();
    const auto shown = window->ReadBackBuffer();
    ASSERT_EQ(shown.width, 640);
    ASSERT_EQ(shown.height, 480);

    for (auto [x, y] : {std::pair{20, 40}, {21, 40}, {20, 41}, {21, 41}}) {
        EXPECT_EQ(shown.At(x, y), Rgb(255, 255, 0)) << x << "," << y;
    }
    for (auto [x, y] : {std::pair{19, 40}, {22, 40}, {20, 39}, {20, 42}}) {
        EXPECT_EQ(shown.At(x, y), Rgb(0, 0, 255)) << x << "," << y;
    }
    EXPECT_EQ(shown.At(638, 478), Rgb(255, 0, 0));
    EXPECT_EQ(shown.At(639, 479), Rgb(255, 0, 0));
    EXPECT_EQ(shown.At(637, 479), Rgb(0, 0, 255));
    EXPECT_EQ(shown.At(0, 0), Rgb(0, 0, 255));

    // Presenting shows the picture and leaves the screen itself as it was.
    screen->PresentScreen();
    EXPECT_EQ(screen->ReadPixels().At(10, 20), Rgb(255, 255, 0));
}

TEST_F(ScreenTest, WiderWindowGetsBlackBarsBesideTheScreen) {
    ASSERT_NO_FATAL_FAILURE(Open(800, 480));
    screen->ClearDrawTarget({255, 255, 255});
    screen->DrawShapeBox(0, 0, 1, 1, {255, 0, 0}, true);
    screen->ScaleIntoWindow();
    const auto shown = window->ReadBackBuffer();

    EXPECT_EQ(shown.At(79, 0), Rgb(0, 0, 0));
    EXPECT_EQ(shown.At(80, 0), Rgb(255, 0, 0));
    EXPECT_EQ(shown.At(81, 1), Rgb(255, 0, 0));
    EXPECT_EQ(shown.At(82, 0), Rgb(255, 255, 255));
    EXPECT_EQ(shown.At(719, 479), Rgb(255, 255, 255));
}

TEST_F(ScreenTest, SmoothScalingBlendsNeighbours) {
    screen->ClearDrawTarget({0, 0, 0});
    screen->DrawShapeBox(100, 0, 320, 240, {255, 255, 255}, true);
    screen->SetScalingFilter(platform::ScalingFilter::Smooth);
    screen->ScaleIntoWindow();
    const auto smooth = window->ReadBackBuffer();
    screen->SetScalingFilter(platform::ScalingFilter::Nearest);
    screen->ScaleIntoWindow();
    const auto nearest = window->ReadBackBuffer();

    // Window pixel 199 samples a quarter of the way into screen pixel 99, next to white.
    const uint8_t between = smooth.At(199, 100)[0];
    EXPECT_GT(between, 0);
    EXPECT_LT(between, 255);
    EXPECT_EQ(smooth.At(150, 100), Rgb(0, 0, 0));
    EXPECT_EQ(nearest.At(199, 100), Rgb(0, 0, 0));
    EXPECT_EQ(nearest.At(200, 100), Rgb(255, 255, 255));
}

// A frame as the game draws one: cleared, an image drawn at (x, y), presented into the window.
// Returns the draw calls that the present sent.
uint64_t DrawFrameWithImage(platform::GameScreen& screen, int image, int x, int y) {
    screen.ClearDrawTarget({0, 0, 255});
    screen.Drawing().DrawImage(x, y, image, false);
    const uint64_t before = platform::CurrentDrawCounts().drawCalls;
    screen.ScaleIntoWindow();
    return platform::CurrentDrawCounts().drawCalls - before;
}

platform::RgbaImage Solid(int width, int height, uint8_t r, uint8_t g, uint8_t b) {
    platform::RgbaImage image;
    image.width = width;
    image.height = height;
    for (int i = 0; i < width * height; ++i) {
        image.pixels.insert(image.pixels.end(), {r, g, b, 255});
    }
    return image;
}

// The window shows the 320 x 240 screen doubled: screen pixel (x, y) at window pixel (2x, 2y).
TEST_F(ScreenTest, AFrameThatRepeatsTheOneBeforeIsShownWithoutBeingDrawnAgain) {
    platform::Renderer& renderer = screen->Drawing();
    const int image = renderer.CreateImageFromPixels(Solid(4, 4, 255, 0, 0));
    ASSERT_NE(image, platform::NoHandle);

    EXPECT_EQ(DrawFrameWithImage(*screen, image, 10, 20), 2u) << "the image and the present";
    EXPECT_EQ(DrawFrameWithImage(*screen, image, 10, 20), 1u) << "the present alone";
    auto shown = window->ReadBackBuffer();
    EXPECT_EQ(shown.At(20, 40), Rgb(255, 0, 0));
    EXPECT_EQ(shown.At(27, 47), Rgb(255, 0, 0));
    EXPECT_EQ(shown.At(28, 47), Rgb(0, 0, 255));
    EXPECT_EQ(screen->ReadPixels().At(13, 23), Rgb(255, 0, 0));

    // New pixels in the image: the same draws give another picture.
    ASSERT_TRUE(renderer.WriteImagePixels(image, 0, 0, Solid(4, 4, 0, 255, 0)));
    EXPECT_EQ(DrawFrameWithImage(*screen, image, 10, 20), 2u);
    EXPECT_EQ(window->ReadBackBuffer().At(20, 40), Rgb(0, 255, 0));

    // Moved: drawn again where it stands, and where it stood only cleared (the image no longer
    // reaches there), so nothing is left there.
    EXPECT_EQ(DrawFrameWithImage(*screen, image, 100, 20), 2u);
    shown = window->ReadBackBuffer();
    EXPECT_EQ(shown.At(200, 40), Rgb(0, 255, 0));
    EXPECT_EQ(shown.At(20, 40), Rgb(0, 0, 255));
}

TEST_F(ScreenTest, AScreenReadInTheMiddleOfAFrameHoldsWhatWasDrawnSoFar) {
    platform::Renderer& renderer = screen->Drawing();
    const int image = renderer.CreateImageFromPixels(Solid(4, 4, 255, 0, 0));
    DrawFrameWithImage(*screen, image, 10, 20);

    screen->ClearDrawTarget({0, 0, 255});
    renderer.DrawImage(10, 20, image, false);
    const auto capture = screen->ReadPixels();
    EXPECT_EQ(capture.At(10, 20), Rgb(255, 0, 0));
    EXPECT_EQ(capture.At(0, 0), Rgb(0, 0, 255));
    screen->DrawShapeBox(0, 0, 2, 2, {255, 255, 255}, true);
    screen->ScaleIntoWindow();
    const auto shown = window->ReadBackBuffer();
    EXPECT_EQ(shown.At(0, 0), Rgb(255, 255, 255));
    EXPECT_EQ(shown.At(20, 40), Rgb(255, 0, 0));
    EXPECT_EQ(shown.At(10, 10), Rgb(0, 0, 255));
}

// The window changes size between the draws and the present: the present fits the new size.
TEST_F(ScreenTest, AWindowResizedInTheMiddleOfAFrameGetsTheFrameAtItsNewSize) {
    platform::Renderer& renderer = screen->Drawing();
    const int image = renderer.CreateImageFromPixels(Solid(4, 4, 255, 0, 0));
    DrawFrameWithImage(*screen, image, 0, 0);

    screen->ClearDrawTarget({0, 0, 255});
    renderer.DrawImage(0, 0, image, false);
    window->SetWindowSize(800, 480);
    screen->PresentScreen();
    // The driver may take up the new size with the next buffer: the frame after is whole.
    screen->ScaleIntoWindow();
    const auto shown = window->ReadBackBuffer();
    ASSERT_EQ(shown.width, 800);
    EXPECT_EQ(shown.At(79, 0), Rgb(0, 0, 0)) << "the bar";
    EXPECT_EQ(shown.At(80, 0), Rgb(255, 0, 0));
    EXPECT_EQ(shown.At(88, 0), Rgb(0, 0, 255));
    EXPECT_EQ(shown.At(720, 479), Rgb(0, 0, 0));
}

TEST_F(ScreenTest, ImpossibleSizeIsRefused) {
    std::string error;
    EXPECT_FALSE(platform::GameScreen::Create(*window, 0, 240, error));
    EXPECT_NE(error, "");
    error.clear();
    EXPECT_FALSE(platform::GameScreen::Create(*window, 1 << 20, 240, error));
    EXPECT_NE(error, "");
}

} // namespace
