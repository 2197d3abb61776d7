#pragma once
// Showing and hiding the mouse cursor over the game's window, on the input device in use (the
// test's device when one is installed).

// 0 hides the cursor; any other value shows it.
void ShowMouseCursor(int shown);
