#include "platform/gl/present_program.h"

#include "platform/gl/shader_sources.h"

namespace platform {

// The sampler uniform is left at its initial value 0, which is texture unit 0.
std::optional<PresentProgram> PresentProgram::Build(std::string& error) {
    auto program =
        ShaderProgram::Build(shader_source::PresentVert, shader_source::PresentFrag, error);
    if (!program) {
        return std::nullopt;
    }
    return PresentProgram(std::move(*program));
}

} // namespace platform
