#pragma once
// The long-lived objects of the runtime, all in one place. Code reaches them through ctx();
// a test calls ResetContext() to start from a fresh set instead of resetting globals one by one.

#include "data/data_file_cursor.h"
#include "data/game_basic_settings.h"
#include "shell/app_state.h"
#include "shell/shell_globals.h"

struct Context {
    ShellGlobals shell;
    AppState appState;
    GameBasicSettings basicSettings;
    DataFileCursor dataFileCursor;
    // Index into LocaleNameTable of the legacy code page of the game's texts; set by LoadGameDat.
    int32_t TextCodeIndex = 1;
};

Context& ctx();
void ResetContext();
