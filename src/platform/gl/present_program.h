#pragma once
// Copies the game screen's texture into the window's viewport.

#include "platform/gl/shader_program.h"

#include <optional>
#include <string>

namespace platform {

class PresentProgram {
public:
    static std::optional<PresentProgram> Build(std::string& error);

    // The screen texture is read from texture unit 0.
    void Use(GlStateCache& state) const { program_.Use(state); }

private:
    explicit PresentProgram(ShaderProgram program) : program_(std::move(program)) {}
    ShaderProgram program_;
};

} // namespace platform
