/*
 * Collects sprite vertices that share one BatchKey and draws them with one glDrawArrays call. Add
 * flushes the pending vertices whenever the key changes. Flush sets every state the key names
 * before drawing: target, blend, program uniforms, textures, sampler and stencil. The vertex
 * layout is fixed once in the constructor, and each flush uploads the vertices anew. Vertices stay
 * pending until the key changes or Flush is called.
 */
#include "platform/sprite_batch.h"

#include <cstddef>
#include <epoxy/gl.h>

namespace platform {

namespace {

// Attributes are interleaved: the stride is one SpriteVertex, and the offset is the field's place
// in it. The offset is passed as a pointer because a buffer is bound.
void Attribute(GLuint index, GLint size, size_t offset) {
    glEnableVertexAttribArray(index);
    glVertexAttribPointer(index, size, GL_FLOAT, GL_FALSE, sizeof(SpriteVertex),
                          reinterpret_cast<const void*>(offset));
}

} // namespace

SpriteBatch::SpriteBatch(GlStateCache& state, const SpriteProgram& program)
    : state_(state), program_(program), vertexArray_(GlVertexArray::Create()),
      buffer_(GlBuffer::Create()) {
    state_.BindVertexArray(vertexArray_.Id());
    // The attribute pointers capture the buffer bound to GL_ARRAY_BUFFER at this point, which ties
    // the buffer to this vertex array.
    glBindBuffer(GL_ARRAY_BUFFER, buffer_.Id());
    Attribute(0, 2, offsetof(SpriteVertex, x));
    Attribute(1, 2, offsetof(SpriteVertex, u));
    Attribute(2, 4, offsetof(SpriteVertex, red));
    Attribute(3, 1, offsetof(SpriteVertex, textureAlphaUsed));
}

void SpriteBatch::Add(const BatchKey& key, std::span<const SpriteVertex> vertices) {
    // The first Add has no key to compare against; an equal key only appends.
    if (key_ && !(*key_ == key)) {
        Flush();
    }
    key_ = key;
    vertices_.insert(vertices_.end(), vertices.begin(), vertices.end());
}

void SpriteBatch::Flush() {
    // Nothing happens when no vertices are pending, so an extra Flush changes no GL state.
    if (vertices_.empty()) {
        return;
    }
    const BatchKey& key = *key_;
    const BlendRow row = BlendRowFor(key.blendRow);
    state_.BindFramebuffer(key.framebuffer);
    state_.SetViewport({0, 0, key.targetWidth, key.targetHeight});
    state_.SetAlphaWrite(key.targetHasAlpha);
    state_.SetBlend(row.state);
    program_.Use(state_);
    program_.SetTargetSize(key.targetWidth, key.targetHeight);
    program_.SetRow(row);
    program_.SetMask(key.maskTexture != 0);
    if (key.maskTexture != 0) {
        state_.BindExtraTexture2D(SpriteProgram::MaskUnit, key.maskTexture);
    }
    // A null dissolve turns that effect off in the program.
    program_.SetDissolve(key.dissolve ? &*key.dissolve : nullptr);
    if (key.dissolve) {
        state_.BindExtraTexture2D(SpriteProgram::BlendImageUnit, key.dissolve->blendTexture);
    }
    state_.BindTexture2D(key.texture);
    state_.BindSampler(key.sampler);
    state_.BindVertexArray(vertexArray_.Id());
    // Rebinds the buffer before uploading, since other code may have bound another array buffer.
    glBindBuffer(GL_ARRAY_BUFFER, buffer_.Id());
    // A fresh store each time, so the driver need not wait for the previous draw to finish.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(SpriteVertex)),
                 vertices_.data(), GL_STREAM_DRAW);
    // The stencil test brackets this draw alone; nothing else is drawn with it.
    if (key.maskByStencil) {
        glEnable(GL_STENCIL_TEST);
        // Passes only pixels whose stencil value is 0. A write mask of 0 leaves the stencil buffer
        // unchanged.
        glStencilFunc(GL_EQUAL, 0, 0xFF);
        glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
        glStencilMask(0);
    }
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices_.size()));
    if (key.maskByStencil) {
        glDisable(GL_STENCIL_TEST);
    }
    // Counts only flushes that actually drew.
    ++drawCalls_;
    vertices_.clear();
}

} // namespace platform
