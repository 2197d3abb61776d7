/*
 * Runs event command lists frame by frame. RunEventInterpreter loops over one context: it counts
 * each pass against the frame's command limit, runs a pending child first, ends the frame at any
 * wait, lets an idle main context start its next event, then executes commands and advances Line.
 * The main context starts events in a fixed order: a reserved common event, then a requested map
 * event, then the first autorun candidate whose condition holds, each on its own copy of the list
 * made by StartOwnList. Parallel common events keep at most one context per entry.
 * RefreshParallelCommonEvent creates or destroys that context from the trigger, and
 * RunParallelCommonEvent restarts it on the common event's shared list whenever its list has
 * ended.
 */
#include "interpreter/event_interpreter.h"

#include "catalog/catalog.h"
#include "catalog/format_text.h"
#include "data/download.h"
#include "data/game_data.h"
#include "interpreter/command_dispatcher.h"
#include "interpreter/command_handlers.h"
#include "interpreter/command_table.h"
#include "interpreter/event_compiler.h"
#include "interpreter/interpreter_state.h"
#include "interpreter/operands.h"
#include "interpreter/text_entry_wait.h"
#include "interpreter/upcalls.h"
#include "platform/os/folder_index.h"
#include "platform/os/timers.h"
#include "shell/error_reporter.h"
#include "shell/shell_state.h"
#include "variables/upcalls.h"
#include "variables/variable_store.h"
#include "variables/variables_state.h"

namespace {

// After an overrun report the context waits this many ticks; Waits lowers WaitCounter by the frame
// step, so the overrunning context pauses for a frame or two instead of ending.
constexpr int32_t OverrunWaitTicks = 3;

// The upper four bits of the trigger byte hold the comparison operator; for example 0x25 gives 2,
// equality in CompareNumbers.
int32_t TriggerOperator(uint8_t trigger) {
    return trigger >> 4;
}

// Called on entry and before each command run, so the shared current location always names the
// context and line being run.
void CopyLocation(const EventInterpreter& context) {
    RunLoopLocation& where = interpreterState().currentLocation;
    where.MapEventId = context.MapEventId;
    where.CommonEventId = context.CommonEventId;
    where.Line = context.Line;
}

// A game loaded this frame or a game state of zero or below stops the run loop and RunChild at
// once.
bool StopsTheRun() {
    const ShellState& c = shellState();
    return interpreterState().interpreterRun.GameLoadedThisFrame || c.appState.GameState <= 0;
}

// More than the frame's share of commands: most likely an endless loop without a wait.
void ReportOverrun(EventInterpreter& context) {
    ShellState& c = shellState();
    // The time advice is added only at 17 ms or more per frame step; with step 2 it appears at 34
    // ms and asks for 32 ms or less.
    const int32_t step = c.shell.FrameStep;
    const int64_t elapsedMs =
        (platform::GetMicrosecondCount() - c.appState.FrameTimings.update[0]) / 1000;
    std::string detail;
    if (elapsedMs >= 17 * step) {
        detail = FormatText(GetCatalogText(u"1フレームの処理時間が %d msになっています、1フレームの"
                                           u"処理はなるべく%dms以下にしてください"),
                            static_cast<int32_t>(elapsedMs), 16 * step);
    }
    ReportError(
        true,
        GetCatalogText(
            u"1フレームあたりの処理が500万回を越えました！ 無限ループに入った疑いがあります"),
        detail, FormatEventLocation());
    // With WaitCounter positive, Waits ends this context's frame. Zeroing the count gives the next
    // context a fresh budget.
    context.WaitCounter = OverrunWaitTicks;
    interpreterState().interpreterRun.CommandCount = 0;
}

// The callee has ended: its return value goes to the caller's target.
void TakeReturnValue(EventInterpreter& context) {
    if (context.ReturnTarget != 0) {
        const int32_t source = context.ReturnSource;
        // The last two digits of the source choose a string copy for 5 to 9; for example 1234507
        // gives 7. A negative source gives a negative remainder and takes the numeric path.
        const int32_t slot = source % 100;
        if (slot >= 5 && slot <= 9) {
            StoreStringVariable(context, context.ReturnTarget,
                                ResolveStringOperand(context, source));
        } else {
            StoreVariable(context, context.ReturnTarget, ResolveOperand(context, source));
        }
    }
    // Cleared even when there was no target, so a later callee cannot inherit a stale source.
    context.ReturnTarget = 0;
    context.ReturnSource = 0;
}

// Runs the child; false when the context must not go on in this frame.
bool RunChild(EventInterpreter& context) {
    // Only the front child runs; a parent holds a single callee at a time.
    EventInterpreter& child = context.Children.front();
    RunEventInterpreter(child);
    if (StopsTheRun()) {
        return false;
    }
    // A null list means the child has ended: its return value is taken before it is destroyed,
    // because destruction clears it.
    if (child.CommandList == nullptr) {
        TakeReturnValue(context);
        DestroyEventInterpreter(child);
        context.Children.clear();
    }
    // True only when no child remains, so the parent goes on in this frame only once its callee
    // has finished.
    return context.Children.empty();
}

// True when one of the waits holds: the context's frame ends here.
bool Waits(EventInterpreter& context) {
    // A transfer that is no longer awaited stops holding the context.
    if (context.TransferWait != 0 && !TransferStillAwaited(context.TransferWait)) {
        context.TransferWait = 0;
    }
    if (context.TransferWait != 0 || context.WindowWait) {
        return true;
    }
    // A context that is not Ready skips one line and becomes ready, but still ends this frame; it
    // resumes at the following command next frame.
    if (!context.Ready) {
        ++context.Line;
        context.Ready = true;
        return true;
    }
    // A transfer that fades out over an empty screen holds its event until the new map shows.
    if (TransitionWaitsForCapture()) {
        return true;
    }
    // Argument 1 of the current command names the awaited character; the wait ends once that
    // character is off its route or the command has no such argument.
    if (context.AwaitedCharacter != NoAwaitedCharacter) {
        const EventCommand* command = context.CurrentCommand;
        if (command != nullptr && command->arguments.size() > 1 &&
            MapCharacterOnRoute(context, ResolveOperand(context, command->arguments[1]))) {
            return true;
        }
        context.AwaitedCharacter = NoAwaitedCharacter;
    }
    if (context.RouteWait) {
        if (AnyMapCharacterOnRoute()) {
            return true;
        }
        context.RouteWait = false;
    }
    if (context.ScrollWait) {
        if (MapIsScrolling()) {
            return true;
        }
        context.ScrollWait = false;
    }
    // A key wait always ends the frame; RunKeyInputWait decides when it is over.
    if (context.KeyWait) {
        RunKeyInputWait(context);
        return true;
    }
    // For example, WaitCounter 3 with step 2 holds two frames (3 to 1 to -1) and runs on the
    // third.
    if (context.WaitCounter > 0) {
        context.WaitCounter -= shellState().shell.FrameStep;
        return true;
    }
    if (MapTransferToAnotherMapPending()) {
        return true;
    }
    return shellState().appState.GameState == 0;
}

void ReportDatabaseReadError(const EventInterpreter& context) {
    ReportError(true,
                FormatText(GetCatalogText(u"Ev%d Common%d Line%d DBの存在しない部分を読みに行こう"
                                          u"としました"),
                           context.MapEventId, context.CommonEventId, context.Line),
                "", FormatEventLocation());
}

// The event starts from its first command on the main context's own copy of its list.
void StartOwnList(EventInterpreter& context, const std::vector<EventCommand>& source,
                  int32_t mapEvent, int32_t commonEvent) {
    // An empty page ends at once: the dispatcher ends a list that runs out.
    context.OwnCommandList = CopyCommandList(source);
    // OwnCommandList is filled before the reset, which leaves it alone; the reset then nulls
    // CommandList and the ids, so these are set after it.
    ResetEventInterpreter(context);
    context.MapId = CurrentMapId();
    context.MapEventId = mapEvent;
    context.CommonEventId = commonEvent;
    context.CommandList = &context.OwnCommandList;
    context.Line = 0;
    context.BranchStates.fill(0);
}

bool StartReservedCommonEvent(EventInterpreter& context) {
    // The reservation is cleared before the range check, so a reservation beyond the list is
    // dropped rather than tried again.
    const int32_t reserved = interpreterState().interpreter.ReservedCommonEvent;
    if (reserved < 0) {
        return false;
    }
    interpreterState().interpreter.ReservedCommonEvent = -1;
    // A reservation by number beyond the list names nothing to run.
    if (reserved >= static_cast<int32_t>(gameData().commonEventList.size())) {
        return false;
    }
    StartOwnList(context, gameData().commonEventList[static_cast<size_t>(reserved)].commands,
                 context.MapEventId, reserved);
    return true;
}

bool StartRequestedMapEvent(EventInterpreter& context) {
    int32_t eventId = -1;
    const std::vector<EventCommand>* commands = TakeMapEventStartRequest(eventId);
    if (commands == nullptr) {
        return false;
    }
    StartOwnList(context, *commands, eventId, -1);
    return true;
}

bool StartAutorunCommonEvent(EventInterpreter& context) {
    // Candidates are tried in list order; only the first whose start variable passes its
    // comparison starts.
    for (const CommonEvent& candidate : context.AutorunCandidates) {
        if (CompareNumbers(TriggerOperator(candidate.trigger), ReadStartVariable(candidate),
                           candidate.conditionValue)) {
            StartOwnList(context, candidate.commands, -1, candidate.id);
            return true;
        }
    }
    return false;
}

// A context that waits for its message or its choices is abandoned: the windows close with it, or
// they would stay up with nobody waiting and hold back every other message.
void CloseWindowsWaitedFor(const EventInterpreter& context) {
    if (context.WindowWait) {
        CloseTheMessageWindow();
        CloseTheChoiceWindow();
    }
}

} // namespace

// An indent out of range gets a shared static cell that is zeroed on every call: reads give 0 and
// writes are lost.
int32_t& BranchStateAt(EventInterpreter& context, int32_t indent) {
    static int32_t scratch = 0;
    if (indent < 0 || indent >= static_cast<int32_t>(BranchStateLevels)) {
        scratch = 0;
        return scratch;
    }
    return context.BranchStates[static_cast<size_t>(indent)];
}

int32_t ReadStartVariable(const CommonEvent& event) {
    int32_t id = event.conditionVariable;
    // Condition variables from 1600000 to 1699999 name a cell owned by the event itself, picked by
    // the last two digits; for example 1600005 gives index 5.
    if (id >= 1600000 && id <= 1699999) {
        id = OwnedIdentifier(15000000, 100, event.id, id % 100);
    }
    return GetVariable(variablesState().variableStore, id);
}

void DestroyEventInterpreter(EventInterpreter& context) {
    // Error locations read the current context; a removed one must not be read.
    InterpreterRun& run = interpreterState().interpreterRun;
    // Cleared first so that an error report never reads a context that is being removed.
    if (run.CurrentInterpreter == &context) {
        run.CurrentInterpreter = nullptr;
    }
    CloseWindowsWaitedFor(context);
    // Nor may a window release a removed context when it closes.
    ForgetRemovedContext(context);
    TakeDownTextEntry(context);
    // Children are destroyed depth first, each closing its own windows and text entry.
    for (EventInterpreter& child : context.Children) {
        DestroyEventInterpreter(child);
    }
    context.Children.clear();
    context.OwnCommandList.clear();
    context.AutorunCandidates.clear();
    context.LoopIndents.clear();
    context.LoopCounts.clear();
    context.CommandList = nullptr;
}

void SetupEventInterpreter(int32_t /*ignored*/, bool isMain, EventInterpreter& context) {
    context.TextEntry = 0;
    context.Depth = 0;
    context.IsMain = isMain;
    if (isMain) {
        // Only the main context collects autorun candidates, each a copy of an autorun common
        // event with its own copied list.
        context.AutorunCandidates.clear();
        for (const CommonEvent& event : gameData().commonEventList) {
            if (TriggerKind(event.trigger) == AutorunTrigger) {
                CommonEvent& candidate = context.AutorunCandidates.emplace_back(event);
                candidate.commands = CopyCommandList(event.commands);
            }
        }
    }
    ResetEventInterpreter(context);
}

void ConstructMainInterpreter(EventInterpreter& context) {
    context = EventInterpreter();
    SetupEventInterpreter(0, true, context);
}

// Both loop stacks are emptied: they are pushed and popped in pairs.
void ResetEventInterpreter(EventInterpreter& context) {
    // The windows must be closed before WindowWait is cleared below, or the check would no longer
    // see the wait.
    CloseWindowsWaitedFor(context);
    context.MapId = 0;
    context.MapEventId = -1;
    context.CommonEventId = -1;
    context.WindowWait = false;
    context.RouteWait = false;
    context.KeyWait = false;
    context.WaitCounter = 0;
    for (EventInterpreter& child : context.Children) {
        DestroyEventInterpreter(child);
    }
    context.Children.clear();
    context.BranchStates.fill(0);
    context.CommandList = nullptr;
    context.LoopIndents.clear();
    context.LoopCounts.clear();
    context.ReturnTarget = 0;
    context.ReturnSource = 0;
}

void RunEventInterpreter(EventInterpreter& context) {
    if (interpreterState().interpreterRun.GameLoadedThisFrame) {
        return;
    }
    CopyLocation(context);
    // The frame's file lookups check each folder once: a loop over a missing file stays cheap.
    const platform::LookupBatch lookups;
    for (;;) {
        // Every pass counts, including those that only run a child or end at a wait.
        if (++interpreterState().interpreterRun.CommandCount > CommandsPerFrameLimit) {
            ReportOverrun(context);
        }
        if (!context.Children.empty() && !RunChild(context)) {
            return;
        }
        if (TextEntryHolds(context) || Waits(context)) {
            return;
        }
        if (context.CommandList == nullptr) {
            // Only the top-level main context starts new events; children and parallel contexts
            // just return when their list ends.
            if (context.IsMain && context.Depth == 0) {
                StartNextEvent(context);
            }
            if (context.CommandList == nullptr) {
                return;
            }
        }
        CopyLocation(context);
        RequestMapEventRefresh();
        interpreterState().interpreterRun.CurrentInterpreter = &context;
        // A false result from ExecuteEventCommands ends the context's frame without advancing
        // Line.
        if (!ExecuteEventCommands(context) || shellState().appState.GameState <= 0) {
            return;
        }
        // A load took the context down with the game it left (a called event is freed), and no
        // report shows until the scene is rebuilt: the context is not read again.
        const bool loaded = interpreterState().interpreterRun.GameLoadedThisFrame;
        // The read error flag is reset in either case, but it is reported only when no game was
        // loaded.
        if (gameData().DatabaseReadErrorFlag != 0) {
            if (!loaded) {
                ReportDatabaseReadError(context);
            }
            gameData().DatabaseReadErrorFlag = 0;
        }
        if (loaded) {
            return;
        }
        // Moves past the command just run; the loop then counts it and checks the waits again.
        ++context.Line;
    }
}

// Map events are refreshed first, so a start request reflects their current state.
void StartNextEvent(EventInterpreter& context) {
    RefreshMapEventsIfRequested();
    if (StartReservedCommonEvent(context) || StartRequestedMapEvent(context)) {
        return;
    }
    StartAutorunCommonEvent(context);
}

void RefreshParallelCommonEvent(ParallelCommonEntry& entry) {
    const CommonEventList& events = gameData().commonEventList;
    bool run = false;
    // An id outside the list counts as not running, and its contexts are destroyed.
    if (entry.commonEventId >= 0 && entry.commonEventId < static_cast<int32_t>(events.size())) {
        const CommonEvent& event = events[static_cast<size_t>(entry.commonEventId)];
        const int32_t kind = TriggerKind(event.trigger);
        run = kind == ParallelAlwaysTrigger ||
              (kind == ParallelWhileTrigger &&
               CompareNumbers(TriggerOperator(event.trigger), ReadStartVariable(event),
                              event.conditionValue));
    }
    if (!run) {
        for (EventInterpreter& context : entry.contexts) {
            DestroyEventInterpreter(context);
        }
        entry.contexts.clear();
        return;
    }
    // A new context gets no list here; RunParallelCommonEvent gives it one.
    if (entry.contexts.empty()) {
        EventInterpreter& context = entry.contexts.emplace_back();
        context.TextEntry = 0;
        context.Depth = 0;
        context.IsMain = false;
        ResetEventInterpreter(context);
        context.IsParallel = 1;
    }
}

void RunParallelCommonEvent(ParallelCommonEntry& entry) {
    CommonEventList& events = gameData().commonEventList;
    if (entry.contexts.empty() || entry.commonEventId < 0 ||
        entry.commonEventId >= static_cast<int32_t>(events.size())) {
        return;
    }
    EventInterpreter& context = entry.contexts.front();
    if (context.CommandList == nullptr) {
        ResetEventInterpreter(context);
        context.MapId = CurrentMapId();
        context.CommandList = &events[static_cast<size_t>(entry.commonEventId)].commands;
        context.MapEventId = -1;
        context.CommonEventId = entry.commonEventId;
        context.Line = 0;
        context.BranchStates.fill(0);
    }
    RunEventInterpreter(context);
}

// Operators 0 to 6 are supported and any other gives false. Operator 6 is true when every bit of
// right is set in left; for example 13 and 5 gives true, 13 and 2 gives false.
bool CompareNumbers(int32_t op, int32_t left, int32_t right) {
    switch (op) {
    case 0:
        return left > right;
    case 1:
        return left >= right;
    case 2:
        return left == right;
    case 3:
        return left <= right;
    case 4:
        return left < right;
    case 5:
        return left != right;
    case 6:
        return (left & right) == right;
    default:
        return false;
    }
}
