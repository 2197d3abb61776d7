#pragma once
// Sample-rate conversion of interleaved float frames (speexdsp). One per playing voice, so that
// its filter state follows the voice's samples.

#include <cstddef>
#include <cstdint>

namespace platform {

class Resampler {
public:
    explicit Resampler(int32_t channels);
    ~Resampler();
    Resampler(const Resampler&) = delete;
    Resampler& operator=(const Resampler&) = delete;

    int32_t Channels() const { return channels_; }
    // Changing the rates keeps the filter's history, so a speed change does not click.
    void SetRates(int32_t inRate, int32_t outRate);
    // Converts as much as fits: inFrames and outFrames come back as the frames used and made.
    void Process(const float* in, size_t& inFrames, float* out, size_t& outFrames);
    // Forgets the history, after a jump in the input.
    void Reset();

private:
    struct State;
    State* state_ = nullptr;
    int32_t channels_;
};

} // namespace platform
