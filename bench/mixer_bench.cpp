// The mixer's cost: 32 sounds playing at once, Ogg Vorbis decoded while they play, resampled from
// their own rate, at different volumes, rendered off-line. The "x_real_time" counter is how many
// times faster than real time one core mixes them. Then the cost of loading a long sound decoded
// whole, beside FFmpeg decoding the same file.

#include "platform/audio/audio_device.h"
#include "platform/audio/audio_mixer.h"
#include "platform/audio/movie_audio.h"
#include "platform/audio/resampler.h"
#include "platform/sound_files.h"
#include "reference_timing.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int32_t OutputRate = 44100;
constexpr size_t BlockFrames = 1024;
constexpr int SoundCount = 32;

void BM_Mix32OggSounds(benchmark::State& state) {
    platform::AudioMixer mixer;
    platform::OfflineAudioDevice device(mixer, OutputRate);
    // Sounds of 32 kHz, so that every one is resampled; two seconds, looping.
    const std::vector<uint8_t> song =
        sound_files::VorbisFile(sound_files::Sine(330, 32000, 64000), 32000);
    mixer.SetSoundStorageType(platform::StoragePacked);
    for (int i = 0; i < SoundCount; ++i) {
        const int32_t handle = mixer.LoadSoundFromMemory(song);
        mixer.SetSoundVolume(100 + i * 4, handle);
        mixer.SetSoundFrequency(30000 + i * 150, handle);
        mixer.StartSound(handle, platform::PlayLooping, 1);
    }
    // Mixed into one kept buffer, as the SDL device's callback fills its own.
    std::vector<float> block(BlockFrames * 2);
    size_t frames = 0;
    for (auto _ : state) {
        device.RenderInto(block.data(), BlockFrames);
        benchmark::DoNotOptimize(block.data());
        benchmark::ClobberMemory();
        frames += BlockFrames;
    }
    // Seconds of sound made per second of work.
    state.counters["x_real_time"] =
        benchmark::Counter(static_cast<double>(frames) / OutputRate, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Mix32OggSounds)->Unit(benchmark::kMicrosecond);

// The same sounds without resampling: their own rate is the output's.
void BM_Mix32OggSoundsNoResampling(benchmark::State& state) {
    platform::AudioMixer mixer;
    platform::OfflineAudioDevice device(mixer, 32000);
    const std::vector<uint8_t> song =
        sound_files::VorbisFile(sound_files::Sine(330, 32000, 64000), 32000);
    mixer.SetSoundStorageType(platform::StoragePacked);
    for (int i = 0; i < SoundCount; ++i) {
        const int32_t handle = mixer.LoadSoundFromMemory(song);
        mixer.StartSound(handle, platform::PlayLooping, 1);
    }
    // Mixed into one kept buffer, as the SDL device's callback fills its own.
    std::vector<float> block(BlockFrames * 2);
    size_t frames = 0;
    for (auto _ : state) {
        device.RenderInto(block.data(), BlockFrames);
        benchmark::DoNotOptimize(block.data());
        benchmark::ClobberMemory();
        frames += BlockFrames;
    }
    state.counters["x_real_time"] =
        benchmark::Counter(static_cast<double>(frames) / 32000, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Mix32OggSoundsNoResampling)->Unit(benchmark::kMicrosecond);

// Resampling alone: the 32 voices' rates of the first case, from samples already decoded.
void BM_Resample32Voices(benchmark::State& state) {
    const std::vector<float> tone = sound_files::Sine(330, 32000, 64000);
    std::vector<platform::Resampler> voices;
    std::vector<size_t> used(SoundCount, 0);
    for (int i = 0; i < SoundCount; ++i) {
        voices.emplace_back(1);
        voices.back().SetRates(30000 + i * 150, OutputRate);
    }
    std::vector<float> out(BlockFrames);
    size_t frames = 0;
    for (auto _ : state) {
        for (int i = 0; i < SoundCount; ++i) {
            size_t made = 0;
            while (made < BlockFrames) {
                if (used[i] == tone.size()) {
                    used[i] = 0;
                }
                size_t inFrames = tone.size() - used[i];
                size_t outFrames = BlockFrames - made;
                voices[i].Process(tone.data() + used[i], inFrames, out.data() + made, outFrames);
                used[i] += inFrames;
                made += outFrames;
            }
            benchmark::DoNotOptimize(out.data());
        }
        frames += BlockFrames;
    }
    state.counters["x_real_time"] =
        benchmark::Counter(static_cast<double>(frames) / OutputRate, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Resample32Voices)->Unit(benchmark::kMicrosecond);

// Three minutes of mono MP3 loaded as decoded samples, as a sound effect is. The reference is
// FFmpeg decoding the same file whole into a buffer of its length; "vs_ffmpeg" is FFmpeg's time
// over ours (above 1: we are faster).
void BM_LoadLongMp3Decoded(benchmark::State& state) {
    constexpr int32_t Rate = 44100;
    static const std::vector<uint8_t> song =
        sound_files::Mp3File(sound_files::Sine(330, Rate, size_t{Rate} * 180), Rate);
    platform::AudioMixer mixer;
    mixer.SetSoundStorageType(platform::StorageDecoded);
    const auto load = [&] {
        const int32_t handle = mixer.LoadSoundFromMemory(song);
        benchmark::DoNotOptimize(handle);
        mixer.DeleteSound(handle);
    };
    for (auto _ : state) {
        load();
    }
    const auto shared = std::make_shared<const std::vector<uint8_t>>(song);
    const double ffmpegSeconds = SecondsPerCall([&] {
        std::unique_ptr<platform::SoundDecoder> decoder = platform::OpenMovieAudio(shared);
        const auto width = static_cast<size_t>(decoder->Channels());
        std::vector<float> samples(static_cast<size_t>(decoder->TotalFrames()) * width);
        for (size_t filled = 0; filled < samples.size();) {
            const size_t read =
                decoder->Read(samples.data() + filled, (samples.size() - filled) / width);
            if (read == 0) {
                break;
            }
            filled += read * width;
        }
        benchmark::DoNotOptimize(samples.data());
    });
    state.counters["vs_ffmpeg"] = ffmpegSeconds / SecondsPerCall(load);
}
BENCHMARK(BM_LoadLongMp3Decoded)->Unit(benchmark::kMillisecond);

} // namespace
