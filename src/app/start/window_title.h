#pragma once
// The main window's title during start-up and the reset pass.

// progress -1: the game title; 0 to 4: the start-up gauge with that many steps done. The title is
// kept in ctx().windowTitle (a window opened later takes it from there) and set on the main window
// when it is open; a progress title then processes the window messages once, so that it shows.
void UpdateWindowTitle(int progress);
