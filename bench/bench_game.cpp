/*
 * Sets up the two in-code games the benchmarks share, both by resetting the one global context
 * first. SetUpBenchMap fills that context with a square map, its events, the system database
 * types, the variable store and the player. OpenMessageScreen opens a bench screen, resets the
 * context and makes the screen the main window with the default font. CloseMessageScreen undoes
 * the window, font and context state, so it is meant to follow OpenMessageScreen.
 */
#include "bench_game.h"

#include "app/context.h"
#include "data/database_builders.h"
#include "shell/main_window.h"
#include "text/fonts.h"
#include "variables/variable_store.h"

void SetUpBenchMap(int32_t side, const std::vector<MapEventData>& events) {
    ResetContext();
    Context& c = ctx();
    c.appState.GameState = 1;
    AddType(c.SystemDatabase, {1, 2}, 2);
    for (int32_t type = 1; type < 24; ++type) {
        AddType(c.SystemDatabase, {1}, type == 14 ? 100 : 0);
    }
    ConstructVariableStore(c.variableStore, &c.activeGameState);
    SizeVariableStore(c.variableStore);
    GameMap& map = c.gameMap;
    map.CurrentMapId = 1;
    map.data.header.width = side;
    map.data.header.height = side;
    AllocateMapLayers(map.data);
    map.attributeTable.assign(32 + 64, 0);
    map.tagTable.assign(32 + 64, 0);
    map.data.events = events;
    map.events.reserve(events.size());
    for (const MapEventData& definition : map.data.events) {
        // Each live event is built from the copy stored in map.data.events, not from the argument,
        // and the reserve above keeps the vector from reallocating inside the loop.
        map.events.emplace_back(1, definition);
    }
    c.player = Game_Player();
    c.player.PlaceCharacter(side / 2, side / 2, 0);
    StepRandom(2, 12345);
}

bool OpenMessageScreen(benchmark::State& state, BenchScreen& bench) {
    if (!OpenBenchScreen(state, 640, 480, bench)) {
        return false;
    }
    // The reset comes after the screen opens, so a skipped benchmark leaves the context as it was.
    ResetContext();
    ctx().shell.ScreenWidth = 640;
    ctx().shell.ScreenHeight = 480;
    ctx().basicSettings.settingBytes[17] = 1;
    ctx().activeGameState.message.TextSize = 22;
    SetMainWindow(bench.window.get(), bench.screen.get());
    ChooseDefaultFont();
    return true;
}

void CloseMessageScreen() {
    ctx().messageWindow = nullptr;
    SetMainWindow(nullptr, nullptr);
    ClearFontCache();
    ResetContext();
}
