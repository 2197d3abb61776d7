#include "shell/debug_window.h"

#include "shell/shell_state.h"

// No debug window can be open yet: the log is only marked as seen.
void RefreshDebugWindow() {
    shellState().DebugLogChanged = false;
}

void CloseDebugWindow() {
    shellState().DebugWindowOpen = false;
}
