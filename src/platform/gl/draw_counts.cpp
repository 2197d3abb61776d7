/*
 * Keeps one process-wide tally in a function-local static; the counting calls add to it and
 * CurrentDrawCounts reads it.
 */
#include "platform/gl/draw_counts.h"

namespace platform {

namespace {

DrawCounts& Counts() {
    static DrawCounts counts;
    return counts;
}

} // namespace

const DrawCounts& CurrentDrawCounts() {
    return Counts();
}

void CountDrawCall(uint64_t pixels, uint64_t targetPixels) {
    ++Counts().drawCalls;
    CountFill(pixels, targetPixels);
}

void CountFill(uint64_t pixels, uint64_t targetPixels) {
    DrawCounts& counts = Counts();
    counts.pixelsFilled += pixels;
    // A target of zero pixels never counts as a full pass.
    if (targetPixels > 0 && pixels >= targetPixels) {
        ++counts.fullTargetPasses;
    }
}

} // namespace platform
