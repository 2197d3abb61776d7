#pragma once
// The process from its entry to its exit. RunGame prepares everything the game needs in a fixed
// order, then runs the reset pass and the game-state loop until the game ends; ShutdownGame is the
// one orderly end of the process. Start-up problems are message boxes (on standard error without
// a display); the error reporter stays silent during start-up.

#include <string>
#include <vector>

// arguments: the program's arguments without the program name. Returns -1 after a start-up
// failure that it has reported, 0 when the game-state loop has ended; when the window was asked
// to close it ends the process itself.
int RunGame(const std::vector<std::string>& arguments);

// Releases the pre-loaded archives, writes Game.ini with the start marked as finished, closes the
// window and ends the process with exit status 0. Never returns.
[[noreturn]] void ShutdownGame();
