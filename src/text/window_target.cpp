#include "text/window_target.h"

#include "game/graphic_cache.h"
#include "shell/main_window.h"

platform::Renderer* WindowTarget() {
    return MainRenderer();
}

int32_t LoadWindowGraphic(int32_t columns, int32_t rows, std::vector<int32_t>* cells, bool quiet,
                          const std::string& name) {
    platform::Renderer* renderer = WindowTarget();
    if (renderer == nullptr) {
        return -1;
    }
    return LoadGraphicDivided(*renderer, columns, rows, cells, quiet, name);
}
