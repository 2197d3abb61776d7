#pragma once
// Draws textured triangles given in pixels of the draw target, forming the source colour by the
// blend row's shader family. Shapes draw with a white texture.

#include "platform/gl/blend_rows.h"
#include "platform/gl/shader_program.h"

#include <optional>
#include <string>

namespace platform {

struct DissolveKey;

class SpriteProgram {
public:
    static constexpr int MaskUnit = 1;
    static constexpr int BlendImageUnit = 2;

    static std::optional<SpriteProgram> Build(std::string& error);

    // The setters change the program's uniforms: call them after Use. The image is read from
    // texture unit 0.
    void Use(GlStateCache& state) const { program_.Use(state); }
    void SetTargetSize(int width, int height) const;
    void SetRow(const BlendRow& row) const;
    // The mask is read from texture unit MaskUnit.
    void SetMask(bool on) const;
    // Null draws without dissolving; the blend image is read from texture unit BlendImageUnit.
    void SetDissolve(const DissolveKey* dissolve) const;

private:
    explicit SpriteProgram(ShaderProgram program);
    ShaderProgram program_;
    int targetSize_;
    int family_;
    int alphaTest_;
    int maskOn_;
    int mask_;
    int blendImage_;
    int dissolveOn_;
    int sourceArea_;
    int blendArea_;
    int border_;
    int borderRange_;
};

} // namespace platform
