#pragma once
// The main window's title as the status line: the game's title with the function-key hints, or
// the frame rates and the speed, and a warning while the window runs at another scale.

#include <cstdint>
#include <string>

// Once per drawn frame, near the end of drawing. nowMs is the millisecond clock. In test play,
// while F8 is held, it also draws the debug overlay over the screen.
void UpdateStatusLine(int64_t nowMs);

// The replay clock for the frames played, at 60 frames a second: "01:00:00" after 216,000.
std::string ReplayClockText(int32_t framesPlayed);
