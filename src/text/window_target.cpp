#include "text/window_target.h"

#include "shell/main_window.h"

platform::Renderer* WindowTarget() {
    return MainRenderer();
}
