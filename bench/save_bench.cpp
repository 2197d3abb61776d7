// Saving and loading a large game state: 100,000 normal variables, 9 spare groups of 10,000,
// 20,000 string variables of 100 bytes, 2,000 common events with their self variables, 500 map
// events with forced routes, 1,000 pictures and a Variable database of about 10 MB. The save goes
// through the whole writer (two passes, scrambling, the atomic write with fsync) and the load
// through the whole loader into the save cache. A further row loads a game into the running one
// again and again, on a real renderer, and gives how much the resident size grew.

#include "../tests/data/database_builders.h"
#include "../tests/data/temp_folder.h"
#include "app/context.h"
#include "app/loaded_game_scene.h"
#include "bench_screen.h"
#include "data/archive/file_layer.h"
#include "data/database_files.h"
#include "map/game_map.h"
#include "picture/picture_effects.h"
#include "picture/picture_image_cache.h"
#include "picture/picture_list.h"
#include "picture/screen_effects.h"
#include "picture/screen_transition.h"
#include "platform/gl/renderer.h"
#include "platform/os/system_memory.h"
#include "save/save_loader.h"
#include "save/save_manager.h"
#include "save/save_state.h"
#include "save/upcalls.h"
#include "shell/main_window.h"
#include "shell/shell_state.h"
#include "smoke_run.h"
#include "writer/database_writer.h"
#include "writer/image_file_writer.h"
#include "writer/map_file_writer.h"
#include "writer/scrambled_file_writer.h"

#include <benchmark/benchmark.h>
#include <filesystem>

namespace {

void AddMapEventsWithRoutes(size_t count) {
    GameMap& map = ctx().gameMap;
    map.events.resize(count);
    for (size_t i = 0; i < count; ++i) {
        Game_Event& event = map.events[i];
        event.characterId = static_cast<int32_t>(i);
        event.forcedRouteActive = 1;
        event.activeRoute.options = {1, 0, 3, 3, 3, 2};
        for (uint8_t code = 1; code <= 20; ++code) {
            event.activeRoute.commands.push_back({code, {1, 2}, ""});
        }
    }
}

void AddPictures(size_t count) {
    PictureList& list = ctx().pictureList;
    list.pictures.resize(count);
    for (size_t i = 0; i < count; ++i) {
        Picture& picture = list.pictures[i];
        picture.number = static_cast<int32_t>(i);
        picture.fileName = "Picture/Bench" + std::to_string(i % 50) + ".png";
        picture.x = static_cast<double>(i);
        picture.opacity = 255;
        picture.filters = {{1, 2, 3, 4, 5}};
    }
    RebuildPictureIndex(list);
}

void FillVariableDatabase(size_t types, size_t records, size_t numbers, size_t texts,
                          size_t textBytes) {
    Database& database = ctx().VariableDatabase;
    database.DatabaseKind = VariableDatabaseKind;
    database.types.resize(types);
    for (DatabaseTypeData& type : database.types) {
        type.itemCodes.clear();
        for (size_t k = 0; k < numbers; ++k) {
            type.itemCodes.push_back(1000 + static_cast<int32_t>(k));
        }
        for (size_t k = 0; k < texts; ++k) {
            type.itemCodes.push_back(2000 + static_cast<int32_t>(k));
        }
        const std::vector<int32_t> recordNumbers(numbers, 42);
        const std::vector<std::string> recordTexts(texts, std::string(textBytes, 't'));
        type.records = DatabaseRecords(0, numbers, texts);
        type.records.Reserve(records, records * texts * textBytes);
        for (size_t r = 0; r < records; ++r) {
            type.records.Append(recordNumbers, recordTexts);
        }
    }
}

void MakeLargeState(TempFolder& folder) {
    ResetContext();
    ctx().shell.ExecutableFolder = folder.WithSlash();
    ConfineFilesToGameFolder(folder.WithSlash());
    ctx().basicSettings.texts.assign(13, "");
    ctx().basicSettings.texts[0] = "Bench";
    ctx().commonEventList.resize(2000);
    ConstructVariableStore(ctx().variableStore, &ctx().activeGameState);
    VariableStore& store = ctx().variableStore;
    store.variableGroups.assign(10, std::vector<int32_t>(10000, 7));
    store.variableGroups[0].assign(100000, 12345);
    store.stringVariables.assign(20000, std::string(100, 's'));
    store.mapEventSelfVariables.assign(100, std::vector<std::vector<int32_t>>(200, {1, 2, 3}));
    AddMapEventsWithRoutes(500);
    AddPictures(1000);
    // 10 types of 1,000 records, each 100 numbers and 2 texts of 400 bytes: about 10 MB.
    FillVariableDatabase(10, 1000, 100, 2, 400);
    // A load brings the saved database in line with the game's own, read from its files.
    writer::WriteDatabaseFiles(folder.Path() / "Data", VariableDatabaseStem,
                               ctx().VariableDatabase);
}

void BM_SaveLargeState(benchmark::State& state) {
    TempFolder folder;
    MakeLargeState(folder);
    for (auto _ : state) {
        benchmark::DoNotOptimize(SaveGame(1, "Save/SaveData"));
    }
    state.counters["file_MB"] =
        static_cast<double>(std::filesystem::file_size(folder.Path() / "Save/SaveData01.sav")) /
        1e6;
    ResetFileLayer();
}
BENCHMARK(BM_SaveLargeState)->Unit(benchmark::kMillisecond);

void BM_LoadLargeState(benchmark::State& state) {
    TempFolder folder;
    MakeLargeState(folder);
    SaveGame(1, "Save/SaveData");
    for (auto _ : state) {
        ClearSaveCache();
        benchmark::DoNotOptimize(LoadSaveFile(1, false, false, "Save/SaveData"));
    }
    const SaveRecord& record = saveState().saveManager.records.begin()->second;
    state.counters["pictures"] = static_cast<double>(record.pictures.pictures.size());
    state.counters["events"] = static_cast<double>(record.map.events.size());
    state.counters["db_types"] = static_cast<double>(record.variableDatabase.types.size());
    ResetFileLayer();
}
BENCHMARK(BM_LoadLargeState)->Unit(benchmark::kMillisecond);

// The map the large state is saved on: map 0 of the System database's map list, 20 x 15 tiles,
// holding one event of one page for each of the state's map events, so that a load reloads it and
// lays the saved events over it.
void WriteMapOfLargeState(const std::filesystem::path& data) {
    writer::MapFileContents map;
    map.map.header.width = 20;
    map.map.header.height = 15;
    AllocateMapLayers(map.map);
    const size_t events = ctx().gameMap.events.size();
    for (size_t i = 0; i < events; ++i) {
        MapEventData& event = map.map.events.emplace_back();
        event.id = static_cast<int32_t>(i);
        event.x = static_cast<int32_t>(i % 20);
        event.y = static_cast<int32_t>(i / 20 % 15);
    }
    writer::WriteFileBytes(data / "MapData" / "Bench.mps", writer::WriteMapFile(map));
    Database& system = ctx().SystemDatabase;
    if (system.types.empty()) {
        AddType(system, {2, 1, 1, 1}, 1);
    }
    SetRecord(system, 0, 0, {-2, -2, 0}, {"MapData/Bench.mps"});
    ctx().gameMap.CurrentMapId = 0;
}

// The same save loaded into the running game, as the load command does: the live game is reset,
// its map reloaded from the game data and the save read anew each time.
void BM_GameLoadLargeState(benchmark::State& state) {
    TempFolder folder;
    MakeLargeState(folder);
    // The game-mode load reads the game's map and its three databases from its files again.
    const std::filesystem::path data = folder.Path() / "Data";
    ctx().shell.DataRoot = folder.WithSlash() + "Data/";
    WriteMapOfLargeState(data);
    writer::WriteDatabaseFiles(data, SystemDatabaseStem, ctx().SystemDatabase);
    writer::WriteDatabaseFiles(data, UserDatabaseStem, ctx().UserDatabase);
    SaveGame(1, "Save/SaveData");
    bool loaded = true;
    for (auto _ : state) {
        loaded = LoadSaveFile(1, true, false, "Save/SaveData") && loaded;
    }
    // A map that cannot be read ends the game: such a load measures no playable game.
    if (!loaded || shellState().RunFailed) {
        state.SkipWithError("the save did not load into a playable game");
    }
    state.counters["pictures"] = static_cast<double>(ctx().pictureList.pictures.size());
    state.counters["events"] = static_cast<double>(ctx().gameMap.events.size());
    state.counters["db_types"] = static_cast<double>(ctx().VariableDatabase.types.size());
    ClearPictureList(true);
    ResetContext();
    ResetFileLayer();
}
BENCHMARK(BM_GameLoadLargeState)->Unit(benchmark::kMillisecond);

// What a game does that holds images outside the graphic cache: both captures, the screen filter's
// effect screen, and a picture with a filter (its own copy of its image).
void UseCapturesAndFilters(platform::Renderer& renderer) {
    ActiveGameState& state = ctx().activeGameState;
    CaptureScreen(state, renderer, 1);
    CaptureScreen(state, renderer, 2);
    EnsureEffectScreen(state, renderer);
    PictureList& list = ctx().pictureList;
    if (list.pictures.empty()) {
        Picture shown;
        shown.number = 1;
        shown.fileName = "Pic.png";
        shown.opacity = 255;
        LoadPictureImage(shown, 1, 1, shown.fileName);
        list.pictures.push_back(std::move(shown));
        RebuildPictureIndex(list);
    }
    EnsureFilterImage(list.pictures.front());
}

// A 640 x 480 game that used captures, the screen filter and a picture filter, loaded into the
// running game 50 times; before each load the game uses them again. rss_growth_MB is the resident
// size after the last load less the size after the 10th (the first ones fill the renderer's pools).
void BM_RepeatedGameLoadsResidentGrowth(benchmark::State& state) {
    constexpr int kWidth = 640;
    constexpr int kHeight = 480;
    // A smoke run loads twice, the first load warming.
    const int kLoads = MeasuredOrSmoke(50, 2);
    const int kWarmLoads = MeasuredOrSmoke(10, 1);
    BenchScreen bench;
    if (!OpenBenchScreen(state, kWidth, kHeight, bench)) {
        return;
    }
    platform::Renderer& renderer = bench.screen->Drawing();
    TempFolder folder;
    ResetContext();
    ctx().shell.ExecutableFolder = folder.WithSlash();
    ctx().shell.DataRoot = folder.WithSlash() + "Data/";
    ctx().shell.ScreenWidth = kWidth;
    ctx().shell.ScreenHeight = kHeight;
    ctx().shell.WindowScale = 1;
    ConfineFilesToGameFolder(folder.WithSlash());
    ctx().basicSettings.texts.assign(13, "");
    ctx().basicSettings.texts[0] = "Bench";
    ctx().SystemDatabase.types.resize(24);
    ctx().SystemDatabase.definitions.resize(24);
    ctx().SystemDatabase.types[14].records.Resize(20);
    ConstructVariableStore(ctx().variableStore, &ctx().activeGameState);
    Database variables;
    variables.types.resize(1);
    variables.definitions.resize(1);
    variables.types[0].records.Resize(1);
    ctx().VariableDatabase = variables;
    const std::filesystem::path data = folder.Path() / "Data";
    writer::WriteDatabaseFiles(data, SystemDatabaseStem, ctx().SystemDatabase);
    writer::WriteDatabaseFiles(data, UserDatabaseStem, variables);
    writer::WriteDatabaseFiles(data, VariableDatabaseStem, variables);
    writer::WriteFileBytes(data / "Pic.png",
                           writer::WritePng(writer::SolidImage(256, 256, 0, 255, 0), true));
    SetMainWindow(bench.window.get(), bench.screen.get());
    InstallSaveUpcalls(LoadedGameSceneUpcalls());
    MakeTransitionScreens(ctx().screenTransition, renderer);
    UseCapturesAndFilters(renderer);
    SaveGame(1, "Save/SaveData");

    int64_t warm = 0;
    int64_t last = 0;
    for (auto _ : state) {
        for (int load = 1; load <= kLoads; ++load) {
            UseCapturesAndFilters(renderer);
            benchmark::DoNotOptimize(LoadSaveFile(1, true, false, "Save/SaveData"));
            renderer.Flush();
            if (load == kWarmLoads) {
                warm = platform::ProcessWorkingSet();
            }
        }
        last = platform::ProcessWorkingSet();
    }
    state.counters["rss_growth_MB"] = static_cast<double>(last - warm) / 1e6;
    state.counters["image_handles"] = renderer.CountImageHandles();
    InstallSaveUpcalls({});
    ClearPictureList(true);
    SetMainWindow(nullptr, nullptr);
    ResetContext();
    ResetFileLayer();
}
BENCHMARK(BM_RepeatedGameLoadsResidentGrowth)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
