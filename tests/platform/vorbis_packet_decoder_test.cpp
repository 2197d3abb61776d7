#include "platform/audio/audio_device.h"
#include "platform/audio/audio_mixer.h"
#include "platform/audio/ogg_packets.h"
#include "platform/audio/sound_decoder.h"
#include "platform/audio/vorbis_packet_decoder.h"
#include "platform/sound_files.h"

#include <cmath>
#include <gtest/gtest.h>
#include <numbers>
#include <ogg/ogg.h>

namespace {

using namespace sound_files;

constexpr int32_t kPacketTestRate = 44100;
// Four seconds: several pages.
constexpr int32_t Frames = kPacketTestRate * 4;
// The tone's value at a frame, as the file was made. The codec is off by up to 0.018 on it; a
// frame off by one differs by up to 0.07.
constexpr double Hertz = 1000;
constexpr double Tolerance = 0.03;

double ToneAt(int64_t frame, double amplitude = 0.5) {
    return amplitude *
           std::sin(2 * std::numbers::pi * Hertz * static_cast<double>(frame) / kPacketTestRate);
}

platform::VorbisFacts MonoFacts() {
    return {1, kPacketTestRate, Frames, {}};
}

TEST(VorbisPacketDecoder, SamplesLandWhereTheToneHasThem) {
    const std::vector<uint8_t> file =
        VorbisFile(Sine(Hertz, kPacketTestRate, Frames), kPacketTestRate);
    auto decoder = platform::OpenVorbisPacketDecoder(file, MonoFacts());
    ASSERT_NE(decoder, nullptr);
    std::vector<float> whole(Frames + 100);
    ASSERT_EQ(decoder->Read(whole.data(), whole.size()), static_cast<size_t>(Frames));
    double squares = 0;
    for (int64_t i = 0; i < Frames; ++i) {
        const double error = whole[static_cast<size_t>(i)] - ToneAt(i);
        ASSERT_LT(std::abs(error), Tolerance) << "frame " << i;
        squares += error * error;
    }
    // The codec's own error is far smaller than a frame's shift over the whole tone (0.05).
    EXPECT_LT(std::sqrt(squares / Frames), 0.005);
    // Seeks: the start, inside the first page, from page ends, the last frames and the end.
    const platform::OggPackets stream = platform::ReadOggPackets(file);
    ASSERT_TRUE(
        std::any_of(stream.packets.begin(), stream.packets.end(), [](const platform::OggPacket& p) {
            return p.granule > 0 && p.granule < 150000;
        }));
    for (int64_t target : {int64_t{0}, int64_t{1}, int64_t{700}, int64_t{12345}, int64_t{30001},
                           int64_t{150000}, int64_t{Frames - 5}}) {
        ASSERT_TRUE(decoder->Seek(target)) << target;
        std::vector<float> after(64);
        const size_t read = decoder->Read(after.data(), after.size());
        ASSERT_EQ(read, static_cast<size_t>(std::min<int64_t>(64, Frames - target))) << target;
        for (size_t i = 0; i < read; ++i) {
            ASSERT_NEAR(after[i], ToneAt(target + static_cast<int64_t>(i)), Tolerance)
                << "seek " << target << " frame " << i;
        }
    }
    ASSERT_TRUE(decoder->Seek(Frames));
    EXPECT_EQ(decoder->Read(whole.data(), 10), 0u);
    EXPECT_FALSE(decoder->Seek(Frames + 1));
    EXPECT_FALSE(decoder->Seek(-1));
}

TEST(VorbisPacketDecoder, StereoSidesKeepTheirOrder) {
    std::vector<float> left = Sine(Hertz, kPacketTestRate, Frames, 0.5);
    std::vector<float> right = Sine(Hertz, kPacketTestRate, Frames, 0.25);
    auto decoder = platform::OpenVorbisPacketDecoder(
        VorbisFileOfChannels({left, right}, kPacketTestRate), {2, kPacketTestRate, Frames, {}});
    ASSERT_NE(decoder, nullptr);
    ASSERT_TRUE(decoder->Seek(20000));
    std::vector<float> frames(2 * 100);
    ASSERT_EQ(decoder->Read(frames.data(), 100), 100u);
    for (int64_t i = 0; i < 100; ++i) {
        ASSERT_NEAR(frames[2 * static_cast<size_t>(i)], ToneAt(20000 + i, 0.5), Tolerance) << i;
        ASSERT_NEAR(frames[2 * static_cast<size_t>(i) + 1], ToneAt(20000 + i, 0.25), Tolerance)
            << i;
    }
}

// A stream whose first sample is not at position 0 counts from its first sample: its length is
// the samples it holds, and seeks land on them.
TEST(VorbisPacketDecoder, StreamCutFromALongerOneCountsFromItsFirstSample) {
    const std::vector<uint8_t> shifted =
        ShiftGranules(VorbisFile(Sine(Hertz, kPacketTestRate, Frames), kPacketTestRate), 5000);
    auto decoder = platform::OpenVorbisPacketDecoder(shifted, MonoFacts());
    ASSERT_NE(decoder, nullptr);
    EXPECT_EQ(decoder->TotalFrames(), Frames);
    for (int64_t target : {int64_t{0}, int64_t{12345}, int64_t{Frames - 64}}) {
        ASSERT_TRUE(decoder->Seek(target));
        std::vector<float> after(64);
        ASSERT_EQ(decoder->Read(after.data(), after.size()), after.size());
        for (int64_t i = 0; i < 64; ++i) {
            ASSERT_NEAR(after[static_cast<size_t>(i)], ToneAt(target + i), Tolerance)
                << "seek " << target << " frame " << i;
        }
    }
    std::vector<float> rest(100);
    EXPECT_EQ(decoder->Read(rest.data(), rest.size()), 0u);
}

// A first page that ends at a position below the samples it gives marks the difference as samples
// to drop at the start: position 0 is the first sample after them, the last page's position is
// the length, and the whole decode, every seek and the end agree with it. Opened as every sound
// is, so that libvorbisfile's facts and the packet decoder meet.
TEST(VorbisPacketDecoder, SamplesMarkedToDropAtTheStartAreDropped) {
    constexpr int64_t Dropped = 4530;
    const std::vector<uint8_t> file =
        ShiftGranules(VorbisFile(Sine(Hertz, kPacketTestRate, Frames), kPacketTestRate), -Dropped);
    const platform::OggPackets stream = platform::ReadOggPackets(file);
    const auto firstEnd = std::find_if(stream.packets.begin() + 3, stream.packets.end(),
                                       [](const platform::OggPacket& p) { return p.granule >= 0; });
    ASSERT_NE(firstEnd, stream.packets.end());
    ASSERT_GT(firstEnd->granule, 0); // the first page still gives samples after the dropped ones
    auto decoder = platform::OpenSoundDecoder(Share(file));
    ASSERT_NE(decoder, nullptr);
    constexpr int64_t Length = Frames - Dropped;
    EXPECT_EQ(decoder->TotalFrames(), Length);
    std::vector<float> whole(Frames + 100);
    ASSERT_EQ(decoder->Read(whole.data(), whole.size()), static_cast<size_t>(Length));
    for (int64_t i = 0; i < Length; ++i) {
        ASSERT_NEAR(whole[static_cast<size_t>(i)], ToneAt(i + Dropped), Tolerance) << "frame " << i;
    }
    for (int64_t target : {int64_t{0}, int64_t{1}, int64_t{4000}, int64_t{4200}, int64_t{30001},
                           int64_t{150000}, Length - 64}) {
        ASSERT_TRUE(decoder->Seek(target)) << target;
        std::vector<float> after(64);
        ASSERT_EQ(decoder->Read(after.data(), after.size()), after.size()) << target;
        for (int64_t i = 0; i < 64; ++i) {
            ASSERT_NEAR(after[static_cast<size_t>(i)], ToneAt(target + i + Dropped), Tolerance)
                << "seek " << target << " frame " << i;
        }
    }
    ASSERT_TRUE(decoder->Seek(Length));
    EXPECT_EQ(decoder->Read(whole.data(), 10), 0u);
    EXPECT_FALSE(decoder->Seek(Length + 1));
    // Played looping from a loop point to the end, it jumps back onto the loop point's sample.
    platform::AudioMixer mixer;
    platform::OfflineAudioDevice device(mixer, kPacketTestRate);
    mixer.SetSoundStorageType(platform::StoragePacked);
    const int32_t handle = mixer.LoadSoundFromMemory(file);
    ASSERT_GT(handle, 0);
    EXPECT_EQ(mixer.GetSoundLengthMs(handle), Length * 1000 / kPacketTestRate);
    constexpr int64_t LoopPoint = 30000;
    mixer.SetSoundLoopPointSamples(LoopPoint, handle);
    mixer.StartSound(handle, platform::PlayLooping, 1);
    device.Render(static_cast<size_t>(Length - 100));
    const std::vector<float> around = device.Render(300);
    for (int64_t i = 0; i < 300; ++i) {
        const int64_t frame = i < 100 ? Length - 100 + i : LoopPoint + i - 100;
        ASSERT_NEAR(around[2 * static_cast<size_t>(i)], ToneAt(frame + Dropped), Tolerance)
            << "frame " << i << " around the jump";
    }
}

} // namespace
