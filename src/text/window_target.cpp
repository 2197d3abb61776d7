#include "text/window_target.h"

#include "platform/screen.h"
#include "shell/main_window.h"

platform::Renderer* WindowTarget() {
    platform::GameScreen* screen = MainScreen();
    return screen != nullptr ? &screen->Drawing() : nullptr;
}
