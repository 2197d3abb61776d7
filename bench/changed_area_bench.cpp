// What a frame drawn only where it changed costs against one that repeats the frame before, on a
// 640 x 480 screen: a picture and a 4 x 4 image over it, presented, each frame.
//   frame:0  nothing moves: nothing is drawn into the back screen, only the present runs.
//   frame:1  the small image moves one pixel to and fro: a changed area of a few pixels is drawn
//            into the back screen before the present.
//   frame:2  as frame:0, and GL finishes each frame after the present.
// On the software driver a present is rasterised only when something makes the driver finish its
// pending drawing into the window: drawing into the back screen (another framebuffer) does, and so
// does a read-back or glFinish; presenting the next frame over it does not, on SDL's off-screen
// driver. So frame:0 leaves out the present's own pixels, and frame:2 shows what it costs. Run
// with LP_NUM_THREADS=0, so that the rasterising shows in the CPU time of this thread.

#include "bench_screen.h"
#include "writer/image_file_writer.h"

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

namespace {

constexpr int kScreenWidth = 640;
constexpr int kScreenHeight = 480;

void BM_ChangedAreaFrame(benchmark::State& state) {
    BenchScreen bench;
    if (!OpenBenchScreen(state, kScreenWidth, kScreenHeight, bench)) {
        return;
    }
    platform::GameScreen& screen = *bench.screen;
    platform::Renderer& renderer = screen.Drawing();
    const int picture = renderer.CreateImageFromPixels(
        writer::SolidImage(kScreenWidth, kScreenHeight, 40, 120, 60));
    const int small = renderer.CreateImageFromPixels(writer::SolidImage(4, 4, 250, 250, 250));
    const bool moving = state.range(0) == 1;
    const bool finished = state.range(0) == 2;
    int frame = 0;
    for (auto _ : state) {
        renderer.ClearDrawTarget({});
        renderer.DrawImage(0, 0, picture, false);
        renderer.DrawImage(moving ? 100 + frame % 2 : 100, 100, small, false);
        screen.PresentScreen();
        if (finished) {
            // Not Renderer::Finish: that counts as a change of textures, so the next frame
            // would be drawn whole.
            glFinish();
        }
        ++frame;
    }
}

} // namespace

BENCHMARK(BM_ChangedAreaFrame)
    ->ArgName("frame")
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kMillisecond);
