#include "platform/gl/batch_runs.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace platform {

namespace {

// How far back a draw looks for a run to join, in runs and in areas compared, so that a frame of
// many small draws costs no more than a bounded search each.
constexpr size_t MaxRunsBack = 64;
constexpr size_t MaxAreasCompared = 512;
// A run may cover at most this many pixels with its bounding box: the software driver's cost of a
// call grows with the area it spans, so runs strewn over the whole screen cost more than they save.
constexpr float MaxRunBoundsArea = 512.0f * 512.0f;

RectF Union(const RectF& a, const RectF& b) {
    return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
            std::max(a.bottom, b.bottom)};
}

bool Spread(const RectF& bounds) {
    return (bounds.right - bounds.left) * (bounds.bottom - bounds.top) > MaxRunBoundsArea;
}

} // namespace

RectF DrawArea(std::span<const SpriteVertex> vertices) {
    constexpr float Infinite = std::numeric_limits<float>::infinity();
    RectF area{Infinite, Infinite, -Infinite, -Infinite};
    for (const SpriteVertex& vertex : vertices) {
        if (!std::isfinite(vertex.x) || !std::isfinite(vertex.y)) {
            return {-Infinite, -Infinite, Infinite, Infinite};
        }
        area.left = std::min(area.left, vertex.x);
        area.top = std::min(area.top, vertex.y);
        area.right = std::max(area.right, vertex.x);
        area.bottom = std::max(area.bottom, vertex.y);
    }
    return {area.left - 1, area.top - 1, area.right + 1, area.bottom + 1};
}

bool AreasTouch(const RectF& a, const RectF& b) {
    return a.left <= b.right && b.left <= a.right && a.top <= b.bottom && b.top <= a.bottom;
}

void BatchRuns::Add(const BatchKey& key, std::span<const SpriteVertex> vertices) {
    if (vertices.empty()) {
        return;
    }
    const RectF area = DrawArea(vertices);
    BatchRun* run = RunToJoin(key, area);
    if (run == nullptr) {
        run = &NewRun(key);
        run->bounds = area;
    } else {
        run->bounds = Union(run->bounds, area);
    }
    run->areas.push_back(area);
    run->vertices.insert(run->vertices.end(), vertices.begin(), vertices.end());
}

BatchRun* BatchRuns::RunToJoin(const BatchKey& key, const RectF& area) {
    size_t compared = 0;
    for (size_t back = 0; back < used_ && back < MaxRunsBack; ++back) {
        BatchRun& run = runs_[used_ - 1 - back];
        if (run.key == key) {
            // Consecutive draws of one key always share their call, as they would without
            // reordering.
            return back == 0 || !Spread(Union(run.bounds, area)) ? &run : nullptr;
        }
        // Another target may read this one's pixels in between, so the order there holds.
        if (run.key.framebuffer != key.framebuffer) {
            return nullptr;
        }
        if (!AreasTouch(run.bounds, area)) {
            continue;
        }
        for (const RectF& drawn : run.areas) {
            if (++compared > MaxAreasCompared || AreasTouch(drawn, area)) {
                return nullptr;
            }
        }
    }
    return nullptr;
}

BatchRun& BatchRuns::NewRun(const BatchKey& key) {
    if (used_ == runs_.size()) {
        runs_.emplace_back();
    }
    BatchRun& run = runs_[used_++];
    run.key = key;
    run.vertices.clear();
    run.areas.clear();
    return run;
}

size_t BatchRuns::VertexCount() const {
    size_t count = 0;
    for (const BatchRun& run : Runs()) {
        count += run.vertices.size();
    }
    return count;
}

void BatchRuns::Clear() {
    used_ = 0;
}

} // namespace platform
