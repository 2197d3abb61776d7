#pragma once
// The off-screen window and game screen that the drawing benchmarks draw on.

#include "platform/screen.h"
#include "platform/window.h"

#include <benchmark/benchmark.h>
#include <memory>

// The screen size the drawing benchmarks draw at.
inline constexpr int kBenchScreenWidth = 1280;
inline constexpr int kBenchScreenHeight = 720;

struct BenchScreen {
    std::unique_ptr<platform::Window> window;
    std::unique_ptr<platform::GameScreen> screen;
};

// Opens a window of the given size on SDL's off-screen driver (unless another is chosen) with its
// game screen; false, with the benchmark skipped and the reason given, when there is no renderer.
bool OpenBenchScreen(benchmark::State& state, int width, int height, BenchScreen& out);
