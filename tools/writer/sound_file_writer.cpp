#include "writer/sound_file_writer.h"

#include <cmath>
#include <numbers>

namespace writer {

namespace {

void PutLe(std::vector<uint8_t>& out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) {
        out.push_back(static_cast<uint8_t>(value >> (8 * i)));
    }
}

void PutText(std::vector<uint8_t>& out, const std::string& text) {
    out.insert(out.end(), text.begin(), text.end());
}

} // namespace

std::vector<float> SineTone(double hertz, int32_t rate, size_t frames, double amplitude) {
    std::vector<float> samples(frames);
    for (size_t i = 0; i < frames; ++i) {
        samples[i] = static_cast<float>(
            amplitude * std::sin(2 * std::numbers::pi * hertz * static_cast<double>(i) / rate));
    }
    return samples;
}

std::vector<int16_t> ToPcm16(const std::vector<float>& samples) {
    std::vector<int16_t> pcm;
    pcm.reserve(samples.size());
    for (float sample : samples) {
        pcm.push_back(static_cast<int16_t>(std::lround(sample * 32767.0)));
    }
    return pcm;
}

std::vector<uint8_t>
WriteWav16(const std::vector<int16_t>& samples, int32_t channels, int32_t rate,
           const std::vector<std::pair<std::string, std::string>>& extraChunks) {
    std::vector<uint8_t> out;
    PutText(out, "RIFF");
    PutLe(out, 0, 4); // patched below
    PutText(out, "WAVE");
    PutText(out, "fmt ");
    PutLe(out, 16, 4);
    PutLe(out, 1, 2);
    PutLe(out, static_cast<uint32_t>(channels), 2);
    PutLe(out, static_cast<uint32_t>(rate), 4);
    PutLe(out, static_cast<uint32_t>(rate * channels * 2), 4);
    PutLe(out, static_cast<uint32_t>(channels * 2), 2);
    PutLe(out, 16, 2);
    for (const auto& [name, body] : extraChunks) {
        PutText(out, name);
        PutLe(out, static_cast<uint32_t>(body.size()), 4);
        PutText(out, body);
        if (body.size() % 2 == 1) {
            out.push_back(0);
        }
    }
    PutText(out, "data");
    PutLe(out, static_cast<uint32_t>(samples.size() * 2), 4);
    for (int16_t sample : samples) {
        PutLe(out, static_cast<uint16_t>(sample), 2);
    }
    const auto riffSize = static_cast<uint32_t>(out.size() - 8);
    for (int i = 0; i < 4; ++i) {
        out[4 + static_cast<size_t>(i)] = static_cast<uint8_t>(riffSize >> (8 * i));
    }
    return out;
}

} // namespace writer
