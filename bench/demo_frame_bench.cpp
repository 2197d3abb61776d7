// Frame time of the demo's busiest frames: the field with its walkers and the water's animation,
// the fortune teller's message in its framed window with the choice window under it, the music
// and the water's sound mixed. zeft-game plays the demo from the end-to-end test's input replay on
// the fixed frame clock, so it never waits, and reports the real time between its presents; each
// iteration is one of those frames (manual time). Beside it the floor of the same frame: the quads
// it draws (three tile layers, the characters, the two windows' nine parts and the text's
// glyphs), from one sheet in one draw call, on a game screen of the same size, finished on the
// GPU and presented.

#include "bench_screen.h"
#include "data/temp_folder.h"
#include "platform/gl/sprite_batch.h"
#include "smoke_run.h"
#include "writer/image_file_writer.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr int DemoWidth = 640;
constexpr int DemoHeight = 480;
// The fortune teller's message and choices are on the screen from about frame 265 until the
// choice at frame 330; the frames timed lie inside.
constexpr int FirstBusyFrame = 280;
constexpr int LastBusyFrame = 325;

// Runs zeft-game on the demo in the folder with the replay until the last busy frame and returns
// the busy frames' times in seconds; empty when the run failed.
std::vector<double> BusyFrameTimes(const std::string& folder) {
    const std::string game = folder + "/game";
    const std::string times = folder + "/times.txt";
    const std::string demo = std::string("'") + ZEFT_DEMO_BINARY + "' '" + game + "' 2>/dev/null";
    if (std::system(demo.c_str()) != 0) {
        return {};
    }
    const pid_t child = ::fork();
    if (child == 0) {
        if (::chdir(game.c_str()) != 0) {
            ::_exit(126);
        }
        ::unsetenv("DISPLAY");
        ::unsetenv("WAYLAND_DISPLAY");
        ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
        ::setenv("LANG", "C", 1);
        ::setenv("ZEFT_FIXED_FRAME_CLOCK", "1", 1);
        ::setenv("ZEFT_REPLAY", ZEFT_DEMO_REPLAY, 1);
        ::setenv("ZEFT_FRAME_TIMES", times.c_str(), 1);
        ::setenv("ZEFT_AUDIO_DUMP", (folder + "/audio.f32").c_str(), 1);
        ::setenv("ZEFT_QUIT_AFTER_FRAMES", std::to_string(LastBusyFrame + 1).c_str(), 1);
        ::execl(ZEFT_GAME_BINARY, ZEFT_GAME_BINARY, static_cast<char*>(nullptr));
        ::_exit(127);
    }
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status) ||
        WEXITSTATUS(status) != 0) {
        return {};
    }
    std::vector<double> seconds;
    std::ifstream in(times);
    int frame = 0;
    int64_t microseconds = 0;
    while (in >> frame >> microseconds) {
        if (frame >= FirstBusyFrame && frame <= LastBusyFrame) {
            seconds.push_back(static_cast<double>(microseconds) / 1e6);
        }
    }
    return seconds;
}

void BM_DemoBusiestFrame(benchmark::State& state) {
    TempFolder folder;
    const std::vector<double> seconds = BusyFrameTimes(folder.Path().string());
    if (seconds.empty()) {
        state.SkipWithError("zeft-game did not play the demo");
        return;
    }
    size_t next = 0;
    for (auto _ : state) {
        state.SetIterationTime(seconds[next]);
        next = (next + 1) % seconds.size();
    }
    state.counters["frames_measured"] = static_cast<double>(seconds.size());
}

void AddQuad(std::vector<platform::SpriteVertex>& vertices, float x, float y, float w, float h) {
    const float corners[4][2] = {{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}};
    AddQuadVertices(vertices, corners, 0, 0, w / 256, h / 256);
}

// The quads of the busy frame: 3 layers of 20 x 15 tiles (the water autotile as four quarters on
// 21 tiles), 9 characters, two windows of nine parts and 60 glyphs.
std::vector<platform::SpriteVertex> BusyFrameQuads() {
    std::vector<platform::SpriteVertex> vertices;
    for (int layer = 0; layer < 3; ++layer) {
        for (int y = 0; y < 15; ++y) {
            for (int x = 0; x < 20; ++x) {
                AddQuad(vertices, static_cast<float>(x * 32), static_cast<float>(y * 32), 32, 32);
            }
        }
    }
    for (int i = 0; i < 21 * 3; ++i) {
        AddQuad(vertices, static_cast<float>(i % 20 * 32), static_cast<float>(i / 20 * 32), 16, 16);
    }
    for (int i = 0; i < 9; ++i) {
        AddQuad(vertices, static_cast<float>(i * 64), 200, 32, 48);
    }
    for (int i = 0; i < 18; ++i) {
        AddQuad(vertices, static_cast<float>(i % 3 * 200), static_cast<float>(i / 3 * 70), 200, 60);
    }
    for (int i = 0; i < 60; ++i) {
        AddQuad(vertices, static_cast<float>(16 + i % 30 * 16),
                static_cast<float>(304 + i / 30 * 28), 16, 24);
    }
    return vertices;
}

void BM_DemoFrameFloor(benchmark::State& state) {
    BenchScreen screen;
    if (!OpenBenchScreen(state, DemoWidth, DemoHeight, screen)) {
        return;
    }
    platform::Renderer& renderer = screen.screen->Drawing();
    const int sheet = renderer.CreateImageFromPixels(writer::SolidImage(256, 256, 90, 160, 70));
    const std::vector<platform::SpriteVertex> vertices = BusyFrameQuads();
    renderer.SetBlendMode(platform::BlendMode::Alpha, 255);
    for (auto _ : state) {
        renderer.ClearDrawTarget({});
        renderer.DrawTrianglesInOneCall(sheet, vertices);
        screen.screen->PresentScreen();
        renderer.Finish();
    }
    state.counters["quads"] = static_cast<double>(vertices.size() / 6);
}

} // namespace

BENCHMARK(BM_DemoBusiestFrame)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(MeasuredOrSmoke(460, 1));
BENCHMARK(BM_DemoFrameFloor)->Unit(benchmark::kMillisecond)->UseRealTime();
