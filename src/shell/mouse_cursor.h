#pragma once
// Showing and hiding the mouse cursor over the game's window, on the input device in use (the
// test's device when one is installed), and the running game's cursor setting.

#include <cstdint>

// 0 hides the cursor; any other value shows it.
void ShowMouseCursor(int shown);

// The cursor setting (0 = the cursor hides over the game screen) belongs to the running game's
// state, which lives above this floor; the application installs its reader. Until then the
// setting reads 1, the fresh state's value.
void SetMouseCursorSettingLink(uint8_t (*read)());
uint8_t MouseCursorSetting();
