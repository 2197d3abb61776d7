#pragma once
// Collects the triangles of draws and sends them to GL when asked to: one vertex upload, and one
// draw call for each run of draws that share draw target, texture, sampler and blend row (see
// BatchRuns for which draws join a run).

#include "platform/gl/batch_runs.h"
#include "platform/gl/frame_record.h"
#include "platform/gl/gl_objects.h"
#include "platform/gl/gl_state.h"
#include "platform/gl/sprite_program.h"

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace platform {

class SpriteBatch {
public:
    // The state cache and program must outlive the batch.
    SpriteBatch(GlStateCache& state, const SpriteProgram& program);

    // Triangles, three vertices each; drawn at the next Flush.
    void Add(const BatchKey& key, std::span<const SpriteVertex> vertices);
    void Flush();
    // The runs collected since the last Flush or ForgetPending, in the order they go out.
    std::span<const BatchRun> Pending() const { return runs_.Runs(); }
    void ForgetPending() { runs_.Clear(); }
    // One run of triangles to GL now: a collected one, or one held back from before; with an
    // area, only the target's pixels inside it are drawn.
    void Send(const BatchKey& key, std::span<const SpriteVertex> vertices,
              const FrameArea* area = nullptr);
    // Draw calls sent since the batch was made.
    uint64_t DrawCalls() const { return drawCalls_; }

private:
    void Draw(const BatchKey& key, int first, int count, const FrameArea* area);
    void SetUniforms(const BatchKey& key, const BlendRow& row);

    GlStateCache& state_;
    const SpriteProgram& program_;
    GlVertexArray vertexArray_;
    GlBuffer buffer_;
    BatchRuns runs_;
    std::vector<SpriteVertex> upload_;
    // The key whose uniforms the program holds, once set.
    BatchKey uniformKey_;
    bool uniformsSet_ = false;
    uint64_t drawCalls_ = 0;
};

} // namespace platform
