// How costs grow with the size of a game: each subject is timed at two sizes ten times apart, so
// that the ratio of the two times shows the growth (10 for linear work; 1 for a cost per
// operation). The subjects: a map frame with half of the events wandering, pictures shown one
// command each, scattered erasures of pictures in one frame, pictures found by number and moved,
// CompileText on code-heavy text, file lookups in an archive folder, and typing a long message.

#include "app/context.h"
#include "bench_game.h"
#include "counting_allocator.h"
#include "data/archive/dxa_reader.h"
#include "data/database_builders.h"
#include "picture/picture_list.h"
#include "picture/picture_show.h"
#include "picture/picture_state.h"
#include "picture/picture_update.h"
#include "shell/main_window.h"
#include "smoke_run.h"
#include "text/fonts.h"
#include "text/message_window.h"
#include "text/text_state.h"
#include "variables/compiled_text.h"
#include "variables/variable_store.h"
#include "writer/dxa_writer.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <numeric>
#include <string>
#include <vector>

namespace {

// ---- Map events ----

constexpr int32_t MapSide = 200;
constexpr uint8_t WanderingMovement = 2;

// Event i stands on its own cell; every second one wanders at random.
MapEventData SpreadEvent(int32_t id) {
    MapEventData event;
    event.id = id;
    event.x = id % MapSide;
    event.y = (id / MapSide * 7 + id * 13) % MapSide;
    EventPage& page = event.pages.front();
    page.graphicFile = "npc.png";
    page.route.options = {0, 3, 3, 0, 0x02, 2};
    if (id % 2 == 0) {
        page.route.options[0] = WanderingMovement;
    }
    return event;
}

void SetUpMapWithEvents(int32_t count) {
    std::vector<MapEventData> events;
    for (int32_t id = 0; id < count; ++id) {
        events.push_back(SpreadEvent(id));
    }
    SetUpBenchMap(MapSide, events);
}

// One frame: the map update with every event, and the player's.
void BM_ScalingMapEvents(benchmark::State& state) {
    SetUpMapWithEvents(static_cast<int32_t>(state.range(0)));
    Context& c = ctx();
    const size_t allocationsBefore = ReadHeapCounts().allocations;
    for (auto _ : state) {
        c.gameMap.UpdateGameMap();
        c.player.UpdatePlayer(c.activeGameState, false, true);
        c.player.UpdatePlayer(c.activeGameState, true, false);
    }
    state.counters["allocations_per_frame"] =
        static_cast<double>(ReadHeapCounts().allocations - allocationsBefore) /
        static_cast<double>(state.iterations());
    int32_t moved = 0;
    for (const Game_Event& event : c.gameMap.events) {
        moved += event.cellX != 2 * event.definition.x || event.cellY != 2 * event.definition.y;
    }
    state.counters["events_moved"] = moved;
    ResetContext();
}
BENCHMARK(BM_ScalingMapEvents)->Arg(500)->Arg(5000)->Unit(benchmark::kMicrosecond);

// ---- Pictures ----

PictureShowValues SquareAt(int32_t n) {
    PictureShowValues values;
    values.divisionsX = 20;
    values.divisionsY = 10;
    values.x = n % 640;
    values.y = n % 480;
    return values;
}

void ShowSquares(int32_t count) {
    for (int32_t n = 1; n <= count; ++n) {
        ShowPictureRange(n, n, "<SQUARE>", SquareAt(n), true);
    }
}

// Pictures 1 to N in one range command: the setup of the benchmarks that work on a full list.
void ShowSquareRange(int32_t count) {
    ShowPictureRange(1, count, "<SQUARE>", SquareAt(1), true);
}

void StartPictures() {
    ResetContext();
    ctx().shell.FrameStep = 1;
}

// Pictures 1 to N shown one command each, in number order.
void BM_ScalingShowPictures(benchmark::State& state) {
    StartPictures();
    const auto count = static_cast<int32_t>(state.range(0));
    for (auto _ : state) {
        ShowSquares(count);
        state.PauseTiming();
        if (pictureState().pictureList.pictures.size() != static_cast<size_t>(count)) {
            state.SkipWithError("the pictures were not all shown");
        }
        ClearPictureList(false);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * count);
    ResetContext();
}
BENCHMARK(BM_ScalingShowPictures)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// Every third picture of N erased at once, then the frame's update that removes them.
void BM_ScalingErasePictures(benchmark::State& state) {
    StartPictures();
    const auto count = static_cast<int32_t>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        ClearPictureList(false);
        ShowSquareRange(count);
        state.ResumeTiming();
        std::vector<Picture>& pictures = pictureState().pictureList.pictures;
        for (size_t i = 0; i < pictures.size(); i += 3) {
            ErasePictureNow(pictures[i]);
        }
        UpdatePictures();
    }
    state.counters["left"] = static_cast<double>(pictureState().pictureList.pictures.size());
    state.SetItemsProcessed(state.iterations() * count);
    ResetContext();
}
BENCHMARK(BM_ScalingErasePictures)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// Each of N pictures found by its number and moved, as a move command on it does.
void BM_ScalingFindPictures(benchmark::State& state) {
    StartPictures();
    const auto count = static_cast<int32_t>(state.range(0));
    ShowSquareRange(count);
    PictureMoveValues values;
    values.durationFrames = 10;
    for (auto _ : state) {
        std::vector<Picture>& pictures = pictureState().pictureList.pictures;
        for (int32_t n = 1; n <= count; ++n) {
            const auto index = static_cast<size_t>(FindPictureIndex(n));
            values.x = n;
            MovePicture(pictures[index], values);
        }
    }
    // Per picture: the same figure at both sizes when a lookup is constant or logarithmic.
    state.SetItemsProcessed(state.iterations() * count);
    ResetContext();
}
BENCHMARK(BM_ScalingFindPictures)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

// ---- Compiled text ----

const char* const CodeParagraph =
    R"(<L>\c[2]\s[0]\c[0] has \v[3] gold and \v1[2] gems.\f[24] \E\udb[0:1]\N\f[18])"
    "\r\n"
    R"(\i[12]\mx[-4]\sp[2]"Welcome to \s[1]!"\.\! \-[2]\r[漢字,かんじ]\img[face.png]\\)"
    "\r\n";

void BM_ScalingCompileText(benchmark::State& state) {
    ResetContext();
    AddType(ctx().UserDatabase, {1, 2}, 4);
    ctx().variableStore.variableGroups[0].assign(100, 1234);
    ctx().variableStore.variableGroups[1].assign(10, 56);
    ctx().variableStore.stringVariables = {"Alex", "the Town of Rain"};
    std::string source;
    while (source.size() < static_cast<size_t>(state.range(0))) {
        source += CodeParagraph;
    }
    std::string compiled;
    for (auto _ : state) {
        CompileText(compiled, {}, source);
        benchmark::DoNotOptimize(compiled.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * source.size()));
    // A fingerprint of the compiled bytes (FNV-1a, 24 bits so that it prints whole), to compare
    // builds with.
    uint32_t fingerprint = 2166136261u;
    for (const char c : compiled) {
        fingerprint = (fingerprint ^ static_cast<uint8_t>(c)) * 16777619u;
    }
    state.counters["compiled_fingerprint"] = static_cast<double>(fingerprint & 0xFFFFFFu);
    state.counters["compiled_bytes"] = static_cast<double>(compiled.size());
    ResetContext();
}
BENCHMARK(BM_ScalingCompileText)->Arg(100 << 10)->Arg(1 << 20)->Unit(benchmark::kMillisecond);

// ---- Archive lookups ----

constexpr int32_t ArchiveLookups = 1000;

std::string ArchivedName(int32_t i) {
    char name[32];
    std::snprintf(name, sizeof name, "Picture/File%06d.png", i);
    return name;
}

// One folder of N small files; each iteration looks up 1,000 of them spread over the folder.
void BM_ScalingArchiveLookup(benchmark::State& state) {
    const auto count = static_cast<int32_t>(state.range(0));
    std::vector<writer::DxaEntry> entries;
    entries.reserve(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i) {
        entries.push_back({ArchivedName(i), {static_cast<uint8_t>(i), 1, 2, 3}});
    }
    writer::DxaOptions options;
    options.keyText = "ScalingKey";
    std::vector<uint8_t> image = writer::WriteDxaArchive(entries, options);
    entries.clear();
    ArchiveRecord record;
    if (OpenArchiveInMemory(record, image, false, true, options.keyText, "scaling") != 0) {
        state.SkipWithError("the archive did not open");
        return;
    }
    std::vector<std::string> names;
    for (int32_t k = 0; k < ArchiveLookups; ++k) {
        names.push_back(ArchivedName(static_cast<int32_t>(int64_t{k} * 7919 % count)));
    }
    uint64_t offset = 0;
    uint64_t size = 0;
    for (auto _ : state) {
        for (const std::string& name : names) {
            if (GetArchivedFileLocation(record, name, offset, size) != 0) {
                state.SkipWithError("a file was not found");
                break;
            }
        }
    }
    // Per lookup: the same figure at both sizes when a lookup is constant.
    state.SetItemsProcessed(state.iterations() * ArchiveLookups);
    CloseArchive(record);
}
BENCHMARK(BM_ScalingArchiveLookup)
    ->Arg(MeasuredOrSmoke(10000, 100))
    ->Arg(MeasuredOrSmoke(100000, 1000))
    ->Unit(benchmark::kMillisecond);

// ---- Typing a message ----

// N distinct-looking characters in lines of 26, typed at full speed in a message window.
std::string TypedSource(int32_t characters) {
    std::string source;
    for (int32_t i = 0; i < characters; ++i) {
        const char32_t code = 0x3042 + static_cast<char32_t>(i % 80);
        source += static_cast<char>(0xE0 | (code >> 12));
        source += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        source += static_cast<char>(0x80 | (code & 0x3F));
        if (i % 26 == 25) {
            source += '\n';
        }
    }
    return source;
}

// The whole message typed, frame by frame, from the first character to the last. Each frame waits
// until GL has drawn it, so that its rasterising counts in that frame (with LP_NUM_THREADS=0 in
// the CPU time of this thread): otherwise the software driver gathers the draws of some hundred
// frames and rasterises them at once in one of them. The first page is typed once untimed, so
// that compiling the shaders and filling the glyph atlas do not count in the frames either.
//
// While the window's first page fills (some 130 frames here) a frame draws less than a full page,
// and those frames are a tenth of the short message but a hundredth of the long one: left out of
// the figures, both sizes compare frames that show a full page.
void BM_ScalingTyping(benchmark::State& state) {
    BenchScreen bench;
    if (!OpenMessageScreen(state, bench)) {
        return;
    }
    platform::Renderer& renderer = bench.screen->Drawing();
    MessageWindow message;
    ctx().messageWindow = &message;
    std::string compiled;
    CompileText(compiled, {}, TypedSource(static_cast<int32_t>(state.range(0))));
    MessageWindowsState& handover = ctx().messages;
    handover.message.MessageText = compiled;
    handover.message.MessageSource = 1;
    const auto frame = [&] {
        UpdateMessageWindow();
        DrawMessageWindow();
        renderer.Finish();
    };
    int frames = 0;
    for (; frames < 1000 && message.open == 0; ++frames) {
        frame();
    }
    for (int warm = 0; warm < 100 && !FullyTyped(message.renderer); ++warm) {
        frame();
    }
    const int64_t frameLimit = 10 * state.range(0) + 1000;
    const int64_t pageFillFrames = MeasuredOrSmoke(200, 2);
    int64_t typedFrames = 0;
    // Each frame's wall time: on a shared machine the median holds where the mean swings.
    std::vector<double> frameMicroseconds;
    for (auto _ : state) {
        message.renderer.typingPosition = 0;
        for (int64_t f = 0; f < frameLimit && !FullyTyped(message.renderer); ++f) {
            const auto start = std::chrono::steady_clock::now();
            frame();
            if (f >= pageFillFrames) {
                frameMicroseconds.push_back(std::chrono::duration<double, std::micro>(
                                                std::chrono::steady_clock::now() - start)
                                                .count());
            }
            ++typedFrames;
        }
        if (!FullyTyped(message.renderer)) {
            state.SkipWithError("the message did not type to its end");
            break;
        }
    }
    state.counters["frames"] = static_cast<double>(typedFrames) /
                               static_cast<double>(std::max<int64_t>(state.iterations(), 1));
    if (!frameMicroseconds.empty()) {
        state.counters["us_per_frame"] =
            std::accumulate(frameMicroseconds.begin(), frameMicroseconds.end(), 0.0) /
            static_cast<double>(frameMicroseconds.size());
        const auto middle =
            frameMicroseconds.begin() + static_cast<std::ptrdiff_t>(frameMicroseconds.size() / 2);
        std::nth_element(frameMicroseconds.begin(), middle, frameMicroseconds.end());
        state.counters["median_frame_us"] = *middle;
    }
    CloseMessageScreen();
}
BENCHMARK(BM_ScalingTyping)
    ->Arg(MeasuredOrSmoke(2000, 20))
    ->Arg(MeasuredOrSmoke(20000, 200))
    ->Unit(benchmark::kMillisecond);

} // namespace
