#pragma once
// The filters that ApplyImageFilter runs over an image, one record per kind, with the formula each
// applies to a pixel. Colour components are 0..1 below; alpha is kept unless said otherwise.

#include <variant>
#include <vector>

namespace platform {

// Gaussian blur over both axes, alpha included: a kernel of width + 1 taps (offsets −width/2 ..
// width/2, edge pixels repeated) with σ = strength ÷ 100 pixels. Strength 0 or less changes
// nothing.
struct GaussianFilter {
    int width = 8;
    int strength = 0;
};

// In the hue-saturation-value model: relative mode turns the hue by `hue` degrees, absolute mode
// sets it to `hue`; saturation and value each gain parameter ÷ 255 (−255..255), clamped to 0..1.
struct HsbFilter {
    bool absoluteHue = false;
    int hue = 0;
    int saturation = 0;
    int brightness = 0;
};

// 1 − component.
struct InvertFilter {};

// t = (component × 255 − inputLow) ÷ (inputHigh − inputLow), clamped to 0..1, raised to
// 100 ÷ gamma; then outputLow + t × (outputHigh − outputLow), ÷ 255. Levels are 0..255; with
// inputHigh ≤ inputLow, t is 1 from inputLow on and 0 below it.
struct LevelsFilter {
    int inputLow = 0;
    int inputHigh = 255;
    int gamma = 100;
    int outputLow = 0;
    int outputHigh = 255;
};

using ImageFilter = std::variant<GaussianFilter, HsbFilter, InvertFilter, LevelsFilter>;

// The weights of taps 0 .. width/2 (each used on both sides), summing to 1 over the whole kernel;
// empty when the blur changes nothing. Width is limited to 64.
std::vector<float> GaussianWeights(const GaussianFilter& filter);

} // namespace platform
