#include "movie_files.h"
#include "platform/audio/audio_device.h"
#include "platform/audio/audio_mixer.h"
#include "platform/os/timers.h"
#include "renderer_fixture.h"
#include "sound_files.h"

#include <cmath>

namespace {

using namespace movie_files;
using sound_files::Rms;
using sound_files::ZeroCrossingHertz;
using writer::MovieKind;

constexpr int32_t kMovieSoundRate = 44100;
constexpr int Tone = 440;
// Half the full amplitude, as the writer encodes it.
const double ToneRms = 0.5 / std::sqrt(2.0);

// One second of solid frames with a 440 Hz tone, played through a mixer that the test renders
// off-line on a clock that the test moves.
class MovieSoundTest : public RendererTest {
protected:
    void SetUp() override {
        RendererTest::SetUp();
        renderer->SetMovieClock(clock);
        renderer->SetMovieMixer(mixer);
    }

    static std::vector<uint8_t> ToneMovie(MovieKind kind) {
        writer::SolidMovie movie;
        for (int i = 0; i < 25; ++i) {
            movie.frames.push_back(FrameColours()[static_cast<size_t>(i) % 10]);
        }
        movie.toneHertz = Tone;
        movie.sampleRate = kMovieSoundRate;
        return writer::WriteSolidMovie(kind, movie);
    }

    // The left channel of the next milliseconds of the mix; the movie clock moves along.
    std::vector<float> Listen(int milliseconds) {
        const std::vector<float> stereo = device.Render(static_cast<size_t>(kMovieSoundRate) *
                                                        static_cast<size_t>(milliseconds) / 1000);
        clock.Advance(int64_t{milliseconds} * 1000);
        std::vector<float> left;
        for (size_t i = 0; i < stereo.size(); i += 2) {
            left.push_back(stereo[i]);
        }
        return left;
    }

    platform::ManualClock clock{1'000'000};
    platform::AudioMixer mixer{kMovieSoundRate};
    platform::OfflineAudioDevice device{mixer, kMovieSoundRate};
};

TEST_F(MovieSoundTest, EveryKindPlaysItsToneThroughTheMixerOnlyWhilePlaying) {
    for (const MovieKind kind : {MovieKind::Ogv, MovieKind::Mp4, MovieKind::Mpg, MovieKind::Avi}) {
        SCOPED_TRACE(static_cast<int>(kind));
        const std::vector<uint8_t> bytes = ToneMovie(kind);
        ASSERT_FALSE(bytes.empty());
        const int movie = renderer->CreateMovieImageFromFileImage(bytes);
        ASSERT_GT(movie, 0);
        EXPECT_EQ(Rms(Listen(50)), 0.0) << "a movie opens paused";

        ASSERT_EQ(renderer->PlayMovie(movie), 0);
        Listen(100); // past the encoders' start-up delay
        const std::vector<float> playing = Listen(300);
        EXPECT_NEAR(ZeroCrossingHertz(playing, kMovieSoundRate), Tone, 5.0);
        EXPECT_NEAR(Rms(playing), ToneRms, 0.03);

        renderer->PauseMovie(movie);
        EXPECT_EQ(Rms(Listen(50)), 0.0) << "paused";
        renderer->DeleteHandle(movie);
    }
}

TEST_F(MovieSoundTest, VolumeSpeedSeekAndTheEndFollowTheMovie) {
    const int movie = renderer->CreateMovieImageFromFileImage(ToneMovie(MovieKind::Ogv));
    ASSERT_GT(movie, 0);
    renderer->SetMovieVolume(5000, movie);
    renderer->PlayMovie(movie);
    Listen(100);
    EXPECT_NEAR(Rms(Listen(200)), ToneRms / 2, 0.02) << "volume 5000 of 10000: half the amplitude";

    renderer->SetMovieVolume(10000, movie);
    renderer->SetMovieSpeed(movie, 2.0);
    const std::vector<float> fast = Listen(100);
    EXPECT_NEAR(ZeroCrossingHertz(fast, kMovieSoundRate), 2 * Tone, 20.0)
        << "twice the speed, twice the pitch";

    // 150 ms before the end: the tone plays on, then stops with the pictures.
    renderer->SetMovieSpeed(movie, 1.0);
    renderer->SeekMovie(movie, 850);
    EXPECT_NEAR(Rms(Listen(100)), ToneRms, 0.03);
    Listen(100);
    EXPECT_EQ(renderer->GetMoviePlayState(movie), 0);
    EXPECT_EQ(Rms(Listen(100)), 0.0) << "it ran out";

    // Seeking back and playing again, as a looping picture does.
    renderer->SeekMovie(movie, 0);
    renderer->PlayMovie(movie);
    Listen(100);
    EXPECT_NEAR(Rms(Listen(100)), ToneRms, 0.03);
}

TEST_F(MovieSoundTest, AMovieWithoutSoundAddsNothingToTheMix) {
    const int movie = renderer->CreateMovieImageFromFileImage(TestMovie(MovieKind::Ogv));
    ASSERT_GT(movie, 0);
    renderer->PlayMovie(movie);
    EXPECT_EQ(Rms(Listen(200)), 0.0);
    EXPECT_EQ(renderer->GetMoviePlayState(movie), 1);
}

} // namespace
