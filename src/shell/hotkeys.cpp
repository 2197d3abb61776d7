#include "shell/hotkeys.h"

// The keys' actions come with the screen modes, the debug window and the overlays they drive.
void HandleHotkeys() {}
