/*
 * Converts by keeping recent input frames per channel and moving a fixed-point position across
 * them. Run alternates between Produce, which hands the kernel every output whose filter window is
 * fully held, and DropUsedHistory plus Take, which trim used frames and append new ones. SetRates
 * must be called before any processing, because Reset, Produce and the history helpers all read
 * the filter it installs.
 */
#include "platform/audio/resampler.h"

#include "platform/audio/resampling_kernel.h"

#include <algorithm>
#include <stdexcept>

namespace platform {

namespace {

// Positions and steps carry 32 fractional bits in a uint64_t, so the whole part counts history
// frames.
constexpr int FractionBits = 32;
// Input frames held at most; Process takes more once the output has used them.
constexpr size_t HistoryFrames = 4096;

} // namespace

Resampler::Resampler(int32_t channels)
    : channels_(channels), kernel_(BestResamplingKernel()),
      history_(static_cast<size_t>(channels)) {
    if (channels < 1) {
        throw std::invalid_argument("resampler needs a channel");
    }
}

void Resampler::SetRates(int32_t inRate, int32_t outRate) {
    // inRate_ starts at 0 and rates must be positive, so the first call never returns early.
    if (inRate == inRate_ && outRate == outRate_) {
        return;
    }
    if (inRate <= 0 || outRate <= 0) {
        throw std::invalid_argument("resampler rates must be positive");
    }
    const bool first = !filter_;
    inRate_ = inRate;
    outRate_ = outRate;
    // Example: 44100 to 48000 gives (44100 << 32) / 48000 = 3946001203, which is about 0.919 input
    // frames per output frame.
    step_ =
        (uint64_t{static_cast<uint32_t>(inRate)} << FractionBits) / static_cast<uint32_t>(outRate);
    filter_ = ResamplingFilterFor(inRate, outRate);
    // The first filter starts from silence; later changes keep the history and only pad it for a
    // longer window.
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
    Run(in, inFrames, out, outFrames, nullptr);
}

void Resampler::ProcessAdding(const float* in, size_t& inFrames, float* mix, size_t& outFrames,
                              StereoGains gains) {
    Run(in, inFrames, mix, outFrames, &gains);
}

void Resampler::Run(const float* in, size_t& inFrames, float* out, size_t& outFrames,
                    const StereoGains* gains) {
    const size_t outWidth = gains != nullptr ? 2 : static_cast<size_t>(channels_);
    size_t used = 0;
    size_t made = 0;
    for (;;) {
        // Output comes first from what is already held. The loop stops once the output is full, or
        // when Take adds nothing because the input is used up or the history is full.
        made += Produce(out + made * outWidth, outFrames - made, gains);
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

size_t Resampler::Produce(float* out, size_t frames, const StereoGains* gains) {
    // Outputs whose filter window ends before the frames held: frame + half < held.
    const size_t half = HalfTaps();
    if (held_ <= half) {
        return 0;
    }
    // Example: 107 frames held and half 8 give end 99, so an output at frame 98 still has frame
    // 106 in its window.
    const uint64_t end = uint64_t{held_ - half} << FractionBits;
    if (position_ >= end) {
        return 0;
    }
    // A rounded-up division counts the positions p, p + step, and so on that fall below end.
    const size_t ready = static_cast<size_t>((end - position_ + step_ - 1) / step_);
    const size_t count = std::min(frames, ready);
    // Take may reallocate the rows, so their pointers are gathered again on every call.
    rows_.clear();
    for (const std::vector<float>& row : history_) {
        rows_.push_back(row.data());
    }
    ResamplingRun run;
    run.filter = filter_.get();
    run.rows = rows_.data();
    run.channels = channels_;
    run.position = position_;
    run.step = step_;
    run.frames = count;
    run.out = out;
    if (gains != nullptr) {
        run.adding = true;
        run.leftGain = gains->left;
        run.rightGain = gains->right;
    }
    kernel_(run);
    position_ += step_ * count;
    return count;
}

size_t Resampler::Take(const float* in, size_t frames) {
    // The inner min guards against held_ already being above HistoryFrames after KeepWindowBehind
    // has padded it. Example: with 4000 held, at most 96 frames are taken.
    const size_t count = std::min(frames, HistoryFrames - std::min(held_, HistoryFrames));
    const auto width = static_cast<size_t>(channels_);
    if (width == 1) {
        history_[0].insert(history_[0].end(), in, in + count);
    } else if (width == 2) {
        SplitTwo(in, count);
    } else {
        for (size_t c = 0; c < width; ++c) {
            std::vector<float>& row = history_[c];
            row.resize(held_ + count);
            for (size_t i = 0; i < count; ++i) {
                row[held_ + i] = in[i * width + c];
            }
        }
    }
    held_ += count;
    return count;
}

// Two channels apart in one pass, with the width a constant so that the loop runs on vectors.
void Resampler::SplitTwo(const float* in, size_t count) {
    history_[0].resize(held_ + count);
    history_[1].resize(held_ + count);
    float* left = history_[0].data() + held_;
    float* right = history_[1].data() + held_;
    for (size_t i = 0; i < count; ++i) {
        left[i] = in[2 * i];
        right[i] = in[2 * i + 1];
    }
}

// Frames behind the next output's filter window are no longer needed.
void Resampler::DropUsedHistory() {
    // Example: next output at frame 100 with half 8 has its window starting at frame 93, so 93
    // frames are dropped and the position becomes frame 7.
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
    // Shifting the position by the same amount keeps it on the same input frame.
    position_ -= uint64_t{drop} << FractionBits;
}

// A longer filter after a rate change reaches further back than the history kept: silence
// stands in for what was dropped.
void Resampler::KeepWindowBehind() {
    // Example: after a reset with 16 taps the position is frame 7; with 32 taps the window needs
    // 15 frames behind it, so 8 zero frames are put in front.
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
