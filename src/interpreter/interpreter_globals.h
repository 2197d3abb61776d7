#pragma once
// The interpreter's state shared by every context (main thread only); lives in ctx().interpreter.

#include <cstdint>
#include <map>
#include <set>
#include <string>

struct InterpreterGlobals {
    // The common event that ReserveEventCommand queued for the main context, -1 for none.
    int32_t ReservedCommonEvent = -1;
    // Set by CloseChoicesCommand and CloseMessageCommand; the windows take them.
    bool CloseChoices = false;
    bool CloseMessage = false;
    // Identifiers (in absolute form) whose stores write watch lines, and watched picture numbers.
    std::set<int32_t> VariableWatchSet;
    std::set<int32_t> PictureWatchSet;
    // Common-event name -> index in the common-event list; rebuilt by every reset pass.
    std::map<std::string, int32_t> CommonEventNameIndex;
    // ".common" file name -> number of the first common event inserted from it.
    std::map<std::string, int32_t> InsertedCommonFiles;
    // The text entry that the string operation opened: 1 while it runs, 0 once confirmed, -1 once
    // cancelled or taken down.
    int32_t TextEntryResult = 0;
};
