/*
 * Tests that turn window-shape geometry into a rectangle and draw shapes into one. The Geometry
 * helper builds a shape that sits still, with its start and end state equal, and single tests then
 * change the start or timing fields to model movement. The drawing tests all go through
 * WindowShapeTest::Drawn, which clears the target, draws with blending off and reads the pixels
 * back. Points are then checked against exact colours, and points outside the shape must still
 * read black after the clear.
 */
#include "picture/picture_fixture.h"
#include "picture/window_shape.h"

namespace {

// Copies each value into its "from" twin so that the start and end states are the same and any
// interpolation returns them unchanged. A zoom of 100 is full size: at 150, a 10-wide box spans
// 15.
WindowShapeGeometry Geometry(int32_t width, int32_t height, int32_t anchor, int32_t x, int32_t y,
                             double zoom = 100) {
    WindowShapeGeometry g;
    g.width = width;
    g.height = height;
    g.anchor = anchor;
    g.fromAnchor = anchor;
    g.x = g.fromX = x;
    g.y = g.fromY = y;
    g.zoomX = g.fromZoomX = zoom;
    g.zoomY = g.fromZoomY = zoom;
    return g;
}

TEST(WindowShapeRectTest, TheEndAnchorChoosesTheFormula) {
    struct Case {
        const char* name;
        WindowShapeGeometry geometry;
        ShapeRect rect;
    };
    // The shape starts at x 20 and ends at x 0 with 5 of 10 steps left, so it is half way and its
    // left edge is at 10.
    WindowShapeGeometry moving = Geometry(10, 4, 0, 0, 0);
    moving.fromX = 20;
    moving.remaining = 5;
    moving.duration = 10;
    WindowShapeGeometry reversedFrame = Geometry(10, 4, 0, 20, 10, -100);
    reversedFrame.isFrame = true;
    WindowShapeGeometry frame101 = Geometry(101, 10, 1, 0, 0);
    frame101.isFrame = true;
    // Each rect is listed as left, right, top, bottom, the order printed below. By these cases
    // anchor 0 is top-left, 1 centre, 2 bottom-left, 3 top-right, 4 bottom-right, 5 top-centre and
    // 6 bottom-centre, while 7 gives an empty rect. Negative zoom makes a box's right smaller than
    // its left, and a frame's edges are swapped back.
    const Case cases[] = {
        // The bias turns truncation into rounding toward minus infinity.
        {"frame 101 wide centred on 0", frame101, {-51, 50, -5, 5}},
        {"top-left, zoom 150: right and bottom rounded",
         Geometry(10, 4, 0, 5, 7, 150),
         {5, 20, 7, 13}},
        {"bottom-right: the anchor is the corner", Geometry(10, 4, 4, 30, 20), {20, 30, 16, 20}},
        {"bottom-left", Geometry(10, 4, 2, 30, 20), {30, 40, 16, 20}},
        {"top-right", Geometry(10, 4, 3, 30, 20), {20, 30, 20, 24}},
        {"top-centre of an odd width", Geometry(11, 4, 5, 0, 0), {-6, 5, 0, 4}},
        {"bottom-centre", Geometry(11, 4, 6, 0, 0), {-6, 5, -4, 0}},
        {"half way from x = 20 to 0", moving, {10, 20, 0, 4}},
        {"a box zoomed to -100 keeps its direction",
         Geometry(10, 4, 0, 20, 10, -100),
         {20, 10, 10, 6}},
        {"a frame zoomed to -100 is normalised", reversedFrame, {10, 20, 6, 10}},
        {"anchor 7: nothing", Geometry(10, 4, 7, 30, 20), {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ShapeRect rect = WindowShapeRect(c.geometry);
        EXPECT_EQ(rect, c.rect) << rect.left << " " << rect.right << " " << rect.top << " "
                                << rect.bottom;
    }
}

// The six decimal digits, read with leading zeros (80 as 000080), give the first colour and then
// the second. These expectations fit a digit times 29, capped at 255: 1 gives 29, 8 gives 232 and
// 9 gives 255.
TEST(WindowShapeRectTest, GradientDigitsGiveTheColours) {
    using Colours = std::array<std::array<int32_t, 3>, 2>;
    EXPECT_EQ(GradientColours(999000), (Colours{{{255, 255, 255}, {0, 0, 0}}}));
    EXPECT_EQ(GradientColours(911119), (Colours{{{255, 29, 29}, {29, 29, 255}}}));
    EXPECT_EQ(GradientColours(80), (Colours{{{0, 0, 0}, {0, 232, 0}}}));
}

class WindowShapeTest : public PictureTest {
protected:
    platform::RgbaImage Drawn(const WindowShape& shape, const ShapeRect& rect, int scale) {
        screen->ClearDrawTarget();
        // With blending off at full alpha, drawn pixels replace the cleared ones outright, so
        // exact colour comparisons hold.
        renderer->SetBlendMode(platform::BlendMode::None, 255);
        DrawWindowShape(*renderer, shape, rect, scale);
        return screen->ReadPixels();
    }
};

TEST_F(WindowShapeTest, AGradientDrawsOneStripPerGamePixel) {
    WindowShape shape;
    shape.kind = ShapeKind::HorizontalGradient;
    shape.variant = 999000;
    // 10 game pixels at s = 2: 10 strips of 2 back-screen pixels from white to black.
    const platform::RgbaImage pixels = Drawn(shape, {0, 10, 0, 5}, 2);
    for (int x = 0; x < 20; ++x) {
        // Back-screen x 5 lies in strip 2, so its level is 255 - 2 * 255 / 10 = 204. The last
        // strip, 9, gets 255 - 229 = 26, never quite black.
        const int level = 255 - (x / 2) * 255 / 10;
        EXPECT_EQ(pixels.At(x, 9), Rgb(level, level, level)) << x;
    }
    // x 20 is just past the right edge (10 game pixels times 2), and y 10 is just past the bottom
    // (5 times 2).
    EXPECT_EQ(pixels.At(20, 9), Rgb(0, 0, 0));
    EXPECT_EQ(pixels.At(3, 10), Rgb(0, 0, 0));

    // Vertical, from (255, 29, 29) down to (29, 29, 255) in 4 strips.
    shape.kind = ShapeKind::VerticalGradient;
    shape.variant = 911119;
    const platform::RgbaImage vertical = Drawn(shape, {0, 3, 0, 4}, 1);
    for (int y = 0; y < 4; ++y) {
        // A step of 226 / 4 is 56, so row 1 expects (199, 29, 85).
        EXPECT_EQ(vertical.At(1, y), Rgb(255 - y * 226 / 4, 29, 29 + y * 226 / 4)) << y;
    }
}

TEST_F(WindowShapeTest, ThinShapesDrawNothingExceptLines) {
    WindowShape shape;
    shape.kind = ShapeKind::Box;
    // The rect has zero width (left = right = 5): a box draws nothing there, but a line still
    // draws.
    EXPECT_EQ(Drawn(shape, {5, 5, 0, 10}, 1).At(5, 3), Rgb(0, 0, 0));
    shape.kind = ShapeKind::Line;
    EXPECT_EQ(Drawn(shape, {5, 5, 0, 10}, 1).At(5, 3), Rgb(255, 255, 255));
}

TEST_F(WindowShapeTest, TrianglesPointTheirWay) {
    WindowShape shape;
    shape.kind = ShapeKind::Triangle;
    struct Case {
        int32_t variant;
        std::pair<int, int> inside;
        std::pair<int, int> outside;
    };
    // In the box (0, 0)–(20, 20).
    const Case cases[] = {
        {1, {10, 2}, {2, 18}}, // down: the base on top
        {2, {18, 10}, {2, 2}}, // left: the point at the left
        {3, {2, 10}, {18, 2}}, // right
        {4, {10, 18}, {2, 2}}, // up
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.variant);
        shape.variant = c.variant;
        const platform::RgbaImage pixels = Drawn(shape, {0, 20, 0, 20}, 1);
        EXPECT_EQ(pixels.At(c.inside.first, c.inside.second), Rgb(255, 255, 255));
        EXPECT_EQ(pixels.At(c.outside.first, c.outside.second), Rgb(0, 0, 0));
    }
    // Variant 5 is outside the four directions, so nothing is drawn even at the centre.
    shape.variant = 5;
    EXPECT_EQ(Drawn(shape, {0, 20, 0, 20}, 1).At(10, 10), Rgb(0, 0, 0));
}

TEST_F(WindowShapeTest, AFrameKeepsItsCornersAndStretchesTheRest) {
    WindowShape shape;
    shape.cellWidth = 4;
    shape.cellHeight = 3;
    std::array<Pixel, 9> colours{};
    for (int cell = 0; cell < 9; ++cell) {
        colours[static_cast<size_t>(cell)] = Rgb(20 * cell + 10, 100, 200 - 20 * cell);
        shape.cells[static_cast<size_t>(cell)] =
            SolidImage(4, 3, colours[static_cast<size_t>(cell)]);
    }
    // (2, 1)–(22, 13) at s = 2: columns 4..12 | 12..36 | 36..44, rows 2..8 | 8..20 | 20..26.
    for (const bool tiled : {false, true}) {
        SCOPED_TRACE(tiled ? "tiled" : "stretched");
        shape.tiled = tiled;
        const platform::RgbaImage pixels = Drawn(shape, {2, 22, 1, 13}, 2);
        // One sample point lies in each band of the layout given above, and 43 is the last column
        // inside the right edge, at 44. The cell index 3 * row + column counts the nine cells row
        // by row, the same as their colours, whether the middle is tiled or stretched.
        const int columns[] = {4, 20, 43};
        const int rows[] = {2, 14, 25};
        for (int row = 0; row < 3; ++row) {
            for (int column = 0; column < 3; ++column) {
                EXPECT_EQ(pixels.At(columns[column], rows[row]),
                          colours[static_cast<size_t>(3 * row + column)])
                    << "cell " << 3 * row + column;
            }
        }
        // These points lie one pixel outside the top-left and bottom-right corners of the scaled
        // rect.
        EXPECT_EQ(pixels.At(3, 2), Rgb(0, 0, 0));
        EXPECT_EQ(pixels.At(44, 26), Rgb(0, 0, 0));
    }
}

} // namespace
