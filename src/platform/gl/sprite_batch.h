#pragma once
// Collects the triangles of draws and sends them to GL when asked to: one vertex upload, and one
// draw call for each run of draws that share draw target, texture, sampler and blend row (see
// BatchRuns for which draws join a run).

#include "platform/gl/batch_runs.h"
#include "platform/gl/frame_record.h"
#include "platform/gl/gl_objects.h"
#include "platform/gl/gl_state.h"
#include "platform/gl/sprite_program.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace platform {

class SpriteBatch {
public:
    // The state cache and programs must outlive the batch. Each draw uses the variant of the
    // programs that its key needs.
    SpriteBatch(GlStateCache& state, SpritePrograms& programs);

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
    // Draw calls sent since the batch was made (a draw whose program does not build sends none).
    uint64_t DrawCalls() const { return drawCalls_; }

private:
    // False when the key's program does not build and nothing was drawn.
    bool Draw(const BatchKey& key, int first, int count, const FrameArea* area);
    void SetUniforms(unsigned features, const SpriteProgram& program, const BatchKey& key,
                     const BlendRow& row);

    GlStateCache& state_;
    SpritePrograms& programs_;
    GlVertexArray vertexArray_;
    GlBuffer buffer_;
    BatchRuns runs_;
    std::vector<SpriteVertex> upload_;
    // For each variant, the key whose uniforms its program holds, once set.
    std::array<std::optional<BatchKey>, SpriteVariantCount> uniformKeys_;
    uint64_t drawCalls_ = 0;
};

} // namespace platform
