// Frame time of a busy 1280 × 720 scene on the renderer, against the floor of the same quads sent
// in one draw call from one buffer and one texture. The pictures draw through the screen mask. Runs
// on SDL's off-screen driver; one iteration is one frame, finished on the GPU.

#include "bench_screen.h"
#include "platform/gl/sprite_batch.h"
#include "writer/image_file_writer.h"

#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

// 2,000 sprite cells are drawn per frame from the one sheet; SpriteAt picks them from an 8 × 8
// grid of 32-pixel cells, so 64 different cells of the 256-pixel sheet appear.
constexpr int Sprites = 2000;
// Each picture is a 256-pixel image, placed so that it stays wholly on the 1280 × 720 screen.
constexpr int RenderBenchPictures = 100;
// The first 20 pictures are drawn turned through DrawImageRotatedF, the rest through DrawImage.
constexpr int RotatedPictures = 20;
constexpr int PictureImages = 10;

// OpenScene fills both fields from the screen's renderer: the handle of the sprite sheet and the
// ten picture handles, indexed by picture number mod 10.
struct Scene : BenchScreen {
    int sheet = 0;
    std::vector<int> pictures;
};

// Four bytes per pixel, row by row: red x + seed (wrapping in a byte), green y * 3, blue seed *
// 40, and an alpha checker of 4-pixel squares. For example, seed 1 at (3, 0) gives 4, 0, 40, 255.
platform::RgbaImage Pattern(int size, int seed) {
    platform::RgbaImage image;
    image.width = image.height = size;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            image.pixels.insert(image.pixels.end(),
                                {static_cast<uint8_t>(x + seed), static_cast<uint8_t>(y * 3),
                                 static_cast<uint8_t>(seed * 40),
                                 static_cast<uint8_t>((x / 4 + y / 4) % 2 == 0 ? 255 : 128)});
        }
    }
    return image;
}

// A mask with light discs (their cells set) scattered over the screen.
void BuildMask(platform::Renderer& renderer) {
    // A black 128-pixel square with a white disc of radius 60 around its centre (64, 64).
    platform::RgbaImage disc = writer::SolidImage(128, 128, 0, 0, 0);
    for (int y = 0; y < 128; ++y) {
        for (int x = 0; x < 128; ++x) {
            if ((x - 64) * (x - 64) + (y - 64) * (y - 64) < 60 * 60) {
                writer::SetPixel(disc, x, y, 255, 255, 255);
            }
        }
    }
    const int image = renderer.CreateMaskImageFromFileImage(writer::WritePng(disc, false));
    renderer.CreateMaskBuffer();
    // Twelve discs at ((i * 211) mod 1280, (i * 131) mod 720); for i = 7 that is (197, 197). Discs
    // placed near the right or bottom edge reach past the screen.
    for (int i = 0; i < 12; ++i) {
        renderer.DrawMaskImage((i * 211) % kBenchScreenWidth, (i * 131) % kBenchScreenHeight, image,
                               0);
    }
    // The mask is left off after it is built, so in BM_BusyScene only the picture pass draws
    // through it.
    renderer.EnableMaskBuffer(false);
}

// Returns null when OpenBenchScreen fails. The images are made only after the screen opens,
// because they need its renderer.
std::unique_ptr<Scene> OpenScene(benchmark::State& state) {
    auto scene = std::make_unique<Scene>();
    if (!OpenBenchScreen(state, kBenchScreenWidth, kBenchScreenHeight, *scene)) {
        return nullptr;
    }
    platform::Renderer& renderer = scene->screen->Drawing();
    scene->sheet = renderer.CreateImageFromPixels(Pattern(256, 0));
    for (int i = 0; i < PictureImages; ++i) {
        scene->pictures.push_back(renderer.CreateImageFromPixels(Pattern(256, i + 1)));
    }
    BuildMask(renderer);
    return scene;
}

struct SpritePlace {
    int x;
    int y;
    int cellX;
    int cellY;
};

// The x range 0..1247 and y range 0..687 keep each 32-pixel sprite on screen. For i = 10: x 370, y
// 530, cell (64, 32).
SpritePlace SpriteAt(int i) {
    return {(i * 37) % (kBenchScreenWidth - 32), (i * 53) % (kBenchScreenHeight - 32), (i % 8) * 32,
            (i / 8 % 8) * 32};
}

// Indexed by i mod 4, so two pictures in four use Alpha, one Add and one Subtract. No two
// neighbours share a mode, so every picture changes the blend.
constexpr platform::BlendMode PictureModes[] = {
    platform::BlendMode::Alpha, platform::BlendMode::Add, platform::BlendMode::Alpha,
    platform::BlendMode::Subtract};

void BM_BusyScene(benchmark::State& state) {
    const auto scene = OpenScene(state);
    if (!scene) {
        return;
    }
    platform::Renderer& renderer = scene->screen->Drawing();
    // Taken before the loop, so the counter divides every draw call made during the iterations by
    // the frame count.
    const uint64_t callsBefore = renderer.DrawCallCount();
    for (auto _ : state) {
        renderer.ClearDrawTarget({});
        // The map scene, darkened by the tone: sprite cells from one sheet.
        renderer.SetBlendMode(platform::BlendMode::Alpha, 255);
        renderer.SetDrawBrightness(200, 180, 255);
        for (int i = 0; i < Sprites; ++i) {
            const SpritePlace place = SpriteAt(i);
            renderer.DrawImagePart(place.x, place.y, place.cellX, place.cellY, 32, 32, scene->sheet,
                                   true);
        }
        renderer.SetDrawBrightness(255, 255, 255);
        // The brightening part of the tone.
        renderer.SetBlendMode(platform::BlendMode::Add, 255);
        renderer.DrawShapeBox(0, 0, kBenchScreenWidth, kBenchScreenHeight, {20, 10, 0}, true);
        // RenderBenchPictures, each with its own image and blend mode, through the mask; some
        // turned.
        renderer.EnableMaskBuffer(true);
        for (int i = 0; i < RenderBenchPictures; ++i) {
            renderer.SetBlendMode(PictureModes[i % 4], 200);
            // For i = 11: image 1, at x = 1067 mod 1024 = 43 and y = 671 mod 464 = 207.
            const int image = scene->pictures[static_cast<size_t>(i % PictureImages)];
            const int x = (i * 97) % (kBenchScreenWidth - 256);
            const int y = (i * 61) % (kBenchScreenHeight - 256);
            if (i < RotatedPictures) {
                renderer.DrawImageRotatedF(static_cast<float>(x + 128), static_cast<float>(y + 128),
                                           1.0, i * 0.3, image, true);
            } else {
                renderer.DrawImage(x, y, image, true);
            }
        }
        renderer.EnableMaskBuffer(false);
        // Finish makes each iteration's time include the GPU's work on the frame, not only the
        // commands sent.
        renderer.SetBlendMode(platform::BlendMode::None, 255);
        renderer.Finish();
    }
    const double frames = static_cast<double>(state.iterations());
    state.counters["draw_calls_per_frame"] =
        static_cast<double>(renderer.DrawCallCount() - callsBefore) / frames;
    // Changes of texture or blend row within a frame: sheet → white box → 100 pictures.
    state.counters["texture_blend_changes"] = 1 + RenderBenchPictures;
}

// The same quads, of the same sizes and places, all from the sheet, in one draw call.
void BM_FloorScene(benchmark::State& state) {
    const auto scene = OpenScene(state);
    if (!scene) {
        return;
    }
    platform::Renderer& renderer = scene->screen->Drawing();
    std::vector<platform::SpriteVertex> vertices;
    for (int i = 0; i < Sprites; ++i) {
        const SpritePlace place = SpriteAt(i);
        const auto x = static_cast<float>(place.x);
        const auto y = static_cast<float>(place.y);
        const float corners[4][2] = {{x, y}, {x + 32, y}, {x + 32, y + 32}, {x, y + 32}};
        // Texture coordinates are the cell's pixel edges divided by the 256-pixel sheet. Cell (64,
        // 32) gives u 0.25 to 0.375 and v 0.125 to 0.25.
        AddQuadVertices(vertices, corners, static_cast<float>(place.cellX) / 256,
                        static_cast<float>(place.cellY) / 256,
                        static_cast<float>(place.cellX + 32) / 256,
                        static_cast<float>(place.cellY + 32) / 256);
    }
    const float screenCorners[4][2] = {{0, 0},
                                       {kBenchScreenWidth, 0},
                                       {kBenchScreenWidth, kBenchScreenHeight},
                                       {0, kBenchScreenHeight}};
    // Matches the tone box with one full-screen quad that samples only the sheet's first texel.
    AddQuadVertices(vertices, screenCorners, 0, 0, 1.0f / 256, 1.0f / 256);
    for (int i = 0; i < RenderBenchPictures; ++i) {
        const auto x = static_cast<float>((i * 97) % (kBenchScreenWidth - 256));
        const auto y = static_cast<float>((i * 61) % (kBenchScreenHeight - 256));
        const float corners[4][2] = {{x, y}, {x + 256, y}, {x + 256, y + 256}, {x, y + 256}};
        // The picture quads take the whole sheet at the same places as in BM_BusyScene, with none
        // turned and no mask.
        AddQuadVertices(vertices, corners, 0, 0, 1, 1);
    }
    const uint64_t callsBefore = renderer.DrawCallCount();
    // A single blend mode, set once outside the loop, unlike BM_BusyScene's change of blend for
    // every picture.
    renderer.SetBlendMode(platform::BlendMode::Alpha, 255);
    for (auto _ : state) {
        renderer.ClearDrawTarget({});
        renderer.DrawTrianglesInOneCall(scene->sheet, vertices);
        renderer.Finish();
    }
    const double frames = static_cast<double>(state.iterations());
    state.counters["draw_calls_per_frame"] =
        static_cast<double>(renderer.DrawCallCount() - callsBefore) / frames;
}

} // namespace

// Real time is used because each frame waits in Finish for the GPU, a wait that this thread's CPU
// time would not include.
BENCHMARK(BM_BusyScene)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FloorScene)->Unit(benchmark::kMillisecond)->UseRealTime();
