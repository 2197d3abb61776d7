#pragma once
// The one reporter of every problem that the game survives, and the texts that say where the
// event interpreter stands.

#include <cstdint>
#include <functional>
#include <string>

// Reports a problem: appends message, detail and location to Game_ErrorLog.txt, paints them in a
// band across the game screen, appends them to the debug log, keeps them in ErrorText and holds
// the game until the player acknowledges (decide or left mouse button, F11 or F12); without a main
// window and without scripted input (SetErrorWaitHooks) nobody can, and it returns. Silent while
// the game state is 0 or less or a scene refresh is pending. flushSaves asks for the cached save
// records to be written first. When the window is closed meanwhile, sets GameState -1 and
// stops the interpreter (StopForQuit) and returns. Main thread only.
void ReportError(bool flushSaves, std::string message, std::string detail, std::string location);

// False while ReportError is silent: the game state is 0 or less (start-up, a reset pass) or a
// scene refresh is pending. Problems that the player must see then need a message box.
bool ErrorReportsShown();

// The game is quitting: the interpreter stops at once (its command count reaches 5,000,000) and the
// game-state loop ends the run (GameState -1).
void StopForQuit();

// Appends one entry to Game_ErrorLog.txt in the game folder: the text with every LF stored as
// CR LF, then CR LF. When the file cannot be opened it is made anew once; a second failure drops
// the entry. True when the first attempt to open the file succeeded.
bool AppendErrorLog(const std::string& text);

// What the reporter asks of the floors above it; the application installs the answers when it
// makes its context. Unset entries: no save records to write, the run loop at no event.
struct RunLoopPlace {
    int32_t mapEventId = -1;
    int32_t commonEventId = -1;
    int32_t line = 0;
};
struct ErrorReporterLinks {
    // Writes the cached save records (a report that asks for it comes first).
    void (*flushSaveWrites)() = nullptr;
    // Where the interpreter's run loop stands, for the debug log.
    RunLoopPlace (*runLoopPlace)() = nullptr;
    // The location text of the command now running.
    std::string (*eventLocation)() = nullptr;
    // The active game state's message font size, which the default font takes again once the
    // player has answered a report.
    int32_t (*messageFontSize)() = nullptr;
    // Stops every interpreter context for the rest of the frame.
    void (*stopInterpreter)() = nullptr;
};
void SetErrorReporterLinks(ErrorReporterLinks links);

// The location text of the command now running, naming its map event or common event and line
// and the chain of its callers; empty until the interpreter is linked.
std::string FormatEventLocation();

// What the reporter's wait for the player calls on each poll. Tests script input through them.
struct ErrorWaitHooks {
    // Takes one input sample into ctx().input; empty means UpdateInput.
    std::function<void()> updateInput;
    // Runs the function keys; empty means HandleHotkeys.
    std::function<void()> handleHotkeys;
};
void SetErrorWaitHooks(ErrorWaitHooks hooks);
