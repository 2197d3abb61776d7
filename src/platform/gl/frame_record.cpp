/*
 * Records each frame's draws as ops, a leading clear and one op per batch run, and compares them
 * with the last finished frame. RepeatsPrevious compares the frames whole; ChangedAreas compares
 * them triangle by triangle and yields the pixel rectangles that differ. Both also require the
 * texture-change count to equal the one given to the previous EndFrame. EndFrame keeps the
 * recording as the previous frame, and Abandon forgets both, so no comparison succeeds until
 * another frame ends.
 */
#include "platform/gl/frame_record.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace platform {

namespace {

// Bit for bit, so that positions that are not numbers compare too.
bool SameVertices(const std::vector<SpriteVertex>& a, const std::vector<SpriteVertex>& b) {
    return a.size() == b.size() &&
           (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(SpriteVertex)) == 0);
}

bool SameOps(const std::vector<FrameOp>& a, const std::vector<FrameOp>& b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (size_t i = 0; i < a.size(); ++i) {
        if (a[i].clear != b[i].clear || !(a[i].key == b[i].key) ||
            !SameVertices(a[i].vertices, b[i].vertices)) {
            return false;
        }
    }
    return true;
}

// Beyond this many separate areas they are drawn as the one area that holds them all.
constexpr size_t kMostAreas = 8;

// The pixels that the triangle can touch, one more on each side for the rounding of the edges.
FrameArea TriangleArea(const SpriteVertex* t, int width, int height) {
    const float left = std::min({t[0].x, t[1].x, t[2].x});
    const float right = std::max({t[0].x, t[1].x, t[2].x});
    const float top = std::min({t[0].y, t[1].y, t[2].y});
    const float bottom = std::max({t[0].y, t[1].y, t[2].y});
    if (!std::isfinite(left) || !std::isfinite(right) || !std::isfinite(top) ||
        !std::isfinite(bottom)) {
        // A corner that is not finite makes the whole target count as touched.
        return {0, 0, width, height};
    }
    const auto clampTo = [](float value, int limit) {
        return static_cast<int>(std::clamp(value, 0.0f, static_cast<float>(limit)));
    };
    // E.g. x from 10.5 to 20.2 on a target 100 wide gives 9 to 22, clamped into 0..width.
    return {clampTo(std::floor(left) - 1, width), clampTo(std::floor(top) - 1, height),
            clampTo(std::ceil(right) + 1, width), clampTo(std::ceil(bottom) + 1, height)};
}

bool FrameAreaEmpty(const FrameArea& area) {
    return area.right <= area.left || area.bottom <= area.top;
}

bool FrameAreasTouch(const FrameArea& a, const FrameArea& b) {
    // Edges that meet count as touching, so areas that only border each other merge.
    return a.left <= b.right && b.left <= a.right && a.top <= b.bottom && b.top <= a.bottom;
}

FrameArea FrameAreaUnion(const FrameArea& a, const FrameArea& b) {
    return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
            std::max(a.bottom, b.bottom)};
}

// Adds the area, joining it with every area it touches.
void AddFrameArea(std::vector<FrameArea>& areas, FrameArea area) {
    if (FrameAreaEmpty(area)) {
        return;
    }
    for (size_t i = 0; i < areas.size();) {
        if (FrameAreasTouch(areas[i], area)) {
            area = FrameAreaUnion(areas[i], area);
            areas.erase(areas.begin() + static_cast<std::ptrdiff_t>(i));
            // The scan restarts after each merge, because the grown area may now touch areas that
            // were passed earlier.
            i = 0;
        } else {
            ++i;
        }
    }
    // After this push, no two areas in the list touch each other.
    areas.push_back(area);
}

// Same keys and clears, and the same number of vertices in each run.
bool SameShape(const std::vector<FrameOp>& a, const std::vector<FrameOp>& b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (size_t i = 0; i < a.size(); ++i) {
        if (a[i].clear != b[i].clear || !(a[i].key == b[i].key) ||
            a[i].vertices.size() != b[i].vertices.size()) {
            return false;
        }
    }
    return true;
}

} // namespace

void KeepTrianglesTouching(std::span<const SpriteVertex> vertices, const FrameArea& area, int width,
                           int height, std::vector<SpriteVertex>& out) {
    out.clear();
    // Vertices come in threes; a trailing partial triangle is ignored.
    for (size_t i = 0; i + 2 < vertices.size(); i += 3) {
        const FrameArea touched = TriangleArea(&vertices[i], width, height);
        // A half-open overlap test: a triangle whose area only meets the edge of area is left out.
        if (touched.left < area.right && area.left < touched.right && touched.top < area.bottom &&
            area.top < touched.bottom) {
            out.insert(out.end(), vertices.begin() + static_cast<std::ptrdiff_t>(i),
                       vertices.begin() + static_cast<std::ptrdiff_t>(i + 3));
        }
    }
}

std::optional<std::vector<FrameArea>> FrameRecord::ChangedAreas(uint64_t textureChanges, int width,
                                                                int height) const {
    // SameShape ensures that each op of before has as many vertices as the same op of now, so the
    // indexing below stays in range.
    if (!recording_ || !previousValid_ || previousChanges_ != textureChanges ||
        !SameShape(ops_, previous_)) {
        return std::nullopt;
    }
    std::vector<FrameArea> areas;
    constexpr size_t kTriangleBytes = 3 * sizeof(SpriteVertex);
    for (size_t op = 0; op < ops_.size(); ++op) {
        const std::vector<SpriteVertex>& now = ops_[op].vertices;
        const std::vector<SpriteVertex>& before = previous_[op].vertices;
        for (size_t i = 0; i + 2 < now.size(); i += 3) {
            // A changed triangle marks both where it is now and where it was, so the pixels it
            // left are covered too.
            if (std::memcmp(&now[i], &before[i], kTriangleBytes) != 0) {
                AddFrameArea(areas, TriangleArea(&now[i], width, height));
                AddFrameArea(areas, TriangleArea(&before[i], width, height));
            }
        }
    }
    // More than eight areas collapse into their one bounding area; nine scattered areas, for
    // example, become a single box.
    if (areas.size() > kMostAreas) {
        FrameArea all = areas.front();
        for (const FrameArea& area : areas) {
            all = FrameAreaUnion(all, area);
        }
        areas = {all};
    }
    // An empty list means no whole triangle changed between the two frames.
    return areas;
}

void FrameRecord::StartWithClear(Color colour) {
    ops_.clear();
    ops_.push_back({colour, {}, {}});
    recording_ = true;
}

void FrameRecord::AddRun(const BatchRun& run) {
    ops_.push_back({std::nullopt, run.key, run.vertices});
}

void FrameRecord::Abandon() {
    recording_ = false;
    ops_.clear();
    // With the previous frame gone, RepeatsPrevious and ChangedAreas fail until EndFrame stores a
    // new one.
    previousValid_ = false;
}

bool FrameRecord::RepeatsPrevious(uint64_t textureChanges) const {
    return recording_ && previousValid_ && previousChanges_ == textureChanges &&
           SameOps(ops_, previous_);
}

void FrameRecord::EndFrame(uint64_t textureChanges) {
    if (!recording_) {
        return;
    }
    recording_ = false;
    // Swapping hands the old previous buffer to ops_ for reuse instead of copying the recording.
    std::swap(previous_, ops_);
    ops_.clear();
    previousValid_ = true;
    previousChanges_ = textureChanges;
}

} // namespace platform
