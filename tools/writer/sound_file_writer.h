#pragma once
// Sound files in memory for tests and the demo: sine tones as 16-bit PCM WAV, with optional extra
// chunks (a chunk holding loop tags, for example).

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace writer {

// Mono float samples of a sine tone.
std::vector<float> SineTone(double hertz, int32_t rate, size_t frames, double amplitude = 0.5);

// Float samples in -1..1 as 16-bit integers.
std::vector<int16_t> ToPcm16(const std::vector<float>& samples);

// A 16-bit PCM WAV of the interleaved samples; extra chunks (name, bytes) go before "data".
std::vector<uint8_t>
WriteWav16(const std::vector<int16_t>& samples, int32_t channels, int32_t rate,
           const std::vector<std::pair<std::string, std::string>>& extraChunks = {});

} // namespace writer
