#include "shell/debug_window.h"

#include "shell/context.h"

// No debug window can be open yet: the log is only marked as seen.
void RefreshDebugWindow() {
    ctx().DebugLogChanged = false;
}
