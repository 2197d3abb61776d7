// Saving and loading a large game state: 100,000 normal variables, 9 spare groups of 10,000,
// 20,000 string variables of 100 bytes and 2,000 common events with their self variables. The
// save goes through the whole writer (two passes, scrambling, the atomic write with fsync) and
// the load through the whole loader into the save cache. The Variable database copy is not
// part of these figures until its save element exists.

#include "../tests/data/temp_folder.h"
#include "app/context.h"
#include "data/archive/file_layer.h"
#include "save/save_loader.h"
#include "save/save_manager.h"
#include "save/save_state.h"

#include <benchmark/benchmark.h>
#include <filesystem>

namespace {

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
    ResetFileLayer();
}
BENCHMARK(BM_LoadLargeState)->Unit(benchmark::kMillisecond);

} // namespace
