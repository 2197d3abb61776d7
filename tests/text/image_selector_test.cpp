/*
 * These tests cover how ParseImageSelector splits an angle-bracket selector from the file name and
 * how SelectImagePart turns it, with the image's width, height and a frame counter, into the part
 * of the image to draw. A plain name, or a selector too short to read, gives derived false and the
 * whole image. DIV picks a numbered cell, ANIME steps through the cells with the frame counter,
 * and CUT takes ranges of pixels. The second test only checks that the part's origin stays inside
 * tiny or empty images.
 */
#include "text/image_selector.h"

#include <gtest/gtest.h>

namespace {

struct PartCase {
    const char* name;
    std::string text;
    int32_t width;
    int32_t height;
    int32_t frameCounter;
    ImagePart expected;
};

// DIV X4 Y2 on 64 × 32 gives 16 × 16 cells numbered from 1, row by row, so cell 8 is at (48, 16).
// ANIME with 10 advances one cell every 10 frames: frame 39 gives cell 4 at x 48, and frame 40
// wraps to the first. In CUT, Y4-12 gives height 8, so the second number is an end, not a length.
TEST(ImageSelectorTest, SelectorsPickTheirPartOfTheImage) {
    const std::vector<PartCase> cases = {
        {"division, first cell", "<DIV/X4/Y2/1>a.png", 64, 32, 0, {true, 0, 0, 16, 16}},
        {"division, last cell", "<DIV/X4/Y2/8>a.png", 64, 32, 0, {true, 48, 16, 16, 16}},
        {"division 0 clamps to the first", "<DIV/X4/Y2/0>a.png", 64, 32, 0, {true, 0, 0, 16, 16}},
        {"division 9 clamps to the last", "<DIV/X4/Y2/9>a.png", 64, 32, 0, {true, 48, 16, 16, 16}},
        {"animation at its start", "<ANIME/X4/Y1/10>a.png", 64, 16, 0, {true, 0, 0, 16, 16}},
        {"animation after 10 frames", "<ANIME/X4/Y1/10>a.png", 64, 16, 10, {true, 16, 0, 16, 16}},
        {"animation at its last cell", "<ANIME/X4/Y1/10>a.png", 64, 16, 39, {true, 48, 0, 16, 16}},
        {"animation wraps", "<ANIME/X4/Y1/10>a.png", 64, 16, 40, {true, 0, 0, 16, 16}},
        {"cut", "<CUT/X0-32/Y0-32>a.png", 64, 64, 0, {true, 0, 0, 32, 32}},
        {"cut beyond the image", "<CUT/X8-200/Y4-12>a.png", 64, 64, 0, {true, 8, 4, 64, 8}},
        {"plain name", "a.png", 64, 32, 0, {false, 0, 0, 64, 32}},
        {"selector too short", "<DIV/X4>a", 64, 32, 0, {false, 0, 0, 64, 32}},
    };
    for (const PartCase& c : cases) {
        SCOPED_TRACE(c.name);
        const ImageSelector selector = ParseImageSelector(c.text);
        const ImagePart part = SelectImagePart(selector, c.width, c.height, c.frameCounter);
        EXPECT_EQ(part.derived, c.expected.derived);
        EXPECT_EQ(part.x, c.expected.x);
        EXPECT_EQ(part.y, c.expected.y);
        EXPECT_EQ(part.width, c.expected.width);
        EXPECT_EQ(part.height, c.expected.height);
        // The file name is only checked where a selector was read.
        if (c.expected.derived) {
            EXPECT_EQ(selector.file, "a.png");
        }
    }
}

// Only the origin is bounded here: 0 for an empty image, and inside 3 × 2 even with a huge frame
// counter.
TEST(ImageSelectorTest, ImagesWithoutPixelsOrHugeGridsStayInside) {
    const ImageSelector grid = ParseImageSelector("<ANIME/X9999/Y9999/1>a.png");
    const ImagePart empty = SelectImagePart(grid, 0, 0, 123456);
    EXPECT_EQ(empty.x, 0);
    EXPECT_EQ(empty.y, 0);
    const ImagePart small = SelectImagePart(grid, 3, 2, 2000000000);
    EXPECT_LT(small.x, 3);
    EXPECT_LT(small.y, 2);
}

} // namespace
