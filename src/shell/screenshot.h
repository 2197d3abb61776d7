#pragma once
// The player's screenshots: the game screen saved as a PNG file in the game folder, a notice over
// the screen, and a wait for the player to go on.

#include "platform/os/calendar_time.h"

#include <string>

// "ScreenShot_2026_1212_02_30_59.png" for that local time.
std::string ScreenshotFileName(const platform::CalendarTime& time);

// The game's window has the input focus (the input device in use says so).
bool WindowIsActive();

// The last input sample asks for a screenshot: the window is active, screenshots are allowed, and
// a screenshot key is held or the keyboard reports Print Screen while that key is permitted.
bool ScreenshotAsked();

// Saves the screen, shows the notice and waits until the player goes on (or the window closes,
// which ends the game orderly). A screenshot that cannot be saved is not reported.
void TakeScreenshot();
