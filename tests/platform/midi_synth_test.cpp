/*
 * Tests the MIDI tempo map reader and the synthesizer that plays songs into an AudioMixer.
 * MidiFile from sound_files builds the song bytes from a note count and a tempo in microseconds
 * per quarter note, optionally with a note number. The fixture opens the synth on the mixer with
 * an installed SoundFont. It then renders audio offline through OfflineAudioDevice at 44100 frames
 * per second, keeping only the left channel. Loudness is judged with Rms and pitch with
 * ZeroCrossingHertz, and PositionMs shows how far playback has run.
 */
#include "platform/audio/audio_device.h"
#include "platform/audio/audio_mixer.h"
#include "platform/audio/midi_file.h"
#include "platform/audio/midi_synth.h"
#include "platform/sound_files.h"

#include <gtest/gtest.h>

namespace {

using namespace sound_files;

// Frames per second of the offline device, so Rate / 2 renders half a second.
constexpr int32_t Rate = 44100;

TEST(MidiFile, TempoMapGivesMillisecondsAndTicks) {
    // Eight quarter notes at 0.25 s each: 2 s.
    const std::optional<platform::MidiTempoMap> map =
        platform::ReadMidiTempoMap(MidiFile(8, 250000));
    ASSERT_TRUE(map);
    EXPECT_EQ(map->division, 480);
    EXPECT_EQ(map->lastTick, 8 * 480);
    // Worked: 3840 ticks at 480 per quarter is 8 quarters of 250 ms, 2000 ms; 500 ms back is 2
    // quarters, 960 ticks.
    EXPECT_DOUBLE_EQ(map->TicksToMs(map->lastTick), 2000.0);
    EXPECT_EQ(map->MsToTicks(500.0), 960);
    // Before the first tempo event the default of 0.5 s per quarter holds.
    platform::MidiTempoMap changing;
    changing.division = 100;
    // Worked: ticks 0 to 200 run at the default 500000 µs per quarter, 2 quarters or 1000 ms;
    // ticks 200 to 300 run at 1 s per quarter, another 1000 ms; MsToTicks(2000) inverts this to
    // 300.
    changing.changes = {{200, 1000000}};
    EXPECT_DOUBLE_EQ(changing.TicksToMs(300), 2 * 500.0 + 1000.0);
    EXPECT_EQ(changing.MsToTicks(2000.0), 300);
}

TEST(MidiFile, DamagedFilesAreReadAsFarAsTheyGo) {
    std::vector<uint8_t> song = MidiFile(4, 500000);
    // Empty data and a 10-byte stub both yield no map.
    EXPECT_FALSE(platform::ReadMidiTempoMap({}));
    EXPECT_FALSE(platform::ReadMidiTempoMap(std::vector<uint8_t>(song.begin(), song.begin() + 10)));
    // A track whose length lies past the end is read up to the end.
    song[21] = 0x7F;
    const auto map = platform::ReadMidiTempoMap(song);
    ASSERT_TRUE(map);
    // All four notes still count: the reader stops at the real end of the data instead of
    // rejecting the track.
    EXPECT_EQ(map->lastTick, 4 * 480);
    // Cut inside the last note's delta time: the events before count.
    const std::vector<uint8_t> cut(song.begin(), song.end() - 8);
    ASSERT_TRUE(platform::ReadMidiTempoMap(cut));
    // Losing the last delta time drops one quarter, so lastTick falls from 4 × 480 to 3 × 480.
    EXPECT_EQ(platform::ReadMidiTempoMap(cut)->lastTick, 3 * 480);
}

struct MidiSynthTest : testing::Test {
    platform::AudioMixer mixer;
    platform::OfflineAudioDevice device{mixer, Rate};
    std::unique_ptr<platform::MidiSynth> synth;

    void SetUp() override {
        // The given folder does not exist, so a non-empty result must come from elsewhere in
        // FindSoundFont's search; with no SoundFont the fixture stops here rather than failing
        // later.
        const std::string soundFont = platform::FindSoundFont("/nonexistent/");
        ASSERT_FALSE(soundFont.empty()) << "no General MIDI SoundFont installed";
        synth = platform::OpenMidiSynth(mixer, soundFont);
        ASSERT_NE(synth, nullptr);
    }
    // Stereo samples are interleaved left then right, so the even indices are the left channel.
    std::vector<float> RenderLeft(size_t frames) {
        const std::vector<float> stereo = device.Render(frames);
        std::vector<float> left;
        for (size_t i = 0; i < stereo.size(); i += 2) {
            left.push_back(stereo[i]);
        }
        return left;
    }
};

TEST_F(MidiSynthTest, SongPlaysStopsPausesAndRestarts) {
    ASSERT_TRUE(synth->AddSong(1, MidiFile(16, 500000)));
    // Three arbitrary bytes are not a MIDI file, so AddSong refuses them.
    EXPECT_FALSE(synth->AddSong(2, {1, 2, 3}));
    // 16 quarters at 500000 µs each is 8000 ms.
    EXPECT_EQ(synth->LengthMs(1), 8000);
    synth->Play(1, 0, 0);
    EXPECT_GT(Rms(RenderLeft(Rate / 2)), 0.005);
    synth->Pause();
    // A tenth of a second is discarded so the notes' release has faded before silence is measured.
    RenderLeft(Rate / 10); // the release of the notes
    EXPECT_EQ(Rms(RenderLeft(Rate / 10)), 0.0);
    synth->Restart();
    EXPECT_GT(Rms(RenderLeft(Rate / 2)), 0.005);
    synth->Stop();
    RenderLeft(Rate / 10);
    EXPECT_EQ(Rms(RenderLeft(Rate / 10)), 0.0);
    EXPECT_EQ(synth->PositionMs(), 0);
}

TEST_F(MidiSynthTest, ASongDeletedWhilePlayingPlaysOnUntilStopped) {
    ASSERT_TRUE(synth->AddSong(1, MidiFile(16, 500000)));
    synth->Play(1, 0, 0);
    RenderLeft(Rate / 2);
    // The length is gone at once, yet the playing song continues: after a second of audio the
    // position is near 1000 ms and sound still comes out.
    synth->DeleteSong(1);
    EXPECT_EQ(synth->LengthMs(1), 0);
    RenderLeft(Rate / 2);
    EXPECT_NEAR(synth->PositionMs(), 1000, 60);
    EXPECT_GT(Rms(RenderLeft(Rate / 4)), 0.005);
    synth->Stop();
    EXPECT_EQ(synth->PositionMs(), 0);
}

TEST_F(MidiSynthTest, TempoScalesThePositionsProgress) {
    ASSERT_TRUE(synth->AddSong(1, MidiFile(32, 500000)));
    synth->Play(1, 0, 0);
    RenderLeft(Rate);
    const int32_t normal = synth->PositionMs();
    // Play restarts from 0; at tempo 2.0 the same second of audio should advance the position
    // about 2000 ms.
    synth->Play(1, 0, 0);
    synth->SetMasterTempo(2.0f);
    RenderLeft(Rate);
    const int32_t doubled = synth->PositionMs();
    EXPECT_NEAR(normal, 1000, 60);
    EXPECT_NEAR(doubled, 2000, 120);
    // A start position in milliseconds.
    synth->SetMasterTempo(1.0f);
    // Starting at 5000 ms, a tenth of a second of audio brings the position near 5100 ms.
    synth->Play(1, 5000, 0);
    RenderLeft(Rate / 10);
    EXPECT_NEAR(synth->PositionMs(), 5100, 60);
}

TEST_F(MidiSynthTest, KeyShiftAndVolume) {
    // The third argument of MidiFile is the note played, 69 here; the third argument of Play
    // shifts it, 12 semitones being one octave.
    ASSERT_TRUE(synth->AddSong(1, MidiFile(8, 500000, 69)));
    synth->Play(1, 0, 0);
    // The first twentieth of a second is dropped, so the measured 0.2 s begins after the note's
    // onset.
    RenderLeft(Rate / 20);
    const std::vector<float> plain = RenderLeft(Rate / 5);
    synth->Play(1, 0, 12);
    RenderLeft(Rate / 20);
    const std::vector<float> octave = RenderLeft(Rate / 5);
    // An octave up doubles the pitch; the piano's overtones blur the count, not the ratio.
    EXPECT_NEAR(ZeroCrossingHertz(octave, Rate) / ZeroCrossingHertz(plain, Rate), 2.0, 0.25);

    synth->Play(1, 0, 0);
    // A ratio near 0.1 is what 20 dB of amplitude gives; at -127 the output must be silent.
    synth->SetMasterVolume(-20);
    RenderLeft(Rate / 20);
    const double quiet = Rms(RenderLeft(Rate / 5));
    EXPECT_NEAR(quiet / Rms(plain), 0.1, 0.02);
    synth->SetMasterVolume(-127);
    EXPECT_EQ(Rms(RenderLeft(Rate / 10)), 0.0);
}

} // namespace
