#pragma once
// One linked GLSL program built from the shared prelude and a vertex and a fragment source.

#include "platform/gl/gl_objects.h"
#include "platform/gl/gl_state.h"

#include <optional>
#include <string>
#include <string_view>

namespace platform {

class ShaderProgram {
public:
    // Empty, with the compiler's or linker's log in error, when the sources do not build. The
    // defines (whole lines) go between the prelude and the fragment source.
    static std::optional<ShaderProgram> Build(const char* vertexSource, const char* fragmentSource,
                                              std::string& error,
                                              std::string_view fragmentDefines = {});

    void Use(GlStateCache& state) const { state.UseProgram(program_.Id()); }
    // The location of a uniform; -1 when the program has none of that name.
    int UniformLocation(const char* name) const;

private:
    explicit ShaderProgram(GlProgram program) : program_(std::move(program)) {}
    GlProgram program_;
};

} // namespace platform
