#pragma once
// The resampler's inner loop: a run of output frames, each the dot product of one row of the
// filter table (resampling_filter.h) with the input frames around the output's position.
// Platform-internal; two forms compute the same sums, the wide one with AVX2 and FMA.

#include "platform/audio/resampling_filter.h"

#include <cstddef>
#include <cstdint>

namespace platform {

struct ResamplingRun {
    const ResamplingFilter* filter = nullptr;
    // Channel c's input frames; every frame the run's filter windows reach must be there.
    const float* const* rows = nullptr;
    int32_t channels = 1;
    // The first output's place in the rows and the distance between outputs, in input frames
    // with 32 fraction bits.
    uint64_t position = 0;
    uint64_t step = 0;
    size_t frames = 0;
    // frames x channels floats, interleaved.
    float* out = nullptr;
    // When adding, out is instead frames stereo frames that the run adds to: channel 0 times
    // leftGain on the left, channel 1 (channel 0 again when mono) times rightGain on the right.
    bool adding = false;
    float leftGain = 1.0f;
    float rightGain = 1.0f;
};

using ResamplingKernel = void (*)(const ResamplingRun& run);

// Plain C++, for any processor.
void ResampleRunPlain(const ResamplingRun& run);
// The wide form when this processor has AVX2 and FMA, else null.
ResamplingKernel WideResamplingKernel();
// The fastest form this processor runs; chosen once.
ResamplingKernel BestResamplingKernel();

} // namespace platform
