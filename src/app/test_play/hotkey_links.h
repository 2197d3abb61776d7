#pragma once
// The game's answers to what the shell's function keys ask: the speed, the caches that the return
// to the title empties, the test-play lists, debug window and reload, and the text that F2 copies.

#include <cstdint>

// The running game's speed index (0..2).
int32_t HotkeySpeedIndex();
// Before the return to the title: empties the graphic cache, the font cache and the picture list
// with its images, and loads the icons again.
void ClearForTitle();
// F9 in test play lists the variables from the start, at offset 0.
void ShowVariableListFromStart();
// F3 in test play opens the debug window on the monitor that the game's start-up chose for it.
void OpenDebugWindowBesideTheGame();
// F11 in test play reads the edited game data again.
void ReloadEditedGameData();
// F2 copies the choice under the cursor first, else the text picture under the mouse.
void CopyPointedTextToClipboard();
