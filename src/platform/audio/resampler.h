#pragma once
// Sample-rate conversion of interleaved float frames with a windowed-sinc filter
// (resampling_filter.h). One per playing voice, so that its history follows the voice's samples.
// The output is aligned with the input: output frame 0 is input frame 0.

#include "platform/audio/resampling_filter.h"
#include "platform/audio/resampling_kernel.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace platform {

struct StereoGains {
    float left = 1.0f;
    float right = 1.0f;
};

class Resampler {
public:
    explicit Resampler(int32_t channels);

    int32_t Channels() const { return channels_; }
    // Changing the rates keeps the history, so a speed change does not click.
    void SetRates(int32_t inRate, int32_t outRate);
    // Converts as much as fits: inFrames and outFrames come back as the frames used and made.
    // Input taken is held until the output reaches it.
    void Process(const float* in, size_t& inFrames, float* out, size_t& outFrames);
    // As Process, but adds the output to a stereo mix of outFrames frames: channel 0 times
    // gains.left on the left, channel 1 (channel 0 again when mono) times gains.right on the right.
    void ProcessAdding(const float* in, size_t& inFrames, float* mix, size_t& outFrames,
                       StereoGains gains);
    // Forgets the history, after a jump in the input.
    void Reset();

private:
    // Gains null writes the output in the input's channels, else adds it to a stereo mix.
    void Run(const float* in, size_t& inFrames, float* out, size_t& outFrames,
             const StereoGains* gains);
    size_t Produce(float* out, size_t frames, const StereoGains* gains);
    size_t Take(const float* in, size_t frames);
    void SplitTwo(const float* in, size_t count);
    void DropUsedHistory();
    void KeepWindowBehind();
    size_t HalfTaps() const { return static_cast<size_t>(filter_->taps / 2); }

    int32_t channels_;
    ResamplingKernel kernel_;
    int32_t inRate_ = 0;
    int32_t outRate_ = 0;
    std::shared_ptr<const ResamplingFilter> filter_;
    // Input frames per output frame, and the next output's place in the history, both in
    // fixed point with 32 fraction bits.
    uint64_t step_ = 0;
    uint64_t position_ = 0;
    // Input frames held, one row per channel, so that a dot product reads them in a row.
    std::vector<std::vector<float>> history_;
    size_t held_ = 0;
    // history_'s rows for the kernel; kept to spare an allocation per call.
    std::vector<const float*> rows_;
};

} // namespace platform
