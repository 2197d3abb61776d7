#pragma once
// Games set up in code for the benchmarks: a busy map, and a message window on the bench screen.

#include "bench_screen.h"
#include "data/event_records.h"

#include <benchmark/benchmark.h>
#include <cstdint>
#include <vector>

// A fresh context holding a square map of `side` tiles with the events (definition and live
// event each) and the player in its middle; the databases and variables a map frame reads; the
// random generator seeded.
void SetUpBenchMap(int32_t side, const std::vector<MapEventData>& events);

// A fresh context drawing on a bench screen of 640 × 480 made the main window, with 22-pixel
// message text and the default font; false (the benchmark skipped) without a renderer.
bool OpenMessageScreen(benchmark::State& state, BenchScreen& bench);
// Lets go of the message window, the main window, the fonts and the context.
void CloseMessageScreen();
