#pragma once
// The kit's volume curves: a volume v of 0..255 is heard at factor x log10(v / 255) decibels, so
// the amplitude is (v / 255)^(factor / 20). Curve 0 has factor 50, curve 1 factor 10; 0 is silent.

#include <cstdint>

namespace platform {

constexpr double VolumeCurveFactor(int32_t curve) {
    return curve == 1 ? 10.0 : 50.0;
}

// The amplitude factor (0..1) of a kit volume on a curve; volumes outside 0..255 are clamped.
double VolumeAmplitude(int32_t volume, int32_t curve);

} // namespace platform
