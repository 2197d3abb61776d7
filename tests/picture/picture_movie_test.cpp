// Movie pictures: shown from a file of the game, played by the renderer's clock, controlled by the
// effect codes, looped by the picture update, and drawn with the frame of their position.

#include "picture/picture_drawing.h"
#include "picture/picture_effects.h"
#include "picture/picture_list.h"
#include "picture/picture_movie.h"
#include "picture/picture_properties.h"
#include "picture/picture_show.h"
#include "picture_fixture.h"
#include "platform/movie_files.h"
#include "platform/os/timers.h"
#include "shell/error_reporter.h"
#include "shell/main_window.h"

namespace {

using namespace movie_files;

// Each test runs against a real main window and screen. The renderer takes its movie time from the
// manual clock below, so a movie moves on only when Advance moves that clock. TearDown clears the
// picture list before it detaches the window, the reverse of SetUp.
class PictureMovieTest : public PictureTest {
protected:
    void SetUp() override {
        PictureTest::SetUp();
        SetMainWindow(window.get(), screen.get());
        renderer->SetMovieClock(clock);
    }
    void TearDown() override {
        ClearPictureList(true);
        SetMainWindow(nullptr, nullptr);
        PictureTest::TearDown();
    }

    // Shows the name as picture 1 with default show values and returns the first picture of the
    // list. That is the shown picture only while the list holds nothing else.
    Picture& Show(const std::string& name) {
        PictureShowValues values;
        ShowPictureRange(1, 1, name, values, false);
        return ctx().pictureList.pictures.front();
    }

    // The frame update's picture pass after time went by.
    void Advance(int64_t milliseconds) {
        // The clock is moved by a thousand times the milliseconds, so Advance(90) moves it 90,000
        // units and the movie position then reads 90.
        clock.Advance(milliseconds * 1000);
        UpdatePictures();
    }

    // Movie images are refreshed before the draw so the sample matches the current position. Pixel
    // (5, 5) lies inside the 32-pixel-wide picture.
    Pixel Shown() {
        Picture& picture = ctx().pictureList.pictures.front();
        renderer->UpdateMovieImages();
        screen->ClearDrawTarget();
        DrawPicture(picture, 1);
        return screen->ReadPixels().At(5, 5);
    }

    static Pixel FrameColour(size_t frame) {
        const Colour c = FrameColours()[frame];
        return Rgb(c[0], c[1], c[2]);
    }

    // Starts at a nonzero time, yet movie positions count from the moment of showing, as
    // Advance(90) reading 90 shows.
    platform::ManualClock clock{5'000'000};
};

TEST_F(PictureMovieTest, AMovieShownPlaysPausesSeeksLoopsAndReportsItsTimes) {
    WriteBytes("clip_loop.ogv", TestMovie(writer::MovieKind::Ogv));
    Picture& p = Show("clip_loop.ogv");
    ASSERT_FALSE(p.erased) << TakeReport();
    EXPECT_EQ(p.isMovie, 1);
    EXPECT_EQ(p.movieLoops, 1);
    EXPECT_EQ(p.moviePlaying, 1);
    EXPECT_EQ(p.width, 32);
    EXPECT_EQ(GetPictureMovieFrameCount(p.image) * GetPictureMovieFrameDuration(p.image) / 1000,
              kLengthMilliseconds);
    EXPECT_TRUE(Near(Shown(), FrameColour(0), kColourTolerance));

    // With 40 ms frames, 90 ms falls in frame 2 (90 ÷ 40 rounded down).
    Advance(90);
    EXPECT_EQ(p.moviePosition, 90);
    EXPECT_TRUE(Near(Shown(), FrameColour(2), kColourTolerance));

    ApplyPictureEffect(p, 18, 0, 0, 0, 0); // speed 0 pauses
    // The clock runs on 100 ms while paused, yet the position stays at 90.
    Advance(100);
    EXPECT_EQ(p.moviePlaying, 0);
    EXPECT_EQ(p.moviePosition, 90);

    // Code 19 sets the position directly: 250 ms is frame 6 (250 ÷ 40 = 6.25).
    ApplyPictureEffect(p, 19, 250, 0, 0, 0);
    EXPECT_EQ(p.moviePosition, 250);
    EXPECT_TRUE(Near(Shown(), FrameColour(6), kColourTolerance));

    ApplyPictureEffect(p, 18, 200, 0, 0, 0); // twice the pace
    EXPECT_EQ(p.movieSpeed, 200);
    // At speed 200, 50 ms of clock is 100 ms of movie: 250 + 100 = 350, which is frame 8.
    Advance(50);
    EXPECT_EQ(p.moviePosition, 350);
    EXPECT_TRUE(Near(Shown(), FrameColour(8), kColourTolerance));

    // It runs out and starts again in the update that notices it.
    Advance(40);
    // 40 ms at twice the pace is 80 ms of movie, and 350 + 80 = 430 is past the 400 ms length, so
    // the position is expected back at 0 and still playing.
    EXPECT_EQ(p.moviePosition, 0);
    EXPECT_EQ(p.moviePlaying, 1);
    EXPECT_TRUE(Near(Shown(), FrameColour(0), kColourTolerance));

    ApplyPictureEffect(p, 20, 50, 0, 0, 0);
    EXPECT_EQ(p.movieVolume, 50);
}

// Without looping, 1000 ms runs far past the 400 ms length. Playing stops and the position is held
// at the length, showing frame 9, the last of ten.
TEST_F(PictureMovieTest, AMovieWithoutLoopStopsAtItsLastFrame) {
    WriteBytes("clip.mp4", TestMovie(writer::MovieKind::Mp4));
    Picture& p = Show("clip.mp4");
    ASSERT_FALSE(p.erased) << TakeReport();
    EXPECT_EQ(p.movieLoops, 0);
    Advance(1000);
    EXPECT_EQ(p.moviePlaying, 0);
    EXPECT_EQ(p.moviePosition, kLengthMilliseconds);
    EXPECT_TRUE(Near(Shown(), FrameColour(9), kColourTolerance));
}

TEST_F(PictureMovieTest, ADamagedMovieIsReportedAsNoImageAndNotShown) {
    auto bytes = TestMovie(writer::MovieKind::Avi);
    // Cut to 64 bytes, the file can no longer be decoded as a movie.
    bytes.resize(64);
    WriteBytes("broken.avi", bytes);
    // The report waits for the decide key, which comes at once.
    SetErrorWaitHooks({.updateInput = [] { ctx().input.decideNew = true; }, .handleHotkeys = {}});
    Picture& p = Show("broken.avi");
    // Resetting the hooks keeps later tests from having their reports answered at once.
    SetErrorWaitHooks({});
    EXPECT_TRUE(p.erased);
    const std::string report = TakeReport();
    // Only the text before the report's last newline is compared.
    EXPECT_EQ(report.substr(0, report.rfind('\n')),
              "【ピクチャ表示】ファイル読み込みエラー\nData/broken.avi "
              "を読み込みましたが画像データにできませんでした。メモリ不足の疑いがあります。");
}

TEST_F(PictureMovieTest, ThePositionOfAPausedMovieNearItsEndReadsAsItsLength) {
    constexpr int32_t kPosition = 21;
    constexpr int32_t kLength = 22;
    constexpr auto kEnd = static_cast<int32_t>(kLengthMilliseconds);
    WriteBytes("clip.mp4", TestMovie(writer::MovieKind::Mp4));
    Picture& p = Show("clip.mp4");
    ASSERT_FALSE(p.erased) << TakeReport();
    // Ten frames of 40 ms.
    EXPECT_EQ(GetPictureProperty(p, kLength), kEnd);
    struct Case {
        int32_t speed;
        int32_t seekTo;
        int32_t reads;
    };
    // With 40 ms frames, a paused movie 20 or 24 ms before the end reads as the full length, and
    // one 30 ms before reads as it is. A playing movie 20 ms before the end is not rounded up.
    const Case cases[] = {
        {0, kEnd - 20, kEnd},
        {0, kEnd - 24, kEnd},
        {0, kEnd - 30, kEnd - 30},
        // Playing, the position is read as it is.
        {100, kEnd - 20, kEnd - 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seekTo);
        // Speed is set before each seek, so no case inherits the playing state of the one before.
        ApplyPictureEffect(p, 18, c.speed, 0, 0, 0);
        ApplyPictureEffect(p, 19, c.seekTo, 0, 0, 0);
        EXPECT_EQ(GetPictureProperty(p, kPosition), c.reads);
    }
}

} // namespace
