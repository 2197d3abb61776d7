#pragma once
// What the event commands ask of the application above them: the restart of the runtime, which
// closes everything, starts the program again with its command line and ends this process; and
// the end of the game, which ends this process in order as a close request does (the save-file
// writes that events made so far are written, then the shutdown). The application installs them
// when it makes its context; until then a restart does nothing and the end of the game is left to
// the game-state loop, which leaves at the game state -1.

struct CommandsUpcalls {
    void (*restart)() = nullptr;
    void (*endGame)() = nullptr;
};

void InstallCommandsUpcalls(const CommandsUpcalls& upcalls);

// Runs the installed restart; in the game it does not come back.
void RestartRuntime();

// Runs the installed end of the game; in the game it does not come back.
void EndGameFromEvent();
