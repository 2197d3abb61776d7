// Frame time of a full 1280 × 720 map frame drawn the way the map scene draws it: the panorama,
// three tile layers with animated autotiles, 200 walking characters interleaved with the upper
// tiles row by row, and the fog; at zoom 100 % and 150 %. Beside it the floor: as many quads of
// the same sizes from one sheet in one draw call. Runs on SDL's off-screen driver; one iteration
// is one frame, finished on the GPU.

#include "app/context.h"
#include "app/frame/frame_drawing.h"
#include "app/frame/map_scene.h"
#include "bench_screen.h"
#include "data/database_builders.h"
#include "data/temp_folder.h"
#include "game/graphic_cache.h"
#include "platform/gl/sprite_batch.h"
#include "shell/main_window.h"
#include "writer/image_file_writer.h"
#include "writer/map_sheet_writer.h"
#include "writer/scrambled_file_writer.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

// Tile is used as the shell's tile size, as the cell size of every written sheet and as the floor
// benchmark's quad size.
constexpr int Tile = 32;
constexpr int32_t MapWidth = 60;
constexpr int32_t MapHeight = 40;
constexpr int Characters = 200;
constexpr int AutotileSlots = 4;
constexpr int AutotileFrames = 4;

// The scene is reset explicitly before the main window is unset and the context reset, so it is
// gone while both are still in place; services and clock are declared before it, so they outlive
// it too.
struct DrawnMapFrame : BenchScreen {
    TempFolder folder;
    std::unique_ptr<SubsystemServices> services;
    std::unique_ptr<platform::ManualClock> clock;
    std::unique_ptr<MapScene> scene;
    ~DrawnMapFrame() {
        scene.reset();
        SetMainWindow(nullptr, nullptr);
        ResetContext();
    }
};

// Each test image is encoded as PNG and written where the game's loader looks for it.
void WriteImage(const std::filesystem::path& path, const platform::RgbaImage& image) {
    writer::WriteFileBytes(path, writer::WritePng(image, true));
}

// Layer 0 ground with autotiles, layer 1 sparse flag-1 tiles, layer 2 sparse flag-2 tiles.
void BuildMap(GameMap& map) {
    // Width and height are set before the layers are allocated.
    map.data.header.width = MapWidth;
    map.data.header.height = MapHeight;
    AllocateMapLayers(map.data);
    for (int32_t x = 0; x < MapWidth; ++x) {
        for (int32_t y = 0; y < MapHeight; ++y) {
            // Three-by-three blocks cycle through six kinds: four autotile slots and two bands of
            // plain tiles. For x = 4, y = 7: 1 + 2 = 3, slot 3, so the value is 5 * NoTile + 1234
            // + 2 * 1000 (11 % 3 = 2); slots 4 and 5 take (x * 7 + y) % 48.
            const int32_t slot = (x / 3 + y / 3) % (AutotileSlots + 2);
            TileAt(map.data, 0, x, y) = slot < AutotileSlots
                                            ? (slot + 2) * NoTile + 1234 + (x + y) % 3 * 1000
                                            : (x * 7 + y) % 48;
            // Layer 1 gets tiles 48 to 55 and layer 2 tiles 56 to 63; the table below gives these
            // the 0x100 and 0x10 attributes.
            if ((x + 2 * y) % 5 == 0) {
                TileAt(map.data, 1, x, y) = 48 + (x % 8);
            }
            if ((3 * x + y) % 11 == 0) {
                TileAt(map.data, 2, x, y) = 56 + (y % 8);
            }
        }
    }
    map.CurrentMapId = 1;
    map.baseSheetName = "Tiles.png";
    for (int slot = 0; slot < AutotileSlots; ++slot) {
        map.autotileNames[static_cast<size_t>(slot)] = "Auto" + std::to_string(slot) + ".png";
    }
    // The table is indexed by 32 plus the tile value, so its 96 entries cover values 0 to 63; tile
    // 48 is entry 80.
    map.attributeTable.assign(32 + 64, 0);
    for (int v = 48; v < 56; ++v) {
        map.attributeTable[static_cast<size_t>(32 + v)] = 0x100;
    }
    for (int v = 56; v < 64; ++v) {
        map.attributeTable[static_cast<size_t>(32 + v)] = 0x10;
    }
    // Event i = 5 stands at (35, 11). Directions cycle 2, 4, 6, 8 and patterns 0 to 2; one event
    // in ten is below the player and one above.
    map.events.resize(Characters);
    for (int i = 0; i < Characters; ++i) {
        Game_Event& event = map.events[static_cast<size_t>(i)];
        event.graphicFile = "Walker.png";
        event.PlaceCharacter((i * 7) % 40, (i * 11) % 22, 0);
        event.direction = static_cast<int16_t>(2 + 2 * (i % 4));
        event.pattern = static_cast<int16_t>(i % 3);
        event.belowPlayer = i % 10 == 0;
        event.abovePlayer = i % 10 == 1;
    }
}

// Everything is written into a fresh temporary folder and the context filled before the screen
// opens; null means the screen could not be opened, and the caller then returns.
std::unique_ptr<DrawnMapFrame> OpenMapFrame(benchmark::State& state, int32_t zoom) {
    auto frame = std::make_unique<DrawnMapFrame>();
    ResetContext();
    Context& c = ctx();
    c.shell.TileSize = Tile;
    c.shell.ScreenWidth = kBenchScreenWidth;
    c.shell.ScreenHeight = kBenchScreenHeight;
    c.shell.ExecutableFolder = frame->folder.WithSlash();
    c.shell.DataRoot = frame->folder.WithSlash() + "Data/";
    c.appState.GameState = 1;
    c.basicSettings.settingBytes[5] = 0;
    c.basicSettings.settingBytes[7] = 3;
    const std::filesystem::path data = frame->folder.Path() / "Data";
    WriteImage(data / "Tiles.png", writer::BaseTilesetSheet(Tile, 8, 1));
    for (int slot = 0; slot < AutotileSlots; ++slot) {
        WriteImage(data / ("Auto" + std::to_string(slot) + ".png"),
                   writer::AutotileSheet(Tile, AutotileFrames, slot + 2));
    }
    WriteImage(data / "Walker.png", writer::CharacterSheet(Tile, 48, 3, 7));
    // Both layer images are screen-sized; the sky is the panorama and the mist the fog.
    WriteImage(data / "Sky.png", writer::PositionImage(kBenchScreenWidth, kBenchScreenHeight, 40));
    WriteImage(data / "Mist.png",
               writer::PositionImage(kBenchScreenWidth, kBenchScreenHeight, 200));
    // Building the scene loads the message and choice window images named in System database
    // type 10; without that type the scene would stop on a report.
    for (int32_t type = 0; type <= 10; ++type) {
        AddType(c.SystemDatabase, type == 10 ? std::vector<int32_t>{2, 1} : std::vector<int32_t>{1},
                type == 10 ? 3 : 0);
    }
    BuildMap(c.gameMap);
    c.gameMap.zoom.currentPercent = zoom;
    c.gameMap.zoom.currentX = kBenchScreenWidth / 2;
    c.gameMap.zoom.currentY = kBenchScreenHeight / 2;
    c.activeGameState.parallax.PanoramaNumber = -2;
    c.activeGameState.parallax.PanoramaFile = "Sky.png";
    // The panorama scrolls down-right at {8, 4}; the fog scrolls the other way along x only.
    c.activeGameState.parallax.PanoramaSpeed = {8, 4};
    c.activeGameState.parallax.FogNumber = -2;
    c.activeGameState.parallax.FogFile = "Mist.png";
    c.activeGameState.parallax.FogSpeed = {-8, 0};
    c.activeGameState.parallax.FogOpacity = 100;

    // The main window is set before the scene is built, and the scene is given the services and
    // clock owned by the frame.
    if (!OpenBenchScreen(state, kBenchScreenWidth, kBenchScreenHeight, *frame)) {
        return nullptr;
    }
    SetMainWindow(frame->window.get(), frame->screen.get());
    frame->services = std::make_unique<SubsystemServices>();
    frame->clock = std::make_unique<platform::ManualClock>();
    frame->scene = std::make_unique<MapScene>(*frame->services, *frame->clock);
    return frame;
}

// The argument is the zoom percent. Finish before counting keeps set-up work out of the draw-call
// count and leaves the GPU idle.
void BM_MapFrame(benchmark::State& state) {
    const auto frame = OpenMapFrame(state, static_cast<int32_t>(state.range(0)));
    if (!frame) {
        return;
    }
    platform::Renderer& renderer = frame->screen->Drawing();
    GameMap& map = ctx().gameMap;
    MapScene& scene = *frame->scene;
    renderer.Finish();
    const uint64_t callsBefore = renderer.DrawCallCount();
    for (auto _ : state) {
        // Each frame advances the autotile animation and steps every walker's pattern 0, 1, 2, 0,
        // so that the work changes from frame to frame as it does in play.
        map.animationCounter += 1;
        for (Game_Event& event : map.events) {
            event.pattern = static_cast<int16_t>((event.pattern + 1) % 3);
        }
        scene.panorama.UpdatePanoramaScroll();
        scene.fog.UpdateFogScroll();
        renderer.ClearDrawTarget({});
        DrawMapScene(scene);
        // Finish waits for the GPU, so real time covers the whole frame.
        renderer.Finish();
    }
    const double frames = static_cast<double>(state.iterations());
    state.counters["draw_calls_per_frame"] =
        static_cast<double>(renderer.DrawCallCount() - callsBefore) / frames;
}

// A square with corners clockwise from the top left and texture coordinates from (u, v) to (u +
// uvSize, v + uvSize).
void AddQuad(std::vector<platform::SpriteVertex>& vertices, float x, float y, float size, float u,
             float v, float uvSize) {
    const float corners[4][2] = {{x, y}, {x + size, y}, {x + size, y + size}, {x, y + size}};
    AddQuadVertices(vertices, corners, u, v, u + uvSize, v + uvSize);
}

// The floor: the quads of the visible tiles (an autotile as four quarters), the characters and
// the two screen-sized layers, from one sheet in one draw call.
void BM_MapFloor(benchmark::State& state) {
    const auto frame = OpenMapFrame(state, 100);
    if (!frame) {
        return;
    }
    platform::Renderer& renderer = frame->screen->Drawing();
    MapData& map = ctx().gameMap.data;
    std::vector<platform::SpriteVertex> vertices;
    // The bounds are inclusive: 41 columns and 23 rows, covering the partly visible last column
    // and row of the 1280 × 720 screen.
    for (int x = 0; x <= kBenchScreenWidth / Tile; ++x) {
        for (int y = 0; y <= kBenchScreenHeight / Tile; ++y) {
            for (int layer = 0; layer < 3; ++layer) {
                const int32_t value = TileAt(map, layer, x, y);
                const auto px = static_cast<float>(x * Tile);
                const auto py = static_cast<float>(y * Tile);
                // Plain tiles get one quad of an eighth of the sheet; autotiles get four 16-pixel
                // quarters of a sixteenth each; other values add nothing.
                if (value < NoTile) {
                    AddQuad(vertices, px, py, Tile, 0, 0, 0.125f);
                } else if (value / NoTile >= 2) {
                    for (int q = 0; q < 4; ++q) {
                        AddQuad(vertices, px + q % 2 * 16, py + q / 2 * 16, 16, 0, 0, 0.0625f);
                    }
                }
            }
        }
    }
    for (int i = 0; i < Characters; ++i) {
        AddQuad(vertices, static_cast<float>(i * 37 % kBenchScreenWidth),
                static_cast<float>(i * 53 % kBenchScreenHeight), Tile, 0, 0, 0.125f);
    }
    // Two screen-sized quads stand for the panorama and the fog.
    AddQuad(vertices, 0, 0, kBenchScreenWidth, 0, 0, 1);
    AddQuad(vertices, 0, 0, kBenchScreenWidth, 0, 0, 1);
    const std::vector<int32_t>& handles =
        GraphicHandlesOf(ctx().graphicCache, GraphicEntryOf(ctx().graphicCache, "Tiles.png"));
    // Without a loaded Tiles.png the draw uses NoHandle.
    const int sheet = handles.empty() ? platform::NoHandle : handles[0];
    // The blend mode is set once, outside the timing.
    renderer.SetBlendMode(platform::BlendMode::Alpha, 255);
    renderer.Finish();
    const uint64_t callsBefore = renderer.DrawCallCount();
    for (auto _ : state) {
        renderer.ClearDrawTarget({});
        renderer.DrawTrianglesInOneCall(sheet, vertices);
        renderer.Finish();
    }
    const double frames = static_cast<double>(state.iterations());
    state.counters["draw_calls_per_frame"] =
        static_cast<double>(renderer.DrawCallCount() - callsBefore) / frames;
    // Each quad is six vertices, two triangles, so the vertex count divided by six gives the quads
    // drawn.
    state.counters["quads"] = static_cast<double>(vertices.size() / 6);
}

} // namespace

// Real time is used because the frame's time is spent waiting on the GPU rather than on the CPU.
BENCHMARK(BM_MapFrame)->Arg(100)->Arg(150)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_MapFloor)->Unit(benchmark::kMillisecond)->UseRealTime();
