#pragma once
// The main window's title as the status line: the game's title with the function-key hints, or
// the frame rates and the speed, and a warning while the window runs at another scale.

#include <cstdint>

// Once per drawn frame, near the end of drawing. nowMs is the millisecond clock.
void UpdateStatusLine(int64_t nowMs);
