#include "platform/audio/resampler.h"
#include "platform/audio/resampling_filter.h"
#include "platform/sound_files.h"

#include <gtest/gtest.h>

namespace {

using namespace sound_files;

// Feeds every input frame through the resampler in blocks of blockFrames and returns what comes
// out, interleaved as it went in.
std::vector<float> Convert(platform::Resampler& resampler, const std::vector<float>& in,
                           size_t blockFrames) {
    const auto width = static_cast<size_t>(resampler.Channels());
    std::vector<float> out;
    std::vector<float> block(blockFrames * width);
    size_t used = 0;
    const size_t total = in.size() / width;
    for (;;) {
        size_t inFrames = std::min(blockFrames, total - used);
        size_t outFrames = blockFrames;
        resampler.Process(in.data() + used * width, inFrames, block.data(), outFrames);
        out.insert(out.end(), block.begin(),
                   block.begin() + static_cast<ptrdiff_t>(outFrames * width));
        used += inFrames;
        if (inFrames == 0 && outFrames == 0) {
            return out;
        }
    }
}

std::vector<float> Channel(const std::vector<float>& frames, size_t width, size_t channel,
                           size_t skip) {
    std::vector<float> one;
    for (size_t i = (skip * width) + channel; i < frames.size(); i += width) {
        one.push_back(frames[i]);
    }
    return one;
}

// Each case converts one second: the output holds the second at the output rate, less the
// frames the filter still waits on, and a steady level comes out unchanged. Cases: up, down by
// little and by much (a longer filter), and a speed far beyond any sound's.
TEST(Resampler, KeepsLengthAndSteadyLevel) {
    struct Case {
        int32_t inRate;
        int32_t outRate;
    };
    const std::vector<Case> cases = {
        {32000, 44100}, {48000, 44100}, {44100, 22050}, {100, 44100}, {768000, 44100},
    };
    for (const Case& c : cases) {
        platform::Resampler resampler(1);
        resampler.SetRates(c.inRate, c.outRate);
        const std::vector<float> in(static_cast<size_t>(c.inRate), 0.25f);
        const std::vector<float> out = Convert(resampler, in, 500);
        const double expected = c.outRate;
        // The filter holds back at most half its taps (at most 256 input frames).
        const double heldBack = 256.0 * c.outRate / c.inRate + 1;
        EXPECT_LE(static_cast<double>(out.size()), expected + 1) << c.inRate << " " << c.outRate;
        EXPECT_GE(static_cast<double>(out.size()), expected - heldBack)
            << c.inRate << " " << c.outRate;
        // Past the silence before the first frame, the level is the input's.
        const size_t settled = out.size() / 2;
        for (size_t i = settled; i < out.size(); i += 97) {
            ASSERT_NEAR(out[i], 0.25f, 1e-5) << c.inRate << " " << c.outRate << " at " << i;
        }
    }
}

// The table that start-up keeps is the one of every voice at most at the output rate, and it
// outlives the voices that use it; a voice above the output rate takes a lower cutoff.
TEST(Resampler, TheKeptUpsamplingTableServesEveryLowerInputRateAndOutlivesItsVoices) {
    platform::KeepUpsamplingFilter();
    std::weak_ptr<const platform::ResamplingFilter> used =
        platform::ResamplingFilterFor(22050, 44100);
    EXPECT_FALSE(used.expired());
    EXPECT_EQ(platform::ResamplingFilterFor(8000, 48000), used.lock());
    EXPECT_EQ(platform::ResamplingFilterFor(44100, 44100), used.lock());
    EXPECT_NE(platform::ResamplingFilterFor(48000, 44100), used.lock());
}

// Channels are filtered apart: each side keeps its own tone at its level, and none of the other.
TEST(Resampler, StereoSidesStayApart) {
    constexpr int32_t InRate = 22050;
    constexpr int32_t OutRate = 44100;
    const std::vector<float> left = Sine(1000, InRate, InRate, 0.5);
    const std::vector<float> right = Sine(3000, InRate, InRate, 0.25);
    std::vector<float> in;
    for (size_t i = 0; i < left.size(); ++i) {
        in.push_back(left[i]);
        in.push_back(right[i]);
    }
    platform::Resampler resampler(2);
    resampler.SetRates(InRate, OutRate);
    const std::vector<float> out = Convert(resampler, in, 333);
    const std::vector<float> heardLeft = Channel(out, 2, 0, OutRate / 10);
    const std::vector<float> heardRight = Channel(out, 2, 1, OutRate / 10);
    EXPECT_NEAR(ToneAmplitude(heardLeft, 1000, OutRate), 0.5, 0.005);
    EXPECT_NEAR(ToneAmplitude(heardRight, 3000, OutRate), 0.25, 0.005);
    EXPECT_LT(ToneAmplitude(heardLeft, 3000, OutRate), 1e-4);
    EXPECT_LT(ToneAmplitude(heardRight, 1000, OutRate), 1e-4);
}

// A speed change in the middle of a tone goes on from where the tone was: no jump, so the
// largest step between two output frames stays what the faster tone's slope allows.
TEST(Resampler, SpeedChangeGoesOnWithoutAJump) {
    constexpr int32_t Rate = 44100;
    const std::vector<float> tone = Sine(500, Rate, Rate, 0.5);
    platform::Resampler resampler(1);
    resampler.SetRates(Rate - 100, Rate);
    std::vector<float> out = Convert(resampler, {tone.begin(), tone.begin() + Rate / 2}, 256);
    // Four times the rate needs a filter four times as long, reaching behind what was kept.
    resampler.SetRates(Rate * 4, Rate);
    const std::vector<float> more = Convert(resampler, {tone.begin() + Rate / 2, tone.end()}, 256);
    const size_t joint = out.size();
    out.insert(out.end(), more.begin(), more.end());
    ASSERT_GT(more.size(), 1000u);
    // A 2 kHz tone of amplitude 0.5 moves at most 2 pi 2000 / 44100 x 0.5 per frame.
    const double steepest = 2 * std::numbers::pi * 2000 / Rate * 0.5;
    for (size_t i = joint - 200; i < joint + 200; ++i) {
        ASSERT_LT(std::abs(out[i + 1] - out[i]), steepest * 1.1) << "at " << i - joint;
    }
}

} // namespace
