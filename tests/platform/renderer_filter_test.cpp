#include "renderer_fixture.h"

#include <cmath>

namespace {

class FilterTest : public RendererTest {
protected:
    // The image's pixels after the filter, drawn onto the screen at (0, 0).
    platform::RgbaImage Filtered(int image, const platform::ImageFilter& filter) {
        EXPECT_TRUE(renderer->ApplyImageFilter(image, filter));
        screen->ClearDrawTarget({0, 0, 0});
        renderer->DrawImage(0, 0, image, false);
        return screen->ReadPixels();
    }
};

TEST_F(FilterTest, InvertFlipsColourAndKeepsAlpha) {
    const int image = SolidImage(4, 4, {10, 100, 250, 77});
    EXPECT_EQ(Filtered(image, platform::InvertFilter{}).At(1, 1), Rgb(245, 155, 5));
    // The alpha is unchanged: over white with transparency, 245 × 77/255 + 255 × 178/255 = 252.
    screen->ClearDrawTarget({255, 255, 255});
    renderer->DrawImage(0, 0, image, true);
    EXPECT_TRUE(Near(screen->ReadPixels().At(1, 1), Rgb(252, 225, 180)));
}

TEST_F(FilterTest, LevelsMapInputOntoOutput) {
    // Channels 20 (below the input range), 125 (its middle) and 230 (above it).
    const int image = SolidImage(2, 2, Rgb(20, 125, 230));
    // Input 50..200 onto output 10..250: 125 → 10 + 0.5 × 240 = 130.
    EXPECT_TRUE(Near(Filtered(image, platform::LevelsFilter{50, 200, 100, 10, 250}).At(0, 0),
                     Rgb(10, 130, 250)));
    // Gamma 200 raises t to the power 0.5: 20 → t = 20/255, √t × 255 = 71.4.
    const int second = SolidImage(2, 2, Rgb(20, 0, 255));
    EXPECT_TRUE(Near(Filtered(second, platform::LevelsFilter{0, 255, 200, 0, 255}).At(0, 0),
                     Rgb(71, 0, 255)));
    // An input range of nothing is a threshold at its low level.
    const int third = SolidImage(2, 2, Rgb(99, 100, 101));
    EXPECT_EQ(Filtered(third, platform::LevelsFilter{100, 100, 100, 0, 255}).At(0, 0),
              Rgb(0, 255, 255));
}

TEST_F(FilterTest, HueSaturationBrightness) {
    struct Case {
        const char* name;
        Pixel source;
        platform::HsbFilter filter;
        Pixel expected;
    };
    const Case cases[] = {
        {"hue turned by 120", Rgb(255, 0, 0), {false, 120, 0, 0}, Rgb(0, 255, 0)},
        {"hue turned by −120", Rgb(255, 0, 0), {false, -120, 0, 0}, Rgb(0, 0, 255)},
        // (200, 100, 100): saturation 0.5, value 200; hue 240 gives (100, 100, 200).
        {"hue set to 240", Rgb(200, 100, 100), {true, 240, 0, 0}, Rgb(100, 100, 200)},
        // Grey gains full saturation at hue 0: (128, 0, 0).
        {"saturation", Rgb(128, 128, 128), {false, 0, 255, 0}, Rgb(128, 0, 0)},
        // (200, 100, 50): hue 20, saturation 0.75, value 200 → 72: chroma 54, (72, 36, 18).
        {"brightness", Rgb(200, 100, 50), {false, 0, 0, -128}, Rgb(72, 36, 18)},
        {"nothing", Rgb(12, 34, 56), {false, 0, 0, 0}, Rgb(12, 34, 56)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int image = SolidImage(2, 2, c.source);
        EXPECT_TRUE(Near(Filtered(image, c.filter).At(0, 0), c.expected));
    }
}

TEST_F(FilterTest, GaussianSpreadsAPointByTheBell) {
    // One white pixel in the middle of black: after both axes, pixel (8 + i, 8 + j) holds
    // 255 × w(i) × w(j) with w(i) = exp(−i²/2σ²) ÷ Σ over the nine taps, σ = 150/100.
    const int image = MakeImage(
        17, 17, [](int x, int y) { return x == 8 && y == 8 ? Rgb(255, 255, 255) : Rgb(0, 0, 0); });
    const auto pixels = Filtered(image, platform::GaussianFilter{8, 150});
    const double sigma = 1.5;
    double total = 0;
    for (int i = -4; i <= 4; ++i) {
        total += std::exp(-(i * i) / (2 * sigma * sigma));
    }
    const auto weight = [&](int i) { return std::exp(-(i * i) / (2 * sigma * sigma)) / total; };
    for (auto [i, j] : {std::pair{0, 0}, {1, 0}, {0, 2}, {3, 3}, {4, 1}}) {
        const int expected = static_cast<int>(std::lround(255 * weight(i) * weight(j)));
        EXPECT_TRUE(Near(pixels.At(8 + i, 8 + j), Rgb(expected, expected, expected)))
            << i << "," << j;
    }
    EXPECT_EQ(pixels.At(8 + 5, 8), Rgb(0, 0, 0)) << "beyond the kernel";
    // Strength 0 leaves the image as it is.
    EXPECT_EQ(Filtered(image, platform::GaussianFilter{8, 0}).At(8, 8), pixels.At(8, 8));
}

TEST_F(FilterTest, FiltersOfASubImageStayInsideIt) {
    // Left half red, right half blue; inverting the left half's view changes only it, and the
    // blur there repeats the view's edge instead of reading the right half.
    const int image =
        MakeImage(8, 2, [](int x, int) { return x < 4 ? Rgb(255, 0, 0) : Rgb(0, 0, 255); });
    const int left = renderer->CreateSubImage(0, 0, 4, 2, image);
    ASSERT_TRUE(renderer->ApplyImageFilter(left, platform::GaussianFilter{8, 300}));
    const auto pixels = Filtered(left, platform::InvertFilter{});
    EXPECT_TRUE(Near(pixels.At(3, 0), Rgb(0, 255, 255)));
    EXPECT_TRUE(Near(pixels.At(0, 1), Rgb(0, 255, 255)));
    renderer->DrawImage(10, 0, image, false);
    EXPECT_EQ(screen->ReadPixels().At(14, 0), Rgb(0, 0, 255));
}

TEST_F(FilterTest, FilterOnADrawTargetWithoutAlphaKeepsItOpaque) {
    const int target = renderer->CreateRenderTargetImage(4, 4, false);
    ASSERT_TRUE(renderer->SetDrawTarget(target));
    renderer->ClearDrawTarget({10, 20, 30});
    ASSERT_TRUE(renderer->ApplyImageFilter(target, platform::InvertFilter{}));
    const auto pixels = renderer->ReadDrawTarget();
    EXPECT_EQ(pixels.At(2, 2), Rgb(245, 235, 225));
}

} // namespace
