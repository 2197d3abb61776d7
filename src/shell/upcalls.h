#pragma once
// What the base services ask of the floors above them: the save records to write before a report,
// and where the event interpreter stands. The application installs the answers when it makes its
// context; until then there are no save records to write and the run loop stands at no event.

#include <cstdint>
#include <string>

struct RunLoopPlace {
    int32_t mapEventId = -1;
    int32_t commonEventId = -1;
    int32_t line = 0;
};

struct ShellUpcalls {
    // Writes the cached save records (a report that asks for it comes first).
    void (*flushSaveWrites)() = nullptr;
    // Where the interpreter's run loop stands, for the debug log.
    RunLoopPlace (*runLoopPlace)() = nullptr;
    // The location text of the command now running.
    std::string (*eventLocation)() = nullptr;
};

void InstallShellUpcalls(const ShellUpcalls& upcalls);

void FlushPendingSaveWrites();
RunLoopPlace CurrentRunLoopPlace();
// The location text of the command now running, naming its map event or common event and line
// and the chain of its callers; empty until the interpreter is linked.
std::string FormatEventLocation();
