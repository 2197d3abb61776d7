#pragma once
// The runtime's own function keys. What they ask of the floors above (the speed, the transfer,
// the caches, the test-play lists and reload) is in shell/upcalls.h; a key whose answer is not
// installed does nothing.

// Acts on the function keys of the last input sample. Called once per frame after the frame update
// and by the waits that hold the game (the error reporter's, the screenshot notice's). Inside a
// report's wait the test-play reload is only asked for: the next call outside one serves it, once
// the commands that ran have returned.
void HandleHotkeys();
