#pragma once
// Sounds of more than two channels mixed down to stereo as their speakers say: the front sides to
// their side, the centre to both, the surrounds to their side a little softer, the low-frequency
// channel left out. Platform-internal: OpenSoundDecoder wraps such decoders in it.

#include "platform/audio/sound_decoder.h"

#include <array>
#include <vector>

namespace platform {

// The left and right gain of each channel, in the decoder's channel order.
std::vector<std::array<float, 2>> DownmixGains(const std::vector<Speaker>& speakers);

// The speakers of a sound of that many channels in the Vorbis order (Ogg Vorbis, Ogg Opus).
std::vector<Speaker> VorbisSpeakers(int32_t channels);

// A stereo decoder reading the wider one.
std::unique_ptr<SoundDecoder> DownmixToStereo(std::unique_ptr<SoundDecoder> wide);

} // namespace platform
