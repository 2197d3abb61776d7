/*
 * Maps blend modes to numbered blend rows and each row to its GL blend state, shader family and
 * flags. ChooseBlendRow and RowWithAddedPass pick a row number, and BlendRowFor turns any number
 * into a full row, with alpha blending as the fallback.
 */
#include "platform/gl/blend_rows.h"

#include <epoxy/gl.h>

namespace platform {

namespace {

BlendState Blend(GLenum source, GLenum destination, GLenum equation) {
    // Colour and alpha use the same factors and equation.
    return {true, source, destination, equation, source, destination, equation};
}

BlendState Blend(GLenum source, GLenum destination, GLenum sourceAlpha, GLenum destinationAlpha) {
    // Colour and alpha take separate factors, both combined by addition.
    return {true, source, destination, GL_FUNC_ADD, sourceAlpha, destinationAlpha, GL_FUNC_ADD};
}

} // namespace

int ChooseBlendRow(BlendMode mode, bool targetHasAlpha, bool textureAlphaInUse) {
    switch (mode) {
    case BlendMode::None:
        if (targetHasAlpha) {
            return 14;
        }
        // On a target without alpha, mode None blends only when the texture's alpha matters (row
        // 1); otherwise row 0 draws without blending.
        return textureAlphaInUse ? 1 : 0;
    case BlendMode::Subtract:
        return 16;
    default:
        // The remaining modes use their enum value as the row number, e.g. Invert gives row 10.
        return static_cast<int>(mode);
    }
}

int RowWithAddedPass(int row, bool targetHasAlpha) {
    if (targetHasAlpha) {
        return 0;
    }
    switch (row) {
    case 1:
        return 17;
    case 2:
        return 18;
    default:
        return 0;
    }
}

BlendRow BlendRowFor(int number) {
    using enum ShaderFamily;
    switch (number) {
    case 0:
        return {0, Plain, BlendState{}, false, true};
    case 2:
        return {2, Plain, Blend(GL_SRC_ALPHA, GL_ONE, GL_FUNC_ADD), true, true};
    case 4:
        // Colour becomes destination × source colour, and alpha becomes destination alpha × source
        // alpha.
        return {4, Plain, Blend(GL_ZERO, GL_SRC_COLOR, GL_ZERO, GL_SRC_ALPHA), false, false};
    case 10:
        return {10, InvertedSource, Blend(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_FUNC_ADD), true,
                true};
    case 11:
        return {11, WeightedMultiply, Blend(GL_ZERO, GL_SRC_COLOR, GL_ZERO, GL_SRC_ALPHA), true,
                true};
    case 14:
        // Blending stays on but writes source colour and alpha unchanged, which copies alpha into
        // the target.
        return {14, Plain, Blend(GL_ONE, GL_ZERO, GL_FUNC_ADD), false, false};
    case 16:
        return {16, Plain, Blend(GL_SRC_ALPHA, GL_ONE, GL_FUNC_REVERSE_SUBTRACT), true, true};
    case 17:
        return {17, Premultiplied, Blend(GL_ONE, GL_ONE_MINUS_SRC_ALPHA, GL_FUNC_ADD), true, true};
    case 18:
        return {18, Premultiplied, Blend(GL_ONE, GL_ONE, GL_FUNC_ADD), true, true};
    default:
        return {1, Plain, Blend(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_FUNC_ADD), true, true};
    }
}

} // namespace platform
