#pragma once
// A 64 × 64 game screen on the real renderer, in a window of the same size, and helpers to make
// images of known pixels and compare what is read back.

#include "platform/window/screen.h"
#include "video_environment.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>

using Pixel = std::array<uint8_t, 4>;

constexpr Pixel Rgb(int r, int g, int b) {
    return {static_cast<uint8_t>(r), static_cast<uint8_t>(g), static_cast<uint8_t>(b), 255};
}

// Every channel within the tolerance, without a message: for scans over many pixels.
inline bool WithinTolerance(const Pixel& actual, const Pixel& expected, int tolerance) {
    for (size_t c = 0; c < 4; ++c) {
        if (std::abs(actual[c] - expected[c]) > tolerance) {
            return false;
        }
    }
    return true;
}

// Every channel within the tolerance.
inline testing::AssertionResult Near(const Pixel& actual, const Pixel& expected,
                                     int tolerance = 1) {
    for (size_t c = 0; c < 4; ++c) {
        if (std::abs(actual[c] - expected[c]) > tolerance) {
            return testing::AssertionFailure()
                   << "got (" << int{actual[0]} << ", " << int{actual[1]} << ", " << int{actual[2]}
                   << ", " << int{actual[3]} << "), expected (" << int{expected[0]} << ", "
                   << int{expected[1]} << ", " << int{expected[2]} << ", " << int{expected[3]}
                   << ")";
        }
    }
    return testing::AssertionSuccess();
}

// What bilinear sampling shows at a point `offset` texels from the border between a texel of
// colour `before` and one of colour `after` (negative offsets on before's side): the two texel
// centres lie half a texel either side of the border, and beyond them the colour is theirs.
inline Pixel MixAcrossBorder(const Pixel& before, const Pixel& after, double offset) {
    const double t = std::clamp(offset + 0.5, 0.0, 1.0);
    Pixel mixed{};
    for (size_t c = 0; c < 4; ++c) {
        mixed[c] = static_cast<uint8_t>(std::lround(before[c] + (after[c] - before[c]) * t));
    }
    return mixed;
}

class RendererTest : public ::testing::Test {
protected:
    void SetUp() override {
        ChooseVideoDriverForTests();
        std::string error;
        window = platform::Window::Open({.title = "renderer", .width = 64, .height = 64}, error);
        ASSERT_TRUE(window) << error;
        screen = platform::GameScreen::Create(*window, 64, 64, error);
        ASSERT_TRUE(screen) << error;
        renderer = &screen->Drawing();
    }
    void TearDown() override {
        screen.reset();
        window.reset();
    }

    // An image whose pixel (x, y) has the colour the function gives.
    // Pixels of width × height, each the colour of its (x, y).
    template <typename Colour>
    static platform::RgbaImage PixelsOf(int width, int height, Colour colour) {
        platform::RgbaImage image;
        image.width = width;
        image.height = height;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const Pixel pixel = colour(x, y);
                image.pixels.insert(image.pixels.end(), pixel.begin(), pixel.end());
            }
        }
        return image;
    }

    template <typename Colour> int MakeImage(int width, int height, Colour colour) {
        const int handle = renderer->CreateImageFromPixels(PixelsOf(width, height, colour));
        EXPECT_GT(handle, 0);
        return handle;
    }

    int SolidImage(int width, int height, Pixel pixel) {
        return MakeImage(width, height, [pixel](int, int) { return pixel; });
    }

    std::unique_ptr<platform::Window> window;
    std::unique_ptr<platform::GameScreen> screen;
    platform::Renderer* renderer = nullptr;
};
