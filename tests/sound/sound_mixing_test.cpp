// The sound manager playing through the real mixer, rendered off-line.

#include "platform/audio/audio_device.h"
#include "platform/audio/audio_mixer.h"
#include "platform/audio/volume_curve.h"
#include "sound/sound_fixture.h"
#include "variables/variable_store.h"

#include <gtest/gtest.h>

namespace {

constexpr int32_t Rate = 44100;

class SoundMixingTest : public SoundTest {
protected:
    platform::AudioMixer mixer;
    platform::OfflineAudioDevice device{mixer, Rate};

    void SetUp() override {
        SoundTest::SetUp();
        soundState().kit = &mixer;
    }
    std::vector<float> RenderLeft(size_t frames) {
        const std::vector<float> stereo = device.Render(frames);
        std::vector<float> left;
        for (size_t i = 0; i < stereo.size(); i += 2) {
            left.push_back(stereo[i]);
        }
        return left;
    }
};

// Frame i holds i * 16 as a 16-bit sample.
std::vector<int16_t> Ramp(size_t frames) {
    std::vector<int16_t> samples(frames);
    for (size_t i = 0; i < frames; ++i) {
        samples[i] = static_cast<int16_t>(i * 16);
    }
    return samples;
}

TEST_F(SoundMixingTest, BgmLoopsAtItsTaggedLoopAtFullVolume) {
    SetList(ChannelBgm, {{"theme.wav"}}, false);
    WriteFile("theme.wav",
              sound_files::Wav16(Ramp(1000), 1, Rate, {{"LIST", "LOOPSTART=100 LOOPLENGTH=200"}}));
    PlayChannelSound(ChannelBgm, 0, 0, 0, 0);
    Frames(2); // the fade of no frames: silent start, then the full volume
    const std::vector<float> left = RenderLeft(800);
    // 100 % is kit volume 250 with data above version 210, on curve 0.
    const double gain = platform::VolumeAmplitude(250, 0);
    for (size_t i = 0; i < left.size(); ++i) {
        const size_t frame = i < 300 ? i : 100 + (i - 300) % 200;
        ASSERT_FLOAT_EQ(left[i], static_cast<float>(frame * 16 / 32768.0 * gain)) << i;
    }
}

TEST_F(SoundMixingTest, SoundEffectPlaysOnceAndLeavesThePlayList) {
    SetList(ChannelSe, {{"beep.wav", 50}}, false);
    WriteFile("beep.wav", sound_files::Wav16(Ramp(300), 1, Rate));
    PlayChannelSound(ChannelSe, 0, 0, 0, 0);
    Frames(1);
    const std::vector<float> left = RenderLeft(400);
    // 50 % x 2.5 = kit volume 125.
    EXPECT_FLOAT_EQ(left[10],
                    static_cast<float>(160 / 32768.0 * platform::VolumeAmplitude(125, 0)));
    EXPECT_EQ(left[350], 0.0f);
    Frames(1);
    EXPECT_TRUE(manager().sePlayHandles.empty());
}

// Only the latest spare entry still names its file; releasing an earlier one by number still
// makes the file load afresh when it is played by name again.
TEST_F(SoundMixingTest, AFileReleasedFromAnEarlierSpareEntrySoundsWhenPlayedByNameAgain) {
    SetList(ChannelSe, {{"hit.wav"}}, false);
    WriteFile("first.wav", sound_files::Wav16(Ramp(300), 1, Rate));
    WriteFile("second.wav", sound_files::Wav16(Ramp(300), 1, Rate));
    // Played as the sound command plays by name with an option value: each play a duplicate of
    // the sound that the spare entry keeps.
    const auto playByName = [](const std::string& name) {
        const int32_t id = PlaySoundFile(ChannelSe, 0, 0, 100, 100, 0, name);
        PlayChannelSound(ChannelSe, id, 0, 0, 7);
        return id;
    };
    const int32_t first = playByName("first.wav");
    playByName("second.wav");
    Frames(1);
    RenderLeft(400);
    Frames(1);
    ASSERT_TRUE(manager().sePlayHandles.empty());

    EXPECT_TRUE(ReleaseSound(ChannelSe, first));
    playByName("first.wav");
    Frames(1);
    const std::vector<float> left = RenderLeft(20);
    EXPECT_FLOAT_EQ(left[10],
                    static_cast<float>(160 / 32768.0 * platform::VolumeAmplitude(250, 0)));
}

// What the mixer plays of a sound whose list volume is 50 %, with the channel's master volume set
// in the running game (and, for one case, a volume written through its system value).
struct MasterVolumeCase {
    int32_t channel;
    int32_t master;
    int32_t volumeWrite; // 0: none
    int32_t kitVolume;
};

class MasterVolumeMixingTest : public SoundMixingTest,
                               public testing::WithParamInterface<MasterVolumeCase> {};

TEST_P(MasterVolumeMixingTest, TheMasterVolumeScalesTheRenderedSamples) {
    const MasterVolumeCase& c = GetParam();
    SavedSoundState& sound = ctx().activeGameState.Sound;
    const std::array<int32_t*, 3> masters{&sound.bgmMasterVolume, &sound.bgsMasterVolume,
                                          &sound.seMasterVolume};
    *masters[static_cast<size_t>(c.channel)] = c.master;
    SetList(c.channel, {{"tone.wav", 50}}, false);
    WriteFile("tone.wav", sound_files::Wav16(Ramp(1000), 1, Rate));
    PlayChannelSound(c.channel, 0, 0, 0, 0);
    Frames(c.channel == ChannelSe ? 1 : 2);
    if (c.volumeWrite != 0) {
        ConstructVariableStore(ctx().variableStore, &ctx().activeGameState);
        SetVariable(ctx().variableStore, 9000095, c.volumeWrite);
        Frames(4);
    }
    const std::vector<float> left = RenderLeft(20);
    EXPECT_FLOAT_EQ(left[10],
                    static_cast<float>(160 / 32768.0 * platform::VolumeAmplitude(c.kitVolume, 0)));
}

INSTANTIATE_TEST_SUITE_P(Channels, MasterVolumeMixingTest,
                         testing::Values(
                             // 50 % of 80 % = 40, x 2.5.
                             MasterVolumeCase{ChannelBgm, 80, 0, 100},
                             // 50 % of 60 % = 30.
                             MasterVolumeCase{ChannelBgs, 60, 0, 75},
                             // 50 % of 70 % = 35.
                             MasterVolumeCase{ChannelSe, 70, 0, 87},
                             // A volume of 25 % written while it plays: 25 % of 80 % = 20.
                             MasterVolumeCase{ChannelBgm, 80, 25, 50}));

} // namespace
