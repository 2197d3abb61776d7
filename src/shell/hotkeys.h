#pragma once
// The runtime's own function keys. What they ask of the floors above (the speed, the transfer,
// the caches, the test-play lists and reload) is in shell/upcalls.h; a key whose answer is not
// installed does nothing.

// Acts on the function keys of the last input sample. Called once per frame after the frame update
// and by the waits that hold the game (the error reporter's, the screenshot notice's). Inside a
// report's wait the test-play reload is only asked for, and so is the return to the title past
// stopping the run (game state 0, the scene refresh pending): the next call outside one serves
// them, once the commands that ran have returned.
void HandleHotkeys();

// Serves a return to the title that F12 asked for inside a report's wait: the black screen, the
// aborted transfer, the caches and the picture list emptied. Nothing when none was asked. The
// reset pass calls it first, for a report whose wait no later hotkey call followed.
void ServeAskedTitleReturn();
