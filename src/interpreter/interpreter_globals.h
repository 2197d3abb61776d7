#pragma once
// The interpreter's state shared by every context (main thread only); lives in ctx().interpreter.

#include <cstdint>
#include <set>

struct InterpreterGlobals {
    // The common event that ReserveEventCommand queued for the main context, -1 for none.
    int32_t ReservedCommonEvent = -1;
    // Set by CloseChoicesCommand and CloseMessageCommand; the windows take them.
    bool CloseChoices = false;
    bool CloseMessage = false;
    // Identifiers (in absolute form) whose stores write watch lines, and watched picture numbers.
    std::set<int32_t> VariableWatchSet;
    std::set<int32_t> PictureWatchSet;
};
