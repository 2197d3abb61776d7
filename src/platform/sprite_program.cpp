/*
 * Builds the sprite shader program from the sprite vertex and fragment sources and looks up its
 * three uniform locations once, so that callers can set the target size and a blend row's family
 * and alpha-test flag without further lookups.
 */
#include "platform/sprite_program.h"

#include "platform/shader_sources.h"

#include <epoxy/gl.h>

namespace platform {

std::optional<SpriteProgram> SpriteProgram::Build(std::string& error) {
    auto program =
        ShaderProgram::Build(shader_source::SpriteVert, shader_source::SpriteFrag, error);
    if (!program) {
        return std::nullopt;
    }
    return SpriteProgram(std::move(*program));
}

// The uniform locations are read from the program that has just been moved into program_.
SpriteProgram::SpriteProgram(ShaderProgram program)
    : program_(std::move(program)), targetSize_(program_.UniformLocation("targetSize")),
      family_(program_.UniformLocation("family")),
      alphaTest_(program_.UniformLocation("alphaTest")) {}

void SpriteProgram::SetTargetSize(int width, int height) const {
    glUniform2f(targetSize_, static_cast<float>(width), static_cast<float>(height));
}

void SpriteProgram::SetRow(const BlendRow& row) const {
    glUniform1i(family_, static_cast<int>(row.family));
    glUniform1i(alphaTest_, row.alphaTest ? 1 : 0);
}

} // namespace platform
