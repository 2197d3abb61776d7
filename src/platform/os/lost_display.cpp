#include "platform/os/lost_display.h"

#include <X11/Xlib.h>
#include <cstdio>
#include <unistd.h>

namespace platform {

namespace {

// Nothing may run after this: every exit handler could talk to the dead display again.
int EndOnLostDisplay(Display*) {
    std::fputs("The connection to the display was lost; the game ends.\n", stderr);
    ::_exit(1);
}

} // namespace

void EndProcessWhenDisplayIsLost() {
    XSetIOErrorHandler(EndOnLostDisplay);
}

} // namespace platform
