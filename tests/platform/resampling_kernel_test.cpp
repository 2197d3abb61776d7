#include "platform/audio/resampling_kernel.h"

#include <cmath>
#include <gtest/gtest.h>
#include <vector>

namespace {

// Each output of a run is its filter row dotted with the input frames around it, worked out here
// in double precision from the table: every form of the kernel must agree, at any channel count,
// filter length and run length (runs of four and a tail), written or added to a stereo mix.
TEST(ResamplingKernel, EveryFormGivesTheTablesDotProducts) {
    struct Case {
        int32_t inRate;
        int32_t outRate;
        int32_t channels;
        size_t frames;
    };
    const std::vector<Case> cases = {
        {32000, 44100, 1, 1027}, {30150, 44100, 2, 515}, {48000, 44100, 1, 301},
        {48000, 44100, 2, 302},  {44100, 11025, 2, 99},  {22050, 44100, 3, 64},
    };
    std::vector<std::pair<const char*, platform::ResamplingKernel>> kernels = {
        {"plain", platform::ResampleRunPlain}};
    if (platform::WideResamplingKernel() != nullptr) {
        kernels.emplace_back("wide", platform::WideResamplingKernel());
    }
    for (const Case& c : cases) {
        const std::shared_ptr<const platform::ResamplingFilter> filter =
            platform::ResamplingFilterFor(c.inRate, c.outRate);
        const auto taps = static_cast<size_t>(filter->taps);
        const uint64_t step =
            (uint64_t{static_cast<uint32_t>(c.inRate)} << 32) / static_cast<uint32_t>(c.outRate);
        // Starts past a whole frame and between two, so that both parts of a position count.
        const uint64_t start = (uint64_t{taps} << 32) + 0x9e3779b9u;
        const size_t needed = static_cast<size_t>((start + step * c.frames) >> 32) + taps + 1;
        std::vector<std::vector<float>> rows(static_cast<size_t>(c.channels));
        std::vector<const float*> rowStarts;
        for (size_t ch = 0; ch < rows.size(); ++ch) {
            for (size_t i = 0; i < needed; ++i) {
                rows[ch].push_back(static_cast<float>(std::sin(0.37 * i + ch) * 0.9));
            }
            rowStarts.push_back(rows[ch].data());
        }
        const size_t width = rows.size();
        std::vector<double> expected(c.frames * width, 0.0);
        for (size_t i = 0; i < c.frames; ++i) {
            const uint64_t position = start + step * i;
            const auto phase = static_cast<size_t>(
                ((position & 0xffffffffu) * static_cast<uint64_t>(filter->phases)) >> 32);
            const size_t first = static_cast<size_t>(position >> 32) + 1 - taps / 2;
            for (size_t ch = 0; ch < width; ++ch) {
                for (size_t k = 0; k < taps; ++k) {
                    expected[i * width + ch] +=
                        double{filter->weights[phase * taps + k]} * double{rows[ch][first + k]};
                }
            }
        }
        for (const auto& [name, kernel] : kernels) {
            platform::ResamplingRun run;
            run.filter = filter.get();
            run.rows = rowStarts.data();
            run.channels = c.channels;
            run.position = start;
            run.step = step;
            run.frames = c.frames;
            // Written in the input's channels.
            std::vector<float> out(c.frames * width, 7.0f);
            run.out = out.data();
            kernel(run);
            for (size_t i = 0; i < out.size(); ++i) {
                ASSERT_NEAR(out[i], expected[i], 2e-6)
                    << name << " " << c.inRate << "->" << c.outRate << " channels " << c.channels
                    << " frame " << i / width << " channel " << i % width;
            }
            // Added to a stereo mix, weighed: channel 1 on the right, or channel 0 when mono.
            std::vector<float> mix(c.frames * 2);
            for (size_t i = 0; i < mix.size(); ++i) {
                mix[i] = 0.01f * static_cast<float>(i % 7);
            }
            run.out = mix.data();
            run.adding = true;
            run.leftGain = 0.75f;
            run.rightGain = -0.5f;
            kernel(run);
            const size_t rightChannel = width > 1 ? 1 : 0;
            for (size_t i = 0; i < c.frames; ++i) {
                const double before = 0.01 * static_cast<double>((2 * i) % 7);
                const double beforeRight = 0.01 * static_cast<double>((2 * i + 1) % 7);
                ASSERT_NEAR(mix[2 * i], before + 0.75 * expected[i * width], 2e-6)
                    << name << " adding, " << c.inRate << "->" << c.outRate << " frame " << i;
                ASSERT_NEAR(mix[2 * i + 1], beforeRight - 0.5 * expected[i * width + rightChannel],
                            2e-6)
                    << name << " adding, " << c.inRate << "->" << c.outRate << " frame " << i;
            }
        }
    }
}

} // namespace
