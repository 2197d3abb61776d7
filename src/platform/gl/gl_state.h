#pragma once
// OpenGL state set through a cache: asking for the state that is already set costs no GL call.
// Every draw asks for all the state it depends on, so no draw relies on what an earlier one left.
// Values are GL enums and object names, kept as plain integers so that no GL header leaks.

#include <cstdint>
#include <optional>

namespace platform {

struct BlendState {
    bool enabled = false;
    uint32_t sourceColour = 0;
    uint32_t destinationColour = 0;
    uint32_t colourEquation = 0;
    uint32_t sourceAlpha = 0;
    uint32_t destinationAlpha = 0;
    uint32_t alphaEquation = 0;
    bool operator==(const BlendState&) const = default;
};

struct Viewport {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool operator==(const Viewport&) const = default;
};

// One per GL context. Objects that are deleted while bound must be unbound through the cache
// first, or the cache would take a later object that reuses the name for bound.
class GlStateCache {
public:
    void UseProgram(uint32_t program);
    // Binds for both drawing and reading.
    void BindFramebuffer(uint32_t framebuffer);
    void BindVertexArray(uint32_t vertexArray);
    // On texture unit 0, the unit of the image a draw shows.
    void BindTexture2D(uint32_t texture);
    // On texture unit 1 (the mask) or 2 (a dissolve's blend image); unit 0 stays the active one.
    void BindExtraTexture2D(int unit, uint32_t texture);
    // The sampler of texture unit 0; 0 leaves sampling to the texture's own parameters.
    void BindSampler(uint32_t sampler);
    void SetViewport(const Viewport& viewport);
    void SetBlend(const BlendState& blend);
    // Red, green and blue are always written; alpha only where the draw target keeps it.
    void SetAlphaWrite(bool write);

    // Called after GL deleted the object: the next bind is issued even if a new object reuses
    // the name.
    void TextureDeleted(uint32_t texture);
    void FramebufferDeleted(uint32_t framebuffer);

private:
    std::optional<uint32_t> program_;
    std::optional<uint32_t> framebuffer_;
    std::optional<uint32_t> vertexArray_;
    std::optional<uint32_t> texture_;
    std::optional<uint32_t> extraTextures_[2];
    std::optional<uint32_t> sampler_;
    std::optional<Viewport> viewport_;
    std::optional<BlendState> blend_;
    std::optional<bool> alphaWrite_;
};

} // namespace platform
