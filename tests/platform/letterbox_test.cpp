#include "platform/window/letterbox.h"

#include <gtest/gtest.h>

namespace {

TEST(LetterboxTest, FitsTheScreenCentredWithItsAspect) {
    struct Case {
        int screenWidth, screenHeight, windowWidth, windowHeight;
        platform::PixelRect expected;
    };
    const Case cases[] = {
        {320, 240, 640, 480, {0, 0, 640, 480}},   // exact double
        {640, 480, 640, 480, {0, 0, 640, 480}},   // same size
        {320, 240, 800, 480, {80, 0, 640, 480}},  // wider window: bars left and right
        {640, 480, 640, 600, {0, 60, 640, 480}},  // taller window: bars top and bottom
        {640, 480, 1000, 700, {33, 0, 933, 700}}, // uneven: width rounded down, bars split
        {800, 600, 1280, 1024, {0, 32, 1280, 960}},
        {640, 480, 0, 480, {}}, // minimised window
        {0, 480, 640, 480, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(
            platform::LetterboxRect(c.screenWidth, c.screenHeight, c.windowWidth, c.windowHeight),
            c.expected)
            << c.screenWidth << "x" << c.screenHeight << " in " << c.windowWidth << "x"
            << c.windowHeight;
    }
}

} // namespace
