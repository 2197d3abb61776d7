#pragma once
// The process from its entry to its exit. RunGame prepares everything the game needs in a fixed
// order, then runs the reset pass and the game-state loop until the game ends; ShutdownGame is the
// one orderly end of the process. Start-up problems are message boxes (on standard error without
// a display); the error reporter stays silent during start-up.

#include <string>
#include <vector>

// arguments: the program's arguments without the program name. Returns -1 after a start-up
// failure that it has reported, and when the game-state loop ended for game data that could not
// be read (reported too); 0 when the loop has ended otherwise. When the window was asked to close
// it ends the process itself.
int RunGame(const std::vector<std::string>& arguments);

// MIDI, when the game uses it: loads the synthesiser and opens its device, or says that the game
// starts without MIDI (OK and Cancel; the answer changes nothing) and marks MIDI unavailable.
void StartMidi();

// Releases the pre-loaded archives, writes Game.ini with the start marked as finished, closes the
// window and ends the process with exitStatus: 0, or 1 after a failure (a start-up that failed,
// game data that could not be read). Never returns.
[[noreturn]] void ShutdownGame(int exitStatus = 0);

// The end that a close request gives wherever it arrives: the cached save records are written,
// then ShutdownGame. Never returns.
[[noreturn]] void CloseGame();

// How the end of the game that an event asks for closes the program; null puts back CloseGame.
// Tests set one that records the call and returns, so that the test process goes on.
void SetProgramCloser(void (*closer)());

// The end of the game that an event asks for: runs the closer, CloseGame unless a test set
// another. In the game it does not return.
void CloseProgram();

// What the restart starts: this program's file with the words of its command line.
struct ProgramLaunch {
    std::string program;
    std::vector<std::string> arguments;
};
ProgramLaunch RestartLaunch();

// How the restart starts its launch; null puts back the one that starts a process. Tests set one
// that records the launch and leaves by an exception, so that the test process goes on.
void SetProgramLauncher(void (*launcher)(const ProgramLaunch&));

// The system command's restart: closes the debug window, deletes every image, sound and font,
// closes the window, rewrites Game.ini with the start marked as finished, makes the game folder
// current, removes the private fonts, starts RestartLaunch() and ends the process with exit status
// 0. Nothing else of ShutdownGame runs. Does not return.
[[noreturn]] void RestartGame();
