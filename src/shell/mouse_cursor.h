#pragma once
// Showing and hiding the mouse cursor over the game's window, on the input device in use (the
// test's device when one is installed), and the running game's cursor setting.

#include <cstdint>

// 0 hides the cursor; any other value shows it.
void ShowMouseCursor(int shown);

// The running game's cursor setting (0 = the cursor hides over the game screen), read from the
// live record's input settings.
uint8_t MouseCursorSetting();
