#pragma once
// The one reporter of every problem that the game survives, and the texts that say where the
// event interpreter stands.

#include "shell/upcalls.h"

#include <cstdint>
#include <functional>
#include <string>

// Reports a problem: appends message, detail and location to Game_ErrorLog.txt, paints them in a
// band across the game screen, appends them to the debug log, keeps them in ErrorText and holds
// the game until the player acknowledges (decide or left mouse button, F11 or F12); without a main
// window and without scripted input (SetErrorWaitHooks) nobody can, and it returns; nor can anyone
// in a headless run (platform::MessageBoxesGoToStandardError), where the report also goes to
// standard error. Silent while the game state is 0 or less or a scene refresh is pending.
// flushSaves asks for the cached save records to be written first. When the window is closed
// meanwhile, sets GameState -1 and stops the interpreter (StopForQuit) and returns. Main thread
// only.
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

// What the reporter's wait for the player calls on each poll. Tests script input through them.
struct ErrorWaitHooks {
    // Takes one input sample into ctx().input; empty means UpdateInput.
    std::function<void()> updateInput;
    // Runs the function keys; empty means HandleHotkeys.
    std::function<void()> handleHotkeys;
};
void SetErrorWaitHooks(ErrorWaitHooks hooks);
