#include "platform/gl/draw_geometry.h"
#include "platform/image/image_cells.h"
#include "platform/image/image_filter.h"

#include <cmath>
#include <gtest/gtest.h>
#include <numbers>

namespace {

using platform::PointF;

void ExpectNear(PointF actual, PointF expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4) << "x";
    EXPECT_NEAR(actual.y, expected.y, 1e-4) << "y";
}

TEST(DrawGeometryTest, StretchedCornersMirrorWhenReversed) {
    const auto corners = platform::StretchedCorners(30, 10, 20, 40);
    ExpectNear(corners[0], {30, 10}); // the image's top-left lands on the right
    ExpectNear(corners[1], {20, 10});
    ExpectNear(corners[2], {20, 40});
    ExpectNear(corners[3], {30, 40});
}

TEST(DrawGeometryTest, RotationTurnsAboutTheAnchorClockwise) {
    // A 40 × 20 image, anchor (10, 5) on (100, 50), doubled horizontally, turned a quarter.
    const auto corners =
        platform::RotatedCorners(100, 50, 10, 5, 40, 20, 2.0, 1.0, std::numbers::pi / 2);
    // Top-left is (−20, −5) from the anchor after scaling; a quarter turn clockwise (y down)
    // maps (dx, dy) to (−dy, dx).
    ExpectNear(corners[0], {105, 30});
    ExpectNear(corners[1], {105, 110}); // (60, −5)
    ExpectNear(corners[2], {85, 110});  // (60, 15)
    ExpectNear(corners[3], {85, 30});   // (−20, 15)
    // The anchor itself does not move at any angle.
    const auto still = platform::RotatedCorners(7, 9, 0, 0, 4, 4, 1, 1, 1.234);
    ExpectNear(still[0], {7, 9});
}

TEST(DrawGeometryTest, TilesStartAtTheOffsetAndAreCutAtTheBox) {
    // A box 0..68 wide, 16-pixel tiles, one tile starting 10 in: pieces of 10, 16 × 3, 10.
    const auto pieces = platform::TileLayout({0, 0, 68, 16}, 10, 0, 16, 16);
    ASSERT_EQ(pieces.size(), 5u);
    EXPECT_FLOAT_EQ(pieces[0].destination.left, 0);
    EXPECT_FLOAT_EQ(pieces[0].destination.right, 10);
    EXPECT_FLOAT_EQ(pieces[0].source.left, 6.0f / 16); // the last 10 pixels of a tile
    EXPECT_FLOAT_EQ(pieces[0].source.right, 1);
    EXPECT_FLOAT_EQ(pieces[1].destination.left, 10);
    EXPECT_FLOAT_EQ(pieces[1].source.left, 0);
    EXPECT_FLOAT_EQ(pieces[4].destination.left, 58);
    EXPECT_FLOAT_EQ(pieces[4].destination.right, 68);
    EXPECT_FLOAT_EQ(pieces[4].source.right, 10.0f / 16);
    EXPECT_TRUE(platform::TileLayout({0, 0, 0, 16}, 0, 0, 16, 16).empty());
    EXPECT_TRUE(platform::TileLayout({0, 0, 10, 10}, 0, 0, 0, 16).empty());
}

TEST(ImageCellsTest, RowsOfCellsLeftToRightWithLeftoversInNoCell) {
    using platform::PixelArea;
    // 100 × 50 into 3 × 2: cells of 33 × 25; column 99 belongs to no cell.
    const auto cells = platform::DivideIntoCells(100, 50, 3, 2);
    const std::vector<PixelArea> expected = {{0, 0, 33, 25},  {33, 0, 33, 25},  {66, 0, 33, 25},
                                             {0, 25, 33, 25}, {33, 25, 33, 25}, {66, 25, 33, 25}};
    EXPECT_EQ(cells, expected);
    EXPECT_TRUE(platform::DivideIntoCells(100, 50, 0, 2).empty());
    EXPECT_TRUE(platform::DivideIntoCells(100, 50, 3, 0).empty());
    EXPECT_TRUE(platform::DivideIntoCells(2, 2, 1000000, 1000000).empty());
}

TEST(GaussianWeightsTest, NormalisedBellOfTheStrength) {
    const auto weights = platform::GaussianWeights({8, 100});
    ASSERT_EQ(weights.size(), 5u); // taps 0..4, used on both sides
    double total = weights[0];
    for (size_t i = 1; i < weights.size(); ++i) {
        total += 2 * weights[i];
        // σ = 1: each tap is exp(−i²/2) of the centre.
        const double d = static_cast<double>(i);
        EXPECT_NEAR(weights[i] / weights[0], std::exp(-d * d / 2.0), 1e-6);
    }
    EXPECT_NEAR(total, 1.0, 1e-6);
    EXPECT_TRUE(platform::GaussianWeights({8, 0}).empty());
    EXPECT_EQ(platform::GaussianWeights({1000, 5000}).size(), 33u);
}

} // namespace
