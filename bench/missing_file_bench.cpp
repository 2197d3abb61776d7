// The frame of a game whose autorun event inserts a missing ".common" file in an endless loop,
// until the per-frame command limit (5,000,000) stops it: the cost of a failed lookup, paid more
// than a million times a frame. The game folder, with its common events, is written by the
// test-data writer into a temporary folder and its events are read by the real loader. With
// confined:1 every name is confined to the folder, as at start-up; confined:0 leaves names free,
// as valgrind needs (it does not know the call that opens names beneath a folder). Time is per
// frame.

#include "app/context.h"
#include "data/archive/file_layer.h"
#include "data/common_events.h"
#include "data/database_builders.h"
#include "interpreter/command_dispatcher.h"
#include "interpreter/event_compiler.h"
#include "interpreter/event_interpreter.h"
#include "smoke_run.h"
#include "writer/common_event_writer.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>

namespace {

namespace fs = std::filesystem;

using writer::Command;

// Loop { insert "Missing.common" } as the editor stores it: the body one level in.
std::vector<EventCommand> LoopInsertingAMissingFile() {
    return {Command({170}), Command({300, 0, 0}, 1, {"Missing.common"}), Command({0}, 1),
            Command({498}), Command({EndOfCommands})};
}

class TemporaryGame {
public:
    TemporaryGame() {
        std::string pattern = (fs::temp_directory_path() / "zeft-missing-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) {
            throw std::runtime_error("cannot create a temporary folder");
        }
        path_ = pattern;
        CommonEvent event;
        event.commands = LoopInsertingAMissingFile();
        writer::CommonEventFileContents contents;
        contents.events = {event};
        writer::WriteFileBytes(path_ / "Data" / "BasicData" / "CommonEvent.dat",
                               writer::WriteCommonEventFile(contents));
    }
    ~TemporaryGame() {
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    TemporaryGame(const TemporaryGame&) = delete;
    TemporaryGame& operator=(const TemporaryGame&) = delete;

    std::string WithSlash() const { return path_.string() + "/"; }

private:
    fs::path path_;
};

bool SetUpGame(const TemporaryGame& game, bool confined) {
    ResetContext();
    ResetFileLayer();
    ctx().shell.ExecutableFolder = game.WithSlash();
    ctx().shell.TestPlayMode = false;
    ctx().appState.GameState = 1;
    AddType(ctx().SystemDatabase, {1, 2}, 2);
    for (int32_t type = 1; type < 24; ++type) {
        AddType(ctx().SystemDatabase, {1}, type == 14 ? 100 : 0);
    }
    ctx().gameMap.CurrentMapId = 1;
    ConstructVariableStore(ctx().variableStore, &ctx().activeGameState);
    if ((confined && !ConfineFilesToGameFolder(game.WithSlash())) ||
        LoadCommonEvents("BasicData/CommonEvent.dat") != 1 || ctx().commonEventList.size() != 1) {
        return false;
    }
    // As start-up does once the common events are read.
    AccelerateCommonEvents(ctx().variableStore);
    return true;
}

// One frame of the main interpreter running common event 0 from its start; true when the command
// limit stopped it (the overrun makes the context wait).
bool RunFrame() {
    EventInterpreter& main = ctx().MainInterpreter;
    SetupEventInterpreter(0, true, main);
    main.CommonEventId = 0;
    main.MapId = 1;
    main.CommandList = &ctx().commonEventList[0].commands;
    main.Line = 0;
    // A smoke run starts the frame near the limit: the same loop, to the same stop, far shorter.
    ctx().interpreterRun.CommandCount =
        static_cast<int32_t>(MeasuredOrSmoke(0, CommandsPerFrameLimit - 10000));
    RunEventInterpreter(main);
    return main.WaitCounter > 0;
}

void BM_FrameInsertingAMissingCommonFile(benchmark::State& state) {
    const TemporaryGame game;
    if (!SetUpGame(game, state.range(0) != 0)) {
        state.SkipWithError("the game folder could not be written or read");
        return;
    }
    for (auto _ : state) {
        if (!RunFrame()) {
            state.SkipWithError("the command limit did not stop the frame");
            break;
        }
    }
    ResetFileLayer();
    ResetContext();
}

BENCHMARK(BM_FrameInsertingAMissingCommonFile)
    ->ArgName("confined")
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace
