#pragma once
// Draws flat-coloured shapes given in pixels of the draw target.

#include "platform/shader_program.h"

#include <optional>
#include <string>

namespace platform {

class ShapeProgram {
public:
    static std::optional<ShapeProgram> Build(std::string& error);

    // The setters change the program's uniforms: call them after Use.
    void Use(GlStateCache& state) const { program_.Use(state); }
    void SetTargetSize(int width, int height) const;
    // Components 0..1, already multiplied by brightness and blend parameter.
    void SetColour(float red, float green, float blue, float alpha) const;

private:
    explicit ShapeProgram(ShaderProgram program);
    ShaderProgram program_;
    int targetSize_;
    int colour_;
};

} // namespace platform
