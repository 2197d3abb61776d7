/*
 * Computes the normalized Gaussian weights of half a symmetric blur kernel.
 */
#include "platform/image/image_filter.h"

#include <algorithm>
#include <cmath>

namespace platform {

std::vector<float> GaussianWeights(const GaussianFilter& filter) {
    const int radius = std::clamp(filter.width, 0, 64) / 2;
    if (filter.strength <= 0 || radius == 0) {
        return {};
    }
    const double sigma = filter.strength / 100.0;
    std::vector<double> raw(static_cast<size_t>(radius) + 1);
    double total = 0;
    for (int i = 0; i <= radius; ++i) {
        raw[static_cast<size_t>(i)] = std::exp(-(i * i) / (2 * sigma * sigma));
        // Tap 0 counts once and the others twice, as the kernel uses them on both sides: width 2,
        // strength 100 gives raw 1 and 0.607, total 2.213, weights 0.452 and 0.274.
        total += raw[static_cast<size_t>(i)] * (i == 0 ? 1 : 2);
    }
    std::vector<float> weights(raw.size());
    std::transform(raw.begin(), raw.end(), weights.begin(),
                   [total](double w) { return static_cast<float>(w / total); });
    return weights;
}

} // namespace platform
