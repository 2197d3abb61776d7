#include "renderer_fixture.h"

#include <cmath>

namespace {

using platform::BlendMode;

// Results of the blend rows, worked out by hand from their result column: S is the texture colour
// times brightness ÷ 255, Sa the texture alpha times parameter ÷ 255, D the screen.
TEST_F(RendererTest, EveryBlendRowGivesItsResultColumn) {
    struct Case {
        const char* name;
        BlendMode mode;
        int parameter;
        Pixel source; // with its alpha
        Pixel destination;
        Pixel expected;
        std::array<int, 3> brightness = {255, 255, 255};
    };
    const Pixel s = {100, 150, 250, 255};
    const Pixel d = Rgb(200, 100, 50);
    const Case cases[] = {
        {"none: S replaces D", BlendMode::None, 255, s, d, Rgb(100, 150, 250)},
        // 100 × 128/255 + 200 × 127/255 = 149.8; 75.3 + 49.8; 125.5 + 24.9.
        {"alpha by parameter", BlendMode::Alpha, 128, s, d, Rgb(150, 125, 150)},
        // Sa = 64/255: 25.1 + 149.8; 37.6 + 74.9; 62.7 + 37.5.
        {"alpha by texture", BlendMode::Alpha, 255, {100, 150, 250, 64}, d, Rgb(175, 113, 100)},
        {"alpha, transparent texel", BlendMode::Alpha, 255, {100, 150, 250, 0}, d, d},
        // D + S × 128/255.
        {"add", BlendMode::Add, 128, s, d, Rgb(250, 175, 175)},
        {"add clamps", BlendMode::Add, 255, s, d, Rgb(255, 250, 255)},
        // D − S × 128/255: half the picture's colour taken away.
        {"subtract", BlendMode::Subtract, 128, s, d, Rgb(150, 25, 0)},
        // D × S: 200 × 100/255 = 78.4; 100 × 150/255 = 58.8; 50 × 250/255 = 49.0.
        {"multiply ignores the parameter", BlendMode::Multiply, 0, s, d, Rgb(78, 59, 49)},
        {"invert, full", BlendMode::Invert, 255, s, d, Rgb(155, 105, 5)},
        {"invert, none", BlendMode::Invert, 0, s, d, d},
        {"weighted multiply, full", BlendMode::WeightedMultiply, 255, s, d, Rgb(78, 59, 49)},
        {"weighted multiply, none", BlendMode::WeightedMultiply, 0, s, d, d},
        // D × (S × a + 1 − a), a = 128/255: 200 × 0.6949; 100 × 0.7933; 50 × 0.9902.
        {"weighted multiply, half", BlendMode::WeightedMultiply, 128, s, d, Rgb(139, 79, 50)},
        // S × brightness: 100 × 128/255 = 50.2.
        {"brightness", BlendMode::None, 255, s, d, Rgb(50, 150, 0), {128, 255, 0}},
        {"brightness with add", BlendMode::Add, 255, s, d, Rgb(250, 100, 50), {128, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        screen->ClearDrawTarget({c.destination[0], c.destination[1], c.destination[2]});
        const int image = SolidImage(4, 4, c.source);
        renderer->SetBlendMode(c.mode, c.parameter);
        renderer->SetDrawBrightness(c.brightness[0], c.brightness[1], c.brightness[2]);
        ASSERT_TRUE(renderer->DrawImage(10, 10, image, true));
        renderer->SetBlendMode(BlendMode::None, 255);
        renderer->SetDrawBrightness(255, 255, 255);
        const auto pixels = screen->ReadPixels();
        EXPECT_TRUE(Near(pixels.At(11, 11), c.expected));
        EXPECT_EQ(pixels.At(9, 9), c.destination) << "outside the image";
        renderer->DeleteHandle(image);
    }
}

// The added pass gives what drawing the same image again in Add mode gives: the first draw's
// result, clamped, plus S × added ÷ 255 × a, clamped again.
TEST_F(RendererTest, TheAddedPassAddsTheSameDrawOnTop) {
    struct Case {
        const char* name;
        BlendMode mode;
        int parameter;
        Pixel destination;
        std::array<int, 3> brightness;
        std::array<int, 3> added;
        Pixel expected;
    };
    const Pixel s = {100, 150, 250, 255};
    const Pixel d = Rgb(200, 100, 50);
    const Case cases[] = {
        // (150, 125, 150) as above, then + S × 128/255: 50.2 and 75.3.
        {"alpha", BlendMode::Alpha, 128, d, {255, 255, 255}, {255, 255, 0}, Rgb(200, 200, 150)},
        // S × 128/255 + S × 64/255 = 75.3 in red.
        {"alpha, both brightnesses",
         BlendMode::Alpha,
         255,
         d,
         {128, 255, 255},
         {64, 0, 0},
         Rgb(75, 150, 250)},
        {"alpha, clamped",
         BlendMode::Alpha,
         255,
         d,
         {255, 255, 255},
         {255, 255, 255},
         Rgb(200, 255, 255)},
        // D + S × 128/255, then + S × 128/255 × (255, 128, 0)/255: 20 + 50.2 + 50.2;
        // 40 + 75.3 + 37.8; 60 + 125.5.
        {"add",
         BlendMode::Add,
         128,
         Rgb(20, 40, 60),
         {255, 255, 255},
         {255, 128, 0},
         Rgb(120, 153, 185)},
        // D − S stops at 0 before S is added back: (100, 0, 0) + S.
        {"subtract",
         BlendMode::Subtract,
         255,
         d,
         {255, 255, 255},
         {255, 255, 255},
         Rgb(200, 150, 250)},
    };
    const int image = SolidImage(4, 4, s);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        screen->ClearDrawTarget({c.destination[0], c.destination[1], c.destination[2]});
        renderer->SetBlendMode(c.mode, c.parameter);
        renderer->SetDrawBrightness(c.brightness[0], c.brightness[1], c.brightness[2]);
        renderer->SetAddedPass(c.added[0], c.added[1], c.added[2]);
        ASSERT_TRUE(renderer->DrawImage(10, 10, image, true));
        renderer->ClearAddedPass();
        renderer->SetDrawBrightness(255, 255, 255);
        const auto pixels = screen->ReadPixels();
        EXPECT_TRUE(Near(pixels.At(11, 11), c.expected));
        EXPECT_EQ(pixels.At(9, 9), c.destination) << "outside the image";
    }

    // Without the pass, S alone.
    screen->ClearDrawTarget({200, 100, 50});
    renderer->SetBlendMode(BlendMode::Alpha, 255);
    ASSERT_TRUE(renderer->DrawImage(10, 10, image, true));
    EXPECT_TRUE(Near(screen->ReadPixels().At(11, 11), Rgb(100, 150, 250)));
    renderer->SetBlendMode(BlendMode::None, 255);

    // In a target with alpha each pass adds a × a to the alpha as well, a = 64/255: 16.1 twice,
    // and S × a twice to the colour: 25.1, 37.6, 62.7 twice.
    const int faint = SolidImage(4, 4, {100, 150, 250, 64});
    const int target = renderer->CreateRenderTargetImage(8, 8, true);
    ASSERT_TRUE(renderer->SetDrawTarget(target));
    renderer->SetBlendMode(BlendMode::Alpha, 255);
    renderer->SetAddedPass(255, 255, 255);
    ASSERT_TRUE(renderer->DrawImage(0, 0, faint, true));
    renderer->ClearAddedPass();
    renderer->SetBlendMode(BlendMode::None, 255);
    EXPECT_TRUE(Near(renderer->ReadDrawTarget().At(1, 1), Pixel{50, 75, 125, 32}));
}

TEST_F(RendererTest, ModeNoneCopiesAlphaIntoATargetWithAlpha) {
    const int image = SolidImage(4, 4, {10, 20, 30, 77});
    const int withAlpha = renderer->CreateRenderTargetImage(8, 8, true);
    const int opaque = renderer->CreateRenderTargetImage(8, 8, false);
    for (int target : {withAlpha, opaque}) {
        ASSERT_TRUE(renderer->SetDrawTarget(target));
        renderer->DrawImage(0, 0, image, true);
    }
    ASSERT_TRUE(renderer->SetDrawTarget(withAlpha));
    const auto copied = renderer->ReadDrawTarget();
    EXPECT_EQ(copied.At(1, 1), (Pixel{10, 20, 30, 77}));
    EXPECT_EQ(copied.At(6, 6), (Pixel{0, 0, 0, 0})) << "a new target with alpha is transparent";

    // Without alpha in the target, the texture's alpha blends over the black it starts with:
    // 10 × 77/255 = 3.0, 6.0, 9.1.
    ASSERT_TRUE(renderer->SetDrawTarget(opaque));
    EXPECT_TRUE(Near(renderer->ReadDrawTarget().At(1, 1), Rgb(3, 6, 9)));

    // Drawn onward with mode None and transparency, the copy keeps its alpha: over white,
    // 10 × 77/255 + 255 × 178/255 = 181.0, 184.0, 187.1.
    renderer->SetDrawTarget(platform::BackScreen);
    renderer->ClearDrawTarget({255, 255, 255});
    renderer->DrawImage(0, 0, withAlpha, true);
    EXPECT_TRUE(Near(screen->ReadPixels().At(1, 1), Rgb(181, 184, 187)));
}

TEST_F(RendererTest, TransparentPixelsPassOnlyTheAlphaTest) {
    // Column 0 opaque red, column 1 fully transparent black.
    const int image = MakeImage(2, 1, [](int x, int) {
        return x == 0 ? Pixel{255, 0, 0, 255} : Pixel{0, 0, 0, 0};
    });
    struct Case {
        BlendMode mode;
        bool transparent;
        Pixel atTransparentPixel;
    };
    const Pixel grey = Rgb(100, 100, 100);
    const Case cases[] = {
        {BlendMode::None, true, grey},          // left out
        {BlendMode::None, false, Rgb(0, 0, 0)}, // drawn as opaque black
        {BlendMode::WeightedMultiply, true, grey},
        {BlendMode::Multiply, true, Rgb(0, 0, 0)}, // no alpha test: D × black
    };
    for (const Case& c : cases) {
        screen->ClearDrawTarget({100, 100, 100});
        renderer->SetBlendMode(c.mode, 255);
        renderer->DrawImage(20, 20, image, c.transparent);
        renderer->SetBlendMode(BlendMode::None, 255);
        EXPECT_EQ(screen->ReadPixels().At(21, 20), c.atTransparentPixel)
            << static_cast<int>(c.mode) << " transparent " << c.transparent;
    }
}

TEST_F(RendererTest, ShapesTakeBrightnessAndBlend) {
    screen->ClearDrawTarget({0, 0, 100});
    renderer->SetDrawBrightness(128, 255, 255);
    renderer->DrawShapeBox(0, 0, 4, 4, {200, 100, 0}, true);
    renderer->SetDrawBrightness(255, 255, 255);
    renderer->SetBlendMode(BlendMode::Add, 255);
    renderer->DrawShapeBox(4, 0, 8, 4, {100, 50, 200}, true);
    renderer->SetBlendMode(BlendMode::None, 255);
    const auto pixels = screen->ReadPixels();
    EXPECT_TRUE(Near(pixels.At(1, 1), Rgb(100, 100, 0))); // 200 × 128/255
    EXPECT_EQ(pixels.At(5, 1), Rgb(100, 50, 255));
}

// Pixels are judged by their centres' distance from the centre pixel in radii, away from the edge
// where the polygon that approximates the ellipse may fall either way.
TEST_F(RendererTest, LinesAndEllipsesCoverTheirPixels) {
    screen->ClearDrawTarget({0, 0, 0});
    renderer->DrawShapeLine(2, 2, 12, 2, {255, 0, 0});
    renderer->DrawShapeLine(2, 4, 2, 14, {0, 255, 0}, 2);
    renderer->DrawShapeEllipse(40, 20, 10, 6, {0, 0, 255}, true);
    renderer->DrawShapeEllipse(40, 48, 12, 12, {255, 255, 0}, false, 3);
    const auto pixels = screen->ReadPixels();

    for (int x = 2; x < 12; ++x) {
        EXPECT_EQ(pixels.At(x, 2), Rgb(255, 0, 0)) << x;
        EXPECT_EQ(pixels.At(x, 1), Rgb(0, 0, 0)) << x;
        EXPECT_EQ(pixels.At(x, 3), Rgb(0, 0, 0)) << x;
    }
    EXPECT_EQ(pixels.At(12, 2), Rgb(0, 0, 0)); // the end pixel is not drawn
    EXPECT_EQ(pixels.At(2, 9), Rgb(0, 255, 0));
    EXPECT_EQ(pixels.At(5, 9), Rgb(0, 0, 0));

    const auto radii = [](int x, int y, int cx, int cy, double rx, double ry) {
        const double dx = (x - cx) / rx;
        const double dy = (y - cy) / ry;
        return std::sqrt(dx * dx + dy * dy);
    };
    for (int y = 0; y < 64; ++y) {
        for (int x = 20; x < 64; ++x) {
            const double filled = radii(x, y, 40, 20, 10.5, 6.5);
            if (filled < 0.85) {
                EXPECT_EQ(pixels.At(x, y), Rgb(0, 0, 255)) << x << "," << y;
            } else if (filled > 1.15 && y < 30) {
                EXPECT_EQ(pixels.At(x, y), Rgb(0, 0, 0)) << x << "," << y;
            }
            const double ring = radii(x, y, 40, 48, 1, 1);
            if (ring > 10.3 && ring < 12.2) {
                EXPECT_EQ(pixels.At(x, y), Rgb(255, 255, 0)) << x << "," << y;
            } else if ((ring < 9.0 || ring > 13.3) && y >= 30) {
                EXPECT_EQ(pixels.At(x, y), Rgb(0, 0, 0)) << x << "," << y;
            }
        }
    }
    // The pixels at the radius are in.
    EXPECT_EQ(pixels.At(50, 20), Rgb(0, 0, 255));
    EXPECT_EQ(pixels.At(40, 14), Rgb(0, 0, 255));
    EXPECT_EQ(pixels.At(51, 20), Rgb(0, 0, 0));
}

} // namespace
