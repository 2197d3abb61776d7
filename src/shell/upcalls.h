#pragma once
// What the base services ask of the floors above them: the save records to write before a report,
// where the event interpreter stands, to stop it for a quit, and the running game's message font
// size. The application installs the answers when it makes its context; until then there are no
// save records to write, the run loop stands at no event, nothing is stopped and the default font
// keeps its size after a report.

#include <cstdint>
#include <optional>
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
    // Stops every interpreter context for the rest of the frame.
    void (*stopInterpreter)() = nullptr;
    // The running game's message font size, which the default font takes again once the player
    // has answered a report.
    int32_t (*messageFontSize)() = nullptr;
};

void InstallShellUpcalls(const ShellUpcalls& upcalls);

void FlushPendingSaveWrites();
RunLoopPlace CurrentRunLoopPlace();
// The location text of the command now running, naming its map event or common event and line
// and the chain of its callers; empty until the interpreter is linked.
std::string FormatEventLocation();
void StopInterpreterForQuit();
// None while nothing is installed.
std::optional<int32_t> RunningMessageFontSize();
