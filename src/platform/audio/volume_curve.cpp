/*
 * Turns a clamped kit volume into an amplitude factor along its curve.
 */
#include "platform/audio/volume_curve.h"

#include <algorithm>
#include <cmath>

namespace platform {

double VolumeAmplitude(int32_t volume, int32_t curve) {
    const int32_t v = std::clamp(volume, 0, 255);
    if (v == 0) {
        return 0.0;
    }
    // Volume 128 on curve 1 gives (128 / 255)^0.5, about 0.71.
    return std::pow(v / 255.0, VolumeCurveFactor(curve) / 20.0);
}

} // namespace platform
