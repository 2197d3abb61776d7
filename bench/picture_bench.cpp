// 1,000 pictures on a 1280 × 720 screen, all moving and turning, in the five blend modes, with
// timed effects (flash, shake, breathing, colour cycle, extra angle) running on them. Each
// iteration is one frame: the picture logic (moves restarted as they end, then the per-frame
// update of every picture), the drawing of the pictures, and, beside them in the same frame, the
// floor: the same number of quads of the same size from one image in one draw call. The counters
// give each part's time per frame. Runs on SDL's off-screen driver; drawing is finished on the
// GPU before its time is taken.

#include "app/context.h"
#include "bench_screen.h"
#include "data/temp_folder.h"
#include "picture/picture_effects.h"
#include "picture/picture_list.h"
#include "picture/picture_show.h"
#include "picture/picture_state.h"
#include "platform/gl/sprite_batch.h"
#include "shell/main_window.h"
#include "smoke_run.h"
#include "writer/image_file_writer.h"
#include "writer/scrambled_file_writer.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int32_t Pictures = 1000;
constexpr int Images = 10;
constexpr int Size = 64;
constexpr int32_t MoveFrames = 60;

struct PictureFrame : BenchScreen {
    TempFolder folder;
    ~PictureFrame() {
        ClearPictureList(true);
        SetMainWindow(nullptr, nullptr);
        ResetContext();
    }
};

std::string ImageName(int i) {
    return "Picture" + std::to_string(i) + ".png";
}

platform::RgbaImage PictureImage(int seed) {
    platform::RgbaImage image = writer::SolidImage(Size, Size, 0, 0, 0, 0);
    for (int y = 0; y < Size; ++y) {
        for (int x = 0; x < Size; ++x) {
            writer::SetPixel(image, x, y, static_cast<uint8_t>(x * 4), static_cast<uint8_t>(y * 4),
                             static_cast<uint8_t>(seed * 25),
                             static_cast<uint8_t>((x / 8 + y / 8) % 2 == 0 ? 255 : 160));
        }
    }
    return image;
}

int32_t XOf(int32_t i, int32_t round) {
    return (i * 97 + round * 131) % (kBenchScreenWidth - Size);
}
int32_t YOf(int32_t i, int32_t round) {
    return (i * 61 + round * 89) % (kBenchScreenHeight - Size);
}

// Picture i + 1: image i mod 10, blend mode i mod 5, anchor i mod 7, zoom 50..150 %.
void ShowAll() {
    for (int32_t i = 0; i < Pictures; ++i) {
        PictureShowValues values;
        values.x = XOf(i, 0);
        values.y = YOf(i, 0);
        values.options = i % 5;
        values.anchor = i % 7;
        values.zoomX = values.zoomY = 50 + i % 101;
        values.angle = i * 7 % 360;
        values.opacity = 160 + i % 96;
        ShowPictureRange(i + 1, i + 1, ImageName(i % Images), values, false);
    }
    std::vector<Picture>& pictures = pictureState().pictureList.pictures;
    for (size_t i = 0; i < pictures.size(); ++i) {
        Picture& picture = pictures[i];
        switch (i % 6) {
        case 0:
            ApplyPictureEffect(picture, 0, 255, 128, 0, 30); // fading flash
            break;
        case 1:
            ApplyPictureEffect(picture, 3, 6, 4, 1000000, 3); // shake
            break;
        case 2:
            ApplyPictureEffect(picture, 7, 10, 10, 0, 40); // breathing
            break;
        case 3:
            ApplyPictureEffect(picture, 5, 80, 0, 80, 50); // colour cycle
            break;
        case 4:
            ApplyPictureEffect(picture, 13, 3600, 0, 0, 1000000); // extra angle, turning
            break;
        default:
            break;
        }
    }
}

// Each picture moves to a new place, angle and zoom over 60 frames, as an event would order it.
void MoveAll(int32_t round) {
    std::vector<Picture>& pictures = pictureState().pictureList.pictures;
    for (size_t k = 0; k < pictures.size(); ++k) {
        const auto i = static_cast<int32_t>(k);
        PictureMoveValues values;
        values.x = XOf(i, round);
        values.y = YOf(i, round);
        values.angle = (i * 7 + round * 45) % 720;
        values.zoomX = values.zoomY = 50 + (i + round * 13) % 101;
        values.durationFrames = MoveFrames;
        MovePicture(pictures[k], values);
    }
}

std::unique_ptr<PictureFrame> OpenPictureFrame(benchmark::State& state) {
    auto frame = std::make_unique<PictureFrame>();
    ResetContext();
    Context& c = ctx();
    c.shell.ScreenWidth = kBenchScreenWidth;
    c.shell.ScreenHeight = kBenchScreenHeight;
    c.shell.ExecutableFolder = frame->folder.WithSlash();
    c.shell.DataRoot = frame->folder.WithSlash() + "Data/";
    c.appState.GameState = 1;
    for (int i = 0; i < Images; ++i) {
        writer::WriteFileBytes(frame->folder.Path() / "Data" / ImageName(i),
                               writer::WritePng(PictureImage(i), true));
    }
    if (!OpenBenchScreen(state, kBenchScreenWidth, kBenchScreenHeight, *frame)) {
        return nullptr;
    }
    SetMainWindow(frame->window.get(), frame->screen.get());
    return frame;
}

void AddQuad(std::vector<platform::SpriteVertex>& vertices, float x, float y) {
    const float corners[4][2] = {{x, y}, {x + Size, y}, {x + Size, y + Size}, {x, y + Size}};
    AddQuadVertices(vertices, corners, 0, 0, 1, 1);
}

double MillisecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

void BM_ThousandPictures(benchmark::State& state) {
    const auto frame = OpenPictureFrame(state);
    if (!frame) {
        return;
    }
    platform::Renderer& renderer = frame->screen->Drawing();
    ShowAll();
    if (pictureState().pictureList.pictures.size() != static_cast<size_t>(Pictures)) {
        state.SkipWithError("the pictures were not all shown");
        return;
    }
    std::vector<platform::SpriteVertex> floor;
    for (int32_t i = 0; i < Pictures; ++i) {
        AddQuad(floor, static_cast<float>(XOf(i, 0)), static_cast<float>(YOf(i, 0)));
    }
    const int floorImage = renderer.CreateImageFromPixels(PictureImage(0));
    renderer.Finish();

    double logic = 0;
    double drawing = 0;
    double floorDrawing = 0;
    uint64_t pictureCalls = 0;
    int64_t frames = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        if (frames % MoveFrames == 0) {
            MoveAll(static_cast<int32_t>(frames / MoveFrames) + 1);
        }
        UpdatePictures();
        logic += MillisecondsSince(start);

        renderer.ClearDrawTarget({});
        renderer.Finish();
        start = std::chrono::steady_clock::now();
        const uint64_t callsBefore = renderer.DrawCallCount();
        DrawPictureLayer(0);
        renderer.Finish();
        drawing += MillisecondsSince(start);
        pictureCalls += renderer.DrawCallCount() - callsBefore;

        renderer.ClearDrawTarget({});
        renderer.Finish();
        start = std::chrono::steady_clock::now();
        renderer.SetBlendMode(platform::BlendMode::Alpha, 255);
        renderer.DrawTrianglesInOneCall(floorImage, floor);
        renderer.Finish();
        floorDrawing += MillisecondsSince(start);
        ++frames;
    }
    const auto n = static_cast<double>(frames);
    state.counters["logic_ms"] = logic / n;
    state.counters["draw_ms"] = drawing / n;
    state.counters["floor_ms"] = floorDrawing / n;
    state.counters["draw_per_floor"] = floorDrawing > 0 ? drawing / floorDrawing : 0;
    state.counters["draw_calls"] = static_cast<double>(pictureCalls) / n;
}

} // namespace

BENCHMARK(BM_ThousandPictures)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(MeasuredOrSmoke(3.0, SmokeMinTime));
