#pragma once
// What the event commands ask of the application above them: the restart of the runtime, which
// closes everything, starts the program again with its command line and ends this process. The
// application installs it when it makes its context; until then a restart does nothing.

struct CommandsUpcalls {
    void (*restart)() = nullptr;
};

void InstallCommandsUpcalls(const CommandsUpcalls& upcalls);

// Runs the installed restart; in the game it does not come back.
void RestartRuntime();
