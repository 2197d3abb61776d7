/*
 * Records each frame as a list of ops, a leading clear then one op per batch run, and keeps the
 * last finished frame so that a new one can be compared with it. StartWithClear begins a
 * recording, AddRun appends, RepeatsPrevious compares before EndFrame moves the recording into the
 * previous slot. Abandon discards both, so no comparison succeeds until another frame ends.
 */
#include "platform/frame_record.h"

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
        // The clear colours compare as optionals, so a clear op never matches a run op.
        if (a[i].clear != b[i].clear || !(a[i].key == b[i].key) ||
            !SameVertices(a[i].vertices, b[i].vertices)) {
            return false;
        }
    }
    return true;
}

} // namespace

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
