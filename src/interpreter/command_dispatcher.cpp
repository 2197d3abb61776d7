/*
 * Runs an event context's commands for one frame and registers the flow-control, variable, debug
 * and database commands on first use. ExecuteEventCommands walks the command list by advancing
 * Line before each command. It hands compiled stretches to RunCompiledStretch and other commands
 * to the routed handlers, and counts each command against the per-frame limit. Handlers steer the
 * walk by setting Line to the line before the one to run next. Every stop but the Again result
 * returns true, including the limit, a pending scene refresh, a close request and the list's end.
 * EndEvent clears a context and may turn its map event back.
 */
#include "interpreter/command_dispatcher.h"

#include "catalog/catalog.h"
#include "data/game_data.h"
#include "interpreter/command_handlers.h"
#include "interpreter/command_table.h"
#include "interpreter/event_compiler.h"
#include "interpreter/interpreter_state.h"
#include "interpreter/upcalls.h"
#include "interpreter/operands.h"
#include "platform/os/close_request.h"
#include "shell/error_reporter.h"
#include "shell/shell_state.h"

#include <algorithm>

namespace {

// Asking the window system for a quit event costs far more than a command: it is asked only every
// so many commands, while a signal's request is seen at once.
constexpr int32_t QuitPollInterval = 1 << 16;

bool CloseRequestedDuringRun(int32_t commandCount) {
    // The count starts again at 0 every frame, and compiled stretches advance it in steps.
    static int32_t polledAt = 0;
    // Polls when the count has fallen below the last poll, which means a new frame, or when 65536
    // commands have passed since it. For example, a poll at 0 and a count of 70000 polls again and
    // remembers 70000; the next frame's count of 5 polls once more.
    if (commandCount < polledAt || commandCount - polledAt >= QuitPollInterval) {
        polledAt = commandCount;
        platform::PollQuitEvent();
    }
    return platform::IsCloseRequested();
}

// An event operand of 600000 and up counts from the running common event, with 600100 naming that
// event itself; from 500000 it names a common event by number.
constexpr int32_t CommonEventOffsetBase = 600000;
constexpr int32_t CommonEventOffsetOrigin = 600100;
constexpr int32_t CommonEventNumberBase = 500000;

int32_t IndentOf(const EventCommand& command) {
    return command.indent;
}

std::vector<EventCommand>& ListOf(EventInterpreter& context) {
    return *context.CommandList;
}

// a + b with wrap-around, as the game's integers behave.
int32_t AddWrapping(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

void RunCountedLoop(EventInterpreter& context, const EventCommand& command) {
    // The loop keeps count minus one passes, because the pass that starts now is the first; a
    // count of 3 pushes 2. The wrapping add keeps the lowest integer from overflowing.
    PushLoop(context, IndentOf(command),
             AddWrapping(ResolveOperand(context, ArgumentAt(command, 1)), -1));
    // The count is read a second time: a random-number operand draws again.
    if (ResolveOperand(context, ArgumentAt(command, 1)) <= 0) {
        // A count of zero or below leaves the loop before its body runs.
        LoopBreakCommand(context);
    }
}

void RunConditionCase(EventInterpreter& context, const EventCommand& command) {
    const std::vector<int32_t>& jumps = command.compiledNumbers;
    // Compiled data that starts with 2 sends this case to its stored line without testing the
    // state; Line is set one below so that the stored line runs next.
    if (jumps.size() >= 2 && jumps[0] == 2) {
        context.Line = jumps[1] - 1;
        return;
    }
    int32_t& state = BranchStateAt(context, IndentOf(command));
    if (state == ArgumentAt(command, 1)) {
        // Marking the state as taken makes every later case at this indent skip.
        state = CaseTaken;
    } else if (jumps.size() >= 2) {
        context.Line = jumps[1] - 1;
    } else {
        // Without compiled jumps, the walk goes on at the next command of the same indent, which
        // is the next case or the branch end.
        SkipToSameIndent(context);
    }
}

void RunChoiceCase(EventInterpreter& context, const EventCommand& command) {
    int32_t& state = BranchStateAt(context, IndentOf(command));
    if (state == ArgumentAt(command, 1)) {
        state = CaseTaken;
    } else {
        SkipToSameIndent(context);
    }
}

void RunWait(EventInterpreter& context, const EventCommand& command) {
    // A negative wait counts as no wait.
    if (ResolveOperand(context, ArgumentAt(command, 1)) < 0) {
        context.WaitCounter = 0;
    } else {
        context.WaitCounter = ResolveOperand(context, ArgumentAt(command, 1));
    }
}

void ReserveEvent(EventInterpreter& context, const EventCommand& command) {
    const int32_t m = ResolveOperand(context, ArgumentAt(command, 1));
    if (m >= CommonEventOffsetBase) {
        const auto last = static_cast<int32_t>(gameData().commonEventList.size()) - 1;
        // Computed at 64 bits and clamped into the list; for example, in common event 10 an
        // operand of 600098 reserves event 8. The absolute form below is not clamped.
        const int64_t wanted = int64_t{context.CommonEventId} + (m - CommonEventOffsetOrigin);
        interpreterState().interpreter.ReservedCommonEvent =
            static_cast<int32_t>(std::clamp<int64_t>(wanted, 0, std::max(last, 0)));
    } else if (m >= CommonEventNumberBase) {
        interpreterState().interpreter.ReservedCommonEvent = m - CommonEventNumberBase;
    } else {
        // Operands under 500000 name a map event, whose start is requested.
        RequestMapEventStart(m);
    }
}

void ReportSynthesizedSpeech() {
    // The command only reports and does nothing else.
    ReportError(true, GetCatalogText(u"この処理は実行されません。"),
                GetCatalogText(u"【合成音声】＜エラー＞ ZEFT RPGエディターVer2.00より、合成音声機能"
                               u"は使用できなくなりました。"),
                FormatEventLocation());
}

void ClearDebugText() {
    ShellState& c = shellState();
    // The log is cleared and marked as changed only while the debug window is open.
    if (c.DebugWindowOpen) {
        c.DebugLogText.clear();
        c.DebugLogChanged = true;
    }
}

using Result = CommandResult;

void RegisterDatabaseCommands() {
    // The trailing number is the route's least argument count: RunCommand pads shorter commands
    // with zeros before calling the handler.
    RegisterCommand(
        CommandCode::DatabaseCommand,
        [](EventInterpreter& context, EventCommand&) {
            DatabaseCommand(context);
            return Result::Next;
        },
        6);
    RegisterCommand(
        CommandCode::DatabaseCsvCommand,
        [](EventInterpreter& context, EventCommand&) {
            DatabaseCsvCommand(context);
            return Result::Next;
        },
        6);
    RegisterCommand(
        CommandCode::DatabaseInsertRemoveCommand,
        [](EventInterpreter& context, EventCommand&) {
            DatabaseInsertRemoveCommand(context);
            return Result::Next;
        },
        6);
}

// The flow-control, variable and debug commands that the interpreter core runs itself.
void RegisterCoreCommands() {
    RegisterCommand(CommandCode::DebugTextCommand, [](EventInterpreter& context, EventCommand&) {
        DebugTextCommand(context);
        return Result::Next;
    });
    RegisterCommand(CommandCode::ClearDebugTextCommand, [](EventInterpreter&, EventCommand&) {
        ClearDebugText();
        return Result::Next;
    });
    RegisterCommand(CommandCode::NumberBranchCommand, [](EventInterpreter& context, EventCommand&) {
        NumberBranchCommand(context);
        return Result::Next;
    });
    RegisterCommand(CommandCode::StringBranchCommand, [](EventInterpreter& context, EventCommand&) {
        StringBranchCommand(context);
        return Result::Next;
    });
    RegisterCommand(CommandCode::VariableOperationCommand, &RouteVariableOperation);
    RegisterCommand(CommandCode::SynthesizedSpeechCommand, [](EventInterpreter&, EventCommand&) {
        ReportSynthesizedSpeech();
        return Result::Next;
    });
    RegisterCommand(CommandCode::LoopCommand, [](EventInterpreter& context, EventCommand& command) {
        PushLoop(context, IndentOf(command), EndlessLoopPasses);
        return Result::Next;
    });
    RegisterCommand(CommandCode::LoopBreakCommand, [](EventInterpreter& context, EventCommand&) {
        LoopBreakCommand(context);
        return Result::Next;
    });
    RegisterCommand(CommandCode::StopEventCommand, [](EventInterpreter& context, EventCommand&) {
        EndEvent(context);
        // Finished ends this call of ExecuteEventCommands with true; Next goes on to the next
        // command within the same frame.
        return Result::Finished;
    });
    RegisterCommand(CommandCode::ReturnToTitleCommand,
                    [](EventInterpreter& context, EventCommand&) {
                        // After the event ends here, the application state shown decides where the
                        // game goes next.
                        shellState().appState.GameState = 0;
                        shellState().appState.ResetCause = 2;
                        EndEvent(context);
                        return Result::Finished;
                    });
    RegisterCommand(CommandCode::LoopContinueCommand, [](EventInterpreter& context, EventCommand&) {
        LoopContinueCommand(context);
        return Result::Next;
    });
    RegisterCommand(
        CommandCode::CountedLoopCommand,
        [](EventInterpreter& context, EventCommand& command) {
            RunCountedLoop(context, command);
            return Result::Next;
        },
        2);
    RegisterCommand(
        CommandCode::WaitCommand,
        [](EventInterpreter& context, EventCommand& command) {
            RunWait(context, command);
            return Result::Finished;
        },
        2);
    RegisterCommand(CommandCode::WaitForMoveRoutesCommand,
                    [](EventInterpreter& context, EventCommand&) {
                        context.RouteWait = true;
                        return Result::Finished;
                    });
    RegisterCommand(CommandCode::CallEventCommand, [](EventInterpreter& context, EventCommand&) {
        return FinishedOrAgain(CallEventCommand(context));
    });
    RegisterCommand(
        CommandCode::ReserveEventCommand,
        [](EventInterpreter& context, EventCommand& command) {
            ReserveEvent(context, command);
            return Result::Finished;
        },
        2);
    RegisterCommand(CommandCode::JumpToLabelCommand, [](EventInterpreter& context, EventCommand&) {
        JumpToLabelCommand(context);
        return Result::Next;
    });
    RegisterCommand(CommandCode::InsertCommonEventCommand,
                    [](EventInterpreter& context, EventCommand&) {
                        return FinishedOrAgain(InsertCommonEventCommand(context));
                    });
    // The condition and the else case share one handler, and so do both kinds of choice case: each
    // compares its own number with the branch state.
    const CommandHandler conditionCase = [](EventInterpreter& context, EventCommand& command) {
        RunConditionCase(context, command);
        return Result::Next;
    };
    RegisterCommand(CommandCode::ConditionCaseCommand, conditionCase, 2);
    RegisterCommand(CommandCode::ElseCaseCommand, conditionCase, 2);
    const CommandHandler choiceCase = [](EventInterpreter& context, EventCommand& command) {
        RunChoiceCase(context, command);
        return Result::Next;
    };
    RegisterCommand(CommandCode::ChoiceCaseCommand, choiceCase, 2);
    RegisterCommand(CommandCode::ChoiceExtraCaseCommand, choiceCase, 2);
    RegisterCommand(CommandCode::LoopEndCommand,
                    [](EventInterpreter& context, EventCommand& command) {
                        LoopEndCommand(context, command);
                        return Result::Next;
                    });
    RegisterCommand(CommandCode::BranchEndCommand,
                    [](EventInterpreter& context, EventCommand& command) {
                        // A branch end marks its indent as taken, so that a stale case number left
                        // in the state never matches a later case.
                        BranchStateAt(context, IndentOf(command)) = CaseTaken;
                        return Result::Next;
                    });
    RegisterCommand(CommandCode::RecheckWaitsCommand,
                    [](EventInterpreter&, EventCommand&) { return Result::Finished; });
    RegisterDatabaseCommands();
}

// One command of the dispatch loop. Codes that nobody routes (comments, labels, codes without a
// meaning) do nothing.
CommandResult RunCommand(EventInterpreter& context, EventCommand& command) {
    const int32_t code = command.arguments.front();
    // Compiled codes bypass the route table.
    if (code >= FirstCompiledCode) {
        RunCompiledCommand(context, command);
        return Result::Next;
    }
    const CommandRoute& route = RouteOf(code);
    if (route.handler == nullptr) {
        // An unrouted end command ends the event; other unrouted codes, such as comments and
        // labels, fall through as no-operations.
        if (code == EndOfCommands) {
            EndEvent(context);
            return Result::Finished;
        }
        return Result::Next;
    }
    if (command.arguments.size() < route.minArguments) {
        command.arguments.resize(route.minArguments, 0);
    }
    return route.handler(context, command);
}

} // namespace

void StopInterpreterThisFrame() {
    // The loop checks the count before each command, so the running context stops at its next
    // step.
    interpreterState().interpreterRun.CommandCount = CommandsPerFrameLimit;
}

bool ExecuteEventCommands(EventInterpreter& context) {
    // A function-local static registers the core commands once, on the first run.
    static const bool coreRegistered = (RegisterCoreCommands(), true);
    (void)coreRegistered;
    AppState& app = shellState().appState;
    InterpreterRun& run = interpreterState().interpreterRun;
    RunLoopLocation& where = interpreterState().currentLocation;
    // Line names the command to run on entry; stepping back once lets the loop's increment land on
    // it.
    --context.Line;
    for (;;) {
        if (run.CommandCount >= CommandsPerFrameLimit || app.SceneRefreshPending) {
            return true;
        }
        if (CloseRequestedDuringRun(run.CommandCount)) {
            run.CommandCount = CommandsPerFrameLimit;
            // A close request ends this frame's run and sets the game state to -1.
            app.GameState = -1;
            return true;
        }
        ++context.Line;
        where.Line = context.Line;
        std::vector<EventCommand>& list = ListOf(context);
        // A list that runs out without its end command (only a damaged one) ends the event.
        if (context.Line < 0 || context.Line >= static_cast<int32_t>(list.size())) {
            EndEvent(context);
            return true;
        }
        EventCommand& command = list[static_cast<size_t>(context.Line)];
        // A stretch of compiled forms, with the no-operations between them, reports nothing and
        // changes no flag that ends the call: it runs apart, and the location is copied after it.
        if (command.arguments.front() >= FirstCompiledCode) {
            // A stretch that runs no command falls through to the normal dispatch of this command.
            if (const CompiledStretch stretch = RunCompiledStretch(context, run.CommandCount);
                stretch.commands > 0) {
                where.Line = stretch.lastLine;
                continue;
            }
        }
        context.CurrentCommand = &command;
        switch (RunCommand(context, command)) {
        case CommandResult::Next:
            ++run.CommandCount;
            break;
        case CommandResult::Finished:
            return true;
        case CommandResult::Again:
            // Again is the only result that returns false.
            return false;
        }
    }
}

void EndEvent(EventInterpreter& context) {
    context.CommandList = nullptr;
    context.Line = -1;
    // Both loop stacks: a count left behind without its indent would pair with the next loop.
    context.LoopIndents.clear();
    context.LoopCounts.clear();
    // While a scene refresh is pending, the context is only cleared and its map event is not
    // turned back.
    if (shellState().appState.SceneRefreshPending) {
        return;
    }
    // Only the main context at depth 0 with a map event turns that event back; MapEventId is
    // cleared only when the turn succeeds.
    if (!context.IsMain || context.Depth != 0 || context.MapEventId == -1) {
        return;
    }
    if (TurnMapEventBack(context.MapEventId)) {
        context.MapEventId = -1;
    }
}

void SkipToSameIndent(EventInterpreter& context) {
    const std::vector<EventCommand>& list = ListOf(context);
    const int32_t indent = IndentOf(list[static_cast<size_t>(context.Line)]);
    const auto size = static_cast<int32_t>(list.size());
    for (int32_t line = context.Line + 1; line < size; ++line) {
        if (IndentOf(list[static_cast<size_t>(line)]) == indent) {
            context.Line = line - 1;
            return;
        }
    }
    // A damaged list: the end command runs next.
    context.Line = size - 2;
}
