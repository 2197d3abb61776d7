/*
 * Builds the sprite shader with defines chosen by the SpriteFeature bits and looks up its uniform
 * locations once, so the setters only pass values. SpritePrograms keeps one slot per bit
 * combination: Build fills the plain slot, and For compiles the others on first request and
 * records a failure so that it is neither retried nor logged again. The setters act on the program
 * in use, so Use comes first.
 */
#include "platform/gl/sprite_program.h"

#include "platform/gl/shader_sources.h"
#include "platform/gl/sprite_batch.h"
#include "platform/os/log.h"

#include <epoxy/gl.h>

namespace platform {

std::optional<SpriteProgram> SpriteProgram::Build(unsigned features, std::string& error) {
    std::string defines;
    // Each feature bit adds one define ahead of the shared sources; features 3 gives both MASK_ON
    // and DISSOLVE_ON.
    if ((features & SpriteMask) != 0) {
        defines += "#define MASK_ON\n";
    }
    if ((features & SpriteDissolve) != 0) {
        defines += "#define DISSOLVE_ON\n";
    }
    auto program =
        ShaderProgram::Build(shader_source::SpriteVert, shader_source::SpriteFrag, error, defines);
    if (!program) {
        return std::nullopt;
    }
    return SpriteProgram(std::move(*program));
}

// A uniform that the variant leaves out has location -1, which GL's setters ignore.
SpriteProgram::SpriteProgram(ShaderProgram program)
    : program_(std::move(program)), targetSize_(program_.UniformLocation("targetSize")),
      family_(program_.UniformLocation("family")),
      alphaTest_(program_.UniformLocation("alphaTest")), mask_(program_.UniformLocation("mask")),
      blendImage_(program_.UniformLocation("blendImage")),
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

void SpriteProgram::SetMaskUnit() const {
    glUniform1i(mask_, MaskUnit);
}

void SpriteProgram::SetDissolve(const DissolveKey& dissolve) const {
    // The sampler uniform names a texture unit, not a texture; the caller binds the blend image to
    // that unit.
    glUniform1i(blendImage_, BlendImageUnit);
    glUniform4fv(sourceArea_, 1, dissolve.sourceArea);
    glUniform4fv(blendArea_, 1, dissolve.blendArea);
    glUniform1f(border_, dissolve.border);
    glUniform1f(borderRange_, dissolve.borderRange);
}

std::optional<SpritePrograms> SpritePrograms::Build(std::string& error) {
    SpritePrograms programs;
    // Only the plain variant is compiled here; its failure is returned through error and gives no
    // set.
    programs.programs_[0] = SpriteProgram::Build(0, error);
    if (!programs.programs_[0]) {
        return std::nullopt;
    }
    return programs;
}

const SpriteProgram* SpritePrograms::For(unsigned features) {
    // at() throws for features of SpriteVariantCount or more; the returned pointer points into
    // this object's own slot.
    std::optional<SpriteProgram>& program = programs_.at(features);
    if (!program && !failed_.at(features)) {
        std::string reason;
        program = SpriteProgram::Build(features, reason);
        if (!program) {
            // Our own sources failing is a driver fault: a draw that needs them is left out.
            failed_.at(features) = true;
            LogWrite("Renderer: " + reason + "\n");
        }
    }
    return program ? &*program : nullptr;
}

} // namespace platform
