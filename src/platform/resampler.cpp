#include "platform/resampler.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace platform {

namespace {

constexpr int FractionBits = 32;
constexpr uint64_t One = uint64_t{1} << FractionBits;
// Input frames held at most; Process takes more once the output has used them.
constexpr size_t HistoryFrames = 4096;

// Four lanes at a time; the vector type is the compilers' own (GCC and Clang), so it
// needs no instruction set of its own.
using Lanes = float __attribute__((vector_size(16)));

Lanes LoadLanes(const float* at) {
    Lanes lanes;
    std::memcpy(&lanes, at, sizeof lanes);
    return lanes;
}

// Count is a multiple of 4. Known at compile time, the loop unrolls whole.
template <int32_t Count = 0> float Dot(const float* weights, const float* frames, int32_t count) {
    if constexpr (Count > 0) {
        count = Count;
    }
    // Two sums, so that each addition need not wait for the one before.
    Lanes even = {0.0f, 0.0f, 0.0f, 0.0f};
    Lanes odd = even;
    int32_t i = 0;
    for (; i + 8 <= count; i += 8) {
        even += LoadLanes(weights + i) * LoadLanes(frames + i);
        odd += LoadLanes(weights + i + 4) * LoadLanes(frames + i + 4);
    }
    if (i < count) {
        even += LoadLanes(weights + i) * LoadLanes(frames + i);
    }
    const Lanes sum = even + odd;
    return (sum[0] + sum[1]) + (sum[2] + sum[3]);
}

} // namespace

Resampler::Resampler(int32_t channels)
    : channels_(channels), history_(static_cast<size_t>(channels)) {
    if (channels < 1) {
        throw std::invalid_argument("resampler needs a channel");
    }
}

void Resampler::SetRates(int32_t inRate, int32_t outRate) {
    if (inRate == inRate_ && outRate == outRate_) {
        return;
    }
    if (inRate <= 0 || outRate <= 0) {
        throw std::invalid_argument("resampler rates must be positive");
    }
    const bool first = !filter_;
    inRate_ = inRate;
    outRate_ = outRate;
    step_ =
        (uint64_t{static_cast<uint32_t>(inRate)} << FractionBits) / static_cast<uint32_t>(outRate);
    filter_ = ResamplingFilterFor(inRate, outRate);
    if (first) {
        Reset();
    } else {
        KeepWindowBehind();
    }
}

void Resampler::Reset() {
    if (!filter_) {
        return;
    }
    // Silence before the first frame, so that the first output is the first input frame.
    held_ = HalfTaps() - 1;
    for (std::vector<float>& row : history_) {
        row.assign(held_, 0.0f);
    }
    position_ = uint64_t{held_} << FractionBits;
}

void Resampler::Process(const float* in, size_t& inFrames, float* out, size_t& outFrames) {
    size_t used = 0;
    size_t made = 0;
    for (;;) {
        made += Produce(out + made * static_cast<size_t>(channels_), outFrames - made);
        if (made == outFrames) {
            break;
        }
        DropUsedHistory();
        const size_t taken = Take(in + used * static_cast<size_t>(channels_), inFrames - used);
        if (taken == 0) {
            break;
        }
        used += taken;
    }
    inFrames = used;
    outFrames = made;
}

size_t Resampler::Produce(float* out, size_t frames) {
    if (filter_->taps == BaseResamplingTaps) {
        return ProduceWith<BaseResamplingTaps>(out, frames);
    }
    return ProduceWith<0>(out, frames);
}

template <int32_t Taps> size_t Resampler::ProduceWith(float* out, size_t frames) {
    const ResamplingFilter& filter = *filter_;
    const size_t half = HalfTaps();
    const auto width = static_cast<size_t>(channels_);
    const auto phases = static_cast<uint64_t>(filter.phases);
    const auto taps = static_cast<size_t>(filter.taps);
    size_t made = 0;
    while (made < frames) {
        const auto frame = static_cast<size_t>(position_ >> FractionBits);
        if (frame + half >= held_) {
            break; // the filter needs frames not yet taken
        }
        const uint64_t fraction = position_ & (One - 1);
        const auto phase = static_cast<size_t>((fraction * phases) >> FractionBits);
        const float* weights = filter.weights.data() + phase * taps;
        const size_t first = frame + 1 - half;
        for (size_t c = 0; c < width; ++c) {
            out[made * width + c] = Dot<Taps>(weights, history_[c].data() + first, filter.taps);
        }
        position_ += step_;
        ++made;
    }
    return made;
}

size_t Resampler::Take(const float* in, size_t frames) {
    const size_t count = std::min(frames, HistoryFrames - std::min(held_, HistoryFrames));
    const auto width = static_cast<size_t>(channels_);
    for (size_t c = 0; c < width; ++c) {
        std::vector<float>& row = history_[c];
        row.resize(held_ + count);
        for (size_t i = 0; i < count; ++i) {
            row[held_ + i] = in[i * width + c];
        }
    }
    held_ += count;
    return count;
}

// Frames behind the next output's filter window are no longer needed.
void Resampler::DropUsedHistory() {
    const auto frame = static_cast<size_t>(position_ >> FractionBits);
    if (frame + 1 <= HalfTaps()) {
        return;
    }
    const size_t drop = std::min(frame + 1 - HalfTaps(), held_);
    if (drop == 0) {
        return;
    }
    for (std::vector<float>& row : history_) {
        row.erase(row.begin(), row.begin() + static_cast<ptrdiff_t>(drop));
    }
    held_ -= drop;
    position_ -= uint64_t{drop} << FractionBits;
}

// A longer filter after a rate change reaches further back than the history kept: silence
// stands in for what was dropped.
void Resampler::KeepWindowBehind() {
    const auto frame = static_cast<size_t>(position_ >> FractionBits);
    const size_t behind = HalfTaps() - 1;
    if (frame >= behind) {
        return;
    }
    const size_t missing = behind - frame;
    for (std::vector<float>& row : history_) {
        row.insert(row.begin(), missing, 0.0f);
    }
    held_ += missing;
    position_ += uint64_t{missing} << FractionBits;
}

} // namespace platform
