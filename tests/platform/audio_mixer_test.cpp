/*
 * Tests the volume curve and the AudioMixer, rendered at 44100 Hz through an OfflineAudioDevice.
 * Each test builds sound bytes in memory with the sound_files helpers and loads them for a handle.
 * It then sets volume, pan, loops, position or frequency, starts the sound and renders interleaved
 * stereo floats. Ramp sounds are compared sample by sample with RampValue, and sine sounds by
 * measured pitch, level and noise.
 */
#include "platform/audio/audio_device.h"
#include "platform/audio/audio_mixer.h"
#include "platform/audio/volume_curve.h"
#include "platform/sound_files.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {

using namespace sound_files;

constexpr int32_t Rate = 44100;

// Frame i of the ramp sound, as the mixer reads it.
float RampValue(int64_t frame) {
    // The ramp repeats every 1000 frames in steps of 32 / 32768 = 1/1024, so frame 999 gives
    // 999/1024. Every value is exactly representable, which is why exact float equality works in
    // the loop tests.
    return static_cast<float>((frame % 1000) * 32) / 32768.0f;
}

struct MixerTest : testing::Test {
    platform::AudioMixer mixer;
    platform::OfflineAudioDevice device{mixer, Rate};

    // Sets the mixer's storage type and then loads. The returned handle is positive on success,
    // and the tests below expect -1 for bytes that are not a sound.
    int32_t Load(const std::vector<uint8_t>& bytes, int32_t storage = platform::StorageDecoded) {
        mixer.SetSoundStorageType(storage);
        return mixer.LoadSoundFromMemory(bytes);
    }
    std::vector<float> Left(const std::vector<float>& stereo) {
        std::vector<float> left;
        // Output is interleaved left, right, so the even indices are the left channel.
        for (size_t i = 0; i < stereo.size(); i += 2) {
            left.push_back(stereo[i]);
        }
        return left;
    }
};

TEST(VolumeCurve, AmplitudeFollowsTheFactor) {
    struct Case {
        int32_t volume;
        int32_t curve;
        double expected;
    };
    // Volume is clamped to 0..255, so -5 gives 0 and 300 gives 1. Amplitude is (volume / 255) to
    // the power factor / 20: factor 50 (curve 0) gives a power of 2.5, and factor 10 (curve 1) a
    // square root.
    const std::vector<Case> cases = {
        {255, 0, 1.0},
        {0, 0, 0.0},
        {-5, 1, 0.0},
        {300, 1, 1.0},
        // factor 50: 50 x log10(250 / 255) dB
        {250, 0, std::pow(10.0, 50 * std::log10(250.0 / 255) / 20)},
        // factor 10: (100 / 255)^0.5
        {100, 1, std::sqrt(100.0 / 255)},
        {100, 0, std::pow(100.0 / 255, 2.5)},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(platform::VolumeAmplitude(c.volume, c.curve), c.expected, 1e-12)
            << c.volume << " " << c.curve;
    }
}

TEST_F(MixerTest, SoundPlaysItsSamplesAtTheCurvesVolume) {
    const int32_t handle = Load(RampWav(2000, Rate));
    ASSERT_GT(handle, 0);
    for (int32_t curve : {0, 1}) {
        mixer.SelectVolumeCurve(curve);
        // Pan is left at its default, so both channels must carry the same scaled ramp.
        mixer.SetSoundVolume(128, handle);
        mixer.StartSound(handle, platform::PlayOnce, 1);
        const std::vector<float> out = device.Render(100);
        const double amplitude = platform::VolumeAmplitude(128, curve);
        for (size_t i = 0; i < 100; ++i) {
            EXPECT_FLOAT_EQ(out[2 * i], static_cast<float>(RampValue(int64_t(i)) * amplitude));
            EXPECT_FLOAT_EQ(out[2 * i + 1], out[2 * i]);
        }
    }
}

TEST_F(MixerTest, PanLowersTheOtherSide) {
    const int32_t handle = Load(RampWav(2000, Rate));
    // At pan -128 the left keeps full level and the right is scaled by (255 - 128) / 255 = 127 /
    // 255.
    mixer.SetSoundPan(-128, handle); // towards the left: the right side is lowered
    mixer.StartSound(handle, platform::PlayOnce, 1);
    const std::vector<float> out = device.Render(50);
    for (size_t i = 0; i < 50; ++i) {
        EXPECT_FLOAT_EQ(out[2 * i], RampValue(int64_t(i)));
        EXPECT_FLOAT_EQ(out[2 * i + 1], static_cast<float>(RampValue(int64_t(i)) * 127.0 / 255));
    }
}

TEST_F(MixerTest, LoopJumpsBackAtItsEndSampleExactly) {
    for (int32_t storage : {platform::StorageDecoded, platform::StoragePacked}) {
        // Both storage types are checked because the jump back must be sample-exact in each. Here
        // 700 frames are 0..299, then 100..299 twice.
        const int32_t handle = Load(RampWav(5000, Rate), storage);
        mixer.SetSoundLoopPointSamples(100, handle);
        mixer.SetSoundLoopEndSamples(300, handle);
        mixer.StartSound(handle, platform::PlayLooping, 1);
        const std::vector<float> left = Left(device.Render(700));
        std::vector<float> expected;
        for (int64_t i = 0; i < 300; ++i) {
            expected.push_back(RampValue(i));
        }
        while (expected.size() < 700) {
            for (int64_t i = 100; i < 300 && expected.size() < 700; ++i) {
                expected.push_back(RampValue(i));
            }
        }
        EXPECT_EQ(left, expected) << storage;
        mixer.DeleteSound(handle);
    }
}

TEST_F(MixerTest, LoopWithoutEndRunsToTheStreamsEndAndOnceStops) {
    const int32_t looping = Load(RampWav(400, Rate));
    mixer.SetSoundLoopPointMs(0, looping);
    // The loop point is set in milliseconds and then in samples, and the later call wins: frame
    // 400 plays frame 350. The loop is 50 frames long, so frame 450 is back at 350.
    mixer.SetSoundLoopPointSamples(350, looping);
    mixer.StartSound(looping, platform::PlayLooping, 1);
    std::vector<float> left = Left(device.Render(500));
    EXPECT_EQ(left[399], RampValue(399));
    EXPECT_EQ(left[400], RampValue(350));
    EXPECT_EQ(left[450], RampValue(350));
    EXPECT_EQ(mixer.IsSoundPlaying(looping), 1);
    mixer.StopSound(looping);

    const int32_t once = Load(RampWav(400, Rate));
    mixer.StartSound(once, platform::PlayOnce, 1);
    left = Left(device.Render(500));
    EXPECT_EQ(left[399], RampValue(399));
    // Without a loop, output is silent right after the 400th frame and the sound reports not
    // playing.
    EXPECT_EQ(left[400], 0.0f);
    EXPECT_EQ(mixer.IsSoundPlaying(once), 0);
}

// A looping sound moved to its very end goes on from its loop point, whatever its format.
TEST_F(MixerTest, LoopingSoundMovedToItsEndPlaysOn) {
    const std::vector<std::pair<const char*, std::vector<uint8_t>>> files = {
        {"wav", RampWav(Rate, Rate)},
        {"opus", OpusFile(Sine(440, 48000, 48000))},
    };
    for (const auto& [name, bytes] : files) {
        SCOPED_TRACE(name);
        const int32_t handle = Load(bytes, platform::StoragePacked);
        ASSERT_GT(handle, 0);
        mixer.StartSound(handle, platform::PlayLooping, 1);
        // Moving to the full length (1000 ms) reads back as 1000. The next tenth of a second must
        // still carry sound from the loop, for both the WAV and the Opus file.
        mixer.SetSoundPositionMs(mixer.GetSoundLengthMs(handle), handle);
        EXPECT_EQ(mixer.GetSoundPositionMs(handle), 1000);
        const std::vector<float> left = Left(device.Render(Rate / 10));
        EXPECT_EQ(mixer.IsSoundPlaying(handle), 1);
        EXPECT_GT(Rms(left), 0.2);
        mixer.DeleteSound(handle);
    }
}

TEST_F(MixerTest, DuplicatePlaysOnItsOwn) {
    const int32_t original = Load(RampWav(2000, Rate));
    const int32_t copy = mixer.DuplicateSound(original);
    // The original has played 10 frames when the copy starts, so frame i mixes ramp i + 10 with
    // ramp i. After 20 more frames the original is at frame 30.
    ASSERT_GT(copy, original);
    mixer.StartSound(original, platform::PlayOnce, 1);
    device.Render(10);
    mixer.StartSound(copy, platform::PlayOnce, 1);
    const std::vector<float> left = Left(device.Render(20));
    for (size_t i = 0; i < 20; ++i) {
        EXPECT_FLOAT_EQ(left[i], RampValue(int64_t(i) + 10) + RampValue(int64_t(i)));
    }
    // Stopping the copy leaves the original playing.
    mixer.StopSound(copy);
    EXPECT_EQ(mixer.IsSoundPlaying(original), 1);
    EXPECT_FLOAT_EQ(Left(device.Render(1))[0], RampValue(30));
}

TEST_F(MixerTest, HandlesAreNeverReusedAndStaleOnesAreHarmless) {
    const int32_t first = Load(RampWav(100, Rate));
    mixer.DeleteSound(first);
    const int32_t second = Load(RampWav(100, Rate));
    EXPECT_NE(first, second);
    // A deleted handle answers -1 to every call, and later loads never get its number back.
    // DeleteAllSounds makes the live handle stale too.
    EXPECT_EQ(mixer.IsSoundPlaying(first), -1);
    EXPECT_EQ(mixer.StartSound(first, platform::PlayOnce, 1), -1);
    EXPECT_EQ(mixer.DeleteSound(first), -1);
    EXPECT_EQ(mixer.DuplicateSound(first), -1);
    EXPECT_EQ(mixer.LoadSoundFromMemory({1, 2, 3}), -1);
    mixer.DeleteAllSounds();
    EXPECT_EQ(mixer.IsSoundPlaying(second), -1);
}

TEST_F(MixerTest, FrequencyChangesThePitch) {
    const int32_t handle = Load(Wav16(ToPcm16(Sine(1000, Rate, Rate)), 1, Rate));
    EXPECT_EQ(mixer.GetSoundFrequency(handle), Rate);
    // At 1.5 times its rate, the 1000 Hz sine is heard at 1500 Hz, and its RMS of 0.5 / sqrt(2)
    // shows the sine's 0.5 peak passes unchanged. The one-second sound lasts 44100 / 1.5 = 29400
    // frames: 22050 are rendered here and 7350 + 200 more below, 29600 in all.
    mixer.SetSoundFrequency(Rate * 3 / 2, handle);
    mixer.StartSound(handle, platform::PlayOnce, 1);
    const std::vector<float> left = Left(device.Render(Rate / 2));
    EXPECT_NEAR(ZeroCrossingHertz(left, Rate), 1500.0, 10.0);
    EXPECT_NEAR(Rms(left), 0.5 / std::sqrt(2.0), 0.02);
    // Played at 1.5 times its rate, the one-second sound ends after two thirds of a second.
    device.Render(Rate / 6 + 200);
    EXPECT_EQ(mixer.IsSoundPlaying(handle), 0);
}

TEST_F(MixerTest, SoundsOfAnotherRateAreResampled) {
    const int32_t handle = Load(Wav16(ToPcm16(Sine(440, 22050, 22050)), 1, 22050));
    mixer.StartSound(handle, platform::PlayOnce, 1);
    const std::vector<float> left = Left(device.Render(Rate / 2));
    // A 22050 Hz sound keeps its 440 Hz pitch and its length of 1000 ms at the device rate.
    EXPECT_NEAR(ZeroCrossingHertz(left, Rate), 440.0, 5.0);
    EXPECT_EQ(mixer.GetSoundLengthMs(handle), 1000);
}

// Resampling keeps a high tone clean: of what plays, all but a small rest is the tone itself, at
// the level it had. Cases: another own rate, and a playback frequency set on the sound.
TEST_F(MixerTest, ResampledToneKeepsItsLevelWithLittleNoise) {
    struct Case {
        int32_t ownRate;
        int32_t frequency; // -1: the own rate
        double heardHertz;
    };
    // The heard pitch is 7000 times frequency / own rate: 28800 / 32000 = 0.9 gives 6300, and
    // 52800 / 48000 = 1.1 gives 7700.
    const std::vector<Case> cases = {
        {32000, -1, 7000.0},
        {22050, -1, 7000.0},
        {32000, 28800, 6300.0},
        {48000, 52800, 7700.0},
    };
    for (const Case& c : cases) {
        platform::AudioMixer caseMixer;
        platform::OfflineAudioDevice caseDevice{caseMixer, Rate};
        const int32_t handle = caseMixer.LoadSoundFromMemory(
            Wav16(ToPcm16(Sine(7000, c.ownRate, static_cast<size_t>(c.ownRate))), 1, c.ownRate));
        caseMixer.SetSoundFrequency(c.frequency, handle);
        caseMixer.StartSound(handle, platform::PlayLooping, 1);
        caseDevice.Render(Rate / 10); // past the filter's start
        const std::vector<float> left = Left(caseDevice.Render(Rate / 2));
        const double tone = ToneAmplitude(left, c.heardHertz, Rate);
        // Total power minus the tone's power (a sine of peak A carries A squared / 2) leaves the
        // power of everything else that plays.
        const double rest = Rms(left) * Rms(left) - tone * tone / 2;
        EXPECT_NEAR(tone, 0.5, 0.01) << c.ownRate << " " << c.frequency;
        // At least 65 dB below the tone: a short filter lets more through, and dulls a tone this
        // high.
        EXPECT_LT(rest, tone * tone / 2 * std::pow(10.0, -6.5)) << c.ownRate << " " << c.frequency;
    }
}

TEST_F(MixerTest, PositionInMilliseconds) {
    const int32_t handle = Load(RampWav(Rate * 2, Rate));
    mixer.SetSoundPositionMs(1500, handle);
    EXPECT_EQ(mixer.GetSoundPositionMs(handle), 1500);
    mixer.StartSound(handle, platform::PlayLooping, 0);
    // 1500 ms is frame 66150, which the ramp maps to 150 / 1024.
    EXPECT_FLOAT_EQ(Left(device.Render(1))[0], RampValue(Rate * 3 / 2));
}

TEST(AudioOutput, SilentMixerEndsOneShotsAtOnce) {
    platform::AudioMixer mixer;
    mixer.SetSilentOutput(true);
    mixer.SetSoundStorageType(platform::StorageDecoded);
    const int32_t effect = mixer.LoadSoundFromMemory(RampWav(100, Rate));
    const int32_t music = mixer.LoadSoundFromMemory(RampWav(100, Rate));
    mixer.StartSound(effect, platform::PlayOnce, 1);
    mixer.StartSound(music, platform::PlayLooping, 1);
    // With silent output, a one-shot reports finished as soon as it starts, while a looping sound
    // stays playing.
    EXPECT_EQ(mixer.IsSoundPlaying(effect), 0);
    EXPECT_EQ(mixer.IsSoundPlaying(music), 1);
}

} // namespace
