#pragma once
// How each blend mode draws: the blend row a draw takes, chosen from the mode, the draw target and
// whether the draw uses the texture's alpha. Pure functions, callable without a GL context.

#include "platform/gl/blend_mode.h"
#include "platform/gl/gl_state.h"

namespace platform {

// How the source colour is formed before blending.
enum class ShaderFamily {
    Plain = 0,            // texture × brightness
    WeightedMultiply = 1, // moved toward white as its alpha falls: S × a + (1 − a)
    InvertedSource = 2,   // 1 − S
    Premultiplied = 3,    // S × a, for rows that blend with a source factor of one
};

struct BlendRow {
    int number = 0;
    ShaderFamily family = ShaderFamily::Plain;
    BlendState state;
    // The blend parameter scales the source alpha.
    bool parameterIsOpacity = false;
    // Pixels whose alpha is 0 are not drawn.
    bool alphaTest = false;
};

// Mode 0 copies alpha and all into a target with alpha (row 14), and blends a draw that uses its
// texture's alpha (row 1) so that transparent pixels stay transparent. Subtraction is row 16.
int ChooseBlendRow(BlendMode mode, bool targetHasAlpha, bool textureAlphaInUse);

// The row that draws a draw of this row and, on top of it, the same draw in Add mode as one pass:
// source × (brightness + added) × a, blended as the row blends. It exists for rows 1 (Alpha) and 2
// (Add) on targets without alpha, where the sum of both passes is one blend; 0 for any other row.
// Every term is non-negative, so clamping once at the end gives what clamping after each pass
// gives, up to the rounding of the value in between.
int RowWithAddedPass(int row, bool targetHasAlpha);

// Rows of modes the runtime never sets draw as alpha blending. A new mode is one case here.
BlendRow BlendRowFor(int number);

} // namespace platform
