#pragma once
// What the sprite batch collects: the vertices of textured triangles and the key of the state they
// are drawn with. Draws of equal keys can go out in one draw call.

#include <cstdint>
#include <optional>

namespace platform {

struct SpriteVertex {
    float x = 0;
    float y = 0;
    float u = 0;
    float v = 0;
    // Brightness (0..1) in red, green and blue, opacity in alpha.
    float red = 1;
    float green = 1;
    float blue = 1;
    float alpha = 1;
    float textureAlphaUsed = 1;
};

// A dissolve draw: the blend image's texture and the areas and border that the shader reads.
struct DissolveKey {
    uint32_t blendTexture = 0;
    float sourceArea[4] = {0, 0, 1, 1};
    float blendArea[4] = {0, 0, 1, 1};
    float border = 0;
    float borderRange = 1;
    bool operator==(const DissolveKey&) const = default;
};

struct BatchKey {
    uint32_t framebuffer = 0;
    int targetWidth = 0;
    int targetHeight = 0;
    bool targetHasAlpha = false;
    uint32_t texture = 0;
    uint32_t sampler = 0;
    int blendRow = 0;
    // The mask's texture while masking is on, else 0.
    uint32_t maskTexture = 0;
    // Set only for a dissolve draw.
    std::optional<DissolveKey> dissolve;
    // The target's stencil holds the mask (maskTexture is then 0): only pixels whose stencil is 0
    // are drawn.
    bool maskByStencil = false;
    bool operator==(const BatchKey&) const = default;
};

} // namespace platform
