/*
 * Checks the blend-row table. ChooseBlendRow maps a blend mode, whether the target has alpha and
 * whether texture alpha is in use to a row number. BlendRowFor gives that row's shader family,
 * whether its parameter is an opacity, whether alpha testing is on and whether blending is
 * enabled.
 */
#include "platform/gl/blend_rows.h"

#include <gtest/gtest.h>

namespace {

using platform::BlendMode;
using platform::ChooseBlendRow;

TEST(BlendRowsTest, RowChoice) {
    struct Case {
        BlendMode mode;
        bool targetHasAlpha;
        bool textureAlphaInUse;
        int row;
    };
    // For None the target's alpha decides first: with it the row is 14 either way, without it
    // texture alpha picks row 1 over row 0; Subtract gives 16 whatever the flags.
    const Case cases[] = {
        {BlendMode::None, false, false, 0},
        {BlendMode::None, false, true, 1},  // transparent pixels stay transparent
        {BlendMode::None, true, false, 14}, // alpha copied into the target
        {BlendMode::None, true, true, 14},
        {BlendMode::Alpha, false, false, 1},
        {BlendMode::Alpha, true, true, 1},
        {BlendMode::Add, false, true, 2},
        {BlendMode::Subtract, false, true, 16},
        {BlendMode::Subtract, true, false, 16},
        {BlendMode::Multiply, false, true, 4},
        {BlendMode::Invert, false, true, 10},
        {BlendMode::WeightedMultiply, false, true, 11},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ChooseBlendRow(c.mode, c.targetHasAlpha, c.textureAlphaInUse), c.row)
            << static_cast<int>(c.mode) << " " << c.targetHasAlpha << c.textureAlphaInUse;
    }
}

TEST(BlendRowsTest, ParameterAndAlphaTestByRow) {
    struct Case {
        int row;
        platform::ShaderFamily family;
        bool parameterIsOpacity;
        bool alphaTest;
        bool blends;
    };
    using enum platform::ShaderFamily;
    // Row 0 is the only listed row that does not blend; rows 4 and 14 blend with neither alpha
    // test nor opacity parameter.
    const Case cases[] = {
        {0, Plain, false, true, false},         {1, Plain, true, true, true},
        {2, Plain, true, true, true},           {4, Plain, false, false, true},
        {10, InvertedSource, true, true, true}, {11, WeightedMultiply, true, true, true},
        {14, Plain, false, false, true},        {16, Plain, true, true, true},
    };
    for (const Case& c : cases) {
        const platform::BlendRow row = platform::BlendRowFor(c.row);
        // The number is checked as well, since a fallback row reports a number other than the one
        // asked for.
        EXPECT_EQ(row.number, c.row);
        EXPECT_EQ(row.family, c.family) << c.row;
        EXPECT_EQ(row.parameterIsOpacity, c.parameterIsOpacity) << c.row;
        EXPECT_EQ(row.alphaTest, c.alphaTest) << c.row;
        EXPECT_EQ(row.state.enabled, c.blends) << c.row;
    }
    // A row of a mode the runtime never sets falls back to alpha blending.
    EXPECT_EQ(platform::BlendRowFor(7).number, 1);
}

} // namespace
