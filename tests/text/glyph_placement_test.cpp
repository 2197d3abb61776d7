// Where glyphs land: plain, scaled, turned and 200 % glyphs, shadows and ruby, through the font
// kit to the screen, with box glyphs (a character of the 20-pixel font is 10 × 20) in white and,
// after '\c[1]', red.

#include "text/drawn_text_fixture.h"

#include <numbers>

namespace {

using GlyphPlacementTest = DrawnTextTest;

TEST_F(GlyphPlacementTest, UnscaledGlyphsStandSideBySideFromTheOrigin) {
    Draw("a\\c[1]b", 4, 6);
    ASSERT_EQ(text.fontSize, 20);
    EXPECT_EQ(BoxOf(kWhite), (Box{4, 6, 13, 25}));
    EXPECT_EQ(BoxOf(kRed), (Box{14, 6, 23, 25}));
}

TEST_F(GlyphPlacementTest, ScaledGlyphsGrowFromTheOriginAndAdvanceByTheScaledWidth) {
    // x scale 2, y scale 1.5: each glyph 20 × 30, the second at 4 + 10 × 2.
    Draw("a\\c[1]b", 4, 6, 0, 2.0, 1.5);
    EXPECT_EQ(BoxOf(kWhite), (Box{4, 6, 23, 35}));
    EXPECT_EQ(BoxOf(kRed), (Box{24, 6, 43, 35}));
    EXPECT_EQ(CountIn(BoxOf(kWhite), kWhite), 20 * 30);
}

TEST_F(GlyphPlacementTest, TurnedGlyphsFollowTheBaselineTurnedAboutTheOrigin) {
    // Angles count from data format 230 on. A quarter turn clockwise: the baseline runs down from
    // the origin (40, 4); each glyph turns about its own top-left corner, so it lies to the left
    // of its point, 20 wide and 10 high.
    ctx().basicSettings.shorts[15] = 230;
    Draw("a\\c[1]b", 40, 4, std::numbers::pi / 2);
    EXPECT_EQ(BoxOf(kWhite), (Box{20, 4, 39, 13}));
    EXPECT_EQ(BoxOf(kRed), (Box{20, 14, 39, 23}));
    EXPECT_EQ(CountIn(BoxOf(kRed), kRed), 20 * 10);
    // Before 230 the angle is ignored.
    ctx().basicSettings.shorts[15] = 229;
    Draw("a\\c[1]b", 40, 4, std::numbers::pi / 2);
    EXPECT_EQ(BoxOf(kWhite), (Box{40, 4, 49, 23}));
}

TEST_F(GlyphPlacementTest, AtTwoHundredPercentGlyphsOfHalfSizeAreDrawnDoubled) {
    // The font is made at half the size (10: glyphs 5 × 10) and every draw doubled, so the text
    // covers what the 20-pixel font would.
    ctx().fontCache.fontScalePercent = 200;
    Draw("a\\c[1]b", 4, 6);
    EXPECT_EQ(BoxOf(kWhite), (Box{4, 6, 13, 25}));
    EXPECT_EQ(BoxOf(kRed), (Box{14, 6, 23, 25}));
    // A scale of 1.5 on top: 15 × 30 each.
    Draw("a\\c[1]b", 4, 6, 0, 1.5, 1.5);
    EXPECT_EQ(BoxOf(kWhite), (Box{4, 6, 18, 35}));
    EXPECT_EQ(BoxOf(kRed), (Box{19, 6, 33, 35}));
}

TEST_F(GlyphPlacementTest, AShadowIsTheGlyphAgainOffsetInTheShadowColour) {
    ctx().activeGameState.message.TextShadowOffset = 2;
    Draw("\\cS[1]a", 4, 6);
    EXPECT_EQ(BoxOf(kWhite), (Box{4, 6, 13, 25}));
    // The red box (6, 8)-(15, 27) shows only where the white one does not cover it: two columns
    // on the right and two rows below.
    EXPECT_EQ(BoxOf(kRed), (Box{6, 8, 15, 27}));
    EXPECT_EQ(CountIn(BoxOf(kRed), kRed), 2 * 20 + 8 * 2);
}

TEST_F(GlyphPlacementTest, ARubyReadingStandsOverItsBaseInColourRowThirteen) {
    const Pixel green = Rgb(0, 255, 0);
    text.colourTable.resize(14);
    text.colourTable[13] = platform::MakeScreenColor(0, 255, 0);
    ctx().activeGameState.message.RubySize = 10;
    // Base "ab" (20 wide) at (4, 16); the reading of three 5 × 10 glyphs just above it, each at
    // the start of its third of the base (0, 6, 13) plus half of what its third leaves (0).
    Draw("\\r[ab,xyz]", 4, 16);
    EXPECT_EQ(BoxOf(kWhite), (Box{4, 16, 23, 35}));
    EXPECT_EQ(BoxOf(green), (Box{4, 6, 21, 15}));
    EXPECT_EQ(CountIn(BoxOf(green), green), 3 * 5 * 10);
    EXPECT_EQ(CountIn({9, 6, 9, 15}, green), 0) << "the gap after the first reading glyph";
    // A reading wider than its base is one string centred over it: 20 wide over 10.
    Draw("\\r[a,wxyz]", 14, 16);
    EXPECT_EQ(BoxOf(green), (Box{9, 6, 28, 15}));
    EXPECT_EQ(CountIn(BoxOf(green), green), 20 * 10);
}

} // namespace
