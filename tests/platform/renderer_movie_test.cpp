/*
 * Checks that movie files of four container kinds become renderer images whose pixels follow a
 * manually advanced clock. The fixture gives the renderer a ManualClock, so time moves only when a
 * test advances it. It reads a movie's current frame by refreshing movie images, clearing the
 * screen, drawing the image at the origin and sampling one pixel. The tests cover frame timing,
 * pause, seek, speed, restarting after the end, and a sub-image of a movie. They also check the -1
 * or NoHandle answers for handles that are not movies and for unusable file bytes.
 */
#include "movie_files.h"
#include "platform/os/timers.h"
#include "renderer_fixture.h"

#include <span>

namespace {

using namespace movie_files;
using writer::MovieKind;

class RendererMovieTest : public RendererTest {
protected:
    void SetUp() override {
        RendererTest::SetUp();
        // The renderer is only usable after the base SetUp, so the clock is attached afterwards.
        renderer->SetMovieClock(clock);
    }

    // The movie's image as drawn onto the screen now, at its top-left pixel plus one.
    Pixel Shown(int image) {
        // Brings every movie image up to the clock's current time before the draw, so the pixel
        // reflects the position and not an earlier frame.
        renderer->UpdateMovieImages();
        screen->ClearDrawTarget();
        renderer->DrawImage(0, 0, image, false);
        return screen->ReadPixels().At(1, 1);
    }
    // The clock counts microseconds, so 40 ms becomes 40,000, the unit GetMovieFrameDuration
    // answers in.
    void AdvanceMilliseconds(int64_t milliseconds) { clock.Advance(milliseconds * 1000); }

    static Pixel FrameColour(size_t frame) {
        const Colour c = FrameColours()[frame];
        return Rgb(c[0], c[1], c[2]);
    }

    platform::ManualClock clock{1'000'000};
};

TEST_F(RendererMovieTest, EveryKindPlaysItsFramesOnScreenInTime) {
    for (const MovieKind kind : {MovieKind::Ogv, MovieKind::Mp4, MovieKind::Mpg, MovieKind::Avi}) {
        SCOPED_TRACE(static_cast<int>(kind));
        const auto bytes = TestMovie(kind);
        const int movie = renderer->CreateMovieImageFromFileImage(bytes);
        ASSERT_GT(movie, 0);
        int width = 0;
        int height = 0;
        ASSERT_TRUE(renderer->GetImageSize(movie, width, height));
        EXPECT_EQ(width, 32);
        EXPECT_EQ(height, 32);
        EXPECT_EQ(renderer->GetMovieFrameCount(movie), 10);
        EXPECT_EQ(renderer->GetMovieFrameDuration(movie), 40'000);
        EXPECT_EQ(renderer->GetMoviePlayState(movie), 0) << "a movie opens paused";
        EXPECT_TRUE(Near(Shown(movie), FrameColour(0), kColourTolerance));

        ASSERT_EQ(renderer->PlayMovie(movie), 0);
        // Each step adds one frame length, so step n lands at the start of frame n (frame 9 at 9 ×
        // 40 = 360 ms).
        for (size_t frame = 1; frame < 10; ++frame) {
            AdvanceMilliseconds(kFrameMilliseconds);
            EXPECT_TRUE(Near(Shown(movie), FrameColour(frame), kColourTolerance)) << frame;
        }
        EXPECT_EQ(renderer->GetMoviePosition(movie), 360);
        EXPECT_EQ(renderer->GetMoviePlayState(movie), 1);
        // Ten 40 ms frames last 400 ms, so 360 + 100 runs past the end: the position stops at the
        // length and playback stops.
        AdvanceMilliseconds(100);
        EXPECT_EQ(renderer->GetMoviePosition(movie), kLengthMilliseconds);
        EXPECT_EQ(renderer->GetMoviePlayState(movie), 0) << "it ran out";
        EXPECT_TRUE(Near(Shown(movie), FrameColour(9), kColourTolerance));
        renderer->DeleteHandle(movie);
    }
}

TEST_F(RendererMovieTest, PauseSeekSpeedAndLoopingBackShowTheFrameOfThePosition) {
    const int movie = renderer->CreateMovieImageFromFileImage(TestMovie(MovieKind::Ogv));
    ASSERT_GT(movie, 0);
    // An 8 by 8 cell that draws from the movie's image, so it changes with the movie's frames.
    const int cell = renderer->CreateSubImage(8, 8, 8, 8, movie);

    renderer->PlayMovie(movie);
    // 90 ms falls in frame 2, which covers 80 to 120 ms.
    AdvanceMilliseconds(90);
    EXPECT_TRUE(Near(Shown(movie), FrameColour(2), kColourTolerance));
    renderer->PauseMovie(movie);
    AdvanceMilliseconds(200);
    EXPECT_EQ(renderer->GetMoviePosition(movie), 90) << "paused";
    EXPECT_TRUE(Near(Shown(movie), FrameColour(2), kColourTolerance));

    // 250 ms falls in frame 6 (240 to 280 ms), and 45 ms in frame 1.
    renderer->SeekMovie(movie, 250);
    EXPECT_TRUE(Near(Shown(movie), FrameColour(6), kColourTolerance)) << "seek while paused";
    EXPECT_TRUE(Near(Shown(cell), FrameColour(6), kColourTolerance)) << "a cell of the movie";
    renderer->SeekMovie(movie, 45);
    EXPECT_TRUE(Near(Shown(movie), FrameColour(1), kColourTolerance)) << "seek back";

    renderer->SetMovieSpeed(movie, 2.0);
    renderer->PlayMovie(movie);
    // At speed 2, 60 ms of clock moves the position by 120: 45 + 120 = 165, which falls in frame
    // 4.
    AdvanceMilliseconds(60);
    EXPECT_EQ(renderer->GetMoviePosition(movie), 165);
    EXPECT_TRUE(Near(Shown(movie), FrameColour(4), kColourTolerance)) << "twice the pace";

    // 500 ms at double speed carries 165 far past 400 ms, so the movie has stopped; seeking to 0
    // lets it play again.
    AdvanceMilliseconds(500);
    ASSERT_EQ(renderer->GetMoviePlayState(movie), 0);
    renderer->SeekMovie(movie, 0);
    renderer->PlayMovie(movie);
    EXPECT_EQ(renderer->GetMoviePlayState(movie), 1);
    EXPECT_TRUE(Near(Shown(movie), FrameColour(0), kColourTolerance)) << "back at the start";
}

TEST_F(RendererMovieTest, HandlesThatAreNoMovieAnswerMinusOneAndDamagedFilesMakeNoImage) {
    const int image = SolidImage(4, 4, Rgb(1, 2, 3));
    EXPECT_EQ(renderer->PlayMovie(image), -1);
    EXPECT_EQ(renderer->PauseMovie(image), -1);
    EXPECT_EQ(renderer->SeekMovie(image, 0), -1);
    EXPECT_EQ(renderer->SetMovieSpeed(image, 1.0), -1);
    // The volume comes first here and the handle second.
    EXPECT_EQ(renderer->SetMovieVolume(10000, image), -1);
    EXPECT_EQ(renderer->GetMoviePosition(image), -1);
    EXPECT_EQ(renderer->GetMoviePlayState(image), -1);
    EXPECT_EQ(renderer->GetMovieFrameCount(image), -1);

    const int movie = renderer->CreateMovieImageFromFileImage(TestMovie(MovieKind::Mp4));
    ASSERT_GT(movie, 0);
    EXPECT_TRUE(renderer->DeleteHandle(movie));
    EXPECT_EQ(renderer->PlayMovie(movie), -1) << "the movie went with its image";
    // Updating must still work after a movie's image was deleted.
    renderer->UpdateMovieImages();

    // Bytes of one repeated value that form no movie kind.
    const std::vector<uint8_t> garbage(1000, 0x47);
    EXPECT_EQ(renderer->CreateMovieImageFromFileImage(garbage), platform::NoHandle);
    EXPECT_EQ(renderer->CreateMovieImageFromFileImage({}), platform::NoHandle);
}

} // namespace
