#include "platform/gl/gl_state.h"

#include <epoxy/gl.h>

namespace platform {

namespace {

// True, and the cache updated, when the wanted value differs from what GL holds.
template <typename T> bool Changes(std::optional<T>& cached, const T& wanted) {
    if (cached && *cached == wanted) {
        return false;
    }
    cached = wanted;
    return true;
}

} // namespace

void GlStateCache::UseProgram(uint32_t program) {
    if (Changes(program_, program)) {
        glUseProgram(program);
    }
}

void GlStateCache::BindFramebuffer(uint32_t framebuffer) {
    if (Changes(framebuffer_, framebuffer)) {
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    }
}

void GlStateCache::BindVertexArray(uint32_t vertexArray) {
    if (Changes(vertexArray_, vertexArray)) {
        glBindVertexArray(vertexArray);
    }
}

void GlStateCache::BindTexture2D(uint32_t texture) {
    if (Changes(texture_, texture)) {
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, texture);
    }
}

void GlStateCache::BindExtraTexture2D(int unit, uint32_t texture) {
    if (unit < 1 || unit > 2) {
        return;
    }
    if (Changes(extraTextures_[unit - 1], texture)) {
        glActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + unit));
        glBindTexture(GL_TEXTURE_2D, texture);
        glActiveTexture(GL_TEXTURE0);
    }
}

void GlStateCache::BindSampler(uint32_t sampler) {
    if (Changes(sampler_, sampler)) {
        glBindSampler(0, sampler);
    }
}

void GlStateCache::SetViewport(const Viewport& viewport) {
    if (Changes(viewport_, viewport)) {
        glViewport(viewport.x, viewport.y, viewport.width, viewport.height);
    }
}

void GlStateCache::SetBlend(const BlendState& blend) {
    const std::optional<BlendState> before = blend_;
    if (!Changes(blend_, blend)) {
        return;
    }
    if (!blend.enabled) {
        glDisable(GL_BLEND);
        return;
    }
    if (!before || !before->enabled) {
        glEnable(GL_BLEND);
    }
    glBlendFuncSeparate(blend.sourceColour, blend.destinationColour, blend.sourceAlpha,
                        blend.destinationAlpha);
    glBlendEquationSeparate(blend.colourEquation, blend.alphaEquation);
}

void GlStateCache::SetAlphaWrite(bool write) {
    if (Changes(alphaWrite_, write)) {
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, write ? GL_TRUE : GL_FALSE);
    }
}

void GlStateCache::TextureDeleted(uint32_t texture) {
    if (texture_ == texture) {
        texture_.reset();
    }
    for (std::optional<uint32_t>& extra : extraTextures_) {
        if (extra == texture) {
            extra.reset();
        }
    }
}

void GlStateCache::FramebufferDeleted(uint32_t framebuffer) {
    if (framebuffer_ == framebuffer) {
        framebuffer_.reset();
    }
}

} // namespace platform
