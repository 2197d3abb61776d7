#pragma once
// One interpreter context: it runs one event-command list, a map event's page or a common event.
// The main context (inside the ActiveGameState) runs the started, autorun and reserved events one
// after the other; each running parallel common event and each parallel page has contexts of its
// own; a call gives a context one child, which runs until it ends before its parent goes on.
// A plain record, so that a save file can hold it.

#include "data/common_events.h"
#include "data/event_records.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// Start kinds of common events and map-event pages (the low four bits of a trigger byte).
constexpr int32_t AutorunTrigger = 1;
constexpr int32_t ParallelWhileTrigger = 2;
constexpr int32_t ParallelAlwaysTrigger = 3;
inline int32_t TriggerKind(uint8_t trigger) {
    return trigger & 0x0F;
}

// A branch or choice result per indent level; -100 once a case of that block has been entered.
constexpr size_t BranchStateLevels = 50;
constexpr int32_t CaseTaken = -100;
// No character's move route is awaited.
constexpr int32_t NoAwaitedCharacter = -1000;

struct EventInterpreter {
    // Set for the main context; a child inherits its parent's value.
    bool IsMain = false;
    // 0 for a root context; a child has its parent's depth + 1.
    int32_t Depth = 0;
    // Index of the current command in the running list; -1 after the event ended.
    int32_t Line = 0;
    // Set by the message and choice commands, cleared when their window closes.
    bool WindowWait = false;
    // Set by WaitForMoveRoutesCommand.
    bool RouteWait = false;
    // Set by the key-input command, cleared by WaitForKeyInput.
    bool KeyWait = false;
    // The current map when the event started; self variables of map events use it.
    int32_t MapId = 0;
    // Number of the running map event, -1 for none.
    int32_t MapEventId = 0;
    // Number of the running common event, -1 for none.
    int32_t CommonEventId = 0;
    // Ticks still to wait.
    int32_t WaitCounter = 0;
    // The callee of a call command (at most one entry); calls nest as a chain.
    std::vector<EventInterpreter> Children;
    // The caller, in a child context; null in a root context.
    EventInterpreter* Parent = nullptr;
    std::array<int32_t, BranchStateLevels> BranchStates{};
    // The list being run; null while the context is idle.
    std::vector<EventCommand>* CommandList = nullptr;
    // The copy that the main context and map-event calls run (CommandList points to it).
    std::vector<EventCommand> OwnCommandList;
    // In the main context: copies of the common events that start automatically (kind 1).
    std::vector<CommonEvent> AutorunCandidates;
    // The indent of each open loop, and the passes left for each.
    std::vector<int32_t> LoopIndents;
    std::vector<int32_t> LoopCounts;
    // Found false by the run loop: advance one line, set it again and end the frame.
    bool Ready = true;
    // What the key-input wait remembers for its new-press test.
    int32_t LastKeyboardKey = 0;
    int32_t LastPadCode = 0;
    // An open text-entry field of the kit (0 none), where its text goes, its limits and prefix.
    int32_t TextEntry = 0;
    int32_t TextEntryTarget = 0;
    int32_t TextEntryMaxLength = 0;
    std::string TextEntryPrefix;
    // Not 0: Escape does not cancel the entry.
    int32_t TextEntryOption = 0;
    // The key or pad code the key-input command asked for, 0 for any: resolved when the command
    // starts and kept for its whole wait.
    int32_t CodeToTest = 0;
    // Not 0 while a file transfer started with the waiting option runs: the number of that
    // transfer, which the wait check asks the transfer about (no pointer into this context is
    // kept).
    int32_t TransferWait = 0;
    // The character reference whose move route is awaited.
    int32_t AwaitedCharacter = NoAwaitedCharacter;
    // 1 in parallel common events, parallel pages and their children.
    int32_t IsParallel = 0;
    // The command being dispatched.
    EventCommand* CurrentCommand = nullptr;
    // Where a callee's return value goes (0 none), and the callee's self variable holding it.
    int32_t ReturnTarget = 0;
    int32_t ReturnSource = 0;
    // Set by the scroll command with its waiting option.
    bool ScrollWait = false;
};

// Where the run loop stands: copied from the running context before its commands run, and read for
// error locations when no context is current.
struct RunLoopLocation {
    int32_t MapEventId = -1;
    int32_t CommonEventId = -1;
    int32_t Line = 0;
};

// A parallel common event of the current map: no context while it does not run, one while it does.
struct ParallelCommonEntry {
    int32_t commonEventId = 0;
    std::vector<EventInterpreter> contexts;
};

// The branch state of an indent level. Indents outside 0..49 (only in damaged lists) share one
// scratch cell, so that no command writes outside the context.
int32_t& BranchStateAt(EventInterpreter& context, int32_t indent);

// Closes the message and choice windows when the context waits for them; deletes an open text
// entry, storing its prefix into its target; frees lists and children.
void DestroyEventInterpreter(EventInterpreter& context);
// Sets a context up as a root context; the main one takes the autorun common events.
void SetupEventInterpreter(int32_t ignored, bool isMain, EventInterpreter& context);
// Replaces the context with a fresh one set up as the main context, as a new game and a loaded
// save start it.
void ConstructMainInterpreter(EventInterpreter& context);
// Forgets the running event and every wait (the windows it waits for close); the line stays.
void ResetEventInterpreter(EventInterpreter& context);
// One frame of one context: runs commands until one waits.
void RunEventInterpreter(EventInterpreter& context);
// Gives the idle main context its next event: a reserved common event, a started map event or
// the first autorun common event whose condition holds.
void StartNextEvent(EventInterpreter& context);
// Starts or stops the context of a parallel common event by its trigger.
void RefreshParallelCommonEvent(ParallelCommonEntry& entry);
// The frame update's run of a parallel common event: a context without a list starts the common
// event again from its first command.
void RunParallelCommonEvent(ParallelCommonEntry& entry);
// The value of a common event's start variable; its this-common-event form names its own.
int32_t ReadStartVariable(const CommonEvent& event);
// The number comparisons of branches and start conditions: 0 >, 1 >=, 2 ==, 3 <=, 4 <, 5 !=,
// 6 every bit of right set in left; other operators never hold.
bool CompareNumbers(int32_t op, int32_t left, int32_t right);
