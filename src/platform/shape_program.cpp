/*
 * Wraps the shape shader program. Its targetSize and colour uniform locations are looked up once
 * at construction, so the setters only upload values.
 */
#include "platform/shape_program.h"

#include "platform/shader_sources.h"

#include <epoxy/gl.h>

namespace platform {

std::optional<ShapeProgram> ShapeProgram::Build(std::string& error) {
    auto program = ShaderProgram::Build(shader_source::ShapeVert, shader_source::ShapeFrag, error);
    // When ShaderProgram::Build fails, its message is already in error.
    if (!program) {
        return std::nullopt;
    }
    return ShapeProgram(std::move(*program));
}

ShapeProgram::ShapeProgram(ShaderProgram program)
    : program_(std::move(program)), targetSize_(program_.UniformLocation("targetSize")),
      colour_(program_.UniformLocation("colour")) {}

void ShapeProgram::SetTargetSize(int width, int height) const {
    // glUniform sets the uniform of the program currently in use, so Use must come before this.
    glUniform2f(targetSize_, static_cast<float>(width), static_cast<float>(height));
}

void ShapeProgram::SetColour(float red, float green, float blue, float alpha) const {
    glUniform4f(colour_, red, green, blue, alpha);
}

} // namespace platform
