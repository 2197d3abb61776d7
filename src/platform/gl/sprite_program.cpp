#include "platform/gl/sprite_program.h"

#include "platform/gl/shader_sources.h"
#include "platform/gl/sprite_batch.h"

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

SpriteProgram::SpriteProgram(ShaderProgram program)
    : program_(std::move(program)), targetSize_(program_.UniformLocation("targetSize")),
      family_(program_.UniformLocation("family")),
      alphaTest_(program_.UniformLocation("alphaTest")),
      maskOn_(program_.UniformLocation("maskOn")), mask_(program_.UniformLocation("mask")),
      blendImage_(program_.UniformLocation("blendImage")),
      dissolveOn_(program_.UniformLocation("dissolveOn")),
      sourceArea_(program_.UniformLocation("sourceArea")),
      blendArea_(program_.UniformLocation("blendArea")),
      border_(program_.UniformLocation("border")),
      borderRange_(program_.UniformLocation("borderRange")) {}

void SpriteProgram::SetTargetSize(int width, int height) const {
    glUniform2f(targetSize_, static_cast<float>(width), static_cast<float>(height));
}

void SpriteProgram::SetRow(const BlendRow& row) const {
    glUniform1i(family_, static_cast<int>(row.family));
    glUniform1i(alphaTest_, row.alphaTest ? 1 : 0);
}

void SpriteProgram::SetMask(bool on) const {
    glUniform1i(maskOn_, on ? 1 : 0);
    glUniform1i(mask_, MaskUnit);
}

void SpriteProgram::SetDissolve(const DissolveKey* dissolve) const {
    glUniform1i(dissolveOn_, dissolve != nullptr ? 1 : 0);
    if (dissolve == nullptr) {
        return;
    }
    glUniform1i(blendImage_, BlendImageUnit);
    glUniform4fv(sourceArea_, 1, dissolve->sourceArea);
    glUniform4fv(blendArea_, 1, dissolve->blendArea);
    glUniform1f(border_, dissolve->border);
    glUniform1f(borderRange_, dissolve->borderRange);
}

} // namespace platform
