#pragma once
// The back screen's drawing of one frame, held back from GL from the clear that starts the frame
// until the frame is presented. A frame whose clear and draws repeat those of the frame before
// exactly, with no texture changed since, would draw the picture that the back screen already
// holds: it need not be drawn again. When they repeat them but for some triangles (characters that
// walk), only the pixels under those triangles, where they were and where they are, can differ:
// the frame is drawn there alone. Pure bookkeeping, without GL, so that tests check the rules
// directly; the renderer sends what it is told to send.

#include "platform/gl/batch_runs.h"
#include "platform/gl/color.h"

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace platform {

// A clear of the whole back screen, or one run of draws into it.
// Whole pixels, right and bottom not included.
struct FrameArea {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    bool operator==(const FrameArea&) const = default;
};

struct FrameOp {
    std::optional<Color> clear;
    BatchKey key;
    std::vector<SpriteVertex> vertices;
};

// Puts into out the triangles of the vertices that can touch pixels of the area on a target of
// width × height, in their order: inside the area they draw what all the vertices would.
void KeepTrianglesTouching(std::span<const SpriteVertex> vertices, const FrameArea& area, int width,
                           int height, std::vector<SpriteVertex>& out);

class FrameRecord {
public:
    // Whether the back screen's drawing is being held back.
    bool Recording() const { return recording_; }
    // A clear of the whole back screen covers everything drawn there before: the record starts
    // anew with it.
    void StartWithClear(Color colour);
    // While recording.
    void AddRun(const BatchRun& run);
    // What is held back, in order.
    std::span<const FrameOp> Ops() const { return ops_; }
    // The held-back drawing went to GL before the frame's end (something needed its pixels):
    // recording stops, and the next frame has nothing to compare with.
    void Abandon();
    // At the present, while recording. textureChanges counts every change of any texture's pixels
    // so far. True when the frame repeats the one before, whose picture the back screen still
    // holds: nothing is to be sent. Otherwise the ops are to be sent.
    bool RepeatsPrevious(uint64_t textureChanges) const;
    // At the present, while recording, on a target of width × height: the areas where this frame
    // can differ from the one before, which the back screen still holds; empty when it repeats it.
    // Nullopt when it is to be drawn whole: there is nothing to compare with, a texture changed,
    // or the frames differ in more than the places of some triangles.
    std::optional<std::vector<FrameArea>> ChangedAreas(uint64_t textureChanges, int width,
                                                       int height) const;
    // After the present's decision: recording stops, and this frame is the one the next is
    // compared with.
    void EndFrame(uint64_t textureChanges);

private:
    bool recording_ = false;
    std::vector<FrameOp> ops_;
    std::vector<FrameOp> previous_;
    bool previousValid_ = false;
    uint64_t previousChanges_ = 0;
};

} // namespace platform
