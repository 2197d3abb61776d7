#pragma once
// What the GPU has been asked to fill since the process started, for benchmarks and the test aids:
// draw calls, passes that cover their whole target, and pixels covered (each draw's bounding box
// cut to its target; clears and copies count their area). Main thread only.

#include <cstdint>

namespace platform {

struct DrawCounts {
    uint64_t drawCalls = 0;
    uint64_t fullTargetPasses = 0;
    uint64_t pixelsFilled = 0;
};

const DrawCounts& CurrentDrawCounts();

// A draw call that covers pixels of a target of targetPixels.
void CountDrawCall(uint64_t pixels, uint64_t targetPixels);
// A clear or copy that fills pixels of a target of targetPixels without a draw call.
void CountFill(uint64_t pixels, uint64_t targetPixels);

} // namespace platform
