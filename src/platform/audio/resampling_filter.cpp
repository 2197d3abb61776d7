#include "platform/audio/resampling_filter.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>
#include <numbers>

namespace platform {

namespace {

// With the window below, images and aliases of anything under the passband edge stay more than
// 70 dB down at BaseResamplingTaps.
// Rows at full cutoff: a position rounded to 1/4096 of a frame adds noise about 75 dB under a
// tone near the top of the passband.
static_assert(BaseResamplingPhases == 4096);
// The cutoff as a share of the lower rate's Nyquist frequency.
constexpr double CutoffShare = 0.91;
constexpr double KaiserBeta = 8.0;
// Cutoffs are rounded down to 1/32 steps, so that a sliding speed reuses a few tables.
constexpr int32_t CutoffSteps = 32;

// The modified Bessel function of order 0 by its power series, which for arguments up to the
// window's beta converges to double precision in a few dozen terms; the library's general one
// made a table take tens of milliseconds, too long for the sound thread that first needs it.
double BesselI0(double x) {
    const double quarterSquare = x * x / 4.0;
    double term = 1.0;
    double sum = 1.0;
    for (int k = 1; term > sum * 1e-17; ++k) {
        term *= quarterSquare / (static_cast<double>(k) * k);
        sum += term;
    }
    return sum;
}

double KaiserWindow(double t, double halfWidth) {
    const double x = t / halfWidth;
    if (x <= -1.0 || x >= 1.0) {
        return 0.0;
    }
    return BesselI0(KaiserBeta * std::sqrt(1.0 - x * x)) / BesselI0(KaiserBeta);
}

double Sinc(double x) {
    if (x == 0.0) {
        return 1.0;
    }
    return std::sin(std::numbers::pi * x) / (std::numbers::pi * x);
}

// Lowering the cutoff by a share spreads the filter over proportionally more input frames,
// while positions between them need proportionally less precision: a table keeps its size.
std::shared_ptr<const ResamplingFilter> MakeFilter(int32_t step) {
    auto filter = std::make_shared<ResamplingFilter>();
    const double share = static_cast<double>(step) / CutoffSteps;
    const int32_t taps = (BaseResamplingTaps * CutoffSteps / step + 3) / 4 * 4;
    filter->taps = taps;
    filter->phases = std::max(1, BaseResamplingPhases * step / CutoffSteps);
    filter->weights.resize(static_cast<size_t>(filter->phases) * static_cast<size_t>(taps));
    const double cutoff = CutoffShare * share;
    const double halfWidth = taps / 2.0;
    std::vector<double> exact(static_cast<size_t>(taps));
    for (int32_t p = 0; p < filter->phases; ++p) {
        const double offset = static_cast<double>(p) / filter->phases;
        float* row = filter->weights.data() + static_cast<size_t>(p) * static_cast<size_t>(taps);
        double sum = 0.0;
        for (int32_t k = 0; k < taps; ++k) {
            // Distance from the output to the frame that tap k weighs.
            const double t = offset + taps / 2.0 - 1.0 - k;
            exact[static_cast<size_t>(k)] = Sinc(cutoff * t) * KaiserWindow(t, halfWidth);
            sum += exact[static_cast<size_t>(k)];
        }
        // Rows summing to 1 keep a constant level exact at every position.
        for (int32_t k = 0; k < taps; ++k) {
            row[k] = static_cast<float>(exact[static_cast<size_t>(k)] / sum);
        }
    }
    return filter;
}

} // namespace

std::shared_ptr<const ResamplingFilter> ResamplingFilterFor(int32_t inRate, int32_t outRate) {
    const int64_t steps = int64_t{outRate} * CutoffSteps / inRate;
    const auto step = static_cast<int32_t>(std::clamp<int64_t>(steps, 1, CutoffSteps));
    static std::mutex lock;
    static std::map<int32_t, std::weak_ptr<const ResamplingFilter>> made;
    std::lock_guard guard(lock);
    std::shared_ptr<const ResamplingFilter> filter = made[step].lock();
    if (!filter) {
        filter = MakeFilter(step);
        made[step] = filter;
    }
    return filter;
}

void KeepUpsamplingFilter() {
    // Equal rates take the full cutoff, as every lower input rate does.
    static const std::shared_ptr<const ResamplingFilter> kept = ResamplingFilterFor(1, 1);
}

} // namespace platform
