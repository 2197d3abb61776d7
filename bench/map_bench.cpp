// The map's logic per frame on a busy map: 200 x 200 tiles, 500 map events of which 300 wander at
// random and 50 run a parallel page with a loop of variable operations, and the player. One
// iteration is one frame's map update and player update; no drawing.

#include "app/context.h"
#include "bench_game.h"
#include "data/database_builders.h"
#include "variables/variable_store.h"
#include "writer/event_command_writer.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int32_t MapBenchSize = 200;
constexpr int32_t EventCount = 500;
constexpr int32_t Wanderers = 300;
constexpr int32_t ParallelPages = 50;
constexpr int32_t LoopPasses = 10;
constexpr int32_t LoopVariable = 2000000;
constexpr uint8_t ParallelPageTrigger = 2;
constexpr uint8_t RandomMovement = 2;

// A counted loop of three variable operations.
std::vector<EventCommand> LoopOfOperations(int32_t variable) {
    return {
        writer::Command({179, LoopPasses}),
        writer::Command({121, LoopVariable + variable, LoopVariable + variable, 1, 0}, 1),
        writer::Command({121, LoopVariable + variable + 1, LoopVariable + variable, 3, 2 << 12}, 1),
        writer::Command({121, LoopVariable + variable + 2, LoopVariable + variable + 1,
                         LoopVariable + variable, 1 << 12},
                        1),
        writer::Command({0}, 1),
        writer::Command({498}),
        writer::Command({EndOfCommands})};
}

MapEventData BusyEvent(int32_t id) {
    MapEventData event;
    event.id = id;
    event.x = (id * 7) % MapBenchSize;
    event.y = (id * 13) % MapBenchSize;
    EventPage& page = event.pages.front();
    page.graphicFile = "npc.png";
    page.route.options = {0, 3, 3, 0, 0x02, 2};
    if (id < Wanderers) {
        page.route.options[0] = RandomMovement;
    } else if (id < Wanderers + ParallelPages) {
        page.trigger = ParallelPageTrigger;
        page.commands = LoopOfOperations((id % 30) * 3);
    }
    return event;
}

void SetUpBusyMap() {
    std::vector<MapEventData> events;
    for (int32_t id = 0; id < EventCount; ++id) {
        events.push_back(BusyEvent(id));
    }
    SetUpBenchMap(MapBenchSize, events);
}

void MapFrame(benchmark::State& state) {
    SetUpBusyMap();
    Context& c = ctx();
    for (auto _ : state) {
        c.gameMap.UpdateGameMap();
        c.player.UpdatePlayer(c.activeGameState, false, true);
        c.player.UpdatePlayer(c.activeGameState, true, false);
    }
    state.SetItemsProcessed(state.iterations());
    // Proof that the work happened: wanderers off their start cell, loop passes of the pages.
    int32_t moved = 0;
    for (const Game_Event& event : c.gameMap.events) {
        moved += event.cellX != 2 * event.definition.x || event.cellY != 2 * event.definition.y;
    }
    state.counters["wanderers_moved"] = moved;
    state.counters["passes_per_frame"] =
        static_cast<double>(GetVariable(c.variableStore, LoopVariable)) /
        static_cast<double>(state.iterations());
    ResetContext();
}
BENCHMARK(MapFrame)->Unit(benchmark::kMicrosecond);

} // namespace
