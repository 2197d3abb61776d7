/*
 * Checks bit-depth counting and the display queries on the test desktop. A 24-bit depth stored in
 * 4 bytes is counted as 32, and other pairs keep their bit count. The desktop must show at least
 * one display of positive size at 32 bits per pixel, no display at index count or -1, and a cursor
 * display inside 0..count-1.
 */
#include "platform/os/display.h"
#include "video_environment.h"

#include <gtest/gtest.h>

namespace {

TEST(DisplayTest, FourBytesPerPixelCountAs32Bit) {
    struct Case {
        int bits, bytes, counted;
    };
    const Case cases[] = {{24, 4, 32}, {32, 4, 32}, {24, 3, 24},
                          {16, 2, 16}, {15, 2, 15}, {8, 1, 8}};
    for (const Case& c : cases) {
        EXPECT_EQ(platform::CountedBitsPerPixel(c.bits, c.bytes), c.counted)
            << c.bits << " bits in " << c.bytes << " bytes";
    }
}

TEST(DisplayTest, DescribesTheDesktop) {
    ChooseVideoDriverForTests();
    const int count = platform::CountDisplays();
    ASSERT_GE(count, 1);
    const auto primary = platform::GetDisplayInfo(0);
    ASSERT_TRUE(primary);
    EXPECT_GT(primary->width, 0);
    EXPECT_GT(primary->height, 0);
    // The test desktops (Xvfb at depth 24, SDL's off-screen driver) keep 4 bytes per pixel.
    EXPECT_EQ(primary->bitsPerPixel, 32);
    EXPECT_FALSE(platform::GetDisplayInfo(count));
    EXPECT_FALSE(platform::GetDisplayInfo(-1));
    const int underCursor = platform::DisplayUnderMouseCursor();
    EXPECT_GE(underCursor, 0);
    EXPECT_LT(underCursor, count);
}

} // namespace
