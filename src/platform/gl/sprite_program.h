#pragma once
// Draws textured triangles given in pixels of the draw target, forming the source colour by the
// blend row's shader family. Shapes draw with a white texture.

#include "platform/gl/blend_rows.h"
#include "platform/gl/shader_program.h"

#include <array>
#include <optional>
#include <string>

namespace platform {

struct DissolveKey;

// What a draw needs of the sprite shader beyond the plain case, as bits: each combination is a
// program of its own.
enum SpriteFeature : unsigned {
    SpriteMask = 1,
    SpriteDissolve = 2,
};
constexpr unsigned SpriteVariantCount = 4;

class SpriteProgram {
public:
    static constexpr int MaskUnit = 1;
    static constexpr int BlendImageUnit = 2;

    // The program with the features (SpriteFeature bits) compiled in.
    static std::optional<SpriteProgram> Build(unsigned features, std::string& error);

    // The setters change the program's uniforms: call them after Use. The image is read from
    // texture unit 0.
    void Use(GlStateCache& state) const { program_.Use(state); }
    void SetTargetSize(int width, int height) const;
    void SetRow(const BlendRow& row) const;
    // Programs with SpriteMask: the mask is read from texture unit MaskUnit.
    void SetMaskUnit() const;
    // Programs with SpriteDissolve: the blend image is read from texture unit BlendImageUnit.
    void SetDissolve(const DissolveKey& dissolve) const;

private:
    explicit SpriteProgram(ShaderProgram program);
    ShaderProgram program_;
    int targetSize_;
    int family_;
    int alphaTest_;
    int mask_;
    int blendImage_;
    int sourceArea_;
    int blendArea_;
    int border_;
    int borderRange_;
};

// The sprite program in every variant a draw can ask for. The plain one is built with the set;
// the others the first time a draw needs them, so that start-up compiles no more than one.
class SpritePrograms {
public:
    // Empty, with the reason in error, when the plain program does not build.
    static std::optional<SpritePrograms> Build(std::string& error);

    // The variant with the features; null when it does not build, which is logged once.
    const SpriteProgram* For(unsigned features);

private:
    std::array<std::optional<SpriteProgram>, SpriteVariantCount> programs_;
    std::array<bool, SpriteVariantCount> failed_{};
};

} // namespace platform
