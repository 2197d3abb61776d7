#pragma once
// The test-play debug window beside the game window, showing the end of ctx().DebugLogText.

// Shows the end of the debug log in the window when it is open; clears DebugLogChanged in every
// case.
void RefreshDebugWindow();

// Closes the debug window when it is open (clears DebugWindowOpen).
void CloseDebugWindow();
