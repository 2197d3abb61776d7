#pragma once
// The draws waiting to go to GL, grouped into runs that each go out as one draw call. A draw joins
// the latest run of its key when no run after that one comes near its area: draws that touch no
// common pixel give the same pixels in either order, so moving one earlier changes nothing on
// screen while it saves a draw call. Otherwise it starts a new run at the end. Pure bookkeeping,
// without GL, so that tests check the order rules directly.

#include "platform/gl/draw_geometry.h"
#include "platform/gl/sprite_batch_key.h"

#include <cstddef>
#include <span>
#include <vector>

namespace platform {

// One draw call: consecutive triangles of one key, three vertices each.
struct BatchRun {
    BatchKey key;
    std::vector<SpriteVertex> vertices;
    // The area of every draw in the run, and all of them together.
    std::vector<RectF> areas;
    RectF bounds;
};

class BatchRuns {
public:
    void Add(const BatchKey& key, std::span<const SpriteVertex> vertices);
    // In the order they go out.
    std::span<const BatchRun> Runs() const { return {runs_.data(), used_}; }
    bool Empty() const { return used_ == 0; }
    size_t VertexCount() const;
    // Forgets the runs but keeps their storage for the next ones.
    void Clear();

private:
    // The run this draw may join, or null when it must start a new one.
    BatchRun* RunToJoin(const BatchKey& key, const RectF& area);
    BatchRun& NewRun(const BatchKey& key);

    std::vector<BatchRun> runs_;
    size_t used_ = 0;
};

// The box that holds every vertex, one pixel wider on each side so that pixels on a shared edge
// count as touched; the whole plane when a position is not finite.
RectF DrawArea(std::span<const SpriteVertex> vertices);
bool AreasTouch(const RectF& a, const RectF& b);

} // namespace platform
