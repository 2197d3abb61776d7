/*
 * Checks the clock arithmetic of MoviePlayback. The functions take a clock time in microseconds
 * and give positions in milliseconds. While playing, the position grows by the elapsed time times
 * the speed and is held within 0 and the length. Pausing, seeking and changing speed each take
 * effect from the time passed to them.
 */
#include "platform/movie/movie_playback.h"

#include <gtest/gtest.h>
#include <limits>

namespace {

using namespace platform;

// Clock units per millisecond. For example, 1100 * Ms on the clock is 100 ms after a play at 1000
// * Ms.
constexpr int64_t Ms = 1000;

MoviePlayback Movie(int64_t length) {
    MoviePlayback playback;
    playback.lengthMilliseconds = length;
    return playback;
}

TEST(MoviePlayback, PositionFollowsTheClockAtItsSpeedWhilePlaying) {
    MoviePlayback m = Movie(1000);
    EXPECT_EQ(MoviePositionAt(m, 500 * Ms), 0) << "a new movie stands still at 0";
    EXPECT_FALSE(MovieIsPlayingAt(m, 500 * Ms));

    PlayMovieAt(m, 1000 * Ms);
    EXPECT_EQ(MoviePositionAt(m, 1100 * Ms), 100);
    EXPECT_TRUE(MovieIsPlayingAt(m, 1100 * Ms));

    SetMovieSpeedAt(m, 2.0, 1100 * Ms);
    EXPECT_EQ(MoviePositionAt(m, 1150 * Ms), 200) << "100 ms, then 50 ms at twice the pace";

    PauseMovieAt(m, 1150 * Ms);
    EXPECT_EQ(MoviePositionAt(m, 5000 * Ms), 200) << "paused";
    EXPECT_FALSE(MovieIsPlayingAt(m, 5000 * Ms));

    SeekMovieAt(m, 700, 5000 * Ms);
    EXPECT_EQ(MoviePositionAt(m, 6000 * Ms), 700) << "a paused seek stays put";
    PlayMovieAt(m, 6000 * Ms);
    SetMovieSpeedAt(m, 0.5, 6000 * Ms);
    // 700 plus 200 ms at half speed gives 800.
    EXPECT_EQ(MoviePositionAt(m, 6200 * Ms), 800);
}

TEST(MoviePlayback, AMovieStopsAtItsEndAndStaysThereUntilSoughtBack) {
    MoviePlayback m = Movie(400);
    PlayMovieAt(m, 0);
    EXPECT_TRUE(MovieIsPlayingAt(m, 399 * Ms));
    // 450 ms of play is held at the 400 ms length.
    EXPECT_EQ(MoviePositionAt(m, 450 * Ms), 400);
    EXPECT_FALSE(MovieIsPlayingAt(m, 450 * Ms)) << "it ran out";

    PlayMovieAt(m, 500 * Ms);
    EXPECT_FALSE(MovieIsPlayingAt(m, 600 * Ms)) << "playing at the end plays nothing";

    // What a looping picture does when it notices the end.
    SeekMovieAt(m, 0, 600 * Ms);
    PlayMovieAt(m, 600 * Ms);
    EXPECT_EQ(MoviePositionAt(m, 650 * Ms), 50);
    EXPECT_TRUE(MovieIsPlayingAt(m, 650 * Ms));
}

TEST(MoviePlayback, SeeksAreCutToTheMovieAndOddSpeedsHoldStill) {
    MoviePlayback m = Movie(400);
    SeekMovieAt(m, -30, 0);
    EXPECT_EQ(MoviePositionAt(m, 0), 0);
    // Larger than any 32-bit value, yet still cut to the 400 ms length.
    SeekMovieAt(m, 9'000'000'000, 0);
    EXPECT_EQ(MoviePositionAt(m, 0), 400);

    SeekMovieAt(m, 100, 0);
    PlayMovieAt(m, 0);
    // Zero, negative and NaN speeds all leave the position at 100 however much time passes.
    for (const double speed : {0.0, -1.0, std::numeric_limits<double>::quiet_NaN()}) {
        SetMovieSpeedAt(m, speed, 0);
        EXPECT_EQ(MoviePositionAt(m, 1000 * Ms), 100) << speed;
    }
}

} // namespace
