// Commands per second of the event interpreter: a common event whose counted loop runs ten
// variable operations a pass, as the source commands and as the event compiler's fast forms, in
// one frame of the run loop. items_per_second counts variable operations; commands_per_s counts
// every dispatched command (the ten operations, the loop end and the blank line of the body).
// The reference, BM_VariableOperationsNative, does the same sums as plain code on cells in memory;
// compare the items_per_second of the three in one run.

#include "app/context.h"
#include "data/database_builders.h"
#include "interpreter/event_compiler.h"
#include "interpreter/event_interpreter.h"
#include "smoke_run.h"
#include "writer/event_command_writer.h"

#include <benchmark/benchmark.h>

namespace {

// One frame's worth: 400,000 passes of 12 commands stay below the per-frame limit of 5,000,000
// (literal operands also stay below 1,000,000, where the variables begin).
// A smoke run loops a few passes.
const int32_t Passes = MeasuredOrSmoke(400000, 400);
constexpr int32_t OperationsPerPass = 10;
constexpr int32_t V = 2000000;

EventCommand Operation(int32_t target, int32_t right1, int32_t right2, int32_t kinds) {
    return writer::Command({121, target, right1, right2, kinds}, 1);
}

// Assignment kind a and arithmetic kind b in the option word.
int32_t Kinds(int32_t a, int32_t b) {
    return a << 8 | b << 12;
}

std::vector<EventCommand> LoopOfOperations() {
    std::vector<EventCommand> list{writer::Command({179, Passes})};
    list.push_back(Operation(V + 0, V + 0, 1, Kinds(0, 0)));     // v0 = v0 + 1
    list.push_back(Operation(V + 1, V + 0, 3, Kinds(0, 2)));     // v1 = v0 * 3
    list.push_back(Operation(V + 2, V + 1, V + 0, Kinds(1, 1))); // v2 += v1 - v0
    list.push_back(Operation(V + 3, V + 2, 7, Kinds(0, 0)));     // v3 = v2 + 7
    list.push_back(Operation(V + 4, V + 3, V + 1, Kinds(2, 0))); // v4 -= v3 + v1
    list.push_back(Operation(V + 5, V + 0, 0, Kinds(0, 0)));     // v5 = v0
    list.push_back(Operation(V + 6, V + 5, 2, Kinds(1, 2)));     // v6 += v5 * 2
    list.push_back(Operation(V + 7, V + 6, V + 5, Kinds(0, 1))); // v7 = v6 - v5
    list.push_back(Operation(V + 8, 1, 1, Kinds(3, 0)));         // v8 *= 1 + 1
    list.push_back(Operation(V + 9, 5, 3, Kinds(4, 1)));         // v9 /= 5 - 3
    list.push_back(writer::Command({0}, 1));
    list.push_back(writer::Command({498}));
    list.push_back(writer::Command({EndOfCommands}));
    return list;
}

void SetUpInterpreterGame() {
    ResetContext();
    ctx().appState.GameState = 1;
    AddType(ctx().SystemDatabase, {1, 2}, 2);
    for (int32_t type = 1; type < 24; ++type) {
        AddType(ctx().SystemDatabase, {1}, type == 14 ? 100 : 0);
    }
    ctx().commonEventList = CommonEventList(1);
    ctx().commonEventList[0].commands = LoopOfOperations();
    ctx().gameMap.CurrentMapId = 1;
    ConstructVariableStore(ctx().variableStore, &ctx().activeGameState);
}

// Runs common event 0 to its end; the number of commands dispatched.
int64_t RunToEnd() {
    EventInterpreter context;
    context.MapEventId = -1;
    context.CommonEventId = 0;
    context.MapId = 1;
    context.CommandList = &ctx().commonEventList[0].commands;
    int64_t commands = 0;
    while (context.CommandList != nullptr) {
        ctx().interpreterRun.CommandCount = 0;
        RunEventInterpreter(context);
        commands += ctx().interpreterRun.CommandCount;
    }
    return commands;
}

void RunLoop(benchmark::State& state, bool compiled) {
    SetUpInterpreterGame();
    if (compiled) {
        AccelerateCommonEvents(ctx().variableStore);
    }
    int64_t commands = 0;
    for (auto _ : state) {
        commands += RunToEnd();
    }
    state.SetItemsProcessed(state.iterations() * Passes * OperationsPerPass);
    state.counters["commands_per_s"] =
        benchmark::Counter(static_cast<double>(commands), benchmark::Counter::kIsRate);
    ResetContext();
}

// Wrapping arithmetic, as the interpreter's bound forms compute.
int32_t Wrap(uint32_t value) {
    return static_cast<int32_t>(value);
}
uint32_t U(int32_t value) {
    return static_cast<uint32_t>(value);
}

// One pass of the loop's ten operations. Every operation reads its operands from the cells and
// writes its result back: the barrier after each keeps the compiler from carrying a cell in a
// register into the next operation, as an interpreter cannot either.
void NativePass(int32_t* v) {
    const auto next = [] { benchmark::ClobberMemory(); };
    v[0] = Wrap(U(v[0]) + 1);
    next();
    v[1] = Wrap(U(v[0]) * 3);
    next();
    v[2] = Wrap(U(v[2]) + (U(v[1]) - U(v[0])));
    next();
    v[3] = Wrap(U(v[2]) + 7);
    next();
    v[4] = Wrap(U(v[4]) - (U(v[3]) + U(v[1])));
    next();
    v[5] = v[0];
    next();
    v[6] = Wrap(U(v[6]) + U(v[5]) * 2);
    next();
    v[7] = Wrap(U(v[6]) - U(v[5]));
    next();
    v[8] = Wrap(U(v[8]) * 2);
    next();
    v[9] = v[9] / 2;
    next();
}

void BM_VariableOperationsNative(benchmark::State& state) {
    std::vector<int32_t> cells(OperationsPerPass, 0);
    int32_t* v = cells.data();
    benchmark::DoNotOptimize(v);
    for (auto _ : state) {
        for (int32_t pass = 0; pass < Passes; ++pass) {
            NativePass(v);
        }
    }
    state.SetItemsProcessed(state.iterations() * Passes * OperationsPerPass);
}

void BM_VariableOperationsUncompiled(benchmark::State& state) {
    RunLoop(state, false);
}
void BM_VariableOperationsCompiled(benchmark::State& state) {
    RunLoop(state, true);
}

BENCHMARK(BM_VariableOperationsNative)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_VariableOperationsUncompiled)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_VariableOperationsCompiled)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
