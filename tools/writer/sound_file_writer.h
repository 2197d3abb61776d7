#pragma once
// Sound files in memory for tests and the demo: sine tones as 16-bit PCM WAV, with optional extra
// chunks (a chunk holding loop tags, for example); Ogg Vorbis through the codec's own encoder;
// Standard MIDI Files of single notes.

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

// An Ogg Vorbis file of one channel per vector (all of one length), with the comments given
// ("LOOPSTART=...", for example).
std::vector<uint8_t> WriteOggVorbis(const std::vector<std::vector<float>>& channels, int32_t rate,
                                    const std::vector<std::string>& comments = {});

// A one-track Standard MIDI File at 480 ticks per quarter: a tempo of microsPerQuarter, the
// program on channel 0, then one quarter note per key, one after another.
std::vector<uint8_t> WriteMidiFile(const std::vector<uint8_t>& keys, uint32_t microsPerQuarter,
                                   uint8_t program = 0);

} // namespace writer
