#pragma once
// The one reporter of every problem that the game survives, and the texts that say where the
// event interpreter stands.

#include <functional>
#include <string>

struct EventInterpreter;

// Reports a problem: appends message, detail and location to Game_ErrorLog.txt, paints them in a
// band across the game screen, appends them to the debug log, keeps them in ErrorText and holds
// the game until the player acknowledges (decide or left mouse button, F11 or F12); without a main
// window and without scripted input (SetErrorWaitHooks) nobody can, and it returns. Silent while
// the game state is 0 or less or a scene refresh is pending. flushSaves asks for the cached save
// records to be written first. When the window is closed meanwhile, sets GameState -1 and
// CommandCount 5,000,000 and returns. Main thread only.
void ReportError(bool flushSaves, std::string message, std::string detail, std::string location);

// False while ReportError is silent: the game state is 0 or less (start-up, a reset pass) or a
// scene refresh is pending. Problems that the player must see then need a message box.
bool ErrorReportsShown();

// Appends one entry to Game_ErrorLog.txt in the game folder: the text with every LF stored as
// CR LF, then CR LF. When the file cannot be opened it is made anew once; a second failure drops
// the entry. True when the first attempt to open the file succeeded.
bool AppendErrorLog(const std::string& text);

// The location text of the command now running: from CurrentInterpreter with the chain of its
// callers, or from the run loop's current location when no context is current.
std::string FormatEventLocation();

// The chain of nested contexts as text, starting at the context: upward through its callers, or
// downward from its outermost caller through the first callee of each. Null gives the empty text.
std::string FormatCallChain(const EventInterpreter* context, bool upward);

// What the reporter's wait for the player calls on each poll. Tests script input through them.
struct ErrorWaitHooks {
    // Takes one input sample into ctx().input; empty means UpdateInput.
    std::function<void()> updateInput;
    // Runs the function keys; empty means HandleHotkeys.
    std::function<void()> handleHotkeys;
};
void SetErrorWaitHooks(ErrorWaitHooks hooks);
