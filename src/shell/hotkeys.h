#pragma once
// The runtime's own function keys.

// Acts on the function keys of the last input sample. Called once per frame after the frame update
// and by the waits that hold the game (the error reporter's, the screenshot notice's).
void HandleHotkeys();
