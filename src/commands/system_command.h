#pragma once
// The system command: restarting the runtime, creating a folder, saving the screen as a JPEG file,
// copying a file and the map settings of extra tile images, selected by number 1 of the command;
// text 0 is the argument. Paths name places in the game folder (relative ones count from it);
// whatever would leave it is refused, silently as every failed file operation of the command.

#include "interpreter/event_interpreter.h"

#include <cstddef>

// A file copy reads and writes this many bytes at a time: what a copy holds in memory, whatever
// the file's size.
inline constexpr size_t CopyPieceBytes = 64 * 1024;

// True (finished) for every sub-code but the restart, which does not come back in the game.
bool SystemCommand(EventInterpreter& context);
