#pragma once
// The queue of delayed picture commands: each picture keeps its queued commands as number lists
// ([0] frames still to wait, [1] kind, then the command's values) beside text lists ([0] the file
// name or text, [1] when present the watch-log line). Main thread only.

#include "picture/picture.h"

#include <cstdint>
#include <string>
#include <vector>

enum class DelayedPictureWatchKind : int32_t { Show = 0, Move = 1, Erase = 2 };

// Appends one queued command; in test play with the picture watch on, a watched picture's entry
// also carries its watch-log line.
void QueueDelayedPictureCommand(Picture& picture, std::vector<int32_t> numbers, std::string text,
                                DelayedPictureWatchKind watchKind);
// Runs one queued command now, with the delay replaced by 0. Unknown kinds and entries too short
// for their kind do nothing.
void RunDelayedPictureCommand(Picture& picture, const std::vector<int32_t>& numbers,
                              const std::vector<std::string>& texts);
// Whether the picture watch of test play is on.
bool PictureWatchOn();
