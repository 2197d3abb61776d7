/*
 * Opens the off-screen window and game screen for the drawing benchmarks, reporting a missing
 * renderer through the benchmark state.
 */
#include "bench_screen.h"

#include <cstdlib>
#include <string>

bool OpenBenchScreen(benchmark::State& state, int width, int height, BenchScreen& out) {
    ::setenv("SDL_VIDEODRIVER", "offscreen", 0);
    std::string error;
    out.window =
        platform::Window::Open({.title = "bench", .width = width, .height = height}, error);
    if (out.window) {
        out.screen = platform::GameScreen::Create(*out.window, width, height, error);
    }
    if (!out.screen) {
        state.SkipWithError(("no renderer: " + error).c_str());
        return false;
    }
    return true;
}
