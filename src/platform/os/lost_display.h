#pragma once
// What happens when the X display goes away under the running game.

namespace platform {

// Makes a lost connection to the X server end the process at once, with a line on standard error
// and exit status 1. Xlib's own handler calls exit(), whose exit handlers and static destructors
// may call SDL and X again and never return. The video subsystem installs it after SDL has opened
// the display, so that SDL's own handler does not replace it.
void EndProcessWhenDisplayIsLost();

} // namespace platform
