// What a frame of the demo costs the player's machine, beside the floor of a program that shows
// the same final picture in one pass per frame. zeft-game runs as its own process on the demo
// (scripted input, SDL's X11 driver on the benchmark's display, the software GL driver with its
// drawing on the calling thread), once for the frames that set the scene up and once for 600
// frames more; the difference of the two runs, each counted from its first present, is what those
// 600 frames cost. The floor program shows the picture the game presented last for 601 frames,
// and its cost from its first present to its last is the floor's. Both count up to the moment the
// driver finished drawing their last frame (the game's read-back of it, the floor's glFinish).
// Counters, per frame: CPU (user and system) of the game and of the floor, their ratio, draw
// calls, passes covering a whole target, millions of pixels covered, and the game's core-seconds
// per second of wall time.
//
// The display must show each swap, as a player's does; a virtual X server does
// (xvfb-run -a zeft-bench ...). On SDL's off-screen driver a swap shows nothing, and the software
// driver draws a presented frame only when something later needs its pixels: the floor's frames
// were drawn many at once, each in a cache the one before had warmed, and frames that a whole
// window's draw covered next were never drawn at all.
//
// Start-up: exec to the first presented frame, less the waits that start-up itself makes (eleven
// of 16 ms after the window opens), beside exec to the first present of an empty SDL and GL
// program.
//
// Pin the run to one core (xvfb-run -a taskset -c N zeft-bench --benchmark_filter=Demo) and
// repeat it (--benchmark_repetitions): single runs of the frame rows spread by 15 % on a quiet
// machine. ZEFT_BENCH_GAME names another zeft-game to measure
// (an older build, say) in place of the one built beside the benchmarks.

#include "frame_process.h"
#include "smoke_run.h"

#include <benchmark/benchmark.h>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

const auto kMeasuredFrames = static_cast<int>(MeasuredOrSmoke(600, 10));
// Eleven waits of 16 ms after the window opens.
constexpr double kStartUpWaitsMs = 11 * 16;

struct DemoScene {
    bool withTitle;
    // "frame key down|up" lines; the scene stands once setUpFrames are presented.
    const char* script;
    int setUpFrames;
};

constexpr DemoScene kTitle{true, "", 60};
// The walkers wander about the field.
constexpr DemoScene kField{false, "", 60};
// A step down to the fortune teller and the action key: its message and choice stay open.
constexpr DemoScene kFieldMessage{false, "20 down down\n21 down up\n40 enter down\n42 enter up\n",
                                  150};

void SetCounters(benchmark::State& state, const FrameCosts& costs) {
    state.counters["cpu_ms"] = costs.game.cpuMsPerFrame;
    state.counters["floor_cpu_ms"] = costs.floor.cpuMsPerFrame;
    state.counters["per_floor"] =
        costs.floor.cpuMsPerFrame > 0 ? costs.game.cpuMsPerFrame / costs.floor.cpuMsPerFrame : 0;
    state.counters["calls"] = costs.drawCallsPerFrame;
    state.counters["passes"] = costs.passesPerFrame;
    state.counters["mpixels"] = costs.pixelsPerFrame / 1e6;
    state.counters["core_s_per_s"] = costs.game.coreSecondsPerSecond;
}

constexpr const char* kNoDisplay = "needs an X display that shows each swap: run under xvfb-run -a";

void BM_DemoFrame(benchmark::State& state, const DemoScene& scene) {
    if (!DisplayGiven()) {
        state.SkipWithError(kNoDisplay);
        return;
    }
    const fs::path demo = WrittenDemo(scene.withTitle);
    if (demo.empty()) {
        state.SkipWithError("zeft-demo failed");
        return;
    }
    FrameCosts total;
    int runs = 0;
    for (auto _ : state) {
        const auto costs = MeasureFrames(demo, scene.script, scene.setUpFrames, kMeasuredFrames);
        if (!costs) {
            state.SkipWithError("a run failed; see its standard error");
            return;
        }
        total.Add(*costs);
        ++runs;
    }
    SetCounters(state, total.Divided(runs));
}

void BM_DemoStartUp(benchmark::State& state) {
    if (!DisplayGiven()) {
        state.SkipWithError(kNoDisplay);
        return;
    }
    const fs::path demo = WrittenDemo(true);
    double game = 0;
    double empty = 0;
    int runs = 0;
    for (auto _ : state) {
        const auto gameMs = MillisecondsToFirstPresent(demo);
        const auto emptyMs = MillisecondsToFirstPresentOfEmptyProgram();
        if (!gameMs || !emptyMs) {
            state.SkipWithError("a run failed; see its standard error");
            return;
        }
        game += *gameMs - kStartUpWaitsMs;
        empty += *emptyMs;
        ++runs;
    }
    state.counters["game_ms"] = game / runs;
    state.counters["empty_ms"] = empty / runs;
    state.counters["per_empty"] = empty > 0 ? game / empty : 0;
}

} // namespace

BENCHMARK_CAPTURE(BM_DemoFrame, title, kTitle)->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK_CAPTURE(BM_DemoFrame, field_walkers, kField)->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK_CAPTURE(BM_DemoFrame, field_message, kFieldMessage)
    ->Unit(benchmark::kSecond)
    ->Iterations(1);
BENCHMARK(BM_DemoStartUp)->Unit(benchmark::kSecond)->Iterations(MeasuredOrSmoke(5, 1));
