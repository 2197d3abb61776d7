/*
 * Sends collected sprite triangles to GL. Add gathers them into runs; Flush hands each run in
 * order to Send, which uploads its vertices into the one buffer and calls Draw. Draw picks the
 * program variant from the key's mask and dissolve, sets GL state through the state cache, and
 * sets uniforms only where they changed. Stencil and scissor are switched on around the one draw
 * call. Each draw sent adds to the draw-call counter and to an estimate of the pixels covered.
 */
#include "platform/gl/sprite_batch.h"

#include "platform/gl/draw_counts.h"

#include <algorithm>
#include <cstddef>
#include <epoxy/gl.h>

namespace platform {

namespace {

// Every attribute is float data interleaved with the stride of SpriteVertex. The offset is passed
// as a pointer because a buffer is bound.
void Attribute(GLuint index, GLint size, size_t offset) {
    glEnableVertexAttribArray(index);
    glVertexAttribPointer(index, size, GL_FLOAT, GL_FALSE, sizeof(SpriteVertex),
                          reinterpret_cast<const void*>(offset));
}

// The pixels of the target that the triangles cover, each taken as half its box cut to the
// target: exact for the quads that nearly every draw is.
uint64_t CoveredPixels(const BatchKey& key, std::span<const SpriteVertex> vertices,
                       const FrameArea* area) {
    const FrameArea whole{0, 0, key.targetWidth, key.targetHeight};
    const FrameArea& inside = area != nullptr ? *area : whole;
    double pixels = 0;
    // Vertices left over after the last whole triangle are ignored.
    for (size_t i = 0; i + 2 < vertices.size(); i += 3) {
        const SpriteVertex* t = &vertices[i];
        const float left =
            std::max(std::min({t[0].x, t[1].x, t[2].x}), static_cast<float>(inside.left));
        const float right =
            std::min(std::max({t[0].x, t[1].x, t[2].x}), static_cast<float>(inside.right));
        const float top =
            std::max(std::min({t[0].y, t[1].y, t[2].y}), static_cast<float>(inside.top));
        const float bottom =
            std::min(std::max({t[0].y, t[1].y, t[2].y}), static_cast<float>(inside.bottom));
        if (right > left && bottom > top) {
            // A w×h quad made of two triangles counts 2 × 0.5 × w × h. For a 10×4 quad that is 20
            // + 20 = 40.
            pixels += 0.5 * static_cast<double>(right - left) * (bottom - top);
        }
    }
    // The total is capped at 1e18 before conversion, so it stays within uint64 range.
    return static_cast<uint64_t>(std::min(pixels, 1e18));
}

} // namespace

// The vertex array records the buffer and the layout once: position (2), texture coordinates (2),
// colour (4) and textureAlphaUsed (1) at locations 0–3.
SpriteBatch::SpriteBatch(GlStateCache& state, SpritePrograms& programs)
    : state_(state), programs_(programs), vertexArray_(GlVertexArray::Create()),
      buffer_(GlBuffer::Create()) {
    state_.BindVertexArray(vertexArray_.Id());
    glBindBuffer(GL_ARRAY_BUFFER, buffer_.Id());
    Attribute(0, 2, offsetof(SpriteVertex, x));
    Attribute(1, 2, offsetof(SpriteVertex, u));
    Attribute(2, 4, offsetof(SpriteVertex, red));
    Attribute(3, 1, offsetof(SpriteVertex, textureAlphaUsed));
}

void SpriteBatch::Add(const BatchKey& key, std::span<const SpriteVertex> vertices) {
    runs_.Add(key, vertices);
}

// Runs go out in the order they were collected, and then the collection is emptied.
void SpriteBatch::Flush() {
    for (const BatchRun& run : runs_.Runs()) {
        Send(run.key, run.vertices);
    }
    runs_.Clear();
}

void SpriteBatch::Send(const BatchKey& key, std::span<const SpriteVertex> vertices,
                       const FrameArea* area) {
    state_.BindVertexArray(vertexArray_.Id());
    glBindBuffer(GL_ARRAY_BUFFER, buffer_.Id());
    // The buffer is specified again with each run's data, replacing what it held before.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(SpriteVertex)),
                 vertices.data(), GL_STREAM_DRAW);
    if (!Draw(key, 0, static_cast<GLsizei>(vertices.size()), area)) {
        return;
    }
    // Counted only when Draw succeeded; a run whose program did not build counts nothing.
    CountDrawCall(CoveredPixels(key, vertices, area),
                  static_cast<uint64_t>(key.targetWidth) * static_cast<uint64_t>(key.targetHeight));
}

bool SpriteBatch::Draw(const BatchKey& key, int first, int count, const FrameArea* area) {
    // Two bits give four variants: mask when the key has a mask texture, dissolve when it carries
    // a dissolve.
    const unsigned features =
        (key.maskTexture != 0 ? SpriteMask : 0u) | (key.dissolve ? SpriteDissolve : 0u);
    const SpriteProgram* program = programs_.For(features);
    if (program == nullptr) {
        return false;
    }
    program->Use(state_);
    const BlendRow row = BlendRowFor(key.blendRow);
    state_.BindFramebuffer(key.framebuffer);
    state_.SetViewport({0, 0, key.targetWidth, key.targetHeight});
    state_.SetAlphaWrite(key.targetHasAlpha);
    state_.SetBlend(row.state);
    SetUniforms(features, *program, key, row);
    if (key.maskTexture != 0) {
        state_.BindExtraTexture2D(SpriteProgram::MaskUnit, key.maskTexture);
    }
    if (key.dissolve) {
        state_.BindExtraTexture2D(SpriteProgram::BlendImageUnit, key.dissolve->blendTexture);
    }
    state_.BindTexture2D(key.texture);
    state_.BindSampler(key.sampler);
    // The stencil test brackets this draw alone; nothing else is drawn with it.
    if (key.maskByStencil) {
        glEnable(GL_STENCIL_TEST);
        // Only pixels whose stencil value is 0 pass. The write mask of 0 and the KEEP operations
        // leave the stencil as it was.
        glStencilFunc(GL_EQUAL, 0, 0xFF);
        glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
        glStencilMask(0);
    }
    // Targets keep their top row in row 0, so the area's rows are GL's rows as they stand.
    if (area != nullptr) {
        glEnable(GL_SCISSOR_TEST);
        // The area's right and bottom are exclusive: left 2 and right 5 give a width of 3.
        glScissor(area->left, area->top, area->right - area->left, area->bottom - area->top);
    }
    glDrawArrays(GL_TRIANGLES, first, count);
    if (area != nullptr) {
        glDisable(GL_SCISSOR_TEST);
    }
    if (key.maskByStencil) {
        glDisable(GL_STENCIL_TEST);
    }
    ++drawCalls_;
    return true;
}

// The programs' uniforms are set by this batch alone, so those that hold already need no call.
// Each program keeps its own, so each variant has its own record of them.
void SpriteBatch::SetUniforms(unsigned features, const SpriteProgram& program, const BatchKey& key,
                              const BlendRow& row) {
    // at() throws std::out_of_range when the features exceed the variant array.
    std::optional<BatchKey>& held = uniformKeys_.at(features);
    if (!held || key.targetWidth != held->targetWidth || key.targetHeight != held->targetHeight) {
        program.SetTargetSize(key.targetWidth, key.targetHeight);
    }
    if (!held || key.blendRow != held->blendRow) {
        program.SetRow(row);
    }
    // The mask unit is set once for each variant, the first time that variant is used.
    if (!held && (features & SpriteMask) != 0) {
        program.SetMaskUnit();
    }
    // A key without a dissolve leaves the dissolve uniforms alone. Because such a key is still
    // stored as held, the next dissolve draw for this variant sets them again.
    if (key.dissolve && (!held || key.dissolve != held->dissolve)) {
        program.SetDissolve(*key.dissolve);
    }
    held = key;
}

} // namespace platform
