#pragma once
// One interpreter context: it runs one event-command list, a map event's page or a common event.
// Only the fields that the error location and the call-chain texts read exist so far; the run loop
// adds the rest. A plain record, so that a save file can hold it.

#include <cstdint>
#include <vector>

struct EventInterpreter {
    // Index of the current command in the running list; -1 after the event ended.
    int32_t Line = 0;
    // Number of the running map event, -1 for none.
    int32_t MapEventId = 0;
    // Number of the running common event, -1 for none.
    int32_t CommonEventId = 0;
    // The callee of a call command (at most one entry); calls nest as a chain.
    std::vector<EventInterpreter> Children;
    // The caller, in a child context; null in a root context.
    EventInterpreter* Parent = nullptr;
};

// Where the run loop stands: copied from the running context before its commands run, and read for
// error locations when no context is current.
struct RunLoopLocation {
    int32_t MapEventId = -1;
    int32_t CommonEventId = -1;
    int32_t Line = 0;
};
