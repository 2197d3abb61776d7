/*
 * Returns the renderer set through UsePictureRenderer when there is one, otherwise the main
 * window's; passing null restores that fallback.
 */
#include "picture/picture_renderer.h"

#include "shell/main_window.h"

namespace {

platform::Renderer*& Given() {
    static platform::Renderer* renderer = nullptr;
    return renderer;
}

} // namespace

platform::Renderer* PictureRenderer() {
    if (Given() != nullptr) {
        return Given();
    }
    return MainRenderer();
}

void UsePictureRenderer(platform::Renderer* renderer) {
    Given() = renderer;
}
