#pragma once
// The off-screen window and game screen that the drawing benchmarks draw on.

#include "platform/window/screen.h"
#include "platform/gl/sprite_batch_key.h"
#include "platform/window/window.h"

#include <benchmark/benchmark.h>
#include <memory>
#include <vector>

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

// Appends the two triangles of a quad with the given corners (clockwise from the top left) and
// the image area (u0, v0)-(u1, v1).
inline void AddQuadVertices(std::vector<platform::SpriteVertex>& vertices,
                            const float corners[4][2], float u0, float v0, float u1, float v1) {
    const float uv[4][2] = {{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}};
    for (int index : {0, 1, 3, 1, 2, 3}) {
        platform::SpriteVertex vertex;
        vertex.x = corners[index][0];
        vertex.y = corners[index][1];
        vertex.u = uv[index][0];
        vertex.v = uv[index][1];
        vertices.push_back(vertex);
    }
}
