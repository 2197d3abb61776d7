#pragma once
// Reads the audio dump that zeft-game writes at shutdown (ZEFT_AUDIO_DUMP,
// app/test_aids/test_aids.h).

#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <numbers>
#include <vector>

// The dump's rate: 1/60 s of it per frame step of each presented frame.
constexpr int32_t AudioDumpRate = 44100;

// The left channel of the dump (32-bit little-endian floats, left and right).
inline std::vector<float> ReadAudioDumpLeft(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)),
                                  std::istreambuf_iterator<char>());
    std::vector<float> left;
    for (size_t at = 0; at + 8 <= bytes.size(); at += 8) {
        uint32_t bits = 0;
        for (size_t b = 0; b < 4; ++b) {
            bits |= static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + b])) << (8 * b);
        }
        float sample = 0;
        std::memcpy(&sample, &bits, sizeof sample);
        left.push_back(sample);
    }
    return left;
}

// The amplitude of the tone in the `length` samples from `from` on, by projection on its sine and
// cosine; the window must hold whole periods of the tones that should not leak into it.
inline double ToneIn(const std::vector<float>& samples, size_t from, size_t length, double hertz) {
    double sine = 0;
    double cosine = 0;
    for (size_t i = 0; i < length; ++i) {
        const double phase = 2 * std::numbers::pi * hertz * static_cast<double>(i) / AudioDumpRate;
        sine += samples[from + i] * std::sin(phase);
        cosine += samples[from + i] * std::cos(phase);
    }
    return 2 * std::hypot(sine, cosine) / static_cast<double>(length);
}
