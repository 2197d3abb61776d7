#pragma once
// The restart of the runtime, which only the application can do: it closes everything, starts the
// program again with its command line and ends this process. The application installs it when it
// makes its context; until then a restart does nothing.

void SetRestartLink(void (*restart)());

// Runs the installed restart; in the game it does not come back.
void RestartRuntime();
